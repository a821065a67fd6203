/*
 * Walks a filter's pins in enumeration order and returns the one whose direction matches at the
 * given index, counting only matching pins; it returns empty on a failed enumeration or when too
 * few pins match.
 */
#include "src/media/join/FindPinByDirection.h"

ComPtr<IPin> FindPinByDirection(IBaseFilter& filter, int index, PIN_DIRECTION direction)
{
    ComPtr<IEnumPins> pins;
    if (FAILED(filter.EnumPins(&pins)) || !pins) {
        return {};
    }
    int matched = 0;
    for (;;) {
        ComPtr<IPin> pin;
        ULONG fetched = 0;
        // The end of the enumeration and a failed Next are treated alike: no such pin.
        if (pins->Next(1, &pin, &fetched) != S_OK || fetched != 1) {
            return {};
        }
        PIN_DIRECTION pinDirection;
        if (SUCCEEDED(pin->QueryDirection(&pinDirection)) && pinDirection == direction) {
            // `matched` counts only pins of the wanted direction, so index 1 returns the second
            // output pin even when input pins come between them.
            if (matched++ == index) {
                return pin;
            }
        }
    }
}
