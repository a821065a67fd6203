/*
 * Keeps the installed resource tables in one list, searched front to back, and answers lookups by
 * id from it. Strings, dialogs and sounds come back as pointers or spans into the tables
 * themselves. Icons and cursors are built from their pictures on first request and cached by id in
 * two maps that own them for the life of the process. A table installed later sits at the front
 * and hides same-id entries in earlier ones.
 */
#include "platform/ui/ResourceCatalog.h"

#include "platform/ui/IconHandle.h"
#include "platform/ui/IconPainting.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// Newest first, so the lookups take a later table's resource over an earlier one's.
std::vector<ResourceTable>& Tables()
{
    static std::vector<ResourceTable> tables;
    return tables;
}

std::map<UINT, std::unique_ptr<HICON__>>& Icons()
{
    static std::map<UINT, std::unique_ptr<HICON__>> icons;
    return icons;
}

std::map<UINT, std::unique_ptr<HICON__>>& Cursors()
{
    static std::map<UINT, std::unique_ptr<HICON__>> cursors;
    return cursors;
}

// Rows beyond `size` and characters beyond a row's end or beyond `size` are ignored, and unmatched
// keys keep the transparent fill. For example, with size 16 and a 10-character row, columns 10 to
// 15 of that row stay transparent.
QImage Picture(int size, std::span<const char* const> rows, std::span<const IconColour> palette)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < size && y < static_cast<int>(rows.size()); ++y) {
        const char* row = rows[static_cast<std::size_t>(y)];
        const int length = static_cast<int>(std::strlen(row));
        for (int x = 0; x < size && x < length; ++x) {
            auto colour = std::find_if(palette.begin(), palette.end(),
                                       [key = row[x]](const IconColour& entry) { return entry.key == key; });
            if (colour != palette.end()) {
                image.setPixel(x, y, colour->argb);
            }
        }
    }
    return image;
}

} // namespace

void ResourceCatalog::Install(const ResourceTable& table)
{
    // Installing the same table twice leaves two entries; Remove takes out both.
    Tables().insert(Tables().begin(), table);
}

void ResourceCatalog::Remove(const ResourceTable& table)
{
    auto& tables = Tables();
    tables.erase(std::remove_if(tables.begin(), tables.end(),
                                [&table](const ResourceTable& candidate) {
                                    // Tables match by where their dialog, string and icon arrays
                                    // live, not by their content, so Remove needs the same static
                                    // arrays that were installed.
                                    return candidate.dialogs.data() == table.dialogs.data() &&
                                        candidate.strings.data() == table.strings.data() &&
                                        candidate.icons.data() == table.icons.data();
                                }),
                 tables.end());
}

const DialogTemplate* ResourceCatalog::FindDialog(UINT id)
{
    const auto& tables = Tables();
    for (const ResourceTable& table : tables) {
        for (const DialogTemplate* dialog : table.dialogs) {
            if (dialog->id == id) {
                return dialog;
            }
        }
    }
    return nullptr;
}

const char* ResourceCatalog::FindString(UINT id)
{
    const auto& tables = Tables();
    for (const ResourceTable& table : tables) {
        for (const StringResource& entry : table.strings) {
            if (entry.id == id) {
                return entry.text;
            }
        }
    }
    return nullptr;
}

HICON ResourceCatalog::LoadIcon(UINT id)
{
    auto& icons = Icons();
    // A cached icon is returned before any table is searched, so installing or removing a table
    // after the first load does not change the icon for that id.
    if (auto cached = icons.find(id); cached != icons.end()) {
        return cached->second.get();
    }
    const auto& tables = Tables();
    for (const ResourceTable& table : tables) {
        for (const IconResource& resource : table.icons) {
            if (resource.id == id) {
                auto icon = std::make_unique<HICON__>();
                icon->image = Picture(resource.size, resource.rows, resource.palette);
                // Icons take their centre as the hot spot: size 32 gives (16, 16), and size 15
                // gives (7, 7).
                icon->hotSpot = QPoint(resource.size / 2, resource.size / 2);
                icon->shared = true;
                return icons.emplace(id, std::move(icon)).first->second.get();
            }
        }
        // Within one table, a picture icon wins over a vector icon with the same id, but any match
        // in a newer table wins over both in an older one.
        for (const VectorIconResource& resource : table.vectorIcons) {
            if (resource.id == id) {
                auto icon = std::make_unique<HICON__>();
                icon->shapes = resource.shapes;
                icon->size = resource.size;
                icon->image = RenderIconPicture(*icon, resource.size, 1.0);
                icon->hotSpot = QPoint(resource.size / 2, resource.size / 2);
                icon->shared = true;
                return icons.emplace(id, std::move(icon)).first->second.get();
            }
        }
    }
    return nullptr;
}

std::span<const unsigned char> ResourceCatalog::FindSound(UINT id)
{
    const auto& tables = Tables();
    for (const ResourceTable& table : tables) {
        for (const SoundResource& resource : table.sounds) {
            if (resource.id == id) {
                return resource.wave;
            }
        }
    }
    // An empty span means no such sound; PlaySoundA then returns FALSE.
    return {};
}

HICON ResourceCatalog::LoadCursor(UINT id)
{
    auto& cursors = Cursors();
    if (auto cached = cursors.find(id); cached != cursors.end()) {
        return cached->second.get();
    }
    const auto& tables = Tables();
    for (const ResourceTable& table : tables) {
        for (const CursorResource& resource : table.cursors) {
            if (resource.id == id) {
                auto cursor = std::make_unique<HICON__>();
                cursor->image = Picture(resource.size, resource.rows, resource.palette);
                // Unlike an icon, a cursor takes its hot spot from its resource rather than the
                // centre.
                cursor->hotSpot = QPoint(resource.hotSpotX, resource.hotSpotY);
                cursor->shared = true;
                return cursors.emplace(id, std::move(cursor)).first->second.get();
            }
        }
    }
    return nullptr;
}

int LoadStringA(HINSTANCE, UINT id, LPSTR buffer, int size)
{
    const char* text = ResourceCatalog::FindString(id);
    // A null buffer or a size of 0 or less copies nothing and returns 0, even when the string
    // exists.
    if (!buffer || size <= 0) {
        return 0;
    }
    if (!text) {
        buffer[0] = '\0';
        return 0;
    }
    // Room is kept for the terminator: "Hello" with size 4 copies 3 bytes and returns 3.
    const int copied = std::min(static_cast<int>(std::strlen(text)), size - 1);
    std::memcpy(buffer, text, static_cast<std::size_t>(copied));
    buffer[copied] = '\0';
    return copied;
}

HICON LoadIconA(HINSTANCE, UINT id)
{
    // The instance is ignored; the id is looked up in the installed tables.
    return ResourceCatalog::LoadIcon(id);
}
