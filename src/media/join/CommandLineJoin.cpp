#include "src/media/join/CommandLineJoin.h"

#include "src/media/join/JoinGraph.h"
#include "src/media/join/JoinGraphBuilder.h"
#include "src/media/join/JoinHandOff.h"
#include "src/media/join/OutputPathGuard.h"
#include "src/media/join/TimelineBuilder.h"
#include "src/media/list/MediaDurationProbe.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaErrors.h"
#include "platform/system/FileApi.h"

#include <ostream>
#include <unistd.h>

namespace {

// Gathers every message of a step into one line; a script gets one clear reason.
class LineMessageSink : public MessageSink {
public:
    void ShowMessage(const std::string& text, const std::string&) override
    {
        std::string oneLine = text;
        for (char& c : oneLine) {
            if (c == '\n') {
                c = ' ';
            }
        }
        m_line += (m_line.empty() ? "" : ": ") + oneLine;
    }
    bool Empty() const { return m_line.empty(); }
    const std::string& Line() const { return m_line; }

private:
    std::string m_line;
};

class ComScope {
public:
    ComScope() : m_result(CoInitialize(nullptr)) {}
    ~ComScope()
    {
        if (SUCCEEDED(m_result)) {
            CoUninitialize();
        }
    }
    HRESULT Result() const { return m_result; }

private:
    HRESULT m_result;
};

std::string ErrorText(HRESULT hr)
{
    char text[160] = {};
    AMGetErrorTextA(hr, text, sizeof text);
    return text;
}

std::string TempWavePath()
{
    char folder[MAX_PATH] = {};
    const DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder) {
        return {};
    }
    // One file a process, so joins running side by side do not share it.
    return std::string(folder) + "av2wtemp-" + std::to_string(getpid()) + ".wav";
}

} // namespace

int CommandLineJoin::Run(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 2) {
        m_errors << "usage: tessaro-join OUTPUT INPUT...\n";
        return 2;
    }
    const std::vector<std::string> inputs(arguments.begin() + 1, arguments.end());
    return Join(arguments[0], inputs);
}

int CommandLineJoin::Fail(const std::string& line)
{
    m_errors << "tessaro-join: " << line << '\n';
    return 1;
}

int CommandLineJoin::Join(const std::string& outputPath, const std::vector<std::string>& inputPaths)
{
    if (!FitsPathLimit(outputPath)) {
        return Fail("the output path is too long: " + outputPath);
    }
    if (OutputPathGuard::IsOneOf(outputPath, inputPaths)) {
        return Fail(OutputPathGuard::kRefusal);
    }
    ComScope com;
    if (FAILED(com.Result())) {
        return Fail("Could not initialize COM library.");
    }

    LineMessageSink messages;
    MediaDurationProbe probe(messages);
    std::vector<REFERENCE_TIME> durations;
    std::vector<TimelineEntry> entries;
    for (const std::string& input : inputPaths) {
        if (!FitsPathLimit(input)) {
            return Fail("the path is too long: " + input);
        }
        REFERENCE_TIME duration = 0;
        if (!probe.Probe(input.c_str(), duration)) {
            return Fail(messages.Empty() ? "Can not get the duration of " + input : messages.Line());
        }
        durations.push_back(duration);
    }
    for (std::size_t i = 0; i < inputPaths.size(); ++i) {
        entries.push_back(TimelineEntry{inputPaths[i].c_str(), durations[i]});
    }

    DeleteFileA(outputPath.c_str());
    JoinHandOff::Write(outputPath, 0);

    ComPtr<IAMTimeline> timeline;
    REFERENCE_TIME totalDuration = 0;
    TimelineBuilder timelineBuilder(messages);
    if (FAILED(timelineBuilder.Build(durations, entries, timeline, totalDuration)) || !messages.Empty()) {
        return Fail(messages.Line());
    }
    JoinGraph job;
    JoinGraphBuilder graphBuilder(messages);
    const std::string tempWavePath = TempWavePath();
    const HRESULT built = graphBuilder.Build(*timeline, tempWavePath, WaveFormatChoice{}, nullptr, 0, job);
    if (FAILED(built)) {
        return Fail(messages.Empty() ? ErrorText(built) : messages.Line());
    }

    // The graph streams on its own threads; this thread only waits for its verdict.
    HRESULT verdict = E_FAIL;
    for (;;) {
        long code = 0;
        LONG_PTR first = 0;
        LONG_PTR second = 0;
        if (FAILED(job.events->GetEvent(&code, &first, &second, 500))) {
            continue;
        }
        job.events->FreeEventParams(code, first, second);
        if (code == EC_COMPLETE) {
            verdict = S_OK;
            break;
        }
        if (code == EC_ERRORABORT || code == EC_USERABORT) {
            verdict = FAILED(static_cast<HRESULT>(first)) ? static_cast<HRESULT>(first) : E_ABORT;
            break;
        }
    }
    job.Release();
    timeline.Reset();
    DeleteFileA(tempWavePath.c_str());
    if (FAILED(verdict)) {
        return Fail("Join failed: " + ErrorText(verdict));
    }
    if (GetFileAttributesA(outputPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return Fail("the output file was not written: " + outputPath);
    }
    return 0;
}
