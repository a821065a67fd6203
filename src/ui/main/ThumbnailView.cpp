/*
 * Turns a media file's first video frame into a GDI bitmap and paints it on one window. Load
 * creates a media detector, converts the ANSI path to UTF-16 and walks the output streams to the
 * first video stream. For that stream it asks the detector twice for the frame at time zero: once
 * for the size, once for the bits. The bits are a header followed by pixels, and they become a
 * device-dependent bitmap. Clear runs from Load and from the destructor and frees the bitmap and
 * the detector, so Paint falls back to filling the background.
 */
#include "src/ui/main/ThumbnailView.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaErrors.h"
#include "platform/system/FileApi.h"
#include "platform/ui/RetainedWindowDC.h"

#include <new>
#include <vector>

// A null surface leaves the size at 0 by 0 and the handle null, so Paint then draws nothing
// visible.
ThumbnailView::ThumbnailView(CWnd* surface) : m_window(surface ? surface->GetSafeHwnd() : nullptr)
{
    RECT client{};
    if (surface) {
        surface->GetClientRect(&client);
    }
    m_width = client.right - client.left;
    m_height = client.bottom - client.top;
}

ThumbnailView::~ThumbnailView()
{
    Clear();
}

void ThumbnailView::Clear()
{
    // The flag drops before the handle is freed, so Paint never draws a deleted bitmap.
    m_hasBitmap = 0;
    if (m_bitmap) {
        DeleteObject(m_bitmap);
        m_bitmap = nullptr;
    }
    m_detector.Reset();
}

HRESULT ThumbnailView::Load(const char* path)
{
    if (!path) {
        return E_POINTER;
    }
    // Clearing first means that every return below leaves m_hasBitmap at 0 unless a bitmap was
    // really made.
    Clear();
    HRESULT hr = CoCreateInstance(CLSID_MediaDet, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&m_detector));
    if (FAILED(hr)) {
        return hr;
    }
    // A length of -1 counts the terminating null, so the buffer holds it and put_Filename gets a
    // terminated string. Zero means the conversion failed.
    const int wideLength = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (wideLength <= 0) {
        return E_INVALIDARG;
    }
    std::vector<WCHAR> wide;
    try {
        wide.resize(static_cast<std::size_t>(wideLength));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), wideLength);

    hr = m_detector->put_Filename(wide.data());
    if (FAILED(hr)) {
        return hr;
    }
    long streams = 0;
    hr = m_detector->get_OutputStreams(&streams);
    if (FAILED(hr)) {
        return hr;
    }
    for (long stream = 0; stream < streams; ++stream) {
        GUID type{};
        // A stream whose selection or type query fails is skipped just like an audio stream.
        if (FAILED(m_detector->put_CurrentStream(stream)) || FAILED(m_detector->get_StreamType(&type)) ||
            type != MEDIATYPE_Video) {
            continue;
        }
        long size = 0;
        // A null buffer only asks for the byte count the frame at these dimensions needs.
        hr = m_detector->GetBitmapBits(0.0, &size, nullptr, m_width, m_height);
        if (FAILED(hr)) {
            return hr;
        }
        std::vector<char> buffer;
        try {
            buffer.resize(static_cast<std::size_t>(size));
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        hr = m_detector->GetBitmapBits(0.0, &size, buffer.data(), m_width, m_height);
        // The size check keeps the header cast below inside the buffer.
        if (FAILED(hr) || buffer.size() < sizeof(BITMAPINFOHEADER)) {
            return FAILED(hr) ? hr : E_FAIL;
        }
        const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(buffer.data());
        // The pixels are taken to begin right after the header.
        m_bitmap = CreateDIBitmap(nullptr, header, CBM_INIT, buffer.data() + sizeof(BITMAPINFOHEADER),
                                  reinterpret_cast<const BITMAPINFO*>(buffer.data()), DIB_RGB_COLORS);
        if (m_bitmap) {
            m_hasBitmap = 1;
        }
        // The first video stream ends the search whatever its outcome. Later streams are never
        // tried.
        return hr;
    }
    // Reached when there are no streams at all or none of them is video.
    return VFW_E_INVALIDMEDIATYPE;
}

void ThumbnailView::Paint()
{
    // The window is found again by its handle at each paint.
    RetainedWindowDC context(CWnd::FromHandle(m_window));
    if (m_hasBitmap) {
        DrawBitmap(&context, 0, 0, m_width, m_height, m_bitmap);
    } else {
        // Without a picture the whole view is filled with m_background, which is black.
        const RECT all{0, 0, m_width, m_height};
        context.FillSolidRect(&all, m_background);
    }
}
