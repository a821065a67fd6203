// IOutputEncoding: which format a writing filter codes its next file in, and at what quality.
// A filter that writes a file offers it beside IFileSinkFilter; without it being set, the
// extension of the file written picks the format from OutputFormat's table, and a name with
// none of its extensions gets the .wma. Set while the filter is stopped. Thread: the one
// controlling the graph.
#pragma once

#include "platform/media/GraphInterfaces.h"

struct IOutputEncoding : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x4A2);
    using Base = IUnknown;
    // `formatName` as OutputFormat names it (null: by the file's extension again); `quality` in
    // the format's own scale, OutputFormat::kUnasked for its default. E_INVALIDARG for a name
    // not in the table or a quality out of the format's bounds; VFW_E_NOT_STOPPED while running.
    virtual HRESULT SetEncoding(const char* formatName, LONG quality) = 0;

protected:
    ~IOutputEncoding() = default;
};
