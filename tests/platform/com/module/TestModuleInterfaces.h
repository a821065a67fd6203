// The interface and class id of the test module, shared by the module and the COM tests.
#pragma once

#include "platform/com/Unknown.h"

struct ITestAnswer : IUnknown {
    static constexpr IID Iid = MakeGuid(0x5A1E0001, 0x1234, 0x4321, 0x80, 0x00, 0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x01);
    virtual int Answer() = 0;

protected:
    ~ITestAnswer() = default;
};

inline constexpr CLSID CLSID_TestModuleAnswer =
    MakeGuid(0x5A1E0002, 0x1234, 0x4321, 0x80, 0x00, 0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x02);
