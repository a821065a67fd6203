#include "platform/ui/CommandLineDrop.h"

#include "platform/system/TextConversion.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/FileNameText.h"
#include "platform/ui/WindowMessages.h"

#include <QMetaObject>
#include <QWidget>

#include <cstdio>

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
            HDROP__ drop{files, false, true};
            SendMessageA(handle, WM_DROPFILES, reinterpret_cast<WPARAM>(&drop), 0);
        },
        Qt::QueuedConnection);
    pending.clear();
}

bool IsCommandLineDrop(HDROP drop)
{
    return drop && drop->fromCommandLine;
}

void ReportCommandLineFileNotAdded(const std::string& path, const std::string& reason)
{
    const std::string line =
        std::string(AfxGetAppName()) + ": " + DisplayText(path, ControlCharacters::Escape) + ": " + reason + "\n";
    std::fputs(line.c_str(), stderr);
}
