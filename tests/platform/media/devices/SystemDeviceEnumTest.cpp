// The system device enumerator: FFmpeg's encoders listed as compressors by category.
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/DeviceInterfaces.h"
#include "platform/media/MediaClasses.h"
#include "platform/system/FaultPoints.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Widens byte by byte, so an ASCII name keeps the same characters.
std::wstring Wide(const char* text)
{
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

// Lists the FriendlyName of every moniker in a category and can hand back CreateClassEnumerator's
// result. Any result but S_OK must come with no enumerator and gives an empty list.
std::vector<std::wstring> FriendlyNames(const CLSID& category, HRESULT* result = nullptr)
{
    ComPtr<ICreateDevEnum> devices;
    EXPECT_EQ(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&devices)), S_OK);
    ComPtr<IEnumMoniker> monikers;
    const HRESULT hr = devices->CreateClassEnumerator(category, &monikers, 0);
    if (result) {
        *result = hr;
    }
    std::vector<std::wstring> names;
    if (hr != S_OK) {
        EXPECT_FALSE(monikers);
        return names;
    }
    IMoniker* moniker = nullptr;
    ULONG fetched = 0;
    while (monikers->Next(1, &moniker, &fetched) == S_OK) {
        // Takes over the reference Next handed out, so each moniker is released as the loop moves
        // on.
        auto owned = ComPtr<IMoniker>::Attach(moniker);
        ComPtr<IPropertyBag> bag;
        EXPECT_EQ(owned->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&bag)), S_OK);
        VARIANT name;
        VariantInit(&name);
        // VT_BSTR is set before the read as the type wanted back.
        name.vt = VT_BSTR;
        EXPECT_EQ(bag->Read(L"FriendlyName", &name, nullptr), S_OK);
        EXPECT_EQ(name.vt, VT_BSTR);
        names.emplace_back(name.bstrVal);
        VariantClear(&name);
        // VariantClear frees the string and must leave the variant empty.
        EXPECT_EQ(name.vt, VT_EMPTY);
        VARIANT other;
        VariantInit(&other);
        // Each entry's property bag holds no CLSID, so reading one must fail.
        EXPECT_TRUE(FAILED(bag->Read(L"CLSID", &other, nullptr)));
    }
    return names;
}

bool Contains(const std::vector<std::wstring>& names, const std::wstring& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(SystemDeviceEnum, ListsEncodersByKind)
{
    const AVCodec* wma = avcodec_find_encoder_by_name("wmav2");
    ASSERT_NE(wma, nullptr);
    const AVCodec* video = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    ASSERT_NE(video, nullptr);

    const auto audio = FriendlyNames(CLSID_AudioCompressorCategory);
    const auto pictures = FriendlyNames(CLSID_VideoCompressorCategory);
    // By long name, the WMA encoder must appear only among audio compressors and MPEG-4 only among
    // video ones.
    EXPECT_TRUE(Contains(audio, Wide(wma->long_name)));
    EXPECT_FALSE(Contains(audio, Wide(video->long_name)));
    EXPECT_TRUE(Contains(pictures, Wide(video->long_name)));
    EXPECT_FALSE(Contains(pictures, Wide(wma->long_name)));
}

TEST(SystemDeviceEnum, UnknownCategoryAndFaultGiveNoEnumerator)
{
    HRESULT hr = S_OK;
    // A category the enumerator doesn't know gives S_FALSE: success, with nothing to list.
    EXPECT_TRUE(FriendlyNames(PlatformGuid(0x5FF), &hr).empty());
    EXPECT_EQ(hr, S_FALSE);
    // While the fault is in scope, CreateClassEnumerator fails with E_OUTOFMEMORY, which must
    // reach the caller along with no enumerator.
    ScopedFault fault("ICreateDevEnum::CreateClassEnumerator", E_OUTOFMEMORY);
    EXPECT_TRUE(FriendlyNames(CLSID_AudioCompressorCategory, &hr).empty());
    EXPECT_EQ(hr, E_OUTOFMEMORY);
}

} // namespace
