#include "platform/ui/QtUiSeam.h"

#include "platform/system/DetachedProgram.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/FileNameText.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>

namespace {

QWidget* OwnerWidget(HWND owner)
{
    const WindowRecord* record = WindowRegistry::Find(owner);
    return record ? record->widget.data() : nullptr;
}

QString NameFilter(const std::pair<std::string, std::string>& filter)
{
    // "*.*" matches every name on the original platform; here that is "*".
    QString patterns = QString::fromUtf8(filter.second.c_str());
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
    return QString::fromUtf8(filter.first.c_str()) + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

// A box waits for an answer, so it shows the ordinary cursor even while the program is busy.
class OrdinaryCursorWhileAsking {
public:
    OrdinaryCursorWhileAsking() : m_busy(QApplication::overrideCursor() != nullptr)
    {
        if (m_busy) {
            QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        }
    }
    ~OrdinaryCursorWhileAsking()
    {
        if (m_busy) {
            QApplication::restoreOverrideCursor();
        }
    }
    OrdinaryCursorWhileAsking(const OrdinaryCursorWhileAsking&) = delete;
    OrdinaryCursorWhileAsking& operator=(const OrdinaryCursorWhileAsking&) = delete;

private:
    const bool m_busy;
};

// Qt's file dialog does not list names that are not UTF-8, and refuses them typed as they are
// shown (\xHH) because it looks for the text itself. Such a typed name that names an existing
// file is taken here; everything else goes the dialog's own way.
class FileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const bool mustExist = fileMode() == QFileDialog::ExistingFile || fileMode() == QFileDialog::ExistingFiles;
        const QStringList files = selectedFiles();
        const auto isFile = [](const QString& file) {
            struct stat status { };
            const std::string path = FileSystemPathOf(file);
            return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
        };
        const auto isTypedBytes = [](const QString& file) { return FileSystemPathOf(file) != file.toStdString(); };
        if (mustExist && !files.isEmpty() && std::ranges::all_of(files, isFile) &&
            std::ranges::any_of(files, isTypedBytes)) {
            // Skips QFileDialog's own accept on purpose: it would refuse the name it cannot list.
            QDialog::accept(); // NOLINT(bugprone-parent-virtual-call)
            return;
        }
        QFileDialog::accept();
    }
};

} // namespace

UINT QtUiSeam::ShowPopupMenu(const PopupMenuRequest& request)
{
    QMenu menu(OwnerWidget(request.owner));
    for (const PopupMenuItem& item : request.items) {
        if (item.id == 0) {
            menu.addSeparator();
            continue;
        }
        // A tab parts the text from the key that does the same, shown at the menu's right.
        QAction* action = menu.addAction(ShownText(item.text));
        action->setEnabled(item.enabled);
        action->setData(item.id);
    }
    const OrdinaryCursorWhileAsking cursor;
    const QAction* chosen = menu.exec(QPoint(request.position.x, request.position.y));
    return chosen ? chosen->data().toUInt() : 0;
}

int QtUiSeam::ShowMessageBox(const MessageBoxRequest& request)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (request.type & MB_ICONMASK) {
    case MB_ICONERROR:
        icon = QMessageBox::Critical;
        break;
    case MB_ICONQUESTION:
        icon = QMessageBox::Question;
        break;
    case MB_ICONWARNING:
        icon = QMessageBox::Warning;
        break;
    case MB_ICONINFORMATION:
        icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (request.type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case MB_YESNOCANCEL:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case MB_YESNO:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MB_RETRYCANCEL:
        buttons = QMessageBox::Retry | QMessageBox::Cancel;
        break;
    default:
        break;
    }
    QMessageBox box(icon, ShownText(request.caption), ShownText(request.text), buttons, OwnerWidget(request.owner));
    box.setTextFormat(Qt::PlainText);
    const OrdinaryCursorWhileAsking cursor;
    switch (box.exec()) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Retry:
        return IDRETRY;
    default:
        // Closing a Yes/No box without an answer is a No.
        return (request.type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDCANCEL;
    }
}

FileDialogResult QtUiSeam::ShowFileDialog(const FileDialogRequest& request)
{
    FileDialog dialog(OwnerWidget(request.owner), QString::fromUtf8(request.title.c_str()),
                      DialogFolderOf(request.initialFolder));
    QStringList filters;
    for (const auto& filter : request.filters) {
        filters << NameFilter(filter);
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = std::clamp(request.filterIndex, 1, static_cast<int>(filters.size()));
        dialog.selectNameFilter(filters[index - 1]);
    }
    if (request.kind == FileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
    } else if (request.flags & OFN_ALLOWMULTISELECT) {
        dialog.setFileMode(QFileDialog::ExistingFiles);
    } else {
        dialog.setFileMode((request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (!request.initialName.empty()) {
        dialog.selectFile(ShownText(request.initialName));
    }
    FileDialogResult result;
    if (dialog.exec() != QDialog::Accepted) {
        return result;
    }
    for (const QString& path : dialog.selectedFiles()) {
        // The dialog hands back decoded names; the file system may hold other bytes.
        result.paths.push_back(FileSystemPathOf(QDir::cleanPath(path)));
    }
    result.accepted = !result.paths.empty();
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    result.filterIndex = chosen >= 0 ? static_cast<int>(chosen) + 1 : request.filterIndex;
    return result;
}

INT_PTR QtUiSeam::RunModal(CDialog& dialog)
{
    QWidget* widget = dialog.Widget();
    if (!widget) {
        return dialog.ModalResult();
    }
    widget->setWindowModality(Qt::ApplicationModal);
    widget->show();
    widget->raise();
    widget->activateWindow();
    QEventLoop loop;
    dialog.SetEndModalHook([&loop] { loop.quit(); });
    if (!dialog.IsModalEnded()) {
        loop.exec(QEventLoop::DialogExec);
    }
    dialog.SetEndModalHook(nullptr);
    return dialog.ModalResult();
}

bool QtUiSeam::OpenDocument(const std::string& target)
{
    // An address or a name in UTF-8 goes as the user would type it; other bytes name a file.
    const QUrl url = DisplayText(target) == target
        ? QUrl::fromUserInput(QString::fromUtf8(target.c_str()), QDir::currentPath(), QUrl::AssumeLocalFile)
        : FileUrlOf(target);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool QtUiSeam::StartProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    // Qt would pass a name that is not UTF-8 with U+FFFD in place of its bytes.
    const auto isText = [](const std::string& text) { return DisplayText(text) == text; };
    if (!isText(program) || !std::ranges::all_of(arguments, isText)) {
        return StartDetachedProgram(program, arguments);
    }
    QStringList list;
    for (const std::string& argument : arguments) {
        list << QString::fromUtf8(argument.c_str());
    }
    return QProcess::startDetached(QString::fromUtf8(program.c_str()), list);
}
