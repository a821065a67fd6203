// The hidden Preview command: plays the joined list with every item cut to ten seconds. The
// preview window posts the same command when it is asked to close.
#include "src/ui/main/CMainDlg.h"

#include "src/res/ResourceIds.h"
#include "src/ui/main/GraphReferences.h"
#include "src/ui/preview/PreviewLimit.h"
#include "src/ui/preview/PreviewReferences.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceCatalog.h"

void CMainDlg::OnPreview()
{
    // A running preview always stops, whatever became of the list meanwhile: an emptied list
    // must not trap it.
    if (m_previewRunning != 0) {
        StopPreview();
        return;
    }
    if (m_items.Empty()) {
        AfxMessageBox("Please add audio or video files into the list");
        return;
    }
    if (m_items.Count() > kMaxItems) {
        AfxMessageBox("The video files are too many! Please delete some files in the list.");
        return;
    }
    if (m_jobRunning != 0) {
        AfxMessageBox("Please stop Convert first!");
        return;
    }
    StartPreview();
}

void CMainDlg::StartPreview()
{
    // Failures inside the build after the timeline exists have been reported; the preview
    // plays what was placed.
    const HRESULT built = BuildTimeline(kPreviewLimit);
    if (SUCCEEDED(built) && g_timeline && SUCCEEDED(RenderPreview(g_timeline.Get()))) {
        m_previewRunning = 1;
        if (CWnd* button = GetDlgItem(IDC_PREVIEW)) {
            button->SetWindowTextA("Stop");
        }
    } else {
        ReleasePreviewObjects();
    }
}

void CMainDlg::StopPreview()
{
    ReleasePreviewObjects();
    m_previewRunning = 0;
    if (CWnd* button = GetDlgItem(IDC_PREVIEW)) {
        button->SetWindowTextA("Preview");
    }
}

void CMainDlg::ReleasePreviewObjects()
{
    if (g_player) {
        g_player->Close();
        g_player.reset();
    }
    g_previewGraph.Reset();
    if (g_previewEngine) {
        g_previewEngine->ScrapIt();
    }
    g_previewEngine.Reset();
    g_timeline.Reset();
}

HRESULT CMainDlg::RenderPreview(IAMTimeline* timeline)
{
    HRESULT hr = CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&g_previewEngine));
    if (FAILED(hr)) {
        MessageBoxA(GetSafeHwnd(), "Could not create pRenderEngine", "Error", MB_OK);
        return hr;
    }
    hr = g_previewEngine->SetTimelineObject(timeline);
    if (FAILED(hr)) {
        AfxMessageBox("Could not SetTimelineObject");
        return hr;
    }
    g_previewEngine->SetDynamicReconnectLevel(CONNECTF_DYNAMIC_SOURCES);
    hr = g_previewEngine->ConnectFrontEnd();
    if (FAILED(hr)) {
        AfxMessageBox("Could not ConnectFrontEnd");
        return hr;
    }
    hr = g_previewEngine->RenderOutputPins();
    if (FAILED(hr)) {
        AfxMessageBox("Could not RenderOutputPins");
        return hr;
    }
    hr = g_previewEngine->GetFilterGraph(&g_previewGraph);
    if (FAILED(hr)) {
        AfxMessageBox("Could not GetFilterGraph");
        return hr;
    }
    g_player = std::make_unique<CPreviewPlayer>(AfxGetInstanceHandle(), GetSafeHwnd());
    hr = g_player->Open(g_previewGraph.Get());
    if (FAILED(hr)) {
        AfxMessageBox("Could run graph");
        return hr;
    }
    return S_OK;
}
