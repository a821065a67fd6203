/*
 * Runs the main window. Its message table sends commands, list notifications and window messages
 * to the handlers. OnInitDialog adds the About entry and the icons, starts COM, sets up the item
 * list columns and reads the transition, output and frame-rate settings. It then hides unused
 * controls, creates the progress, summary and stop-signal helpers, and accepts drops and key
 * commands. Closing is refused while a job or a preview runs; otherwise the thumbnail and COM are
 * released before the modal loop ends.
 */
#include "src/ui/main/CMainDlg.h"

#include "platform/com/ComRuntime.h"
#include "platform/system/FileApi.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceCatalog.h"
#include "platform/ui/StopSignalNotifier.h"
#include "src/media/join/JoinJob.h"
#include "src/res/ProgramResources.h"
#include "src/res/ResourceIds.h"
#include "src/ui/main/GraphReferences.h"
#include "src/ui/settings/FrameRateTable.h"
#include "src/ui/settings/SettingsKeys.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// These controls exist in the dialog resource but are hidden by OnInitDialog; an id with no window
// is skipped.
constexpr int kHiddenControls[] = {IDC_THUMBNAIL, IDC_TRANSITION, IDC_PREVIEW, IDC_CHANGE_ITEM};

} // namespace

constexpr MessageMapEntry CMainDlg::kMessageEntries[] = {
    CommandEntry<&CMainDlg::OnAdd>(IDC_ADD),
    MessageEntry<&CMainDlg::OnDropFiles>(WM_DROPFILES),
    CommandEntry<&CMainDlg::OnOptions>(IDC_OPTIONS),
    CommandEntry<&CMainDlg::OnJoin>(IDC_JOIN),
    MessageEntry<&CMainDlg::OnTimer>(WM_TIMER),
    MessageEntry<&CMainDlg::OnGraphNotify>(WM_GRAPHNOTIFY),
    MessageEntry<&CMainDlg::OnStopSignal>(WM_STOPSIGNAL),
    CommandEntry<&CMainDlg::OnPreview>(IDC_PREVIEW),
    CommandEntry<&CMainDlg::OnMoveUp>(IDC_MOVE_UP),
    CommandEntry<&CMainDlg::OnMoveDown>(IDC_MOVE_DOWN),
    CommandEntry<&CMainDlg::OnDeleteSelected>(IDC_DELETE_SELECTED),
    CommandEntry<&CMainDlg::OnDeleteAll>(IDC_DELETE_ALL),
    CommandEntry<&CMainDlg::OnSelectAll>(ID_SELECT_ALL),
    CommandEntry<&CMainDlg::OnDeleteKey>(ID_DELETE_KEY),
    NotifyEntry<&CMainDlg::OnItemDoubleClick>(IDC_ITEM_LIST, NM_DBLCLK),
    NotifyEntry<&CMainDlg::OnItemClick>(IDC_ITEM_LIST, NM_CLICK),
    NotifyEntry<&CMainDlg::OnItemReturn>(IDC_ITEM_LIST, NM_RETURN),
    CommandEntry<&CMainDlg::OnPlayItems>(ID_PLAY_ITEMS),
    MessageEntry<&CMainDlg::OnContextMenu>(WM_CONTEXTMENU),
    CommandEntry<&CMainDlg::OnChangeItem>(IDC_CHANGE_ITEM),
    CommandEntry<&CMainDlg::OnTransition>(IDC_TRANSITION),
    CommandEntry<&CMainDlg::OnAbout>(IDC_ABOUT),
    MessageEntry<&CMainDlg::OnSysCommand>(WM_SYSCOMMAND),
    CommandEntry<&CMainDlg::OnHomepage>(IDC_HOMEPAGE),
    CommandEntry<&CMainDlg::OnHelp>(ID_HELP),
    CommandEntry<&CMainDlg::OnExit>(IDC_EXIT),
    MessageEntry<&CMainDlg::OnClose>(WM_CLOSE),
    MessageEntry<&CMainDlg::OnDestroy>(WM_DESTROY),
    MessageEntry<&CMainDlg::OnPaint>(WM_PAINT),
    MessageEntry<&CMainDlg::OnQueryDragIcon>(WM_QUERYDRAGICON),
};

constexpr MessageMap CMainDlg::kMessageMap{&CDialog::kMessageMap, CMainDlg::kMessageEntries};

CMainDlg::CMainDlg(CWnd* parent) : CDialog(IDD_MAIN_DIALOG, parent)
{
    // Runs before the icon is loaded from the instance handle below.
    InstallProgramResources();
    m_hIcon = LoadIconA(AfxGetInstanceHandle(), IDR_MAINFRAME);
}

CMainDlg::~CMainDlg() = default;

const MessageMap* CMainDlg::GetMessageMap() const
{
    return &kMessageMap;
}

void CMainDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_ITEM_LIST, m_list);
    DDX_Control(exchange, IDC_STATUS, m_status);
    BindButtons(exchange);
}

BOOL CMainDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    // The About entry and its separator are added only when both the system menu and the string
    // are available; OnSysCommand recognises the entry's id.
    if (CMenu* systemMenu = GetSystemMenu(FALSE)) {
        char about[256];
        if (LoadStringA(AfxGetResourceHandle(), IDS_ABOUTBOX, about, sizeof about) > 0) {
            systemMenu->AppendMenu(MF_SEPARATOR);
            systemMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
        }
    }

    // The same icon serves as both the large and the small icon.
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    g_timeline.Reset();

    // If COM fails, every later step is skipped: no columns, settings, drops or key commands.
    // m_comInitialized then stays false, so OnClose does not uninitialise COM.
    if (FAILED(CoInitialize(nullptr))) {
        MessageBoxA(nullptr, "Could not initialize COM library.", "Error", MB_OK);
        return TRUE;
    }
    m_comInitialized = true;

    m_osVersion = {};
    m_osVersion.dwOSVersionInfoSize = sizeof m_osVersion;
    if (!GetVersionExA(&m_osVersion)) {
        MessageBox("Can get Windows Version", "Error", MB_OK);
        // The platform always reports a modern version; assume one when the query fails.
        m_osVersion.dwMajorVersion = 6;
    }

    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.InsertColumn(0, "Sound File Name", LVCFMT_CENTER, 265);
    m_list.InsertColumn(1, "Duration(s)", LVCFMT_CENTER, 80);

    CWinApp* application = AfxGetApp();
    // When a value is absent, the defaults are 1 second, mode 0 and effect 0.
    m_transitionSeconds = application->GetProfileInt(settings::kTransitionSection, settings::kTransitionDuration, 1);
    m_transitionMode = application->GetProfileInt(settings::kTransitionSection, settings::kTransitionType, 0);
    m_transitionFixedEffect = application->GetProfileInt(settings::kTransitionSection, settings::kTransitionName, 0);

    std::srand(static_cast<unsigned>(std::time(nullptr)));

    CreateThumbnail();

    // The fallback is the home folder plus the default file name; the known folder asked for is
    // the user's music folder.
    const std::string output = DefaultOutputPath(settings::kSettingsSection, settings::kOutputName,
                                                 HomeFolder() + "tessaro.wma", CSIDL_MYMUSIC);
    // The copy includes the terminator.
    std::memcpy(m_outputPath, output.c_str(), output.size() + 1);

    m_outputWidth = application->GetProfileInt(settings::kSettingsSection, settings::kOutputWidth, 352);
    m_outputHeight = application->GetProfileInt(settings::kSettingsSection, settings::kOutputHeight, 240);
    m_evenLoudness = application->GetProfileInt(settings::kSettingsSection, settings::kEvenLoudness, 0) != 0;

    ShowOutputFileStatus();

    SetUpButtons();

    m_frameRateIndex = application->GetProfileInt(settings::kSettingsSection, settings::kOutputFrameRateIndex, 0);
    // The stored rate text is read only for the custom index, with "23.976" as its default; other
    // indexes pass an empty text.
    const std::string customRate = m_frameRateIndex == FrameRateTable::kCustomIndex
        ? application->GetProfileString(settings::kSettingsSection, settings::kOutputFrameRate, "23.976")
        : std::string();
    m_frameRate = FrameRateTable::RateOf(m_frameRateIndex, FrameRateTable::LeadingDecimal(customRate));

    for (int id : kHiddenControls) {
        if (CWnd* control = GetDlgItem(id)) {
            control->ShowWindow(SW_HIDE);
        }
    }
    CreateJoinProgress();
    CreateListSummary();
    // Posts WM_STOPSIGNAL to this window, which the message table routes to OnStopSignal.
    m_stopSignals = std::make_unique<StopSignalNotifier>(GetSafeHwnd(), WM_STOPSIGNAL);

    // Drops are accepted only once the setup above has finished.
    DragAcceptFiles(TRUE);
    InstallKeyCommands();
    return TRUE;
}

std::string CMainDlg::DefaultOutputPath(LPCSTR section, LPCSTR entry, const std::string& fallback, int folder)
{
    std::string computed = fallback;
    // On an older major version, the fallback is used without asking the shell.
    if (m_osVersion.dwMajorVersion >= 6) {
        HMODULE shell = LoadLibraryA("shell32.dll");
        // The function is looked up at run time; shell32 is freed on every path where it was
        // loaded.
        auto getFolderPath =
            shell ? reinterpret_cast<SHGetFolderPathAFunction>(GetProcAddress(shell, "SHGetFolderPathA")) : nullptr;
        if (!getFolderPath) {
            if (shell) {
                FreeLibrary(shell);
            }
            MessageBox("Can not get SHGetFolderPathA!", "Error", MB_OK);
        } else {
            char folderPath[MAX_PATH] = {};
            if (getFolderPath(m_hWnd, folder, nullptr, 0, folderPath) != 0) {
                MessageBox("Can not get My Music directory!", "Error", MB_OK);
            } else {
                // The fallback's own name, from its last separator on, goes into the folder.
                const std::size_t separator = fallback.find_last_of("/\\");
                // For a fallback "home\out.wma" and a folder "Music/", the name is "/out.wma", the
                // trailing '/' is trimmed, and the result is "Music/out.wma"; a trailing '\' is
                // not trimmed.
                std::string name =
                    separator == std::string::npos ? "/" + fallback : "/" + fallback.substr(separator + 1);
                std::string folderText = folderPath;
                if (!folderText.empty() && folderText.back() == '/') {
                    folderText.pop_back();
                }
                // If the combined path is over the limit, the fallback is kept.
                if (FitsPathLimit(folderText + name)) {
                    computed = folderText + name;
                }
            }
            FreeLibrary(shell);
        }
    }
    // An over-long fallback becomes empty, and that empty text is then the default for the
    // settings read.
    if (!FitsPathLimit(computed)) {
        computed.clear();
    }
    std::string stored = AfxGetApp()->GetProfileString(section, entry, computed.c_str());
    // An over-long stored value is reported and the computed path is returned in its place.
    if (!FitsPathLimit(stored)) {
        const std::string text = "The output file name in the settings is not used: " + PathTooLongText() + ".";
        MessageBox(text.c_str(), "Error", MB_OK);
        return computed;
    }
    return stored;
}

void CMainDlg::ShowOutputFileStatus()
{
    const std::string status = std::string("Output File: ") + m_outputPath;
    m_status.SetWindowTextA(status.c_str());
}

void CMainDlg::OnExit()
{
    // Posting makes the close run after this command returns, while OnCancel, used for Escape,
    // sends it at once; both go through OnClose's checks.
    PostMessage(WM_CLOSE);
}

void CMainDlg::OnCancel()
{
    SendMessage(WM_CLOSE);
}

void CMainDlg::OnClose()
{
    if (m_jobRunning) {
        AfxMessageBox("Please first stop Convert");
        return;
    }
    if (m_previewRunning) {
        AfxMessageBox("Please first stop Preview");
        return;
    }
    // The thumbnail is released while COM is still initialised.
    ReleaseThumbnail();
    if (m_comInitialized) {
        CoUninitialize();
        m_comInitialized = false;
    }
    // The default close: end the modal dialog with the cancel result (not the checks again).
    CDialog::OnCancel();
}

void CMainDlg::OnDestroy()
{
    // Closes any help window the program opened before the dialog is destroyed.
    WinHelp(0, HELP_QUIT);
    CDialog::OnDestroy();
}

void CMainDlg::OnPaint()
{
    if (IsIconic()) {
        CPaintDC context(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(context.GetSafeHdc()), 0);
        RECT client;
        GetClientRect(&client);
        // The icon is centred in the client area: a 40-pixel width and a 32-pixel icon give x =
        // (40 - 32 + 1) / 2 = 4.
        const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
        const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
        context.DrawIcon(x, y, m_hIcon);
        return;
    }
    // The thumbnail is painted before the base class paints the dialog.
    PaintThumbnail();
    CDialog::OnPaint();
}

HICON CMainDlg::OnQueryDragIcon()
{
    return m_hIcon;
}

void CMainDlg::OnSysCommand(UINT command, LPARAM position)
{
    // The system uses the low four bits of the command, so they are masked off before comparing it
    // with the About id.
    if ((command & 0xFFF0) == IDM_ABOUTBOX) {
        ShowAboutBox();
        return;
    }
    CDialog::OnSysCommand(command, position);
}
