// Measures each file given with the program's duration probe, prints "<seconds>\t<path>" a
// line, and the wall time of all probes on the error stream. Used by probe_vs_ffprobe.sh.
// With --workers N first, the files are measured by N worker threads, as an add does.
//   probe_files [--workers N] FILE...
#include "src/media/MessageSink.h"
#include "src/media/list/MediaDurationProbe.h"
#include "src/media/list/ParallelDurationProbe.h"

#include "platform/com/ComRuntime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class SilentSink : public MessageSink {
public:
    void ShowMessage(const std::string&, const std::string&) override { }
};

} // namespace

void Print(bool measured, REFERENCE_TIME duration, const char* path, int& failures)
{
    if (measured) {
        std::printf("%.6f\t%s\n", static_cast<double>(duration) / kUnitsPerSecond, path);
    } else {
        std::printf("refused\t%s\n", path);
        ++failures;
    }
}

int main(int argc, char** argv)
{
    CoInitialize(nullptr);
    int first = 1;
    unsigned workers = 0;
    if (argc > 2 && std::strcmp(argv[1], "--workers") == 0) {
        workers = static_cast<unsigned>(std::max(1, std::atoi(argv[2])));
        first = 3;
    }
    const auto start = std::chrono::steady_clock::now();
    int failures = 0;
    if (workers == 0) {
        SilentSink messages;
        MediaDurationProbe probe(messages);
        for (int i = first; i < argc; ++i) {
            REFERENCE_TIME duration = 0;
            const bool measured = probe.Probe(argv[i], duration);
            Print(measured, duration, argv[i], failures);
        }
    } else {
        ParallelDurationProbe probe(std::vector<std::string>(argv + first, argv + argc), workers);
        for (std::size_t i = 0; i < probe.Count(); ++i) {
            while (!probe.WaitFor(i, std::chrono::milliseconds(100))) { }
            Print(probe.Result(i).measured, probe.Result(i).duration, argv[first + static_cast<int>(i)], failures);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "probed %d files in %.3f s (%d refused, %s)\n", argc - first, seconds, failures,
                 workers == 0 ? "one after another" : (std::to_string(workers) + " workers").c_str());
    CoUninitialize();
    return 0;
}
