// PrivateTempFolder: the per-user folder for the program's temporary files, $TMPDIR (default
// /tmp; a relative $TMPDIR is not taken) + "tessaro-<uid>". It is made with mode 0700 when
// missing, made private again when it grew wider rights, and refused when it cannot be made or
// is not a folder of this user's (a file, a link, another user's folder): work that needs it
// then stops with a message naming it and the reason, and nothing falls back to a shared
// folder. GetTempPathA answers from it. Plain value; any thread.
#pragma once

#include <string>

class PrivateTempFolder {
public:
    // Looks at (and if need be makes) the folder now.
    static PrivateTempFolder Find();

    bool Usable() const { return m_error == 0; }
    // The folder, without a trailing '/', whether usable or not.
    const std::string& Path() const { return m_path; }
    // 0 when usable; else an errno value: the system's own, ENOTDIR for what is not a folder (a
    // link counts), EACCES for another user's folder, ENAMETOOLONG past the path limit.
    int Error() const { return m_error; }
    // Why it cannot be used, as the end of a sentence: "it is not a folder", "it belongs to
    // another user", or the system's text ("Permission denied"). Empty when usable.
    std::string Reason() const;

private:
    enum class Refusal { None, System, NotAFolder, NotOurs };

    std::string m_path;
    int m_error = 0;
    Refusal m_refusal = Refusal::None;
};
