// Adding items: the Open dialog of the Add button and files dropped on the dialog.
#include "src/ui/main/CMainDlg.h"

#include "platform/system/FileApi.h"
#include "platform/system/TextConversion.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CommandLineDrop.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"
#include "src/media/list/OpenFileSelection.h"
#include "src/media/list/TransitionDefaults.h"
#include "src/ui/main/AddBatch.h"
#include "src/ui/settings/SettingsKeys.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr DWORD kOpenFileBufferSize = 260'000;
constexpr DWORD kOpenFileFlags =
    OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_READONLY;
// Description and pattern, each terminated; the literal's own terminator ends the list.
constexpr char kOpenFileFilter[] = "Any Files (*.*)\0*.*\0";

// A file name inside a message stays on the message's line: a line break in it shows as \x0A.
std::string ShownName(const char* name)
{
    return DisplayText(name, ControlCharacters::Escape);
}

std::string NotAddedText(const char* path)
{
    // The name alone: the whole path is too long to read in a box.
    return std::string("Can not add ") + ShownName(FileNameOf(path)) + ": " + PathTooLongText() + ".";
}

// The paths an add may measure: the ones a list item can hold.
std::vector<std::string> MeasurablePaths(const std::vector<std::string>& paths)
{
    std::vector<std::string> measurable;
    for (const std::string& path : paths) {
        if (FitsPathLimit(path)) {
            measurable.push_back(path);
        }
    }
    return measurable;
}

} // namespace

CMainDlg::AcceptResult CMainDlg::AcceptFile(const char* path, AddBatch& batch)
{
    // A full list is not even measured: nothing may be stored past the last item.
    if (m_items.Full()) {
        return AcceptResult::ListFull;
    }
    MediaItem item;
    if (!item.SetPath(path)) {
        return AcceptResult::PathTooLong;
    }
    REFERENCE_TIME duration = 0;
    if (!batch.MeasureNext(item.path, duration)) {
        return AcceptResult::NotMeasured;
    }
    item.duration = duration;
    item.transitionEffect = DefaultTransitionEffect(m_transitionMode, m_items.Count(), m_transitionFixedEffect);
    item.transitionDuration = DefaultTransitionDuration(m_transitionSeconds);
    m_items.Append(item);
    return AcceptResult::Added;
}

void CMainDlg::ReportFileNotAdded(const char* path, AcceptResult result, int& notAddedForSpace)
{
    switch (result) {
    case AcceptResult::Added:
        break;
    case AcceptResult::NotMeasured:
        MessageBox((std::string("Can not get the duration of ") + ShownName(path)).c_str(), "Error", MB_OK);
        break;
    case AcceptResult::PathTooLong:
        MessageBox(NotAddedText(path).c_str(), "Error", MB_OK);
        break;
    case AcceptResult::ListFull:
        ++notAddedForSpace;
        break;
    }
}

void CMainDlg::ReportListFull(int notAdded)
{
    if (notAdded == 0) {
        return;
    }
    const std::string text = "The list is full: it holds at most " + std::to_string(kMaxItems) + " files. " +
        std::to_string(notAdded) + " file(s) were not added.";
    AfxMessageBox(text.c_str(), MB_OK);
}

void CMainDlg::OnAdd()
{
    CWinApp* application = AfxGetApp();
    std::string initialFolder = application->GetProfileString(settings::kOptionSection, settings::kLastPhotoFolder, "");
    // An edited setting longer than any path the program stores is not a folder it wrote.
    if (!FitsPathLimit(initialFolder)) {
        initialFolder.clear();
    }
    std::vector<char> buffer(kOpenFileBufferSize, '\0');
    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = GetSafeHwnd();
    request.lpstrFilter = kOpenFileFilter;
    request.nFilterIndex = 1;
    request.lpstrFile = buffer.data();
    request.nMaxFile = kOpenFileBufferSize;
    request.lpstrInitialDir = initialFolder.c_str();
    request.lpstrTitle = "Select media Files...";
    request.Flags = kOpenFileFlags;
    if (!GetOpenFileNameA(&request)) {
        // Files were chosen but their names do not fit: say so rather than add nothing silently.
        if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
            MessageBox("Too many files were chosen at once. Please add them in smaller groups.", "Error", MB_OK);
        }
        return;
    }

    const OpenFileSelection selection = OpenFileSelection::Parse(buffer.data(), buffer.size(), request.nFileOffset);
    if (selection.paths.empty()) {
        return;
    }
    AddBatch batch(*this, MeasurablePaths(selection.paths));
    int notAddedForSpace = 0;
    if (selection.several) {
        for (const std::string& path : selection.paths) {
            ReportFileNotAdded(path.c_str(), AcceptFile(path.c_str(), batch), notAddedForSpace);
        }
    } else {
        const char* path = selection.paths.front().c_str();
        switch (AcceptFile(path, batch)) {
        case AcceptResult::Added:
            break;
        case AcceptResult::NotMeasured:
            MessageBox("Can not get the duration of the clip!", "Error", MB_OK);
            return;
        case AcceptResult::PathTooLong:
            MessageBox(NotAddedText(path).c_str(), "Error", MB_OK);
            return;
        case AcceptResult::ListFull:
            ReportListFull(1);
            return;
        }
    }

    RefreshItemList();
    // With no item to take it from, the folder the user last added from stays as it was.
    if (!m_items.Empty()) {
        const MediaItem& last = m_items[m_items.Count() - 1];
        application->WriteProfileString(settings::kOptionSection, settings::kLastPhotoFolder,
                                        FolderPartOf(last.path).c_str());
    }
    // Last, so the list behind the box is already complete.
    ReportListFull(notAddedForSpace);
}

void CMainDlg::OnDropFiles(HDROP drop)
{
    enum class Handling { TooLong, Accept };
    struct Dropped {
        std::string path;
        Handling handling;
    };
    // Every path is looked at first, so the files to measure are known before any is needed.
    std::vector<Dropped> dropped;
    std::vector<std::string> toMeasure;
    const bool named = IsCommandLineDrop(drop);
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        // Sized to the path, so a path over the limit is refused by name rather than lost.
        const std::size_t length = DragQueryFileA(drop, index, nullptr, 0);
        std::vector<char> path(length + 1, '\0');
        if (DragQueryFileA(drop, index, path.data(), static_cast<UINT>(path.size())) == 0) {
            continue;
        }
        // Checked before the attributes, which such a path would fail to give.
        if (!FitsPathLimit(std::string_view(path.data(), length))) {
            dropped.push_back({path.data(), Handling::TooLong});
            continue;
        }
        const DWORD attributes = GetFileAttributesA(path.data());
        // Folders are not searched; a path that has gone is not worth a message box, but one
        // named on the command line was probably mistyped.
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (named) {
                ReportCommandLineFileNotAdded(path.data(),
                                              attributes == INVALID_FILE_ATTRIBUTES ? "no such file; not added"
                                                                                    : "is a folder; not added");
            }
            continue;
        }
        dropped.push_back({path.data(), Handling::Accept});
        toMeasure.emplace_back(path.data());
    }
    {
        AddBatch batch(*this, std::move(toMeasure));
        int notAddedForSpace = 0;
        for (const Dropped& file : dropped) {
            const AcceptResult result =
                file.handling == Handling::TooLong ? AcceptResult::PathTooLong : AcceptFile(file.path.c_str(), batch);
            ReportFileNotAdded(file.path.c_str(), result, notAddedForSpace);
            if (named && result != AcceptResult::Added) {
                ReportCommandLineFileNotAdded(
                    file.path,
                    result == AcceptResult::NotMeasured       ? "can not get its duration; not added"
                        : result == AcceptResult::PathTooLong ? PathTooLongText() + "; not added"
                                                              : "the list is full; not added");
            }
        }
        RefreshItemList();
        ReportListFull(notAddedForSpace);
    }
    CDialog::OnDropFiles(drop);
}
