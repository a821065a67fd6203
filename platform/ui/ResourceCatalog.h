// The program's resources: dialog templates, strings and icon pictures, as constexpr tables
// the program installs once at start (before any dialog is created). The catalog keeps
// pointers to the tables, which must be static data. Icons made from the pictures are created
// on first use and shared for the life of the process, like loaded icons on the original
// platform. Call on the user-interface thread only.
#pragma once

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/VectorIcon.h"

#include <cstdint>
#include <span>
#include <string>

struct StringResource {
    UINT id;
    const char* text;
};

struct IconColour {
    char key;
    std::uint32_t argb; // 0xAARRGGBB
};

// A square picture: `rows` strings of `size` characters each, every character a key of
// `palette`; characters not in the palette are transparent.
struct IconResource {
    UINT id;
    int size;
    std::span<const char* const> rows;
    std::span<const IconColour> palette;
};

// A cursor picture in the same form, with the point of the picture that is the mouse position.
struct CursorResource {
    UINT id;
    int size;
    std::span<const char* const> rows;
    std::span<const IconColour> palette;
    int hotSpotX;
    int hotSpotY;
};

// A WAVE resource: the bytes of a complete RIFF wave file.
struct SoundResource {
    UINT id;
    std::span<const unsigned char> wave;
};

struct ResourceTable {
    std::span<const DialogTemplate* const> dialogs;
    std::span<const StringResource> strings;
    std::span<const IconResource> icons;
    std::span<const CursorResource> cursors = {};
    std::span<const VectorIconResource> vectorIcons = {};
    std::span<const SoundResource> sounds = {};
};

class ResourceCatalog {
public:
    // Later tables are searched first, so a test can install its own on top.
    static void Install(const ResourceTable& table);
    static void Remove(const ResourceTable& table);

    static const DialogTemplate* FindDialog(UINT id);
    static const char* FindString(UINT id);
    // Shared, made on first use; null when the catalog has no such resource.
    static HICON LoadIcon(UINT id);
    static HICON LoadCursor(UINT id);
    // The bytes of WAVE resource `id`; empty when there is none.
    static std::span<const unsigned char> FindSound(UINT id);
};

inline HINSTANCE AfxGetInstanceHandle()
{
    return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x400000));
}
inline HINSTANCE AfxGetResourceHandle()
{
    return AfxGetInstanceHandle();
}
// Copies string resource `id` into `buffer` (terminated); returns its length, 0 when absent.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);
HICON LoadIconA(HINSTANCE instance, UINT id);
