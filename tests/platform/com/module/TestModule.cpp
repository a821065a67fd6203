// A tiny outside module for the COM tests: one class, handed out by DllGetClassObject through
// a class factory, as the mux component does.
#include "tests/platform/com/module/TestModuleInterfaces.h"

#include "platform/com/ComObject.h"

namespace {

class TestAnswer final : public ComObject<ITestAnswer> {
public:
    int Answer() override { return 42; }
};

class TestAnswerFactory final : public ComObject<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object) {
            return E_POINTER;
        }
        *object = nullptr;
        if (outer) {
            return CLASS_E_NOAGGREGATION;
        }
        return CreateComInstance<TestAnswer>(iid, object);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid,
                                                                            void** object)
{
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    if (clsid != CLSID_TestModuleAnswer) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return CreateComInstance<TestAnswerFactory>(iid, object);
}
