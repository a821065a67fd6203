// A join's output, written under a name of the job's own in the folder of its final path and
// renamed over the final path only once it is worth keeping: whatever else happens, the old
// file stays as it was and no partial file stays behind. The staged file is made exclusively
// (a planted link or file is never written through) and named after the process, so files
// left by a killed job are removed by the next one in that folder. A link at the final path
// is followed, so its target is replaced and the link stays. One owner, one thread.
#pragma once

#include <memory>
#include <string>

class ProcessTaggedFile;

class StagedOutputFile {
public:
    // Removes what killed jobs left beside `finalPath`, then makes the staged file; nullptr
    // with *error (an errno value) when it cannot be made.
    static std::unique_ptr<StagedOutputFile> Create(const std::string& finalPath, int* error);
    // Removes the staged file unless it was committed.
    ~StagedOutputFile();
    StagedOutputFile(const StagedOutputFile&) = delete;
    StagedOutputFile& operator=(const StagedOutputFile&) = delete;

    const std::string& StagedPath() const;
    const std::string& FinalPath() const { return m_finalPath; }
    // Whether the staged file is still there (a mux refuses to leave one it could not finish).
    bool StagedExists() const;

    // Renames the staged file over the final path, keeping the replaced file's permissions.
    // Returns "" when done, else the sentence naming the file and the cause.
    std::string Commit();

private:
    StagedOutputFile(std::string finalPath, std::unique_ptr<ProcessTaggedFile> staged);

    std::string m_finalPath;
    std::unique_ptr<ProcessTaggedFile> m_staged;
};
