// What asking a fault point costs the program, per call, as the encoder's Write and the graph's
// QueryInterface ask it: from one thread and from two at once. No fault is armed, as in the
// shipped program. Usage: fault_point_hit [CALLS]
#include "platform/system/FaultPoints.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

double NanosecondsPerCall(long calls, int threads)
{
    const auto start = std::chrono::steady_clock::now();
    auto ask = [calls] {
        long failed = 0;
        for (long i = 0; i < calls; ++i) {
            failed += FAILED(FaultPoints::Hit("WmaFileEncoder::Write")) ? 1 : 0;
        }
        if (failed != 0) {
            std::fprintf(stderr, "a fault point failed without being armed\n");
        }
    };
    std::thread second;
    if (threads > 1) {
        second = std::thread(ask);
    }
    ask();
    if (second.joinable()) {
        second.join();
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / static_cast<double>(calls);
}

} // namespace

int main(int argc, char** argv)
{
    const long calls = argc > 1 ? std::atol(argv[1]) : 10'000'000;
    std::printf("one thread: %.1f ns a call\n", NanosecondsPerCall(calls, 1));
    std::printf("two threads: %.1f ns a call (wall time / calls of one thread)\n", NanosecondsPerCall(calls, 2));
    return 0;
}
