/*
 * Edits the default transition through mode radio buttons, an effect list and a length field.
 * OnInitDialog checks the button for m_mode, fills the effect names, selects m_effect and copies
 * m_mode into a working mode. A radio click changes only that working mode and the check mark. OK
 * validates the length, commits the working mode and the selected effect, writes all three values
 * to the transition settings and then closes the dialog.
 */
#include "src/ui/dialogs/CTransitionDlg.h"

#include "platform/ui/CDataExchange.h"
#include "platform/ui/CWinApp.h"
#include "src/media/list/TransitionDefaults.h"
#include "src/media/list/TransitionEffectNames.h"
#include "src/res/TransitionTemplate.h"
#include "src/ui/settings/SettingsKeys.h"

namespace {

constexpr int kMaximumSeconds = 600;

// The radio buttons' ids are not in mode order: Random 1013, Same 1014, Sequence 1015.
constexpr int kFirstModeButton = IDC_TRANSITION_RANDOM;
constexpr int kLastModeButton = IDC_TRANSITION_SEQUENCE;

// Sequence and Same have their own buttons; Random and any other value, such as 7, fall through to
// the Random button.
int ButtonOfMode(int mode)
{
    switch (static_cast<TransitionMode>(mode)) {
    case TransitionMode::Sequence:
        return IDC_TRANSITION_SEQUENCE;
    case TransitionMode::Same:
        return IDC_TRANSITION_SAME;
    case TransitionMode::Random:
        break;
    }
    return IDC_TRANSITION_RANDOM;
}

} // namespace

constexpr MessageMapEntry CTransitionDlg::kMessageEntries[] = {
    CommandEntry<&CTransitionDlg::OnRandom>(IDC_TRANSITION_RANDOM),
    CommandEntry<&CTransitionDlg::OnSequence>(IDC_TRANSITION_SEQUENCE),
    CommandEntry<&CTransitionDlg::OnSame>(IDC_TRANSITION_SAME),
};

constexpr MessageMap CTransitionDlg::kMessageMap{&CDialog::kMessageMap, CTransitionDlg::kMessageEntries};

CTransitionDlg::CTransitionDlg(CWnd* parent) : CDialog(IDD_TRANSITION, parent) { }

const MessageMap* CTransitionDlg::GetMessageMap() const
{
    return &kMessageMap;
}

void CTransitionDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_TRANSITION_EFFECT, m_effectList);
    DDX_Text(exchange, IDC_TRANSITION_SECONDS, m_seconds);
    // A length outside 0 to 600, such as 601, makes UpdateData fail, so OK returns early and the
    // dialog stays open.
    DDV_MinMaxInt(exchange, m_seconds, 0, kMaximumSeconds);
}

BOOL CTransitionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    // A mode the dialog does not know shows as Random but is kept, so OK without a click on
    // the radio buttons stores it again unchanged.
    CheckRadioButton(kFirstModeButton, kLastModeButton, ButtonOfMode(m_mode));
    m_effectList.ResetContent();
    for (const char* name : kTransitionEffectNames) {
        m_effectList.AddString(name);
    }
    m_effectList.SetCurSel(m_effect);
    m_workingMode = m_mode;
    return TRUE;
}

void CTransitionDlg::ChooseMode(int mode, int button)
{
    m_workingMode = mode;
    // Checks `button` and clears every other id from 1013 to 1015, so exactly one of the three
    // buttons shows as checked.
    CheckRadioButton(kFirstModeButton, kLastModeButton, button);
}

void CTransitionDlg::OnRandom()
{
    ChooseMode(static_cast<int>(TransitionMode::Random), IDC_TRANSITION_RANDOM);
}

void CTransitionDlg::OnSequence()
{
    ChooseMode(static_cast<int>(TransitionMode::Sequence), IDC_TRANSITION_SEQUENCE);
}

void CTransitionDlg::OnSame()
{
    ChooseMode(static_cast<int>(TransitionMode::Same), IDC_TRANSITION_SAME);
}

void CTransitionDlg::OnOK()
{
    if (!UpdateData(TRUE)) {
        return;
    }
    m_mode = m_workingMode;
    // When nothing is selected, -1 is stored as it is, both in the member and in the settings.
    m_effect = m_effectList.GetCurSel();

    // The settings are written only here, so Cancel changes neither the settings nor the public
    // members.
    CWinApp* application = AfxGetApp();
    application->WriteProfileInt(settings::kTransitionSection, settings::kTransitionDuration, m_seconds);
    application->WriteProfileInt(settings::kTransitionSection, settings::kTransitionType, m_mode);
    application->WriteProfileInt(settings::kTransitionSection, settings::kTransitionName, m_effect);
    EndDialog(IDOK);
}
