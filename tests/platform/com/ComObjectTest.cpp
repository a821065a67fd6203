// ComObject: QueryInterface along interface chains, object identity and reference counts;
// ComPtr's ownership rules.
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

#include <gtest/gtest.h>

namespace {

// IDog and IPuppy name their parent as Base. The first test expects IAnimal and IDog to be found
// even though Puppy lists only IPuppy and ISwimmer.
struct IAnimal : IUnknown {
    static constexpr IID Iid = MakeGuid(0xA0000001, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    virtual int Legs() = 0;

protected:
    // Protected and non-virtual, so no one can delete through an interface pointer; only Release
    // can end the object.
    ~IAnimal() = default;
};

struct IDog : IAnimal {
    using Base = IAnimal;
    static constexpr IID Iid = MakeGuid(0xA0000002, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2);
    virtual int Barks() = 0;

protected:
    ~IDog() = default;
};

struct IPuppy : IDog {
    using Base = IDog;
    static constexpr IID Iid = MakeGuid(0xA0000003, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3);
    virtual int AgeInWeeks() = 0;

protected:
    ~IPuppy() = default;
};

struct ISwimmer : IUnknown {
    static constexpr IID Iid = MakeGuid(0xA0000004, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4);
    virtual int Strokes() = 0;

protected:
    ~ISwimmer() = default;
};

// Nothing implements IFlyer, so asking for it exercises the E_NOINTERFACE path.
struct IFlyer : IUnknown {
    static constexpr IID Iid = MakeGuid(0xA0000005, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5);

protected:
    ~IFlyer() = default;
};

// Counts live Puppy objects, so tests can see the object destroyed exactly when the last reference
// goes.
int g_alive = 0;

class Puppy final : public ComObject<IPuppy, ISwimmer> {
public:
    Puppy() { ++g_alive; }
    ~Puppy() override { --g_alive; }
    int Legs() override { return 4; }
    int Barks() override { return 2; }
    int AgeInWeeks() override { return 9; }
    int Strokes() override { return 7; }
};

// Release returns the count after its own decrement, so AddRef followed by Release yields the
// current count without changing it; e.g. 1 for an object held once.
ULONG CountOf(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

} // namespace

TEST(ComObjectTest, QueryInterfaceFindsEveryInterfaceOnEveryChain)
{
    // Detach takes over ComPtr's single reference, so the test balances the counts by hand and the
    // Release at the end must return 0.
    Puppy* puppy = MakeComObject<Puppy>().Detach();
    ASSERT_EQ(g_alive, 1);
    EXPECT_EQ(CountOf(static_cast<IPuppy*>(puppy)), 1u);

    struct Case {
        const IID* iid;
        const char* name;
    };
    const Case found[] = {
        {&IUnknown::Iid, "IUnknown"}, {&IAnimal::Iid, "IAnimal"},   {&IDog::Iid, "IDog"},
        {&IPuppy::Iid, "IPuppy"},     {&ISwimmer::Iid, "ISwimmer"},
    };
    for (const auto& c : found) {
        SCOPED_TRACE(c.name);
        void* object = nullptr;
        ASSERT_EQ(puppy->QueryInterface(*c.iid, &object), S_OK);
        ASSERT_NE(object, nullptr);
        // Each successful query adds exactly one reference, which the Release below gives back.
        EXPECT_EQ(CountOf(static_cast<IPuppy*>(puppy)), 2u);
        static_cast<IUnknown*>(object)->Release();
        EXPECT_EQ(CountOf(static_cast<IPuppy*>(puppy)), 1u);
    }

    // A non-null start value shows that a failed query writes null to the out parameter.
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(puppy->QueryInterface(IFlyer::Iid, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(puppy->QueryInterface(IFlyer::Iid, nullptr), E_POINTER);
    EXPECT_EQ(CountOf(static_cast<IPuppy*>(puppy)), 1u);

    // The pointers handed out work as the interface asked for.
    IAnimal* animal = nullptr;
    ASSERT_EQ(puppy->QueryInterface(IID_PPV_ARGS(&animal)), S_OK);
    EXPECT_EQ(animal->Legs(), 4);
    ISwimmer* swimmer = nullptr;
    ASSERT_EQ(animal->QueryInterface(IID_PPV_ARGS(&swimmer)), S_OK);
    EXPECT_EQ(swimmer->Strokes(), 7);
    // One identity: IUnknown from any interface is the same pointer.
    IUnknown* fromAnimal = nullptr;
    IUnknown* fromSwimmer = nullptr;
    ASSERT_EQ(animal->QueryInterface(IID_PPV_ARGS(&fromAnimal)), S_OK);
    ASSERT_EQ(swimmer->QueryInterface(IID_PPV_ARGS(&fromSwimmer)), S_OK);
    EXPECT_EQ(fromAnimal, fromSwimmer);
    fromAnimal->Release();
    fromSwimmer->Release();
    animal->Release();
    swimmer->Release();

    EXPECT_EQ(static_cast<IPuppy*>(puppy)->Release(), 0u);
    EXPECT_EQ(g_alive, 0);
}

TEST(ComPtrTest, CountsFollowOwnership)
{
    ComPtr<IPuppy> puppy = MakeComObject<Puppy>();
    EXPECT_EQ(CountOf(puppy.Get()), 1u);
    {
        ComPtr<IPuppy> copy = puppy;
        EXPECT_EQ(CountOf(puppy.Get()), 2u);
        // Converting to a base interface adds a reference just as a plain copy does.
        ComPtr<IAnimal> base = puppy; // converting copy
        EXPECT_EQ(CountOf(puppy.Get()), 3u);
        // A move transfers the reference, so the count stays at 3 and `copy` becomes empty.
        ComPtr<IPuppy> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(CountOf(puppy.Get()), 3u);
    }
    EXPECT_EQ(CountOf(puppy.Get()), 1u);

    ComPtr<ISwimmer> swimmer;
    // As adds one reference on success.
    ASSERT_EQ(puppy.As(swimmer), S_OK);
    EXPECT_EQ(swimmer->Strokes(), 7);
    EXPECT_EQ(CountOf(puppy.Get()), 2u);
    // A failed As returns an empty pointer and adds no reference.
    EXPECT_FALSE(puppy.As<IFlyer>());

    ComPtr<IDog> dog;
    ASSERT_EQ(swimmer->QueryInterface(IID_PPV_ARGS(&dog)), S_OK);
    EXPECT_EQ(dog->Barks(), 2);
    EXPECT_EQ(CountOf(puppy.Get()), 3u);
    // Taking the address for an out-parameter releases what was held.
    IDog** slot = &dog;
    EXPECT_EQ(*slot, nullptr);
    EXPECT_EQ(CountOf(puppy.Get()), 2u);

    swimmer.Reset();
    // Detach gives up ownership without a Release, so the object stays alive until raw is
    // released.
    IPuppy* raw = puppy.Detach();
    EXPECT_FALSE(puppy);
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(raw->Release(), 0u);
    EXPECT_EQ(g_alive, 0);
}
