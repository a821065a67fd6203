// Identifiers of the platform's own classes and interfaces are the layer's own values, made
// from one prefix and a serial number; only outside classes (the mux) carry given ids.
#pragma once

#include "platform/com/Guid.h"

constexpr GUID PlatformGuid(std::uint16_t serial)
{
    return MakeGuid(0x7E55A000u + serial, 0x0000, 0x4000, 0x80, 0x00, 0x54, 0x45, 0x53, 0x53, 0x52, 0x4F);
}
