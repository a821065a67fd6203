// The command-line join's progress on its error stream: one line rewritten in place, on a
// terminal only, so a script reading the stream sees nothing but failures. End finishes the
// line, so a message written after it starts on a line of its own.
// Used by the thread that waits for the join; not shared.
#pragma once

#include "src/media/join/JoinProgress.h"

#include <cstddef>
#include <iosfwd>
#include <string>

enum class ProgressDisplay { TerminalLine, Nothing };

class JoinProgressLine {
public:
    JoinProgressLine(std::ostream& stream, ProgressDisplay display) : m_stream(stream), m_display(display) { }
    ~JoinProgressLine() { End(); }
    JoinProgressLine(const JoinProgressLine&) = delete;
    JoinProgressLine& operator=(const JoinProgressLine&) = delete;

    // TerminalLine when `descriptor` is a terminal, else Nothing.
    static ProgressDisplay DisplayFor(int descriptor);

    void Show(const JoinProgress& progress);
    void End();

private:
    std::ostream& m_stream;
    const ProgressDisplay m_display;
    std::string m_shown;
    bool m_open = false;
};
