// The Join button: it starts and stops a JoinJob, the timer shows its progress, the graph's
// events and stop signals end it. The job keeps every rule of the join; this file keeps the
// window's questions, texts, caption and timer.
#include "src/ui/main/CMainDlg.h"

#include "src/media/join/JoinJob.h"
#include "src/media/join/TimelineBuilder.h"
#include "src/res/ResourceIds.h"
#include "src/ui/main/GraphReferences.h"

#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <variant>
#include <vector>

namespace {

constexpr UINT kJoinTimerPeriodMs = 1000;

} // namespace

void CMainDlg::OnJoin()
{
    // While a job runs this is the Stop button, whatever became of the list meanwhile.
    if (m_jobRunning != 0) {
        m_job->Stop();
        ShowJobEnd();
        return;
    }
    if (m_items.Empty()) {
        AfxMessageBox("Please audio or video wma files into the list");
        return;
    }
    if (m_items.Count() > kMaxItems) {
        AfxMessageBox("The wma files are too many! Please delete some files in the list.");
        return;
    }
    if (m_previewRunning == 1) {
        AfxMessageBox("Please stop Preview first!");
        return;
    }
    JoinJob::Settings settings;
    std::vector<std::string> inputs;
    for (const MediaItem& item : m_items) {
        inputs.emplace_back(item.path);
        settings.sources.push_back({item.path, item.duration});
    }
    // Whatever the answer would be, a file the join cannot write is not asked about.
    auto checked = OutputPath::Check(m_outputPath, inputs);
    if (const std::string* refusal = std::get_if<std::string>(&checked)) {
        AfxMessageBox(refusal->c_str());
        return;
    }
    OutputPath& output = std::get<OutputPath>(checked);
    // Whatever is there is asked about, also a file this user cannot read.
    if (output.Exists()) {
        const std::string question = output.Text() + " exists. Do you want to replace it?";
        if (MessageBoxA(GetSafeHwnd(), question.c_str(), "Warning", MB_YESNO | MB_ICONWARNING) != IDYES) {
            return;
        }
    }
    settings.waveFormat = m_waveFormat;
    settings.outputWave = m_outputWave;
    settings.loudness.mode = m_evenLoudness ? LoudnessMode::Items : LoudnessMode::Off;
    settings.notifyWindow = GetSafeHwnd();
    settings.notifyMessage = WM_GRAPHNOTIFY;
    m_job = std::make_unique<JoinJob>(std::move(output), std::move(settings), m_jobMessages);
    if (!m_job->Start()) {
        ShowJobEnd();
        return;
    }
    // The current timeline is the join's while it runs (the preview has its own turn).
    g_timeline = m_job->Timeline();
    m_totalDuration = m_job->WorkTotal();
    m_jobRunning = 1;
    if (CWnd* button = GetDlgItem(IDC_JOIN)) {
        button->SetWindowTextA("Stop");
    }
    SetTimer(kJoinTimerId, kJoinTimerPeriodMs);
    ShowJoinProgress();
    for (const std::string& notice : m_job->Notices()) {
        AfxMessageBox(notice.c_str());
    }
}

HRESULT CMainDlg::BuildTimeline(REFERENCE_TIME itemLimit)
{
    std::vector<TimelineEntry> entries;
    entries.reserve(static_cast<std::size_t>(m_items.Count()));
    for (const MediaItem& item : m_items) {
        entries.push_back({item.path, std::min(item.duration, itemLimit)});
    }
    DialogMessageSink messages(*this);
    TimelineBuilder builder(messages);
    return builder.Build(entries, g_timeline, m_totalDuration);
}

void CMainDlg::OnTimer(UINT_PTR id)
{
    if (id == kJoinTimerId) {
        ++m_elapsedSeconds;
        const int seconds = m_elapsedSeconds;
        char text[64];
        std::snprintf(text, sizeof text, "Please wait... Used Time: %02d:%02d:%02d", seconds / 3600,
                      (seconds % 3600) / 60, seconds % 60);
        m_status.SetWindowTextA(text);
        UpdateJoinProgress();
    }
    CDialog::OnTimer(id);
}

LRESULT CMainDlg::OnGraphNotify(WPARAM, LPARAM)
{
    if (m_jobRunning != 0) {
        m_job->TakeEvents();
        if (!m_job->Running()) {
            ShowJobEnd();
        }
    }
    return 0;
}

LRESULT CMainDlg::OnStopSignal(WPARAM, LPARAM)
{
    if (m_jobRunning != 0) {
        m_job->StopIfSignalled();
        ShowJobEnd();
    }
    // A logout or a closed terminal ends the program once the join has stopped, even while a
    // box waits for a click that will not come.
    PostQuitMessage(0);
    OnClose();
    return 0;
}

void CMainDlg::ShowJobEnd()
{
    KillTimer(kJoinTimerId);
    HideJoinProgress();
    g_timeline.Reset();
    m_jobRunning = 0;
    m_elapsedSeconds = 0;
    if (CWnd* button = GetDlgItem(IDC_JOIN)) {
        button->SetWindowTextA("Join");
    }
    std::string status;
    switch (m_job->GetState()) {
    case JoinJob::State::Complete:
        status = "Done. Output File: " + m_job->OutputPath();
        break;
    case JoinJob::State::Stopped:
        status = "Stopped" + m_job->StoppedText();
        break;
    default:
        status = "Join failed; " + m_job->OutputText();
        break;
    }
    m_status.SetWindowTextA(status.c_str());
}
