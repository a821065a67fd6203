// The program's entry point: the one application object, then the framework's start.
#include "src/app/CAudioJoinApp.h"

namespace {

CAudioJoinApp theApp;

} // namespace

int main(int argc, char** argv)
{
    return AfxWinMain(argc, argv);
}
