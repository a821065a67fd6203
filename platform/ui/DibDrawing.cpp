/*
 * Builds bitmap objects from device-independent pixel data and reads and draws them.
 * CreateDIBitmap validates the header, allocates a black image of that size, and with CBM_INIT
 * copies uncompressed 24- or 32-bit rows into it. Bottom-up rows are flipped, and bytes are
 * reordered from blue-green-red. GetBitmapPixel reads one pixel back as a colour, and DrawBitmap
 * paints part of the image through a device context's painter.
 */
#include "platform/ui/DibDrawing.h"

#include "platform/ui/CDC.h"
#include "platform/ui/GdiObject.h"

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstring>

namespace {

constexpr long kMaximumSide = 32768;

} // namespace

HBITMAP CreateDIBitmap(HDC, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage)
{
    // The width must be positive and at most 32768. The height may have either sign but must not
    // be zero, and its magnitude may be at most 32768.
    if (!header || header->biSize < sizeof(BITMAPINFOHEADER) || header->biWidth <= 0 || header->biHeight == 0 ||
        header->biWidth > kMaximumSide || header->biHeight > kMaximumSide || header->biHeight < -kMaximumSide) {
        return nullptr;
    }
    const int width = static_cast<int>(header->biWidth);
    // A positive height means the first row in memory is the bottom of the picture; a negative
    // height means top-down.
    const bool bottomUp = header->biHeight > 0;
    const int height = static_cast<int>(bottomUp ? header->biHeight : -header->biHeight);
    auto bitmap = new HGDIOBJ__;
    bitmap->kind = HGDIOBJ__::Kind::Bitmap;
    bitmap->pixels = QImage(width, height, QImage::Format_RGB32);
    if (bitmap->pixels.isNull()) {
        delete bitmap;
        return nullptr;
    }
    // Without CBM_INIT the caller gets this all-black bitmap.
    bitmap->pixels.fill(Qt::black);
    if (!(init & CBM_INIT)) {
        return bitmap;
    }
    const BITMAPINFOHEADER& layout = info ? info->bmiHeader : *header;
    // Any failure here frees the new bitmap and returns null. This includes a layout whose size
    // differs from the header's, so the caller never gets a half-filled picture.
    if (!bits || usage != DIB_RGB_COLORS || layout.biCompression != BI_RGB ||
        (layout.biBitCount != 24 && layout.biBitCount != 32) || layout.biWidth != header->biWidth ||
        layout.biHeight != header->biHeight) {
        delete bitmap;
        return nullptr;
    }
    const int bytesPerPixel = layout.biBitCount / 8;
    // Rows are padded to whole 32-bit words.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bytesPerPixel + 3) & ~std::size_t{3};
    const auto* source = static_cast<const std::uint8_t*>(bits);
    for (int row = 0; row < height; ++row) {
        // For bottom-up data, image row 0 reads the last source row.
        const std::uint8_t* from = source + static_cast<std::size_t>(bottomUp ? height - 1 - row : row) * rowBytes;
        auto* to = reinterpret_cast<QRgb*>(bitmap->pixels.scanLine(row));
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* pixel = from + static_cast<std::size_t>(x) * bytesPerPixel;
            // Source bytes are blue, green, red. With 32 bits the fourth byte is skipped, and the
            // image stays opaque.
            to[x] = qRgb(pixel[2], pixel[1], pixel[0]);
        }
    }
    return bitmap;
}

COLORREF GetBitmapPixel(HBITMAP bitmap, int x, int y)
{
    if (!bitmap || bitmap->kind != HGDIOBJ__::Kind::Bitmap || x < 0 || y < 0 || x >= bitmap->pixels.width() ||
        y >= bitmap->pixels.height()) {
        return CLR_INVALID;
    }
    const QRgb pixel = bitmap->pixels.pixel(x, y);
    return RGB(static_cast<BYTE>(qRed(pixel)), static_cast<BYTE>(qGreen(pixel)), static_cast<BYTE>(qBlue(pixel)));
}

BOOL DrawBitmap(CDC* context, int x, int y, int width, int height, HBITMAP bitmap)
{
    QPainter* painter = context ? context->Painter() : nullptr;
    if (!painter || !bitmap || bitmap->kind != HGDIOBJ__::Kind::Bitmap || width < 0 || height < 0) {
        return FALSE;
    }
    // Copies the top-left width by height of the image at 1:1 scale to x, y.
    painter->drawImage(QPoint(x, y), bitmap->pixels, QRect(0, 0, width, height));
    return TRUE;
}
