#include "src/ui/dialogs/CItemPropertyDlg.h"

#include "platform/system/FileApi.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"
#include "src/media/list/MediaDurationProbe.h"
#include "src/media/list/ReadableFile.h"
#include "src/media/list/TransitionEffectNames.h"
#include "src/res/ItemPropertyTemplate.h"
#include "src/ui/dialogs/DialogMessageSink.h"

namespace {

constexpr int kMaximumSeconds = 600;

// Description and pattern, each terminated; the literal's own terminator ends the list.
constexpr char kVideoFilter[] = "Video Files (*.mpeg;*.mpg;*.avi;*.asf;*.wmv;*.dat;*.vob;*.ogm;*.divx;*.div)\0"
                                "*.mpeg;*.mpg;*.avi;*.asf;*.wmv;*.dat;*.vob;*.ogm;*.divx;*.div\0"
                                "Any Files (*.*)\0*.*;\0";

// An item's path never holds more than the path limit; a longer name is refused rather than
// cut, since a cut name points at another file or at none.
void ShowFileNameTooLong()
{
    const std::string text = "Cannot use this file name: " + PathTooLongText() + ".";
    AfxMessageBox(text.c_str());
}

} // namespace

constexpr MessageMapEntry CItemPropertyDlg::kMessageEntries[] = {
    CommandEntry<&CItemPropertyDlg::OnBrowse>(IDC_ITEM_BROWSE),
};

constexpr MessageMap CItemPropertyDlg::kMessageMap{&CDialog::kMessageMap, CItemPropertyDlg::kMessageEntries};

CItemPropertyDlg::CItemPropertyDlg(CWnd* parent) : CDialog(IDD_ITEM_PROPERTY, parent) { }

const MessageMap* CItemPropertyDlg::GetMessageMap() const
{
    return &kMessageMap;
}

void CItemPropertyDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_ITEM_EFFECT, m_effectList);
    DDX_Text(exchange, IDC_ITEM_FILE, m_fileName);
    DDX_Text(exchange, IDC_ITEM_SECONDS, m_seconds);
    DDV_MinMaxInt(exchange, m_seconds, 0, kMaximumSeconds);
}

BOOL CItemPropertyDlg::OnInitDialog()
{
    m_startFileName = m_fileName;
    CDialog::OnInitDialog();
    m_effectList.ResetContent();
    for (const char* name : kTransitionEffectNames) {
        m_effectList.AddString(name);
    }
    // An effect outside the list leaves it without a selection.
    m_effectList.SetCurSel(m_effect);
    return TRUE;
}

void CItemPropertyDlg::OnBrowse()
{
    char fileName[MAX_PATH] = "";
    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = m_hWnd;
    request.lpstrFilter = kVideoFilter;
    request.nFilterIndex = 1;
    request.lpstrFile = fileName;
    request.nMaxFile = sizeof fileName;
    request.lpstrTitle = "Select a Video File";
    request.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_READONLY;
    if (!GetOpenFileNameA(&request)) {
        if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
            ShowFileNameTooLong();
        }
        return;
    }
    m_fileName = fileName;
    SetDlgItemText(IDC_ITEM_FILE, fileName);
}

void CItemPropertyDlg::OnOK()
{
    if (!UpdateData(TRUE)) {
        return;
    }
    if (!FitsPathLimit(m_fileName)) {
        ShowFileNameTooLong();
        return;
    }
    if (!CanOpenForReading(m_fileName.c_str())) {
        AfxMessageBox("The file does not exist!");
        return;
    }
    // Another file has another length: keeping the old one would cut the new file in the
    // join or pad it with silence.
    if (m_fileName != m_startFileName) {
        DialogMessageSink messages(*this);
        MediaDurationProbe probe(messages);
        REFERENCE_TIME duration = 0;
        if (!probe.Probe(m_fileName.c_str(), duration)) {
            MessageBox("Can not get the duration of the clip!", "Error", MB_OK);
            return;
        }
        m_duration = duration;
    }
    m_effect = m_effectList.GetCurSel();
    EndDialog(IDOK);
}
