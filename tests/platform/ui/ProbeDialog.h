// A dialog for the framework's tests: one control of each kind, a message map with one entry
// of each handler shape, and data exchange of an integer in 1..10, a choice and the list.
#pragma once

#include "platform/ui/CDataExchange.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/ResourceCatalog.h"

#include <string>
#include <vector>

inline constexpr UINT kProbeDialogId = 9001;
inline constexpr int kPressButton = 1100;
inline constexpr int kNumberEdit = 1101;
inline constexpr int kLabel = 1102;
inline constexpr int kChoice = 1103;
inline constexpr int kList = 1104;
inline constexpr int kFrame = 1105;
inline constexpr int kEndButton = 1106;
inline constexpr UINT kProbeMessage = WM_USER + 13;

// Installs the probe dialog's resources once for the test process.
void InstallProbeResources();

class ProbeDialog : public CDialog {
public:
    explicit ProbeDialog(CWnd* parent = nullptr) : CDialog(kProbeDialogId, parent) { }

    std::vector<std::string> m_events;
    std::vector<UINT_PTR> m_timerIds;
    std::vector<std::string> m_droppedFiles;
    int m_number = 5;
    int m_choice = 1;
    int m_posted = 0;
    bool m_postedOffThread = false;
    int m_clickedRow = -2;
    CListCtrl m_list;

    const MessageMap* GetMessageMap() const override { return &kMessageMap; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;

    void OnPress();
    void OnEnd();
    void OnListClick(NMHDR* header, LRESULT* result);
    void OnListDoubleClick(NMHDR* header, LRESULT* result);
    void OnTimer(UINT_PTR id);
    LRESULT OnProbeMessage(WPARAM wParam, LPARAM lParam);
    void OnSysCommand(UINT command, LPARAM position);
    void OnDropFiles(HDROP drop);
    void OnDestroy();

    static const MessageMapEntry kMessageEntries[];
    static const MessageMap kMessageMap;
};
