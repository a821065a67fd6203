// The completion counter under renderers reporting at once from their own threads: one
// EC_COMPLETE passes, only after every renderer, however often each reports; after an error
// abort none does.
#include "platform/media/graph/CompletionCounter.h"
#include "platform/media/GraphInterfaces.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct Outcome {
    int completions = 0;
    int aborts = 0;
};

// `renderers` threads each report completion `repeats` times under its own sender id; the
// first `aborting` of them report an error abort first.
Outcome Hammer(std::size_t renderers, int repeats, std::size_t aborting)
{
    CompletionCounter counter;
    counter.Start(renderers);
    std::atomic<int> completions{0};
    std::atomic<int> aborts{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (std::size_t renderer = 0; renderer < renderers; ++renderer) {
        threads.emplace_back([&, renderer] {
            while (!go) {
                std::this_thread::yield();
            }
            const LONG_PTR sender = static_cast<LONG_PTR>(renderer + 1);
            if (renderer < aborting) {
                LONG_PTR code = E_FAIL;
                LONG_PTR unused = 0;
                aborts += counter.Pass(EC_ERRORABORT, code, unused) ? 1 : 0;
            }
            for (int i = 0; i < repeats; ++i) {
                LONG_PTR result = S_OK;
                LONG_PTR from = sender;
                if (counter.Pass(EC_COMPLETE, result, from)) {
                    EXPECT_EQ(result, S_OK);
                    EXPECT_EQ(from, 0);
                    ++completions;
                }
            }
        });
    }
    go = true;
    for (auto& thread : threads) {
        thread.join();
    }
    return {completions.load(), aborts.load()};
}

TEST(CompletionCounter, OneCompletionOrOneAbortWhateverTheInterleaving)
{
    struct Case {
        std::size_t renderers;
        int repeats;
        std::size_t aborting;
        Outcome expected;
    };
    const Case cases[] = {
        {8, 200, 0, {1, 0}},
        {1, 200, 0, {1, 0}},
        {8, 200, 3, {0, 1}},
    };
    for (int round = 0; round < 50; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.renderers << " renderers, " << c.aborting << " aborting");
            const Outcome outcome = Hammer(c.renderers, c.repeats, c.aborting);
            ASSERT_EQ(outcome.completions, c.expected.completions);
            ASSERT_EQ(outcome.aborts, c.expected.aborts);
        }
    }
}

TEST(CompletionCounter, ARendererReportingTwiceCountsOnce)
{
    CompletionCounter counter;
    counter.Start(2);
    LONG_PTR result = S_OK;
    LONG_PTR first = 1;
    EXPECT_FALSE(counter.Pass(EC_COMPLETE, result, first));
    first = 1;
    EXPECT_FALSE(counter.Pass(EC_COMPLETE, result, first));
    LONG_PTR second = 2;
    EXPECT_TRUE(counter.Pass(EC_COMPLETE, result, second));
    // A new run counts afresh.
    counter.Start(1);
    first = 1;
    EXPECT_TRUE(counter.Pass(EC_COMPLETE, result, first));
}

} // namespace
