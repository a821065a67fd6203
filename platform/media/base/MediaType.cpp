/*
 * Holds an AM_MEDIA_TYPE that it frees with FreeMediaType when destroyed. Copies go through
 * CopyMediaType, and a copy that fails leaves an empty type rather than a partial one. Adopt and
 * the move constructor take the fields over and zero the source.
 */
#include "platform/media/base/MediaType.h"

#include "platform/media/MediaErrors.h"

#include <utility>

MediaType::MediaType() = default;

MediaType::MediaType(const AM_MEDIA_TYPE& type)
{
    if (FAILED(CopyMediaType(&m_type, &type))) {
        m_type = AM_MEDIA_TYPE{};
    }
}

MediaType MediaType::Adopt(AM_MEDIA_TYPE& type)
{
    MediaType result;
    result.m_type = std::exchange(type, AM_MEDIA_TYPE{});
    return result;
}

MediaType::MediaType(const MediaType& other) : MediaType(other.m_type) { }

MediaType::MediaType(MediaType&& other) noexcept : m_type(std::exchange(other.m_type, AM_MEDIA_TYPE{})) { }

// Takes its argument by value and swaps with it, so the old type is freed when the parameter is
// destroyed.
MediaType& MediaType::operator=(MediaType other) noexcept
{
    std::swap(m_type, other.m_type);
    return *this;
}

MediaType::~MediaType()
{
    FreeMediaType(m_type);
}

HRESULT MediaType::CopyTo(AM_MEDIA_TYPE* target) const
{
    return CopyMediaType(target, &m_type);
}

HRESULT MediaType::CopyAsOnlyType(int position, AM_MEDIA_TYPE* target) const
{
    if (!target) {
        return E_POINTER;
    }
    if (position < 0) {
        return E_INVALIDARG;
    }
    // Position 0 yields the copy; any later position, such as 1, yields VFW_S_NO_MORE_ITEMS.
    return position == 0 ? CopyTo(target) : VFW_S_NO_MORE_ITEMS;
}
