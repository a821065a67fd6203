// Measures each file given with the program's duration probe, prints "<seconds>\t<path>" a
// line, and the wall time of all probes on the error stream. Used by probe_vs_ffprobe.sh.
#include "src/media/MessageSink.h"
#include "src/media/list/MediaDurationProbe.h"

#include "platform/com/ComRuntime.h"

#include <chrono>
#include <cstdio>

namespace {

class SilentSink : public MessageSink {
public:
    void ShowMessage(const std::string&, const std::string&) override {}
};

} // namespace

int main(int argc, char** argv)
{
    CoInitialize(nullptr);
    SilentSink messages;
    MediaDurationProbe probe(messages);
    const auto start = std::chrono::steady_clock::now();
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        REFERENCE_TIME duration = 0;
        if (probe.Probe(argv[i], duration)) {
            std::printf("%.6f\t%s\n", static_cast<double>(duration) / kUnitsPerSecond, argv[i]);
        } else {
            std::printf("refused\t%s\n", argv[i]);
            ++failures;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "probed %d files in %.3f s (%d refused)\n", argc - 1, seconds, failures);
    CoUninitialize();
    return 0;
}
