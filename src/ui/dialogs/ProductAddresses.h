// The addresses the About box and the Homepage command open. The build chooses them
// (src/res/BuildAddresses.h); one without a scheme ("help/Product.htm") is a page of the help
// installed in the program's folder and is made absolute here, so it opens wherever the
// program was installed. User-interface thread only (reads the application object).
#pragma once

#include <string>

class ProductAddresses {
public:
    // The folder of the program file, with its trailing '/'; empty when unknown.
    static std::string ProgramFolder();
    // `address` itself when it has a scheme or is an absolute path, else a path in the
    // program's folder.
    static std::string Resolve(const char* address);

    static std::string HomePage();
    static std::string ContactPage();
    static std::string ProductPage();
};
