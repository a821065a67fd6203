/*
 * Implements the probe dialog. A static template places ten controls, under a group box, in a
 * resource table that tests must install before Create can find kProbeDialogId. The message map
 * names CDialog's map as its base and routes commands, list notifications, timers, the probe
 * message, system commands, drops and destroy to handlers. Each handler only records what arrived,
 * whether event names, timer ids, clicked rows, dropped paths or delivery counts, in public fields
 * the tests read afterwards.
 */
#include "tests/platform/ui/ProbeDialog.h"

#include "platform/ui/Shell.h"

#include <QCoreApplication>
#include <QThread>

namespace {

constexpr ControlTemplate kProbeControls[] = {
    {ControlKind::GroupBox, -1, "Group", 5, 0, 230, 58, 0},
    {ControlKind::Edit, kNumberEdit, "", 10, 10, 100, 14, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {ControlKind::StaticText, kLabel, "&Number", 120, 12, 60, 10, 0},
    {ControlKind::DropDownList, kChoice, "", 10, 30, 60, 60, WS_TABSTOP},
    {ControlKind::ListView, kList, "", 120, 25, 100, 30, WS_TABSTOP | WS_BORDER},
    {ControlKind::StaticBlackRect, kFrame, "", 75, 30, 13, 7, 0},
    {ControlKind::DefaultPushButton, IDOK, "OK", 10, 60, 50, 14, WS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 70, 60, 50, 14, WS_TABSTOP},
    {ControlKind::PushButton, kPressButton, "Press", 130, 60, 50, 14, WS_TABSTOP},
    {ControlKind::PushButton, kEndButton, "End", 185, 60, 50, 14, WS_TABSTOP},
};

constexpr DialogTemplate kProbeTemplate{
    kProbeDialogId, "Probe", "MS Sans Serif", 8, 240, 80, WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, kProbeControls};

constexpr const DialogTemplate* kProbeDialogs[] = {&kProbeTemplate};

constexpr ResourceTable kProbeResources{kProbeDialogs, {}, {}};

} // namespace

void InstallProbeResources()
{
    // A function-local static is initialised once, even under concurrent first calls, so fixtures
    // can call this before every test without installing the table twice.
    static const bool installed = [] {
        ResourceCatalog::Install(kProbeResources);
        return true;
    }();
    (void)installed;
}

constexpr MessageMapEntry ProbeDialog::kMessageEntries[] = {
    CommandEntry<&ProbeDialog::OnPress>(kPressButton),
    CommandEntry<&ProbeDialog::OnEnd>(kEndButton),
    NotifyEntry<&ProbeDialog::OnListClick>(kList, NM_CLICK),
    NotifyEntry<&ProbeDialog::OnListDoubleClick>(kList, NM_DBLCLK),
    MessageEntry<&ProbeDialog::OnTimer>(WM_TIMER),
    MessageEntry<&ProbeDialog::OnProbeMessage>(kProbeMessage),
    MessageEntry<&ProbeDialog::OnSysCommand>(WM_SYSCOMMAND),
    MessageEntry<&ProbeDialog::OnDropFiles>(WM_DROPFILES),
    MessageEntry<&ProbeDialog::OnDestroy>(WM_DESTROY),
};

constexpr MessageMap ProbeDialog::kMessageMap{&CDialog::kMessageMap, ProbeDialog::kMessageEntries};

BOOL ProbeDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_events.push_back("init");
    return TRUE;
}

void ProbeDialog::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, kList, m_list);
    DDX_Text(exchange, kNumberEdit, m_number);
    // Validation follows the exchange so it checks the value just read from the edit against
    // 1..10.
    DDV_MinMaxInt(exchange, m_number, 1, 10);
    DDX_CBIndex(exchange, kChoice, m_choice);
}

void ProbeDialog::OnPress()
{
    m_events.push_back("press");
}

void ProbeDialog::OnEnd()
{
    m_events.push_back("end");
    EndDialog(IDOK);
}

void ProbeDialog::OnListClick(NMHDR* header, LRESULT*)
{
    // The notification header is the first member of NMITEMACTIVATE, so the cast reaches the
    // clicked row.
    m_clickedRow = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
    m_events.push_back("click");
}

void ProbeDialog::OnListDoubleClick(NMHDR* header, LRESULT*)
{
    m_clickedRow = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
    m_events.push_back("double-click");
}

void ProbeDialog::OnTimer(UINT_PTR id)
{
    m_timerIds.push_back(id);
}

LRESULT ProbeDialog::OnProbeMessage(WPARAM wParam, LPARAM lParam)
{
    ++m_posted;
    // Flags any delivery on a thread other than the application's own. The posting test expects
    // none.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        m_postedOffThread = true;
    }
    // The sum lets a sender tell delivery apart. For example, SendMessage with 1 and 2 returns 3
    // when handled, while the test of a destroyed window expects 0.
    return static_cast<LRESULT>(wParam) + lParam;
}

void ProbeDialog::OnSysCommand(UINT command, LPARAM position)
{
    m_events.push_back("syscommand " + std::to_string(command));
    CDialog::OnSysCommand(command, position);
}

void ProbeDialog::OnDropFiles(HDROP drop)
{
    // The index 0xFFFFFFFF asks DragQueryFile for the number of files rather than a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        char path[MAX_PATH];
        if (DragQueryFileA(drop, index, path, sizeof path) > 0) {
            m_droppedFiles.push_back(path);
        }
    }
    // The drop handle is released after all names are copied.
    DragFinish(drop);
}

void ProbeDialog::OnDestroy()
{
    m_events.push_back("destroy");
    CDialog::OnDestroy();
}
