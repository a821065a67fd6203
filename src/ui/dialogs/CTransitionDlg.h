// CTransitionDlg: the modal "Customize the default transition" dialog (resource 130). The main
// dialog fills m_mode, m_effect and m_seconds, runs DoModal and, on IDOK, reads them back; OK
// has already stored them in the settings. Cancel stores nothing.
// The object lives only for one DoModal; call it on the user-interface thread.
#pragma once

#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"

class CTransitionDlg : public CDialog {
public:
    explicit CTransitionDlg(CWnd* parent = nullptr);

    int m_mode = 0;    // 0 Random, 1 Sequence, 2 Same; other values are kept as they are
    int m_effect = 0;  // the effect of mode Same; -1 when the list has no selection
    int m_seconds = 1; // 0 to 600

    const MessageMap* GetMessageMap() const override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void OnRandom();
    void OnSequence();
    void OnSame();

    static const MessageMapEntry kMessageEntries[];
    static const MessageMap kMessageMap;

private:
    void ChooseMode(int mode, int button);

    // The mode the radio buttons show; becomes m_mode only on OK.
    int m_workingMode = 0;
    CComboBox m_effectList;
};
