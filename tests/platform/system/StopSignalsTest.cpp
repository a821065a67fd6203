// Stop signals while an object lives: recorded, however often they come, and made readable on
// the wake pipe; SIGPIPE ignored; and what was there before put back when the last one goes.
#include "platform/system/StopSignals.h"
#include "platform/system/ProcessTaggedFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>

namespace {

bool Readable(int descriptor)
{
    pollfd wake{descriptor, POLLIN, 0};
    return poll(&wake, 1, 0) == 1;
}

TEST(StopSignals, SignalsAreOneStopRequestWhileAnObjectLives)
{
    struct sigaction before { };
    sigaction(SIGTERM, nullptr, &before);
    {
        const StopSignals outer;
        EXPECT_EQ(StopSignals::Received(), 0);
        EXPECT_FALSE(Readable(StopSignals::WakeDescriptor()));
        {
            const StopSignals inner;
            for (int signal : {SIGTERM, SIGTERM, SIGHUP, SIGINT, SIGPIPE}) {
                raise(signal);
            }
        }
        // The first stop wins; the process lives on; the inner object ended nothing.
        EXPECT_EQ(StopSignals::Received(), SIGTERM);
        EXPECT_TRUE(Readable(StopSignals::WakeDescriptor()));
        StopSignals::DrainWake();
        EXPECT_FALSE(Readable(StopSignals::WakeDescriptor()));
        raise(SIGINT);
        EXPECT_EQ(StopSignals::Received(), SIGTERM);
    }
    struct sigaction after { };
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    StopSignals::DrainWake();
    EXPECT_STREQ(StopSignals::Name(SIGHUP), "SIGHUP");
    EXPECT_EQ(StopSignals::ExitStatus(SIGHUP), 129);
}

// A process ended by another signal while a join runs removes its own files first.
TEST(StopSignals, AnEndingSignalRemovesTheProcessFilesFirst)
{
    TempFolder folder;
    EXPECT_EXIT(
        {
            const StopSignals signals;
            int error = 0;
            const auto file = ProcessTaggedFile::Create(folder.Path().string(), "job-", ".tmp", 0600, &error);
            if (file && std::filesystem::exists(file->Path())) {
                raise(SIGUSR1);
            }
            _exit(0);
        },
        ::testing::KilledBySignal(SIGUSR1), "");
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

} // namespace
