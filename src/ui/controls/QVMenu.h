// QVMenu: a popup menu whose items carry their own text and image records and are drawn by the
// menu itself. Every icon button holds one as the drop-down it would show; none is ever
// loaded, so each stays empty: no handle, no items, no sub-menus. The class keeps process-wide
// the handles of every menu and sub-menu a QVMenu owns (the ownership test), and an image list
// shared by all of them; both exist from before the application starts until exit.
// Measuring and drawing leave the platform's defaults. User-interface thread only.
#pragma once

#include "platform/ui/CMenu.h"
#include "platform/ui/ControlMessages.h"

#include <memory>
#include <string>
#include <vector>

class QVMenu : public CMenu {
public:
    QVMenu();
    ~QVMenu() override;

    static const CRuntimeClass classQVMenu;
    const CRuntimeClass* GetRuntimeClass() const override { return &classQVMenu; }
    virtual void Serialize();
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
    virtual BOOL LoadMenu(UINT id);
    // The program has no menu resources: nothing is built and the result is FALSE.
    virtual BOOL LoadMenu(LPCSTR name);
    // Releases the handle, the sub-menus, the item records and the own image list.
    virtual BOOL DestroyMenu();

    // The ownership test: whether a QVMenu owns `menu`.
    static BOOL IsMenu(HMENU menu);
    // The keyboard-mnemonic lookup of WM_MENUCHAR for a menu of this class: the item whose text
    // marks `character` with "&", as (MNC_EXECUTE << 16) | position, else 0 (MNC_IGNORE).
    static LRESULT FindKeyboardShortcut(UINT character, UINT flags, CMenu* menu);
    // The size of the process-wide lists.
    static std::size_t RegisteredMenuCount();
    static std::size_t SharedImageCount();

    struct ImageList;
    struct ItemRecord {
        std::string text;
        std::unique_ptr<ImageList> images;
    };

private:
    std::vector<std::unique_ptr<ItemRecord>> m_items;
    std::vector<HMENU> m_subMenus;
    ImageList* m_images = nullptr;
    bool m_imagesOwned = true;
};
