#include "src/media/join/FailedInput.h"

#include "src/media/join/ErrorText.h"
#include "src/media/join/JoinInputCheck.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/system/TextConversion.h"

namespace {

std::string TakeText(BSTR text)
{
    std::string narrow = text ? NarrowText(text) : std::string();
    SysFreeString(text);
    return narrow;
}

} // namespace

std::optional<FailedInput> FailedInput::Of(IRenderEngine& engine)
{
    const auto failure = ComPtr<IRenderEngine>(&engine).As<ISourceFailure>();
    BSTR path = nullptr;
    BSTR reason = nullptr;
    HRESULT code = S_OK;
    if (!failure || failure->GetFailedSource(&path, &code, &reason) != S_OK) {
        return std::nullopt;
    }
    FailedInput failed{TakeText(path), code, TakeText(reason)};
    if (failed.path.empty()) {
        return std::nullopt;
    }
    return failed;
}

std::string FailedInput::RefusalText() const
{
    if (!reason.empty()) {
        return reason;
    }
    // The system's reason as it is now; should the file be back, the code still says why.
    std::string problem = JoinInputCheck::Problem(path);
    return problem.empty() ? "Cannot read " + path + ": " + ErrorText(code) : problem;
}

std::string FailedInput::StreamingText() const
{
    // The reader's own sentence names the file already.
    return reason.empty() ? "Join failed reading " + path + ": " + ErrorText(code) : reason;
}
