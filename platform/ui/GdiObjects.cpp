#include "platform/ui/GdiObjects.h"

#include "platform/ui/GdiFont.h"

#include <QApplication>
#include <QFontInfo>
#include <QPalette>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

QFont DialogFont(int pointSize)
{
    return QFont(QStringLiteral("Sans Serif"), pointSize);
}

LOGFONTA DescriptionOf(const QFont& font)
{
    LOGFONTA description{};
    description.lfHeight = -QFontInfo(font).pixelSize();
    description.lfWeight = font.bold() ? FW_BOLD : FW_NORMAL;
    description.lfItalic = font.italic() ? 1 : 0;
    description.lfUnderline = font.underline() ? 1 : 0;
    description.lfStrikeOut = font.strikeOut() ? 1 : 0;
    const QByteArray family = font.family().toUtf8();
    std::strncpy(description.lfFaceName, family.constData(), LF_FACESIZE - 1);
    return description;
}

QFont FontOf(const LOGFONTA& description)
{
    QFont font;
    const std::size_t length = strnlen(description.lfFaceName, LF_FACESIZE);
    if (length > 0) {
        font.setFamily(QString::fromUtf8(description.lfFaceName, static_cast<qsizetype>(length)));
    }
    const int height = std::abs(description.lfHeight);
    if (height > 0) {
        font.setPixelSize(height);
    }
    font.setBold(description.lfWeight >= 600);
    font.setItalic(description.lfItalic != 0);
    font.setUnderline(description.lfUnderline != 0);
    font.setStrikeOut(description.lfStrikeOut != 0);
    return font;
}

std::unique_ptr<GdiObject> MakeStockFont(const QFont& font)
{
    auto object = std::make_unique<GdiObject>();
    object->stock = true;
    object->font = font;
    object->logFont = DescriptionOf(font);
    return object;
}

} // namespace

QFont QtFontOf(HFONT font)
{
    if (!font || font->kind != GdiObject::Kind::Font) {
        return DialogFont(8);
    }
    return font->font;
}

HGDIOBJ GetStockObject(int object)
{
    switch (object) {
    case NULL_BRUSH: {
        static GdiObject brush{GdiObject::Kind::Brush, true, {}, {}};
        return &brush;
    }
    case DEFAULT_GUI_FONT: {
        static const std::unique_ptr<GdiObject> font = MakeStockFont(DialogFont(8));
        return font.get();
    }
    case ANSI_VAR_FONT: {
        static const std::unique_ptr<GdiObject> font = MakeStockFont(QFont(QStringLiteral("Sans Serif")));
        return font.get();
    }
    default:
        return nullptr;
    }
}

HFONT CreateFontIndirectA(const LOGFONTA* description)
{
    if (!description) {
        return nullptr;
    }
    auto* object = new GdiObject;
    object->logFont = *description;
    object->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    object->font = FontOf(object->logFont);
    return object;
}

int GetObjectA(HGDIOBJ object, int size, void* buffer)
{
    if (!object || object->kind != GdiObject::Kind::Font || !buffer || size < static_cast<int>(sizeof(LOGFONTA))) {
        return 0;
    }
    std::memcpy(buffer, &object->logFont, sizeof(LOGFONTA));
    return static_cast<int>(sizeof(LOGFONTA));
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (!object || object->stock) {
        return FALSE;
    }
    delete object;
    return TRUE;
}

COLORREF GetSysColor(int index)
{
    const QPalette palette = QApplication::palette();
    QColor colour;
    switch (index) {
    case COLOR_WINDOW:
        colour = palette.color(QPalette::Base);
        break;
    case COLOR_WINDOWTEXT:
        colour = palette.color(QPalette::WindowText);
        break;
    case COLOR_BTNTEXT:
        colour = palette.color(QPalette::ButtonText);
        break;
    case COLOR_BTNFACE:
    default:
        // Dialogs are drawn in the window colour of the palette; the button face is that colour.
        colour = palette.color(QPalette::Window);
        break;
    }
    return RGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()), static_cast<BYTE>(colour.blue()));
}

BOOL MessageBeep(UINT)
{
    QApplication::beep();
    return TRUE;
}

CFont::~CFont()
{
    DeleteObject();
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* description)
{
    DeleteObject();
    m_hObject = CreateFontIndirectA(description);
    return m_hObject ? TRUE : FALSE;
}

int CFont::GetLogFont(LOGFONTA* description) const
{
    return GetObjectA(m_hObject, sizeof(LOGFONTA), description);
}

BOOL CFont::DeleteObject()
{
    if (!m_hObject) {
        return FALSE;
    }
    const BOOL deleted = ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return deleted;
}
