// tessaro-join OUTPUT INPUT...: joins the sound of the inputs, in order, into one .wma file.
#include "src/media/join/CommandLineJoin.h"

#include "src/media/join/JoinProgressLine.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    CommandLineJoin join(std::cout, std::cerr, JoinProgressLine::DisplayFor(STDERR_FILENO));
    return join.Run(arguments);
}
