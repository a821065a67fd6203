// COutputOptionsDlg: the modal "Output options" dialog (resource 129). The main dialog fills
// the public members, runs DoModal and, on IDOK, reads back m_outputPath and m_waveFormat.
// OK also writes the output name, the stored video-output values and the loudness choice to the
// settings (the main dialog reads back m_evenLoudness). The
// wave-format and video controls are hidden but still carry their values through.
// The object lives only for one DoModal; call it on the user-interface thread.
#pragma once

#include "platform/com/Guid.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CToolTipCtrl.h"
#include "src/media/join/WaveFormatChoice.h"

#include <string>

class COutputOptionsDlg : public CDialog {
public:
    explicit COutputOptionsDlg(CWnd* parent = nullptr);

    std::string m_outputPath;
    int m_outputWidth = 352;
    int m_outputHeight = 240;
    double m_frameRate = 23.976;
    int m_frameRateIndex = 0;
    WaveFormatChoice m_waveFormat;
    // "Even out loudness": the join brings each item to the target (stored on OK).
    bool m_evenLoudness = false;

    const MessageMap* GetMessageMap() const override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void OnBrowse();

    static const MessageMapEntry kMessageEntries[];
    static const MessageMap kMessageMap;

private:
    static void FillCompressorList(CComboBox& list, const char* firstItem, REFCLSID category);

    CEdit m_pathEdit;
    CEdit m_frameRateEdit;
    CEdit m_widthEdit;
    CEdit m_heightEdit;
    CComboBox m_frameRateList;
    CComboBox m_videoCompressorList;
    CComboBox m_audioCompressorList;
    CComboBox m_sampleRateList;
    CComboBox m_channelsList;
    CComboBox m_bitsList;
    CButton m_evenLoudnessCheck;
    CToolTipCtrl m_evenLoudnessTip;
};
