/*
 * Keeps menu items in a vector. The handle is the object's own address, entered in a static map so
 * FromHandle can find the object. DestroyMenu, also run by the destructor, empties the items and
 * removes the map entry.
 */
#include "platform/ui/CMenu.h"

#include <map>

namespace {

std::map<HMENU, CMenu*>& Handles()
{
    static std::map<HMENU, CMenu*> handles;
    return handles;
}

} // namespace

const CRuntimeClass CMenu::classCMenu{"CMenu", nullptr};

CMenu::CMenu() = default;

CMenu::~CMenu()
{
    DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu)
{
    auto found = Handles().find(menu);
    return found == Handles().end() ? nullptr : found->second;
}

BOOL CMenu::CreatePopupMenu()
{
    // A second call fails while the menu still has a handle.
    if (m_hMenu) {
        return FALSE;
    }
    // Using the object's address makes each live menu's handle distinct.
    m_hMenu = reinterpret_cast<HMENU>(this);
    Handles()[m_hMenu] = this;
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    m_items.clear();
    if (!m_hMenu) {
        return FALSE;
    }
    Handles().erase(m_hMenu);
    m_hMenu = nullptr;
    return TRUE;
}

BOOL CMenu::AppendMenuA(UINT flags, UINT_PTR id, LPCSTR text)
{
    if (flags & MF_SEPARATOR) {
        // Separators are stored with id 0 and no text, whatever id was passed.
        m_items.push_back({flags, 0, {}});
    } else {
        m_items.push_back({flags, id, text ? text : ""});
    }
    return TRUE;
}

int CMenu::GetMenuItemCount() const
{
    return static_cast<int>(m_items.size());
}

UINT CMenu::GetMenuItemID(int position) const
{
    if (position < 0 || position >= GetMenuItemCount()) {
        return static_cast<UINT>(-1);
    }
    return static_cast<UINT>(m_items[static_cast<std::size_t>(position)].id);
}
