/*
 * Keeps every window record in one table keyed by handle, used only on the user-interface thread.
 * The live handles are mirrored in a mutex-guarded set, so IsLive can answer from any thread.
 * Register makes the record, tags the widget with its handle and ties Unregister to the widget's
 * destroyed signal. Unregister takes the handle out of the live set before it removes the record.
 * Deliver looks the record up on every call and passes the message to its target's WindowProc.
 */
#include "platform/ui/WindowRegistry.h"

#include "platform/ui/CMenu.h"
#include "platform/ui/CWnd.h"

#include <QCoreApplication>
#include <QThread>

#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace {

// Each registered widget carries its handle, so a widget finds its record at once.
constexpr const char* kHandleProperty = "tessaroWindowHandle";

struct Table {
    std::unordered_map<HWND, std::unique_ptr<WindowRecord>> records;
    // Handles start above zero and rise by 4 for each window without ever going back, so a null
    // handle never matches and a stale one finds nothing.
    std::uintptr_t nextHandle = 0x10010;
};

Table& Records()
{
    static Table table;
    return table;
}

// The live handles, readable from any thread (PostMessageA and IsWindow).
std::mutex& LiveMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_set<HWND>& LiveHandles()
{
    static std::unordered_set<HWND> handles;
    return handles;
}

} // namespace

WindowRecord::WindowRecord() = default;
WindowRecord::~WindowRecord() = default;

WindowRecord& WindowRegistry::Register(QWidget* widget, HWND parent)
{
    Table& table = Records();
    auto record = std::make_unique<WindowRecord>();
    record->handle = reinterpret_cast<HWND>(table.nextHandle);
    table.nextHandle += 4;
    record->widget = widget;
    record->parent = parent;
    const HWND handle = record->handle;
    // The reference is taken before the unique_ptr moves into the map. The object itself does not
    // move, so the reference stays valid until Unregister.
    WindowRecord& result = *record;
    table.records.emplace(handle, std::move(record));
    {
        // The set is changed under the lock because IsLive may read it from another thread at the
        // same moment.
        std::lock_guard lock(LiveMutex());
        LiveHandles().insert(handle);
    }
    widget->setProperty(kHandleProperty, QVariant::fromValue(reinterpret_cast<quintptr>(handle)));
    // The handle is captured by value, so removal follows the widget's destruction however it
    // comes about, a parent deleting its children included.
    QObject::connect(widget, &QObject::destroyed, [handle] { Unregister(handle); });
    return result;
}

WindowRecord* WindowRegistry::Find(HWND window)
{
    if (!window) {
        return nullptr;
    }
    Table& table = Records();
    auto found = table.records.find(window);
    return found == table.records.end() ? nullptr : found->second.get();
}

WindowRecord* WindowRegistry::FindByWidget(const QWidget* widget)
{
    if (!widget) {
        return nullptr;
    }
    if (const QVariant handle = widget->property(kHandleProperty); handle.isValid()) {
        WindowRecord* record = Find(reinterpret_cast<HWND>(handle.value<quintptr>()));
        // A handle property whose record is gone, or belongs to another widget, gives null.
        if (record && record->widget == widget) {
            return record;
        }
    }
    return nullptr;
}

HWND WindowRegistry::FindChild(HWND parent, int controlId)
{
    // Template order decides between duplicate ids, as on the original platform: the first wins.
    HWND best = nullptr;
    for (auto& [handle, record] : Records().records) {
        // This scans every record. Handles only grow, so the smallest matching handle is the
        // earliest registered: id 5 at 0x10014 and at 0x10020 gives 0x10014.
        if (record->parent == parent && record->controlId == controlId && (!best || handle < best)) {
            best = handle;
        }
    }
    return best;
}

bool WindowRegistry::IsLive(HWND window)
{
    std::lock_guard lock(LiveMutex());
    return LiveHandles().count(window) != 0;
}

bool WindowRegistry::IsUserInterfaceThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    // Before a QCoreApplication exists, no thread counts as the user-interface thread.
    return application && QThread::currentThread() == application->thread();
}

LRESULT WindowRegistry::Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* record = Find(window);
    // A missing record, or one with no receiver yet, answers 0 without calling anything.
    if (!record || !record->target) {
        return 0;
    }
    return record->target->WindowProc(message, wParam, lParam);
}

void WindowRegistry::Unregister(HWND window)
{
    {
        std::lock_guard lock(LiveMutex());
        LiveHandles().erase(window);
    }
    Table& table = Records();
    auto found = table.records.find(window);
    if (found == table.records.end()) {
        return;
    }
    // Take the record out first: the wrapper's destructor must not find it again.
    std::unique_ptr<WindowRecord> record = std::move(found->second);
    table.records.erase(found);
    // Both objects stop naming the dead handle. The wrapper itself is destroyed when `record`
    // leaves scope at the end of this function.
    if (record->target) {
        record->target->m_hWnd = nullptr;
    }
    if (record->wrapper) {
        record->wrapper->m_hWnd = nullptr;
    }
}
