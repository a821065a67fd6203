// The Win32 error number that stands for a POSIX errno value, for the platform's calls that
// report through GetLastError or return Win32 errors. Any thread.
#pragma once

#include "platform/system/WinTypes.h"

DWORD Win32ErrorFromErrno(int error);
