// Class ids of the media platform's classes (the layer's own values) and of the outside mux.
// The class behind each platform id is listed in the table of MediaClasses.cpp, which
// CoCreateInstance consults.
#pragma once

#include "platform/com/ComRuntime.h"
#include "platform/com/PlatformGuid.h"

#include <span>

inline constexpr CLSID CLSID_FilterGraph = PlatformGuid(0x701);
inline constexpr CLSID CLSID_AMTimeline = PlatformGuid(0x702);
inline constexpr CLSID CLSID_RenderEngine = PlatformGuid(0x703);
inline constexpr CLSID CLSID_CaptureGraphBuilder2 = PlatformGuid(0x704);
inline constexpr CLSID CLSID_ACMWrapper = PlatformGuid(0x705);
inline constexpr CLSID CLSID_FileWriter = PlatformGuid(0x706);
inline constexpr CLSID CLSID_MediaDet = PlatformGuid(0x707);
inline constexpr CLSID CLSID_SystemDeviceEnum = PlatformGuid(0x708);

// The mux component, built outside the platform and found through the registration file.
inline constexpr CLSID CLSID_WaveMux =
    MakeGuid(0x3C78B8E2, 0x6C4D, 0x11D1, 0xAD, 0xE2, 0x00, 0x00, 0xF8, 0x75, 0xA8, 0x8B);

// The platform's media classes: id, fault-point name and factory, one entry a class.
std::span<const ClassEntry> MediaClassTable();

// Whoever names a class id above can create its class: including this header registers the
// table when the program starts, and links the media library that holds it.
inline const bool g_mediaClassesRegistered = RegisterClassTable(MediaClassTable());
