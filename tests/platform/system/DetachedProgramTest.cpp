// A detached program gets its arguments byte for byte, and a program that cannot start is
// reported as such.
#include "platform/system/DetachedProgram.h"

#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Everything written into the FIFO read through `fifo` (opened before any writer) until its
// writer closes it, waiting at most `capMilliseconds` for each piece.
std::string ReadAll(int fifo, int capMilliseconds = 10000)
{
    std::string text;
    bool writerSeen = false;
    for (int round = 0;; ++round) {
        if (round == 100000) {
            text += "<never ended>";
            break;
        }
        pollfd wait{fifo, POLLIN, 0};
        if (poll(&wait, 1, capMilliseconds) <= 0) {
            text += "<timed out>";
            break;
        }
        char buffer[256];
        const ssize_t got = read(fifo, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
            writerSeen = true;
        } else if (got == 0 && writerSeen) {
            break;
        } else if (got < 0 && errno != EAGAIN) {
            break;
        }
    }
    return text;
}

TEST(DetachedProgramTest, ArgumentsArriveAsTheirBytes)
{
    TempFolder folder;
    const std::string fifo = folder.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Open before the writer, so its open does not block and its close is seen as the end.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const std::vector<std::string> arguments{
        "-c", "printf '%s|%s' \"$1\" \"$2\" > \"$3\"", "sh", "caf\xE9.wav", "two\nlines and space \xC3", fifo};
    ASSERT_TRUE(StartDetachedProgram("sh", arguments));
    EXPECT_EQ(ReadAll(reader), "caf\xE9.wav|two\nlines and space \xC3");
    close(reader);
}

TEST(DetachedProgramTest, AProgramThatCannotStartIsReported)
{
    TempFolder folder;
    EXPECT_FALSE(StartDetachedProgram(folder.File("missing\xFF"), {}));
    EXPECT_FALSE(StartDetachedProgram("tessaro-no-such-program-\xE9", {"a"}));
    EXPECT_FALSE(StartDetachedProgram(folder.Path().string(), {}));
    EXPECT_FALSE(StartDetachedProgram("", {}));
}

} // namespace
