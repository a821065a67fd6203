// SourceFailureRecord: the first source file a render failed at, with the failure's code and
// the reader's own sentence when it had one. The render engine notes what it finds before the
// graph runs, the source filter's streaming threads what they meet while it runs, and the
// engine answers ISourceFailure from it. Shared by the engine and its source filter; any thread.
#pragma once

#include "platform/system/WinTypes.h"

#include <mutex>
#include <optional>
#include <string>

class SourceFailureRecord {
public:
    struct Failure {
        std::string path;
        HRESULT code = S_OK;
        std::string reason; // empty when the code says it all
    };

    // Keeps the first failure noted; later ones are consequences.
    void Note(Failure failure);
    std::optional<Failure> First() const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::optional<Failure> m_first;
};
