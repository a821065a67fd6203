// CAboutDlg: the modal About box (dialog resource 100) with the product's name, version and
// notices and two links, to the home page and to the contact page. Both links are always
// underlined; their targets are the build's addresses (ProductAddresses.h). OK and Escape
// close it. Made, run and destroyed by the main dialog; user-interface thread only.
#pragma once

#include "platform/ui/CDialog.h"
#include "src/ui/controls/CHyperlinkLabel.h"

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CWnd* parent = nullptr);

    CHyperlinkLabel m_contactLink;
    CHyperlinkLabel m_homeLink;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
};
