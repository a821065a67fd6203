// ChapterList: chapters the user names in a plain text file, one a line: a time in the joined
// sound, "H:MM:SS" with an optional fraction of up to three digits (".5", ".250"), then
// spaces or tabs and the title. Blank lines are left out; Windows line ends and a leading
// byte-order mark are taken as they come. Times must rise from line to line and, once the
// join's length is known, lie before its end. A list that breaks a rule is refused with one
// sentence naming the file and the line. Any thread.
#pragma once

#include "src/media/join/JoinMetadata.h"

#include "platform/system/WinTypes.h"

#include <string>
#include <string_view>
#include <vector>

class ChapterList {
public:
    // Reads the file `path`; a file that cannot be read gives its reason as the problem.
    static ChapterList Load(const std::string& path);
    // `text` as the content of a file named `name`.
    static ChapterList Parse(std::string_view text, const std::string& name);

    // "" when the list is usable; otherwise why not, e.g.
    // "chapters.txt line 3: expected H:MM:SS[.mmm] and a title, found \"1:5 Intro\"."
    const std::string& Problem() const { return m_problem; }
    // "" when every chapter starts before `length` (100 ns units); otherwise the sentence
    // naming the first line that does not.
    std::string CheckLength(REFERENCE_TIME length) const;
    // The chapters in file order; empty when there is a problem.
    std::vector<NamedChapter> Chapters() const;

private:
    struct Line {
        NamedChapter chapter;
        int number;
        std::string time; // as written
    };

    void Fail(int line, const std::string& why);

    std::string m_name;
    std::vector<Line> m_lines;
    std::string m_problem;
};
