// tessaro-join OUTPUT INPUT...: joins the sound of the inputs, in order, into one .wma file.
#include "src/media/join/CommandLineJoin.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    CommandLineJoin join(std::cout, std::cerr);
    return join.Run(arguments);
}
