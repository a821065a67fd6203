/*
 * Keeps a process-wide set of menu handles owned by QVMenu objects and a shared image store that
 * both live for the whole run. IsMenu tests membership in that set, and FindKeyboardShortcut
 * answers a mnemonic only for menus that pass it. DestroyMenu takes the object's own handle and
 * its sub-menu handles out of the set, deletes sub-menu wrappers of this class, and drops the
 * items and the owned image list. It then lets the base class destroy the handle. Drawing,
 * measuring and serialising do nothing here.
 */
#include "src/ui/controls/QVMenu.h"

#include <algorithm>
#include <cctype>
#include <set>

struct QVMenu::ImageList {
    std::vector<HICON> images;
};

namespace {

// Goes in the high word of a WM_MENUCHAR result and means: run the item whose position is in the
// low word.
inline constexpr LRESULT kMenuCharExecute = 2;

// Namespace-scope objects: made before the application starts, gone at exit.
std::set<HMENU> g_menuHandles;
// Images every QVMenu shares, held both as loaded icons and as resource ids; SharedImageCount adds
// the two sizes.
struct SharedImages {
    QVMenu::ImageList images;
    std::vector<UINT> resourceIds;
} g_sharedImages;

} // namespace

const CRuntimeClass QVMenu::classQVMenu{"QVMenu", &CMenu::classCMenu};

QVMenu::QVMenu() = default;

QVMenu::~QVMenu()
{
    DestroyMenu();
}

void QVMenu::Serialize() { }

void QVMenu::DrawItem(LPDRAWITEMSTRUCT) { }

void QVMenu::MeasureItem(LPMEASUREITEMSTRUCT) { }

BOOL QVMenu::LoadMenu(UINT id)
{
    // Builds the integer-resource form of the name from the id's low word, so 0x10065 becomes
    // 0x65, then uses the name overload.
    return LoadMenu(reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id))));
}

BOOL QVMenu::LoadMenu(LPCSTR)
{
    return FALSE;
}

BOOL QVMenu::DestroyMenu()
{
    g_menuHandles.erase(m_hMenu);
    // Sub-menus are taken from the back, so they are released in the reverse order of adding; each
    // handle leaves the set even when no wrapper object is found.
    while (!m_subMenus.empty()) {
        const HMENU subMenu = m_subMenus.back();
        m_subMenus.pop_back();
        g_menuHandles.erase(subMenu);
        CMenu* object = CMenu::FromHandle(subMenu);
        // The wrapper is deleted only if it is another QVMenu, never this object.
        if (object && object != this && object->IsKindOf(&classQVMenu)) {
            delete object;
        }
    }
    m_items.clear();
    // The pointer is cleared either way, so the later DestroyMenu from the destructor cannot
    // delete the list a second time.
    if (m_imagesOwned) {
        delete m_images;
    }
    m_images = nullptr;
    return CMenu::DestroyMenu();
}

BOOL QVMenu::IsMenu(HMENU menu)
{
    return menu && g_menuHandles.count(menu) != 0 ? TRUE : FALSE;
}

LRESULT QVMenu::FindKeyboardShortcut(UINT character, UINT, CMenu* menu)
{
    if (!menu || !IsMenu(menu->GetSafeHmenu())) {
        return 0;
    }
    const auto wanted = std::tolower(static_cast<unsigned char>(character));
    const auto& items = menu->Items();
    for (std::size_t position = 0; position < items.size(); ++position) {
        const std::string& text = items[position].text;
        // Only the first '&' of each text counts; for 'a' and item 2 "Save &As" the result is (2
        // << 16) | 2, which is 0x20002.
        const auto mark = text.find('&');
        if (mark != std::string::npos && mark + 1 < text.size() &&
            std::tolower(static_cast<unsigned char>(text[mark + 1])) == wanted) {
            return (kMenuCharExecute << 16) | static_cast<LRESULT>(position);
        }
    }
    return 0;
}

std::size_t QVMenu::RegisteredMenuCount()
{
    return g_menuHandles.size();
}

std::size_t QVMenu::SharedImageCount()
{
    return g_sharedImages.images.images.size() + g_sharedImages.resourceIds.size();
}
