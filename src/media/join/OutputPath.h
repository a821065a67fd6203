// OutputPath: a join's OUTPUT, checked once where it enters (the window's Join, tessaro-join's
// argument), before anything is measured or asked. A checked path is a name, not a folder; at
// most the path limit in bytes, its last part at most the folder's name limit; in a folder that
// exists and this user may write; not one of the inputs (links and other spellings of one file
// count as that file); and nothing is there, or a regular file (through links), never a device,
// a FIFO or a folder that replacing would unlink. Each refusal is one sentence, shown as it is
// by both front ends. The job and the layers under it take the checked value and do not check
// again. A value; any thread.
#pragma once

#include <span>
#include <string>
#include <variant>

class OutputPath {
public:
    // The checked path, or the sentence that refuses it.
    static std::variant<OutputPath, std::string> Check(const std::string& path,
                                                       std::span<const std::string> inputPaths);

    // "" while `path` holds nothing or a regular file; otherwise the sentence refusing it. Asked
    // again just before the finished file replaces OUTPUT: something else may be there by then.
    static std::string RefusalOfExisting(const std::string& path);

    const std::string& Text() const { return m_path; }
    // Whether anything is at the path now, readable by this user or not, even a dangling link:
    // the window asks before a join replaces it.
    bool Exists() const;

private:
    explicit OutputPath(std::string path) : m_path(std::move(path)) { }

    std::string m_path;
};
