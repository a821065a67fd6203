// GraphWalker: questions about pins and filters asked through their interfaces only, so they
// work for every filter, outside modules included. Called on the thread building or
// controlling the graph.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/FilterInterfaces.h"

#include <vector>

class GraphWalker {
public:
    // The filter's pins in order, optionally only those of one direction.
    static std::vector<ComPtr<IPin>> Pins(IBaseFilter* filter);
    static std::vector<ComPtr<IPin>> Pins(IBaseFilter* filter, PIN_DIRECTION direction);
    static ComPtr<IBaseFilter> FilterOf(IPin* pin);
    static ComPtr<IPin> PeerOf(IPin* pin);
    static bool IsConnected(IPin* pin) { return static_cast<bool>(PeerOf(pin)); }
    // Filters connected to the filter's outputs (downstream) or inputs (upstream), one step.
    static std::vector<ComPtr<IBaseFilter>> Neighbours(IBaseFilter* filter, PIN_DIRECTION direction);
    // A renderer has a connected input pin and no connected output pin.
    static bool IsRenderer(IBaseFilter* filter);
};
