/*
 * Runs the open and save file dialogs for an OPENFILENAMEA request through UiSeam and writes the
 * choice back into the caller's buffers. RunFileDialog converts the request into a
 * FileDialogRequest. StoreSingle or StoreMultiple then fills lpstrFile, the offsets and the title,
 * and Refuse reports a buffer that is too small. The error of the latest call on the calling
 * thread is kept for CommDlgExtendedError.
 */
#include "platform/ui/CommonDialogs.h"

#include "platform/ui/UiSeam.h"
#include "platform/ui/WindowMessages.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Per thread, so CommDlgExtendedError has to be called on the thread that ran the dialog.
thread_local DWORD t_lastError = 0;

// Reads description/pattern pairs, each terminated by a null, until an empty string; a description
// with no pattern after it is dropped.
std::vector<std::pair<std::string, std::string>> ParseFilter(LPCSTR filter)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!filter) {
        return pairs;
    }
    const char* cursor = filter;
    while (*cursor) {
        std::string description = cursor;
        cursor += description.size() + 1;
        if (!*cursor) {
            break;
        }
        std::string pattern = cursor;
        cursor += pattern.size() + 1;
        pairs.emplace_back(std::move(description), std::move(pattern));
    }
    return pairs;
}

// "/a/b" gives "/a", "/a" gives "/", and a bare name gives ".".
std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool Inside(const std::string& path, const std::string& folder)
{
    if (folder == "/") {
        return !path.empty() && path[0] == '/';
    }
    // Strictly below the folder: "/a/b" is inside "/a", but "/a" and "/ab" are not.
    return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// The folder that holds every path (names below it may then carry a sub-folder).
std::string CommonFolder(const std::vector<std::string>& paths)
{
    // Starts at the first path's folder and only moves up, so "/x/a/f1" and "/x/b/f2" give "/x".
    std::string folder = FolderOf(paths.front());
    for (const std::string& path : paths) {
        while (!Inside(path, folder) && folder != "/" && folder != ".") {
            folder = FolderOf(folder);
        }
    }
    return folder;
}

BOOL Refuse(OPENFILENAMEA* request, std::size_t needed)
{
    t_lastError = FNERR_BUFFERTOOSMALL;
    // The needed size goes into the first two bytes of lpstrFile, capped at 0xFFFF; a buffer of
    // one byte gets nothing.
    if (request->nMaxFile >= 2) {
        const WORD size = needed > 0xFFFF ? 0xFFFF : static_cast<WORD>(needed);
        std::memcpy(request->lpstrFile, &size, sizeof size);
    }
    return FALSE;
}

BOOL StoreSingle(OPENFILENAMEA* request, const std::string& path)
{
    if (path.size() + 1 > request->nMaxFile) {
        return Refuse(request, path.size() + 1);
    }
    std::memcpy(request->lpstrFile, path.c_str(), path.size() + 1);
    const std::size_t nameOffset = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
    const std::size_t dot = path.rfind('.');
    request->nFileOffset = static_cast<WORD>(nameOffset);
    // Points past the last dot of the name, or at the terminator when the name has no dot: for
    // "/home/u/report.txt" the offset is 8 and the extension 15.
    request->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot > nameOffset ? dot + 1 : path.size());
    if (request->lpstrFileTitle && request->nMaxFileTitle > 0) {
        const std::string name = path.substr(nameOffset);
        // A title that does not fit is left empty rather than cut.
        const std::string title = name.size() < request->nMaxFileTitle ? name : std::string();
        std::memcpy(request->lpstrFileTitle, title.c_str(), title.size() + 1);
    }
    return TRUE;
}

BOOL StoreMultiple(OPENFILENAMEA* request, const std::vector<std::string>& paths)
{
    const std::string folder = CommonFolder(paths);
    // Builds folder, null, each name relative to the folder, null, then a final null: "/x",
    // "a/f1", "b/f2" needs 14 bytes.
    std::string buffer = folder;
    buffer.push_back('\0');
    for (const std::string& path : paths) {
        buffer += path.substr(folder == "/" ? 1 : folder.size() + 1);
        buffer.push_back('\0');
    }
    buffer.push_back('\0');
    if (buffer.size() > request->nMaxFile) {
        return Refuse(request, buffer.size());
    }
    std::memcpy(request->lpstrFile, buffer.data(), buffer.size());
    // The first name starts right after the folder's terminator.
    request->nFileOffset = static_cast<WORD>(folder.size() + 1);
    request->nFileExtension = 0;
    if (request->lpstrFileTitle && request->nMaxFileTitle > 0) {
        request->lpstrFileTitle[0] = '\0';
    }
    return TRUE;
}

BOOL RunFileDialog(OPENFILENAMEA* request, FileDialogKind kind)
{
    // Cleared first, so a cancelled dialog returns FALSE with error 0.
    t_lastError = 0;
    if (!request || !request->lpstrFile || request->nMaxFile == 0) {
        t_lastError = 0xFFFF;
        return FALSE;
    }
    FileDialogRequest shown;
    shown.kind = kind;
    shown.owner = IsWindow(request->hwndOwner) ? request->hwndOwner : nullptr;
    shown.title = request->lpstrTitle ? request->lpstrTitle : (kind == FileDialogKind::Open ? "Open" : "Save As");
    shown.filters = ParseFilter(request->lpstrFilter);
    shown.filterIndex = request->nFilterIndex == 0 ? 1 : static_cast<int>(request->nFilterIndex);
    shown.initialFolder = request->lpstrInitialDir ? request->lpstrInitialDir : "";
    // strnlen stops at nMaxFile, so an initial name without a terminator is still read safely.
    const std::string initialName(request->lpstrFile, strnlen(request->lpstrFile, request->nMaxFile));
    // A pattern such as "*.*" in the name box is a filter, not a name.
    if (initialName.find_first_of("*?") == std::string::npos) {
        shown.initialName = initialName;
    }
    shown.flags = request->Flags;

    const FileDialogResult result = UiSeam::Current().ShowFileDialog(shown);
    if (!result.accepted || result.paths.empty()) {
        return FALSE;
    }
    request->nFilterIndex = static_cast<DWORD>(result.filterIndex);
    // More than one path is returned only when multiple selection was asked for; otherwise only
    // the first is stored.
    if (result.paths.size() > 1 && (request->Flags & OFN_ALLOWMULTISELECT)) {
        return StoreMultiple(request, result.paths);
    }
    return StoreSingle(request, result.paths.front());
}

} // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* request)
{
    return RunFileDialog(request, FileDialogKind::Open);
}

BOOL GetSaveFileNameA(OPENFILENAMEA* request)
{
    return RunFileDialog(request, FileDialogKind::Save);
}

DWORD CommDlgExtendedError()
{
    return t_lastError;
}
