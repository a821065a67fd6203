/*
 * Backs font handles with Qt fonts. A handle keeps both a LOGFONTA description and the QFont made
 * from it, converted in one direction or the other. Created fonts are built from the caller's
 * description. Stock fonts are built lazily from Qt fonts, owned by a static map and marked
 * shared. GetObjectA copies the description back out, and CFont holds one created handle and
 * deletes it on replacement or destruction.
 */
#include "platform/ui/Fonts.h"

#include "platform/ui/FontHandle.h"
#include "platform/ui/GdiObject.h"

#include <QFontInfo>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace {

QFont DialogFont()
{
    return QFont(QStringLiteral("Sans Serif"), 8);
}

LOGFONTA DescriptionOf(const QFont& font)
{
    LOGFONTA description{};
    // The negative value records the matched font's pixel size as a character height.
    description.lfHeight = -QFontInfo(font).pixelSize();
    description.lfWeight = font.bold() ? FW_BOLD : FW_NORMAL;
    description.lfItalic = font.italic() ? 1 : 0;
    description.lfUnderline = font.underline() ? 1 : 0;
    description.lfStrikeOut = font.strikeOut() ? 1 : 0;
    const QByteArray family = font.family().toUtf8();
    // At most 31 bytes are copied into the zeroed description, so the name always ends with a
    // terminator.
    std::strncpy(description.lfFaceName, family.constData(), LF_FACESIZE - 1);
    return description;
}

QFont FontOf(const LOGFONTA& description)
{
    QFont font;
    // Reading is bounded at 32 bytes, so a name without a terminator is not overrun.
    const std::size_t length = strnlen(description.lfFaceName, LF_FACESIZE);
    if (length > 0) {
        font.setFamily(QString::fromUtf8(description.lfFaceName, static_cast<qsizetype>(length)));
    }
    // Either sign is taken as a pixel size, and zero keeps Qt's default size.
    if (const int height = std::abs(description.lfHeight); height > 0) {
        font.setPixelSize(height);
    }
    // A weight of 600 or more is bold; everything lighter is regular.
    font.setBold(description.lfWeight >= 600);
    font.setItalic(description.lfItalic != 0);
    font.setUnderline(description.lfUnderline != 0);
    font.setStrikeOut(description.lfStrikeOut != 0);
    return font;
}

} // namespace

QFont QtFontOf(HFONT font)
{
    if (!font || font->kind != HGDIOBJ__::Kind::Font) {
        return DialogFont();
    }
    return font->font;
}

HGDIOBJ StockFont(int index)
{
    if (index != DEFAULT_GUI_FONT && index != ANSI_VAR_FONT) {
        return nullptr;
    }
    static std::map<int, std::unique_ptr<HGDIOBJ__>> fonts;
    auto& slot = fonts[index];
    // Each stock font is made on first use and returned as the same object afterwards.
    if (!slot) {
        slot = std::make_unique<HGDIOBJ__>();
        slot->kind = HGDIOBJ__::Kind::Font;
        slot->shared = true;
        slot->font = index == DEFAULT_GUI_FONT ? DialogFont() : QFont(QStringLiteral("Sans Serif"));
        slot->logFont = DescriptionOf(slot->font);
    }
    return slot.get();
}

HFONT CreateFontIndirectA(const LOGFONTA* description)
{
    if (!description) {
        return nullptr;
    }
    auto* object = new HGDIOBJ__;
    object->kind = HGDIOBJ__::Kind::Font;
    object->logFont = *description;
    // Terminates the copied face name even when the caller's was full.
    object->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    object->font = FontOf(object->logFont);
    return object;
}

int GetObjectA(HGDIOBJ object, int size, void* buffer)
{
    // Only fonts have a description here; any other object, a null buffer or a size below a
    // LOGFONTA gives 0.
    if (!object || object->kind != HGDIOBJ__::Kind::Font || !buffer || size < static_cast<int>(sizeof(LOGFONTA))) {
        return 0;
    }
    std::memcpy(buffer, &object->logFont, sizeof(LOGFONTA));
    return static_cast<int>(sizeof(LOGFONTA));
}

CFont::~CFont()
{
    DeleteObject();
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* description)
{
    // Any font held before is deleted first, so after a failure the CFont holds none.
    DeleteObject();
    m_hObject = CreateFontIndirectA(description);
    return m_hObject ? TRUE : FALSE;
}

BOOL CFont::DeleteObject()
{
    if (!m_hObject) {
        return FALSE;
    }
    const BOOL deleted = ::DeleteObject(m_hObject);
    // The handle is cleared whether or not the delete succeeded, so it is never deleted twice.
    m_hObject = nullptr;
    return deleted;
}
