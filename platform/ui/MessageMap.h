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
//   LRESULT (WPARAM, LPARAM)  anything else, user messages included
// Handlers run on the user-interface thread.
#pragma once

#include "platform/ui/UiTypes.h"
#include "platform/ui/WindowMessages.h"

#include <span>
#include <type_traits>

class CWnd;

using MessageThunk = LRESULT (*)(CWnd& window, WPARAM wParam, LPARAM lParam);

struct MessageMapEntry {
    UINT message;
    UINT code;      // notification code (WM_COMMAND high word, or NMHDR::code)
    UINT id;        // control or command id (WM_COMMAND, WM_NOTIFY)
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
