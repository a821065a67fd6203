// CMenu: a list of menu items (text, command id, separators). The system menu of a window is
// one (CWnd::GetSystemMenu), owned by the window; its appended items appear in the window's
// context menu. A menu object has a handle (m_hMenu) once CreatePopupMenu made one, until
// DestroyMenu; FromHandle finds the object of a handle. Call on the user-interface thread only.
#pragma once

#include "platform/ui/RuntimeClass.h"
#include "platform/ui/UiTypes.h"

#include <string>
#include <vector>

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;

class CMenu {
public:
    struct Item {
        UINT flags;
        UINT_PTR id;
        std::string text;
    };

    CMenu();
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    static CMenu* FromHandle(HMENU menu);
    BOOL CreatePopupMenu();
    // Empties the menu and gives up its handle; FALSE when it had none.
    BOOL DestroyMenu();

    static const CRuntimeClass classCMenu;
    virtual const CRuntimeClass* GetRuntimeClass() const { return &classCMenu; }
    bool IsKindOf(const CRuntimeClass* kind) const { return GetRuntimeClass()->IsDerivedFrom(kind); }

    BOOL AppendMenuA(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) { return AppendMenuA(flags, id, text); }
    int GetMenuItemCount() const;
    // The command id of the item at `position`; 0 for a separator, -1 when out of range.
    UINT GetMenuItemID(int position) const;

    const std::vector<Item>& Items() const { return m_items; }

private:
    std::vector<Item> m_items;
};
