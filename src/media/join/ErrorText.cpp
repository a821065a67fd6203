#include "src/media/join/ErrorText.h"

#include "platform/media/MediaErrors.h"

std::string ErrorText(HRESULT code)
{
    // The platform's texts fit the 160 characters its callers have always given it.
    char text[160] = {};
    AMGetErrorTextA(code, text, sizeof text);
    return text;
}
