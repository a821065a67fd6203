// CPreviewPlayer: plays the preview graph. It takes the graph's control, event and seeking
// interfaces, owns a plain top-level window of class "PreviewWindow" that receives the
// graph's event messages, starts playback, rewinds to the start and waits when the clip ends,
// and stops and lets go of everything on Close. For an audio-only graph (every preview the
// program makes) the window stays hidden. When the window is asked to close, it posts the
// Preview command (1019) to the owner instead, so the owner ends the preview.
// The graph itself stays the caller's. One player for each preview start, not reused after
// Close. User-interface thread only; the graph's threads reach it only through the window's
// WM_GRAPHNOTIFY messages.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/GraphInterfaces.h"
#include "platform/ui/UiTypes.h"

class CPreviewPlayer {
public:
    enum PlayState { Stopped = 0, Paused = 1, Running = 2, Init = 3 };

    static constexpr const char* kWindowClassName = "PreviewWindow";

    CPreviewPlayer(HINSTANCE instance, HWND owner);
    virtual ~CPreviewPlayer();
    CPreviewPlayer(const CPreviewPlayer&) = delete;
    CPreviewPlayer& operator=(const CPreviewPlayer&) = delete;

    // Takes the graph's interfaces, routes its events to the player window and runs it.
    // A failure has been shown in a box and the player closed again; the code is returned.
    HRESULT Open(IGraphBuilder* graph);
    // Stops playback, destroys the window, releases the interfaces and repaints the owner.
    void Close();
    // From Paused or Running: stops, seeks to the start and pauses there.
    void Stop();
    // Takes every waiting graph event; the end of the clip rewinds and pauses.
    void HandleGraphEvents();

    // The hidden window's place: the strip of the work area above the owner, or a small
    // rectangle at the work area's top left when that strip has no room.
    static RECT InitialWindowRect(const RECT& workArea, const RECT& ownerWindow);

    PlayState State() const { return m_playState; }
    BOOL IsAudioOnly() const { return m_audioOnly; }
    HWND Window() const { return m_hWnd; }

private:
    static LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreatePlayerWindow();
    void DestroyPlayerWindow();
    void DetectAudioOnly();
    void ReleaseInterfaces();
    // The failure box: no owner, caption "Tessaro", `format` filled with `hr`.
    static void ReportFailure(const char* format, HRESULT hr);
    // Shows the failure of a step of Open, closes the player and returns `hr`.
    HRESULT FailOpen(const char* format, HRESULT hr);

    HWND m_owner;
    HINSTANCE m_instance;
    BOOL m_audioOnly = FALSE;
    PlayState m_playState = Init;
    IGraphBuilder* m_pGB = nullptr; // the caller's; never released here
    ComPtr<IMediaControl> m_pMC;
    ComPtr<IMediaEventEx> m_pME;
    ComPtr<IMediaSeeking> m_pMS;
    ComPtr<IVideoWindow> m_pVW;
    ComPtr<IBasicVideo> m_pBV;
    ComPtr<IBasicAudio> m_pBA;
    HWND m_hWnd = nullptr;
    bool m_windowCreated = false;
};
