// The join job: the Join button starts and stops it, the timer shows its progress, the graph's
// events end it.
#include "src/ui/main/CMainDlg.h"

#include "src/ui/main/GraphReferences.h"
#include "src/res/ResourceIds.h"
#include "src/media/join/JoinGraphBuilder.h"
#include "src/media/join/JoinHandOff.h"
#include "src/media/join/KeptSound.h"
#include "src/media/join/OutputPathGuard.h"
#include "src/media/join/TimelineBuilder.h"
#include "src/media/list/ReadableFile.h"
#include "src/ui/dialogs/DialogMessageSink.h"

#include "platform/media/MediaErrors.h"
#include "platform/system/FileApi.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowMessages.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr UINT kJoinTimerPeriodMs = 1000;
std::string WithOutputPath(const char* format, const char* path)
{
    std::vector<char> text(std::snprintf(nullptr, 0, format, path) + 1);
    std::snprintf(text.data(), text.size(), format, path);
    return text.data();
}

} // namespace

void CMainDlg::OnJoin()
{
    // While a job runs this is the Stop button, whatever became of the list meanwhile.
    if (m_jobRunning != 0) {
        EndJob();
        return;
    }
    if (m_items.count == 0) {
        AfxMessageBox("Please audio or video wma files into the list");
        return;
    }
    if (m_items.count > kMaxItems || m_audioTrack.count > kMaxItems) {
        AfxMessageBox("The wma files are too many! Please delete some files in the list.");
        return;
    }
    if (m_previewRunning == 1) {
        AfxMessageBox("Please stop Preview first!");
        return;
    }
    // Replacing the output would destroy one of the files the join is about to read.
    std::vector<std::string> inputs;
    for (int i = 0; i < m_items.count; ++i) {
        inputs.emplace_back(m_items.items[i].path);
    }
    if (OutputPathGuard::IsOneOf(m_outputPath, inputs)) {
        AfxMessageBox(OutputPathGuard::kRefusal);
        return;
    }
    // Checked before anything opens the path: a FIFO would block, a device would be unlinked.
    if (const std::string refusal = OutputPathGuard::RefusalOfExisting(m_outputPath); !refusal.empty()) {
        AfxMessageBox(refusal.c_str());
        return;
    }
    const bool replacing = OutputFileExists();
    if (replacing) {
        const std::string question = WithOutputPath("%s exists. Do you want to replace it?", m_outputPath);
        if (MessageBoxA(GetSafeHwnd(), question.c_str(), "Warning", MB_YESNO | MB_ICONWARNING) != IDYES) {
            return;
        }
    }
    // A mux reading a stale hand-off would write the previous job's file.
    if (const std::string failure = JoinHandOff::Write(m_outputPath, m_outputWave); !failure.empty()) {
        AfxMessageBox(failure.c_str());
        return;
    }
    if (replacing) {
        DeleteFileA(m_outputPath);
    }
    JoinHandOff::DisableDivXFeedback();
    if (FAILED(BuildTimeline())) {
        return;
    }
    RenderJoin(g_timeline.Get());
}

bool CMainDlg::OutputFileExists() const
{
    return CanOpenForReading(m_outputPath);
}

HRESULT CMainDlg::BuildTimeline()
{
    std::vector<REFERENCE_TIME> durations;
    for (int i = 0; i < m_items.count; ++i) {
        durations.push_back(m_items.items[i].duration);
    }
    std::vector<TimelineEntry> entries;
    for (int i = 0; i < m_audioTrack.count; ++i) {
        entries.push_back({m_audioTrack.items[i].path, m_audioTrack.items[i].duration});
    }
    DialogMessageSink messages(*this);
    TimelineBuilder builder(messages);
    return builder.Build(durations, entries, g_timeline, m_totalDuration);
}

HRESULT CMainDlg::RenderJoin(IAMTimeline* timeline)
{
    if (!timeline) {
        return E_POINTER;
    }
    DialogMessageSink messages(*this);
    JoinGraphBuilder builder(messages);
    JoinGraph job;
    std::vector<TimelineEntry> entries;
    for (int i = 0; i < m_audioTrack.count; ++i) {
        entries.push_back({m_audioTrack.items[i].path, m_audioTrack.items[i].duration});
    }
    WAVEFORMATEX output{};
    ApplyWaveFormatChoice(m_waveFormat, output);
    // The window always marks chapters and takes the tags from the items.
    const JoinMetadata metadata =
        JoinMetadata::Describe(entries, m_outputPath, static_cast<int>(output.nSamplesPerSec), OutputDescription{});
    const HRESULT hr = builder.Build(*timeline, m_outputPath, m_tempWavePath, m_waveFormat, GetSafeHwnd(),
                                     WM_GRAPHNOTIFY, job, metadata);
    if (FAILED(hr)) {
        // A failed build keeps nothing: the next Join starts from the beginning.
        g_timeline.Reset();
        return hr;
    }
    g_job = std::move(job);
    m_jobRunning = 1;
    m_jobOutputPath = m_outputPath;
    if (CWnd* button = GetDlgItem(IDC_JOIN)) {
        button->SetWindowTextA("Stop");
    }
    SetTimer(kJoinTimerId, kJoinTimerPeriodMs);
    ShowJoinProgress();
    return S_OK;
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
    while (g_job.events) {
        long code = 0;
        LONG_PTR first = 0;
        LONG_PTR second = 0;
        if (FAILED(g_job.events->GetEvent(&code, &first, &second, 0))) {
            break;
        }
        g_job.events->FreeEventParams(code, first, second);
        if (code == EC_COMPLETE) {
            EndJob();
        } else if (code == EC_ERRORABORT) {
            FailJob(static_cast<HRESULT>(first));
        }
    }
    return 0;
}

void CMainDlg::StopJob()
{
    KillTimer(kJoinTimerId);
    HideJoinProgress();
    g_job.Release();
    g_timeline.Reset();
    m_jobRunning = 0;
    if (CWnd* button = GetDlgItem(IDC_JOIN)) {
        button->SetWindowTextA("Join");
    }
    m_elapsedSeconds = 0;
}

void CMainDlg::EndJob()
{
    StopJob();
    m_status.SetWindowTextA(WithOutputPath("Done. Output File: %s", m_jobOutputPath.c_str()).c_str());
}

void CMainDlg::FailJob(HRESULT code)
{
    const std::string failedInput = g_job.FailedSource();
    // A failed stream must not keep counting and then claim success.
    StopJob();
    m_status.SetWindowTextA(WithOutputPath("Join failed. Output File: %s", m_jobOutputPath.c_str()).c_str());
    char errorText[160] = {};
    AMGetErrorTextA(code, errorText, sizeof errorText);
    const std::string cause = failedInput.empty() ? "Join failed: " + std::string(errorText)
                                                  : "Join failed reading " + failedInput + ": " + std::string(errorText);
    MessageBoxA(GetSafeHwnd(), (cause + "\n" + KeepOrRemoveFailedOutput()).c_str(),
                "Error", MB_OK);
}

std::string CMainDlg::KeepOrRemoveFailedOutput()
{
    // The user agreed to lose the old file, so what the stopped mux finalized may stay, but
    // only when it reads back as sound.
    if (const auto kept = KeptSound(m_jobOutputPath)) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(*kept) / kUnitsPerSecond);
        return m_jobOutputPath + " holds the first " + seconds + " seconds of the join.";
    }
    DeleteFileA(m_jobOutputPath.c_str());
    return "No output file was kept.";
}
