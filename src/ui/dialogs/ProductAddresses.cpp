/*
 * Turns the build's configured addresses into ones that can be opened. An address with a URI
 * scheme or a leading '/' passes through unchanged. A relative address gets the folder of the
 * application's help file path put in front of it.
 */
#include "src/ui/dialogs/ProductAddresses.h"

#include "platform/ui/CWinApp.h"
#include "src/res/BuildAddresses.h"

#include <cctype>

namespace {

bool HasScheme(const std::string& address)
{
    std::size_t length = 0;
    while (length < address.size() &&
           (std::isalnum(static_cast<unsigned char>(address[length])) || address[length] == '+' ||
            address[length] == '.' || address[length] == '-')) {
        ++length;
    }
    // A scheme needs a leading letter and at least two characters before ':', so "http:" counts as
    // a scheme, while "C:x" is treated as a relative path.
    return length >= 2 && length < address.size() && address[length] == ':' &&
        std::isalpha(static_cast<unsigned char>(address[0]));
}

} // namespace

std::string ProductAddresses::ProgramFolder()
{
    const CWinApp* application = AfxGetApp();
    const std::string helpFile = application && application->m_pszHelpFilePath ? application->m_pszHelpFilePath : "";
    // Only '/' counts as a separator; a path without one gives an empty folder, and a relative
    // address then comes back unchanged.
    const std::size_t slash = helpFile.rfind('/');
    return slash == std::string::npos ? std::string() : helpFile.substr(0, slash + 1);
}

std::string ProductAddresses::Resolve(const char* address)
{
    std::string value = address ? address : "";
    if (value.empty() || value.front() == '/' || HasScheme(value)) {
        return value;
    }
    return ProgramFolder() + value;
}

std::string ProductAddresses::HomePage()
{
    return Resolve(kHomePageAddress);
}

std::string ProductAddresses::ContactPage()
{
    return Resolve(kContactPageAddress);
}

std::string ProductAddresses::ProductPage()
{
    return Resolve(kProductPageAddress);
}
