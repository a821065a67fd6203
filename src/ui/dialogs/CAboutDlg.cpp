/*
 * Binds the two link labels to their controls through data exchange. After the base initialisation
 * has done that binding, it gives each label its resolved address and a constant underline.
 * Returning TRUE leaves the focus placement to the system.
 */
#include "src/ui/dialogs/CAboutDlg.h"

#include "platform/ui/CDataExchange.h"
#include "src/res/ResourceIds.h"
#include "src/ui/dialogs/ProductAddresses.h"

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) { }

void CAboutDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_CONTACT_LINK, m_contactLink);
    DDX_Control(exchange, IDC_HOME_LINK, m_homeLink);
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_homeLink.AssignUrl(ProductAddresses::HomePage());
    m_homeLink.SetUnderlineMode(CHyperlinkLabel::UnderlineMode::Always);
    m_contactLink.AssignUrl(ProductAddresses::ContactPage());
    m_contactLink.SetUnderlineMode(CHyperlinkLabel::UnderlineMode::Always);
    return TRUE;
}
