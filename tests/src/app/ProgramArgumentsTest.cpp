// Tessaro's own command line: help and version answered on standard output before any window,
// an unknown long option refused as wrong usage, everything else left to the window.
#include "src/app/ProgramArguments.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <sys/wait.h>

namespace {

struct Answered {
    std::optional<int> status;
    std::string output;
    std::string errors;
    bool operator==(const Answered&) const = default;
};

Answered AnswerOf(const std::vector<std::string>& arguments)
{
    std::ostringstream output;
    std::ostringstream errors;
    const std::optional<int> status = ProgramArguments::Answer(arguments, output, errors);
    return {status, output.str(), errors.str()};
}

TEST(ProgramArgumentsTest, HelpAndVersionAnswerWrongUsageExitsTwoAndFilesOpenTheWindow)
{
    const std::string usage = "usage: Tessaro [FILE]...\n";
    const std::string help = AnswerOf({"--help"}).output;
    ASSERT_EQ(help.rfind(usage, 0), 0u) << help;
    for (const char* part : {"--help", "--version", "--  ", "standard error", "tessaro-join"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
    struct Case {
        std::vector<std::string> arguments;
        Answered answered;
    };
    const Case cases[] = {
        {{"-h"}, {0, help, ""}},
        {{"a.mp3", "--help", "--bogus"}, {0, help, ""}},
        {{"--version"}, {0, "Tessaro " TESSARO_VERSION_TEXT "\n", ""}},
        {{"--version", "--bogus"}, {2, "", "Tessaro: unknown option --bogus; " + usage}},
        {{"--bad\nname"}, {2, "", "Tessaro: unknown option --bad\\x0Aname; " + usage}},
        {{}, {std::nullopt, "", ""}},
        {{"a.mp3", "-platform", "offscreen", "b c.ogg"}, {std::nullopt, "", ""}},
        {{"--", "--help", "--version"}, {std::nullopt, "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "" : c.arguments.front());
        EXPECT_EQ(AnswerOf(c.arguments), c.answered);
    }
}

// The real program answers without a display: it never starts the window system for it. Asked
// for its window, it says in one line that there is no display, and fails.
TEST(ProgramArgumentsTest, TheProgramAnswersOnATerminalWithoutADisplay)
{
    struct Case {
        const char* arguments;
        std::string printed;
        int status;
    };
    const Case cases[] = {
        {"--version", "Tessaro " TESSARO_VERSION_TEXT "\n", 0},
        {"", "Tessaro: no display to show its window on (DISPLAY is not set); tessaro-join joins files without one.\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string command =
            std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" TESSARO_FILE "' ") + c.arguments +
            " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string printed;
        std::array<char, 256> buffer{};
        while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) {
            printed += buffer.data();
        }
        const int status = pclose(pipe);
        EXPECT_EQ(printed, c.printed);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
    }
}

} // namespace
