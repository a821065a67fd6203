// ThumbnailView: the first video frame of a file, drawn on a surface window at the window's
// size (taken when the view is made). Load replaces the picture; a file without video, or any
// failure, leaves no picture and the surface shows its background. Errors are only returned,
// never shown. Owned by the main dialog; user-interface thread only.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/MediaDetInterfaces.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/DibDrawing.h"

class ThumbnailView {
public:
    explicit ThumbnailView(CWnd* surface);
    ~ThumbnailView();
    ThumbnailView(const ThumbnailView&) = delete;
    ThumbnailView& operator=(const ThumbnailView&) = delete;

    HRESULT Load(const char* path);
    void Paint();

    bool HasBitmap() const { return m_hasBitmap != 0; }
    HBITMAP Bitmap() const { return m_bitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    void Clear();

    ComPtr<IMediaDet> m_detector;
    int m_width = 0;
    int m_height = 0;
    // The surface by handle: the view may outlive the window, and a handle then finds nothing.
    HWND m_window = nullptr;
    HBITMAP m_bitmap = nullptr;
    COLORREF m_background = RGB(0, 0, 0);
    int m_hasBitmap = 0;
};
