// The program's entry point: the one application object, then the framework's start. A
// command line that asks only for help or the version is answered before any window exists,
// so it works on a terminal without a display.
#include "src/app/CAudioJoinApp.h"
#include "src/app/ProgramArguments.h"

#include "platform/media/MediaLog.h"
#include "platform/ui/DisplayCheck.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace {

CAudioJoinApp theApp;

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    if (const auto status = ProgramArguments::Answer(arguments, std::cout, std::cerr)) {
        return *status;
    }
    if (!HasDisplay()) {
        std::cerr << "Tessaro: no display to show its window on (DISPLAY is not set); tessaro-join joins files "
                     "without one.\n";
        return 1;
    }
    // The window speaks for itself; the media libraries' lines would only go to a terminal.
    SetMediaLogOutput(MediaLogOutput::Quiet);
    return AfxWinMain(argc, argv);
}
