#include "platform/ui/DisplayCheck.h"

#include <cstdlib>
#include <string_view>

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

bool HasDisplay()
{
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    const std::string_view platform = chosen ? chosen : "";
    // Only the X11 and Wayland platforms (Qt's default is one of them) need a display server.
    const bool needsServer = platform.empty() || platform.starts_with("xcb") || platform.starts_with("wayland");
    return !needsServer || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}
