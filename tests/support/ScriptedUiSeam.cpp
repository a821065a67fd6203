/*
 * Each request pops the front of its own queue, or uses a default when that queue is empty, then
 * appends a record to its vector. Every record takes the next value of the shared m_sequence
 * counter, so records in different vectors can be merged back into call order. The static helpers
 * drive Qt's event loop between scripted steps.
 */
#include "tests/support/ScriptedUiSeam.h"

#include "platform/ui/CDialog.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace {

// Rounds of event delivery after a script: each round delivers what the previous one posted.
constexpr int kDeliveryRounds = 20;

// Reads only the button bits; e.g. MB_YESNOCANCEL and MB_OKCANCEL both reach the default and get
// IDCANCEL.
int SafeAnswer(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return IDOK;
    case MB_YESNO:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

} // namespace

// Keeps the seam that Install replaced so the destructor can restore it; nested instances restore
// correctly only when destroyed in reverse order of creation.
ScriptedUiSeam::ScriptedUiSeam() : m_previous(UiSeam::Install(this)) { }

ScriptedUiSeam::~ScriptedUiSeam()
{
    UiSeam::Install(m_previous);
}

void ScriptedUiSeam::AnswerMessageBox(int answer)
{
    m_answers.push_back(answer);
}

void ScriptedUiSeam::ChooseFiles(std::vector<std::string> paths, int filterIndex)
{
    FileDialogResult result;
    result.accepted = true;
    result.paths = std::move(paths);
    result.filterIndex = filterIndex;
    m_fileResults.push_back(std::move(result));
}

void ScriptedUiSeam::CancelFileDialog()
{
    m_fileResults.push_back(FileDialogResult{});
}

void ScriptedUiSeam::ChooseMenuItem(UINT id)
{
    m_menuChoices.push_back(id);
}

void ScriptedUiSeam::OnModalDialog(UINT templateId, DialogScript script)
{
    m_modalScripts.push_back({templateId, std::move(script)});
}

std::vector<std::string> ScriptedUiSeam::MessageTexts() const
{
    std::vector<std::string> texts;
    for (const ShownMessageBox& box : m_messageBoxes) {
        texts.push_back(box.text);
    }
    return texts;
}

std::size_t ScriptedUiSeam::UnusedScript() const
{
    return m_answers.size() + m_fileResults.size() + m_menuChoices.size() + m_modalScripts.size();
}

// Empties the records only: queued script entries and the sequence counter stay, so numbering
// continues after a clear.
void ScriptedUiSeam::ClearRecords()
{
    m_messageBoxes.clear();
    m_fileDialogs.clear();
    m_popupMenus.clear();
    m_modalDialogs.clear();
    m_programs.clear();
}

void ScriptedUiSeam::PressButton(CWnd& dialog, int id)
{
    if (CWnd* button = dialog.GetDlgItem(id)) {
        button->SendMessage(BM_CLICK);
    }
}

void ScriptedUiSeam::DeliverPostedMessages()
{
    // A fixed count rather than looping until nothing is posted, so a handler that keeps posting
    // cannot hang the test; longer chains stay undelivered.
    for (int round = 0; round < kDeliveryRounds; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool ScriptedUiSeam::PumpUntil(const std::function<bool()>& done, int capMilliseconds)
{
    if (done()) {
        return true;
    }
    QEventLoop loop;
    QTimer poll;
    // The poll re-checks `done` every millisecond and quits early; the single-shot cap quits
    // otherwise, and the final call reports the outcome, e.g. false after the default 5000 ms.
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done()) {
            loop.quit();
        }
    });
    QTimer cap;
    cap.setSingleShot(true);
    QObject::connect(&cap, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    cap.start(capMilliseconds);
    loop.exec();
    return done();
}

int ScriptedUiSeam::ShowMessageBox(const MessageBoxRequest& request)
{
    // A scripted answer is returned as given, without checking that the box has that button.
    const bool scripted = !m_answers.empty();
    int answer = SafeAnswer(request.type);
    if (scripted) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    m_messageBoxes.push_back({++m_sequence, request.owner, request.text, request.caption, request.type & MB_TYPEMASK,
                              request.type & MB_ICONMASK, answer, scripted});
    return answer;
}

FileDialogResult ScriptedUiSeam::ShowFileDialog(const FileDialogRequest& request)
{
    FileDialogResult result;
    if (!m_fileResults.empty()) {
        result = m_fileResults.front();
        m_fileResults.pop_front();
    }
    m_fileDialogs.push_back({++m_sequence, request, result});
    return result;
}

UINT ScriptedUiSeam::ShowPopupMenu(const PopupMenuRequest& request)
{
    UINT chosen = 0;
    // The queued id is consumed even when it matches no enabled item, so the next menu takes the
    // next entry; a choice of 0 never matches.
    if (!m_menuChoices.empty()) {
        const UINT wanted = m_menuChoices.front();
        m_menuChoices.pop_front();
        for (const PopupMenuItem& item : request.items) {
            if (wanted != 0 && item.id == wanted && item.enabled) {
                chosen = wanted;
            }
        }
    }
    m_popupMenus.push_back({++m_sequence, request, chosen});
    return chosen;
}

INT_PTR ScriptedUiSeam::RunModal(CDialog& dialog)
{
    std::string caption;
    dialog.GetWindowText(caption);
    // Kept as an index because the script can run further modal dialogs through this seam, which
    // push onto the same vector and may move its elements; result stays -1 until the end.
    const std::size_t record = m_modalDialogs.size();
    m_modalDialogs.push_back({++m_sequence, dialog.TemplateId(), caption, -1, ModalOutcome::Scripted});

    if (QWidget* widget = dialog.Widget()) {
        // Shown as far as the widgets know, but never on a screen.
        widget->setAttribute(Qt::WA_DontShowOnScreen);
        widget->show();
    }
    ModalOutcome outcome = ModalOutcome::Scripted;
    if (m_modalScripts.empty()) {
        outcome = ModalOutcome::Unscripted;
    } else {
        ModalScript next = std::move(m_modalScripts.front());
        m_modalScripts.pop_front();
        // A mismatch consumes the script without running it; the dialog is then ended below with
        // IDCANCEL.
        if (next.templateId != 0 && next.templateId != dialog.TemplateId()) {
            outcome = ModalOutcome::WrongDialog;
        } else {
            next.script(dialog);
            // Stops delivering as soon as the dialog has ended.
            for (int round = 0; round < kDeliveryRounds && !dialog.IsModalEnded(); ++round) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            }
            if (!dialog.IsModalEnded()) {
                outcome = ModalOutcome::LeftOpen;
            }
        }
    }
    // Every path reaches here, so no dialog is returned still open.
    if (!dialog.IsModalEnded()) {
        dialog.EndDialog(IDCANCEL);
    }
    m_modalDialogs[record].result = dialog.ModalResult();
    m_modalDialogs[record].outcome = outcome;
    return dialog.ModalResult();
}

bool ScriptedUiSeam::OpenDocument(const std::string& target)
{
    // Recorded whether or not it succeeds; both calls return the flag set by SetProgramsStart.
    m_programs.push_back({++m_sequence, true, target, {}});
    return m_programsStart;
}

bool ScriptedUiSeam::StartProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    m_programs.push_back({++m_sequence, false, program, arguments});
    return m_programsStart;
}
