// The Options command, main side: the dialog gets the output values and, on OK, gives back the
// output path and the wave format.
#include "src/ui/main/CMainDlg.h"

#include "platform/system/FileApi.h"
#include "platform/ui/MessageBox.h"
#include "src/ui/options/COutputOptionsDlg.h"

#include <cstring>

void CMainDlg::OnOptions()
{
    COutputOptionsDlg dialog(this);
    dialog.m_outputPath = m_outputPath;
    dialog.m_outputWidth = m_outputWidth;
    dialog.m_outputHeight = m_outputHeight;
    dialog.m_frameRate = m_frameRate;
    dialog.m_frameRateIndex = m_frameRateIndex;
    dialog.m_waveFormat = m_waveFormat;
    dialog.m_evenLoudness = m_evenLoudness;
    if (dialog.DoModal() != IDOK) {
        return;
    }
    if (!FitsPathLimit(dialog.m_outputPath)) {
        const std::string text = "The output file name is not used: " + PathTooLongText() + ".";
        MessageBox(text.c_str(), "Error", MB_OK);
    } else {
        std::memcpy(m_outputPath, dialog.m_outputPath.c_str(), dialog.m_outputPath.size() + 1);
    }
    m_waveFormat = dialog.m_waveFormat;
    m_evenLoudness = dialog.m_evenLoudness;
    ShowOutputFileStatus();
}
