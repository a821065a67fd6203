// A dialog for the hyperlink tests: four statics, left, centred, right and vertically centred,
// each taken over by a CHyperlinkLabel when the dialog binds its controls.
#pragma once

#include "platform/ui/CDialog.h"
#include "src/ui/controls/CHyperlinkLabel.h"

inline constexpr UINT kLinkHostDialogId = 9110;
inline constexpr int kLeftLink = 1201;
inline constexpr int kCentreLink = 1202;
inline constexpr int kRightLink = 1203;
inline constexpr int kMiddleLink = 1204;

// Installs the dialog's template once for the test process.
void InstallLinkHostResources();

class LinkHostDialog : public CDialog {
public:
    LinkHostDialog() : CDialog(kLinkHostDialogId) { }

    CHyperlinkLabel m_left;
    CHyperlinkLabel m_centre;
    CHyperlinkLabel m_right;
    CHyperlinkLabel m_middle;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
};
