// The main dialog with the state its commands share opened to the tests, which check what the
// list, the output settings and the busy flags hold after a command. The product never sees
// this class; it adds no behaviour.
#pragma once

#include "src/ui/main/CMainDlg.h"

class InspectableMainDlg final : public CMainDlg {
public:
    using CMainDlg::CMainDlg;

    using CMainDlg::RefreshItemList;
    using CMainDlg::ShowJoinProgressAt;
    using CMainDlg::ShowRowsAfterMoveDown;
    using CMainDlg::ShowRowsAfterMoveUp;
    using CMainDlg::UpdateItemRow;

    using CMainDlg::m_aboutButton;
    using CMainDlg::m_addButton;
    using CMainDlg::m_changeItemButton;
    using CMainDlg::m_deleteAllButton;
    using CMainDlg::m_deleteSelectedButton;
    using CMainDlg::m_elapsedSeconds;
    using CMainDlg::m_evenLoudness;
    using CMainDlg::m_exitButton;
    using CMainDlg::m_frameRate;
    using CMainDlg::m_frameRateIndex;
    using CMainDlg::m_helpButton;
    using CMainDlg::m_hIcon;
    using CMainDlg::m_homepageButton;
    using CMainDlg::m_items;
    using CMainDlg::m_job;
    using CMainDlg::m_jobRunning;
    using CMainDlg::m_joinButton;
    using CMainDlg::m_list;
    using CMainDlg::m_moveDownButton;
    using CMainDlg::m_moveUpButton;
    using CMainDlg::m_optionsButton;
    using CMainDlg::m_outputHeight;
    using CMainDlg::m_outputPath;
    using CMainDlg::m_outputWidth;
    using CMainDlg::m_previewButton;
    using CMainDlg::m_previewRunning;
    using CMainDlg::m_progress;
    using CMainDlg::m_progressTip;
    using CMainDlg::m_status;
    using CMainDlg::m_thumbnail;
    using CMainDlg::m_totalDuration;
    using CMainDlg::m_transitionButton;
    using CMainDlg::m_transitionFixedEffect;
    using CMainDlg::m_transitionMode;
    using CMainDlg::m_transitionSeconds;
    using CMainDlg::m_waveFormat;
};
