/*
 * Stores and reads an item's path, and formats durations as whole seconds or as h:mm:ss.mmm.
 */
#include "src/media/list/MediaItem.h"

#include "platform/system/FileApi.h"

#include <cstdio>
#include <cstring>

bool MediaItem::SetPath(const char* text)
{
    // A null text is treated as the empty string, both for the length check and for the copy.
    const std::size_t length = text ? std::strlen(text) : 0;
    if (!FitsPathLimit(std::string_view(text ? text : "", length))) {
        return false;
    }
    // length + 1 copies the terminator as well.
    std::memcpy(path, text ? text : "", length + 1);
    return true;
}

const char* FileNameOf(const char* path)
{
    if (!path) {
        return "";
    }
    const char* name = path;
    // Both separators count, so "C:\a/b.mp3" gives "b.mp3"; a path that ends with a separator
    // gives an empty name.
    for (const char* cursor = path; *cursor; ++cursor) {
        if (*cursor == '/' || *cursor == '\\') {
            name = cursor + 1;
        }
    }
    return name;
}

std::string ExactDurationText(REFERENCE_TIME duration)
{
    constexpr REFERENCE_TIME kUnitsPerMillisecond = kUnitsPerSecond / 1000;
    // Half a millisecond is added before dividing, so the value rounds to the nearest millisecond.
    // Example: 3723.4567 s becomes 3 723 457 ms, shown as "1:02:03.457".
    const long long milliseconds =
        duration <= 0 ? 0 : static_cast<long long>((duration + kUnitsPerMillisecond / 2) / kUnitsPerMillisecond);
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", milliseconds / 3'600'000, milliseconds / 60'000 % 60,
                  milliseconds / 1000 % 60, milliseconds % 1000);
    return text;
}

std::string DurationText(REFERENCE_TIME duration)
{
    // The whole quotient, so even an absurd length is shown as it is rather than wrapped.
    return std::to_string(duration / kUnitsPerSecond);
}
