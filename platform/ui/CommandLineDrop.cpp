#include "platform/ui/CommandLineDrop.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/FileNameText.h"
#include "platform/ui/WindowMessages.h"

#include <QMetaObject>
#include <QWidget>

namespace {

std::vector<std::string>& PendingFiles()
{
    static std::vector<std::string> files;
    return files;
}

} // namespace

void SetCommandLineFiles(const std::vector<std::string>& files)
{
    std::vector<std::string>& pending = PendingFiles();
    pending.clear();
    for (const std::string& file : files) {
        // A drop carries absolute paths; links stay as named, as a file manager passes them.
        pending.push_back(AbsolutePathOf(file));
    }
}

void DropCommandLineFiles(CWnd& window)
{
    std::vector<std::string>& pending = PendingFiles();
    QWidget* widget = window.Widget();
    if (pending.empty() || !widget || !widget->acceptDrops()) {
        return;
    }
    // Queued like a real drop, so the window is painted before any message box it causes.
    QMetaObject::invokeMethod(
        widget,
        [handle = window.m_hWnd, files = std::move(pending)]() {
            HDROP__ drop{files, false};
            SendMessageA(handle, WM_DROPFILES, reinterpret_cast<WPARAM>(&drop), 0);
        },
        Qt::QueuedConnection);
    pending.clear();
}
