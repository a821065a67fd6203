// The n-th pin (from 0) of a filter whose direction matches, with a reference the caller owns;
// empty when there is none.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/FilterInterfaces.h"

ComPtr<IPin> FindPinByDirection(IBaseFilter& filter, int index, PIN_DIRECTION direction);
