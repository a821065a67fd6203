/*
 * Keeps the one current cursor and hands every change to ControlEvents, which shows it on a
 * widget. LoadCursorA turns a numeric id into a cursor from the resource catalog when an instance
 * is given, or else from a cache of Qt shapes. Cached cursors are marked shared, so DestroyIcon
 * never deletes them.
 */
#include "platform/ui/Cursors.h"

#include "platform/ui/ControlEvents.h"
#include "platform/ui/IconHandle.h"
#include "platform/ui/ResourceCatalog.h"

#include <QCursor>

#include <map>
#include <memory>

namespace {

HCURSOR g_current = nullptr;

HCURSOR SystemCursor(UINT id)
{
    // One handle per id, made on first request and kept for the life of the program; only the ids
    // in the switch are known.
    static std::map<UINT, std::unique_ptr<HICON__>> cursors;
    Qt::CursorShape shape;
    switch (id) {
    case 32512:
        shape = Qt::ArrowCursor;
        break;
    case 32513:
        shape = Qt::IBeamCursor;
        break;
    case 32514:
        shape = Qt::WaitCursor;
        break;
    case 32515:
        shape = Qt::CrossCursor;
        break;
    case 32649:
        shape = Qt::PointingHandCursor;
        break;
    default:
        return nullptr;
    }
    auto& slot = cursors[id];
    if (!slot) {
        slot = std::make_unique<HICON__>();
        slot->systemShape = shape;
        slot->shared = true;
    }
    return slot.get();
}

} // namespace

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (!IS_INTRESOURCE(name)) {
        return nullptr;
    }
    const UINT id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
    return instance ? ResourceCatalog::LoadCursor(id) : SystemCursor(id);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    const HCURSOR previous = g_current;
    g_current = cursor;
    ControlEvents::CursorChosen(cursor);
    return previous;
}

HCURSOR GetCursor()
{
    return g_current;
}

BOOL DestroyCursor(HCURSOR cursor)
{
    return DestroyIcon(cursor);
}

BOOL DestroyIcon(HICON icon)
{
    if (!icon) {
        return FALSE;
    }
    // A shared handle is left alone but still reports success; a deleted handle is cleared as the
    // current cursor, so GetCursor never returns it afterwards.
    if (!icon->shared) {
        if (g_current == icon) {
            g_current = nullptr;
        }
        delete icon;
    }
    return TRUE;
}
