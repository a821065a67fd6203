// VideoRenderer: the end of a playback graph's picture stream. It accepts any video type and
// discards the pictures (the program shows no video), reporting completion at end of stream.
// Receive runs on the upstream streaming thread.
#pragma once

#include "platform/media/RendererIds.h"
#include "platform/media/base/BaseFilter.h"

class VideoRenderer final : public BaseFilter {
public:
    static constexpr CLSID kClassId = CLSID_VideoRenderer;

    VideoRenderer();
};
