// The media platform's readable text for a result code, as the join's messages quote it.
// Any thread.
#pragma once

#include "platform/system/WinTypes.h"

#include <string>

std::string ErrorText(HRESULT code);
