// The join job: the Join button starts and stops it, the timer shows its progress, the graph's
// events end it.
#include "ui/main/CMainDlg.h"

// Not built yet: the checks, the hand-off, the timeline and the render graph.
void CMainDlg::OnJoin() {}

// Not built yet: the progress text of timer 1112.
void CMainDlg::OnTimer(UINT_PTR id)
{
    CDialog::OnTimer(id);
}

// Not built yet: the graph's events are drained here and EC_COMPLETE ends the job.
LRESULT CMainDlg::OnGraphNotify(WPARAM, LPARAM)
{
    return 0;
}
