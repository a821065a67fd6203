// ProcessTaggedFile: a file this process makes for a while, named after the process:
// "<folder>/<prefix><pid>-<serial><suffix>". It is created exclusively
// (O_CREAT | O_EXCL | O_NOFOLLOW, with the mode asked for), so nothing planted at the name (a link, someone
// else's file) is ever opened or followed; a name in use is passed over for the next serial.
// The object removes the file when it goes, unless Release said it was moved into place.
// While it lives, StopSignals' last-moment handler removes it too, so a process ended by a
// signal leaves it behind only when nothing could run (SIGKILL, power loss). What such a
// process left is removed by RemoveLeftovers once no process of that id runs any more.
// One owner thread; RemoveAllNow is the only call for a signal handler.
#pragma once

#include <memory>
#include <string>

class ProcessTaggedFile {
public:
    // The new, empty file with `mode` (less the umask), or nullptr with *error set to the
    // errno value that refused it.
    static std::unique_ptr<ProcessTaggedFile> Create(const std::string& folder, const std::string& prefix,
                                                     const std::string& suffix, unsigned mode, int* error);
    ~ProcessTaggedFile();
    ProcessTaggedFile(const ProcessTaggedFile&) = delete;
    ProcessTaggedFile& operator=(const ProcessTaggedFile&) = delete;

    const std::string& Path() const { return m_path; }
    // The file has been renamed away; nothing is removed for it any more.
    void Release();

    // Removes the regular files of this user in `folder` named "<prefix><pid>[-<serial>]<suffix>"
    // whose process is gone. Names without a serial are those of earlier versions.
    static void RemoveLeftovers(const std::string& folder, const std::string& prefix, const std::string& suffix);
    // Removes every file a live object holds. Async-signal-safe: for a handler of a signal that
    // is about to end the process.
    static void RemoveAllNow();

private:
    ProcessTaggedFile(std::string path, int slot) : m_path(std::move(path)), m_slot(slot) { }
    void Forget();

    std::string m_path;
    int m_slot; // in the table RemoveAllNow reads; -1 when the table was full
    bool m_released = false;
};
