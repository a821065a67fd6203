/*
 * Enumerates pins through IEnumPins and follows connections through ConnectedTo and QueryPinInfo,
 * returning counted references. Pins underlies the direction filter, Neighbours and IsRenderer, so
 * every walk is bounded by kMaxPins.
 */
#include "platform/media/graph/GraphWalker.h"

namespace {

// A filter answering more pins than this is broken; walking stops there.
constexpr int kMaxPins = 1024;

} // namespace

std::vector<ComPtr<IPin>> GraphWalker::Pins(IBaseFilter* filter)
{
    std::vector<ComPtr<IPin>> pins;
    ComPtr<IEnumPins> enumerator;
    // A null filter or a failed enumeration gives an empty list, not an error.
    if (!filter || FAILED(filter->EnumPins(&enumerator)) || !enumerator) {
        return pins;
    }
    for (int i = 0; i < kMaxPins; ++i) {
        IPin* pin = nullptr;
        ULONG fetched = 0;
        // Stops at the enumerator's end (anything but S_OK) or a null pin; each pin fetched is
        // already referenced, so it is attached, not AddRef'd.
        if (enumerator->Next(1, &pin, &fetched) != S_OK || !pin) {
            break;
        }
        pins.push_back(ComPtr<IPin>::Attach(pin));
    }
    return pins;
}

std::vector<ComPtr<IPin>> GraphWalker::Pins(IBaseFilter* filter, PIN_DIRECTION direction)
{
    std::vector<ComPtr<IPin>> matching;
    for (auto& pin : Pins(filter)) {
        PIN_DIRECTION pinDirection = PINDIR_INPUT;
        // A pin whose direction cannot be read is left out.
        if (SUCCEEDED(pin->QueryDirection(&pinDirection)) && pinDirection == direction) {
            matching.push_back(pin);
        }
    }
    return matching;
}

ComPtr<IBaseFilter> GraphWalker::FilterOf(IPin* pin)
{
    PIN_INFO info{};
    if (!pin || FAILED(pin->QueryPinInfo(&info))) {
        return nullptr;
    }
    // QueryPinInfo hands back a referenced filter, taken over here.
    return ComPtr<IBaseFilter>::Attach(info.pFilter);
}

ComPtr<IPin> GraphWalker::PeerOf(IPin* pin)
{
    IPin* peer = nullptr;
    if (!pin || FAILED(pin->ConnectedTo(&peer))) {
        return nullptr;
    }
    return ComPtr<IPin>::Attach(peer);
}

std::vector<ComPtr<IBaseFilter>> GraphWalker::Neighbours(IBaseFilter* filter, PIN_DIRECTION direction)
{
    std::vector<ComPtr<IBaseFilter>> neighbours;
    for (auto& pin : Pins(filter, direction)) {
        // Unconnected pins and peers without a filter are skipped, so a filter connected twice to
        // the same neighbour appears twice.
        if (auto peer = PeerOf(pin.Get())) {
            if (auto other = FilterOf(peer.Get())) {
                neighbours.push_back(other);
            }
        }
    }
    return neighbours;
}

bool GraphWalker::IsRenderer(IBaseFilter* filter)
{
    bool connectedInput = false;
    for (auto& pin : Pins(filter)) {
        PIN_DIRECTION direction = PINDIR_INPUT;
        // Pins that are unconnected or whose direction fails are ignored.
        if (FAILED(pin->QueryDirection(&direction)) || !IsConnected(pin.Get())) {
            continue;
        }
        if (direction == PINDIR_OUTPUT) {
            // One connected output is enough to rule it out; a filter with no connected pin at all
            // is not a renderer either.
            return false;
        }
        connectedInput = true;
    }
    return connectedInput;
}
