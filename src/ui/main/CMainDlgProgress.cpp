// The join's progress bar: at the right end of the status row, beside the status text, shown
// only while a job runs. The job's timer moves it from the position the graph reports against
// the timeline's length; the streaming threads never touch it.
#include "src/ui/main/CMainDlg.h"

#include "src/media/join/JoinJob.h"
#include "src/media/join/JoinProgress.h"
#include "src/res/ResourceIds.h"

namespace {

// Tenths of a percent, so a long join's bar visibly moves between two timer ticks.
constexpr int kProgressSteps = 1000;
// Right of the running status text, in the status row (dialog units).
constexpr RECT kProgressArea{190, 169, 280, 179};

} // namespace

void CMainDlg::CreateJoinProgress()
{
    RECT area = kProgressArea;
    MapDialogRect(&area);
    if (!m_progress.Create(WS_CHILD, area, this, IDC_JOIN_PROGRESS)) {
        return;
    }
    m_progress.SetRange32(0, kProgressSteps);
    if (m_progressTip.Create(this)) {
        m_progressTip.AddTool(&m_progress, JoinProgress(0, 1, 0.0).TipText().c_str());
    }
}

void CMainDlg::ShowJoinProgress()
{
    m_progress.SetPos(0);
    m_progressTip.UpdateTipText(JoinProgress(0, 1, 0.0).TipText().c_str(), &m_progress);
    m_progress.ShowWindow(SW_SHOW);
}

void CMainDlg::UpdateJoinProgress()
{
    if (m_jobRunning == 0) {
        return;
    }
    if (const auto position = m_job->WorkDone()) {
        ShowJoinProgressAt(*position);
    }
}

void CMainDlg::ShowJoinProgressAt(REFERENCE_TIME position)
{
    const JoinProgress progress(position, m_totalDuration, m_elapsedSeconds);
    m_progress.SetPos(static_cast<int>(progress.Fraction() * kProgressSteps));
    m_progressTip.UpdateTipText(progress.TipText().c_str(), &m_progress);
}

void CMainDlg::HideJoinProgress()
{
    m_progress.ShowWindow(SW_HIDE);
    m_progress.SetPos(0);
}
