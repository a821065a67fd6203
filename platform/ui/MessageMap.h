// Message maps: constexpr tables that bind messages, commands and notifications to member
// handlers. A class lists its entries in a static constexpr array and chains to its base's map;
// CWnd::WindowProc searches the most derived map first. Entries are built with CommandEntry,
// NotifyEntry and MessageEntry, whose handler signature decides how the message's parameters
// are passed:
//   void ()                   any message; commands and notifications
//   void (NMHDR*, LRESULT*)   notifications (NotifyEntry)
//   void (UINT_PTR)           WM_TIMER: the timer id
//   void (UINT, LPARAM)       WM_SYSCOMMAND: the command and the position
//   void (HDROP)              WM_DROPFILES: the drop
//   HICON ()                  WM_QUERYDRAGICON
//   BOOL ()                   reflected commands and notifications (TRUE keeps the
//                             notification from the parent, FALSE lets it go on)
//   HBRUSH (CDC*, UINT)       reflected WM_CTLCOLOR: the context and the CTLCOLOR_ kind;
//                             a brush answers for the parent, null lets the parent answer
//   LRESULT (WPARAM, LPARAM)  anything else, user messages included
// A control's notifications to its parent are first offered to the control's own map
// (ReflectedCommandEntry, ReflectedNotifyEntry, ReflectedMessageEntry), so a control class
// can handle its own clicks and colours. Handlers run on the user-interface thread.
#pragma once

#include "platform/ui/ControlMessages.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/WindowMessages.h"

#include <span>
#include <type_traits>

class CDC;
class CWnd;

using MessageThunk = LRESULT (*)(CWnd& window, WPARAM wParam, LPARAM lParam);

struct MessageMapEntry {
    UINT message;
    UINT code; // notification code (WM_COMMAND high word, or NMHDR::code)
    UINT id;   // control or command id (WM_COMMAND, WM_NOTIFY)
    MessageThunk thunk;
};

struct MessageMap {
    const MessageMap* base;
    std::span<const MessageMapEntry> entries;
};

namespace message_map_detail {

template <typename Pointer>
struct MemberOf;
template <typename Result, typename Class, typename... Arguments>
struct MemberOf<Result (Class::*)(Arguments...)> {
    using Type = Class;
};

template <auto Handler>
using HandlerClass = typename MemberOf<decltype(Handler)>::Type;

template <auto Handler>
LRESULT Invoke(CWnd& window, WPARAM wParam, LPARAM lParam)
{
    using Class = HandlerClass<Handler>;
    auto& object = static_cast<Class&>(window);
    using Pointer = decltype(Handler);
    if constexpr (std::is_same_v<Pointer, void (Class::*)()>) {
        (object.*Handler)();
        return 0;
    } else if constexpr (std::is_same_v<Pointer, void (Class::*)(NMHDR*, LRESULT*)>) {
        LRESULT result = 0;
        (object.*Handler)(reinterpret_cast<NMHDR*>(lParam), &result);
        return result;
    } else if constexpr (std::is_same_v<Pointer, void (Class::*)(UINT_PTR)>) {
        (object.*Handler)(static_cast<UINT_PTR>(wParam));
        return 0;
    } else if constexpr (std::is_same_v<Pointer, void (Class::*)(UINT, LPARAM)>) {
        (object.*Handler)(static_cast<UINT>(wParam), lParam);
        return 0;
    } else if constexpr (std::is_same_v<Pointer, void (Class::*)(HDROP)>) {
        (object.*Handler)(reinterpret_cast<HDROP>(wParam));
        return 0;
    } else if constexpr (std::is_same_v<Pointer, HICON (Class::*)()>) {
        return reinterpret_cast<LRESULT>((object.*Handler)());
    } else if constexpr (std::is_same_v<Pointer, BOOL (Class::*)()>) {
        return (object.*Handler)();
    } else if constexpr (std::is_same_v<Pointer, HBRUSH (Class::*)(CDC*, UINT)>) {
        return reinterpret_cast<LRESULT>((object.*Handler)(reinterpret_cast<CDC*>(wParam), static_cast<UINT>(lParam)));
    } else {
        static_assert(std::is_same_v<Pointer, LRESULT (Class::*)(WPARAM, LPARAM)>,
                      "unsupported message handler signature");
        return (object.*Handler)(wParam, lParam);
    }
}

} // namespace message_map_detail

// WM_COMMAND from control or menu item `id` with notification `code` (BN_CLICKED by default).
template <auto Handler>
constexpr MessageMapEntry CommandEntry(UINT id, UINT code = BN_CLICKED)
{
    return {WM_COMMAND, code, id, &message_map_detail::Invoke<Handler>};
}

// WM_NOTIFY from control `id` with notification `code` (NM_CLICK, NM_DBLCLK, ...).
template <auto Handler>
constexpr MessageMapEntry NotifyEntry(UINT id, UINT code)
{
    return {WM_NOTIFY, code, id, &message_map_detail::Invoke<Handler>};
}

// Any other message, by number.
template <auto Handler>
constexpr MessageMapEntry MessageEntry(UINT message)
{
    return {message, 0, 0, &message_map_detail::Invoke<Handler>};
}

// A control's own WM_COMMAND notification `code` (BN_CLICKED, STN_CLICKED, ...), reflected
// from its parent. Handler: BOOL ().
template <auto Handler>
constexpr MessageMapEntry ReflectedCommandEntry(UINT code)
{
    return {WM_REFLECT_BASE + WM_COMMAND, code, 0, &message_map_detail::Invoke<Handler>};
}

// A control's own WM_NOTIFY notification `code`, reflected from its parent.
// Handler: void (NMHDR*, LRESULT*); the result, when nonzero, keeps it from the parent.
template <auto Handler>
constexpr MessageMapEntry ReflectedNotifyEntry(UINT code)
{
    return {WM_REFLECT_BASE + WM_NOTIFY, code, 0, &message_map_detail::Invoke<Handler>};
}

// Another reflected message: WM_CTLCOLOR (for every WM_CTLCOLOR* kind) or WM_DRAWITEM.
template <auto Handler>
constexpr MessageMapEntry ReflectedMessageEntry(UINT message)
{
    return {WM_REFLECT_BASE + message, 0, 0, &message_map_detail::Invoke<Handler>};
}
