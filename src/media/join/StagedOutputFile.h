// A join's output, written under a temporary name in the folder of its final path and renamed
// over the final path only once complete: a failed or interrupted join leaves the old file as
// it was and no partial file behind. A link at the final path is followed, so its target is
// replaced and the link stays. One owner, one thread.
#pragma once

#include <string>

class StagedOutputFile {
public:
    explicit StagedOutputFile(const std::string& finalPath);
    // Removes the staged file unless it was committed.
    ~StagedOutputFile();
    StagedOutputFile(const StagedOutputFile&) = delete;
    StagedOutputFile& operator=(const StagedOutputFile&) = delete;

    const std::string& StagedPath() const { return m_stagedPath; }
    const std::string& FinalPath() const { return m_finalPath; }

    // Renames the staged file over the final path, keeping the replaced file's permissions.
    // Returns "" when done, else the sentence naming the file and the cause.
    std::string Commit();

private:
    std::string m_finalPath;
    std::string m_stagedPath;
    bool m_committed = false;
};
