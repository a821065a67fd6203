// The program's entry point: the one application object, then the framework's start.
#include "src/app/CAudioJoinApp.h"

#include "platform/media/MediaLog.h"

namespace {

CAudioJoinApp theApp;

} // namespace

int main(int argc, char** argv)
{
    // The window speaks for itself; the media libraries' lines would only go to a terminal.
    SetMediaLogOutput(MediaLogOutput::Quiet);
    return AfxWinMain(argc, argv);
}
