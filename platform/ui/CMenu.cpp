#include "platform/ui/CMenu.h"

#include <algorithm>
#include <cstring>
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
    if (m_hMenu) {
        return FALSE;
    }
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

int CMenu::GetMenuStringA(UINT item, LPSTR buffer, int size, UINT flags) const
{
    const Item* found = nullptr;
    if (flags & MF_BYPOSITION) {
        if (item < m_items.size()) {
            found = &m_items[item];
        }
    } else {
        auto match = std::find_if(m_items.begin(), m_items.end(),
                                  [item](const Item& candidate) { return !(candidate.flags & MF_SEPARATOR) && candidate.id == item; });
        found = match == m_items.end() ? nullptr : &*match;
    }
    if (!found) {
        return 0;
    }
    const int length = static_cast<int>(found->text.size());
    if (!buffer || size <= 0) {
        return length;
    }
    const int copied = std::min(length, size - 1);
    std::memcpy(buffer, found->text.data(), static_cast<std::size_t>(copied));
    buffer[copied] = '\0';
    return copied;
}
