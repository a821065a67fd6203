// IOutputMetadata: what a writing filter records about its output besides the sound: the
// output's tags and a chapter marker at the start of each part. A filter that writes a file
// offers it beside IFileSinkFilter; what it is given goes into the next file it starts, so it
// is set while the filter is stopped. Strings are UTF-8. Thread: the one controlling the graph.
#pragma once

#include "platform/media/GraphInterfaces.h"

struct OutputChapter {
    REFERENCE_TIME start; // where the part's sound starts in the output, 100 ns units
    const char* title;    // may be empty, not null
};

struct IOutputMetadata : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x4A1);
    using Base = IUnknown;
    // Null or empty leaves a tag out. VFW_E_NOT_STOPPED while running.
    virtual HRESULT SetTags(const char* title, const char* artist, const char* album) = 0;
    // Replaces the chapters given before; `count` 0 writes none. E_INVALIDARG when they are
    // not in order of start; VFW_E_NOT_STOPPED while running.
    virtual HRESULT SetChapters(const OutputChapter* chapters, ULONG count) = 0;
    // The length the sound is meant to have, where the last chapter ends in formats that
    // write chapter ends before the sound (0: unknown). VFW_E_NOT_STOPPED while running.
    virtual HRESULT SetLength(REFERENCE_TIME length) = 0;
    // A JPEG or PNG picture ("image/jpeg", "image/png") shown for the output; `size` 0 writes
    // none. E_INVALIDARG for another type; VFW_E_NOT_STOPPED while running.
    virtual HRESULT SetCover(const BYTE* data, ULONG size, const char* mimeType) = 0;

protected:
    ~IOutputMetadata() = default;
};
