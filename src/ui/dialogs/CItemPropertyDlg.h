// CItemPropertyDlg: the modal "Change the item property" dialog (resource 136) for one item:
// its file, its transition effect and its transition length. The main dialog fills the public
// members, runs DoModal and, on IDOK, reads them back. When the file was changed, OK has
// measured the new one, so m_duration is the length of the file in m_fileName.
// The object lives only for one DoModal; call it on the user-interface thread.
#pragma once

#include "platform/system/WinTypes.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"

#include <string>

class CItemPropertyDlg : public CDialog {
public:
    explicit CItemPropertyDlg(CWnd* parent = nullptr);

    std::string m_fileName;
    int m_effect = 0;              // -1 when the list has no selection
    int m_seconds = 0;             // transition length, 0 to 600
    REFERENCE_TIME m_duration = 0; // the item's measured length

    const MessageMap* GetMessageMap() const override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void OnBrowse();

    static const MessageMapEntry kMessageEntries[];
    static const MessageMap kMessageMap;

private:
    // The file the dialog started with: only another file needs measuring.
    std::string m_startFileName;
    CComboBox m_effectList;
};
