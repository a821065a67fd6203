// CMainDlg: the program's only top-level window, the modal dialog of resource 102. It owns the
// item list (the one the join and the preview read), the output settings, the busy flags of the join
// and the preview, and the list view that shows the items.
// Each command's handler lives in its own CMainDlg*.cpp file; the state they share is
// protected, not public: the rest of the program reaches the dialog only through messages.
// Created and run by the application object; every member runs on the user-interface thread.
#pragma once

#include "platform/system/SystemInfo.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CProgressCtrl.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/CToolTipCtrl.h"
#include "src/media/join/WaveFormatChoice.h"
#include "src/media/list/MediaItemList.h"
#include "src/ui/controls/CIconButton.h"
#include "src/ui/dialogs/DialogMessageSink.h"
#include "src/ui/main/ThumbnailView.h"

#include <memory>
#include <string>

struct IAMTimeline;
class AddBatch;
class JoinJob;
class StopSignalNotifier;

class CMainDlg : public CDialog {
public:
    explicit CMainDlg(CWnd* parent = nullptr);
    ~CMainDlg() override;

    const MessageMap* GetMessageMap() const override;

protected:
    // List operations shared by the list commands. The caller has changed m_items already.
    void RefreshItemList();
    void UpdateItemRow(int row);
    // Row updates after items row - 1 and row were exchanged (the item at row moved up).
    void ShowRowsAfterMoveUp(int row);
    // Row updates after items row and row + 1 were exchanged (the item at row moved down).
    void ShowRowsAfterMoveDown(int row);
    void KeepMovedRowInView(int row);

    // The stored output path, or a default made from the folder `folder` (the music folder)
    // and the name of `fallback`, or `fallback` itself when the folder cannot be found.
    // Never longer than the path limit: a longer stored path is refused with a message.
    std::string DefaultOutputPath(LPCSTR section, LPCSTR entry, const std::string& fallback, int folder);
    // Shows "Output File: <m_outputPath>" in the status line.
    void ShowOutputFileStatus();

    MediaItemList m_items;
    REFERENCE_TIME m_totalDuration = 0;
    int m_transitionSeconds = 1;
    int m_transitionMode = 0;
    int m_transitionFixedEffect = 0;
    int m_jobRunning = 0;
    int m_elapsedSeconds = 0;
    char m_outputPath[MAX_PATH] = {};
    int m_outputWidth = 352;
    int m_outputHeight = 240;
    HICON m_hIcon = nullptr;
    int m_previewRunning = 0;
    double m_frameRate = 23.976;
    int m_frameRateIndex = 0;
    WaveFormatChoice m_waveFormat;
    OSVERSIONINFOA m_osVersion{};
    int m_outputWave = 0;
    // The Output options' "Even out loudness" (settings::kEvenLoudness).
    bool m_evenLoudness = false;
    // The running (or last) join; it knows its own output, which Options may change meanwhile.
    std::unique_ptr<JoinJob> m_job;
    // Where the job's failures are shown.
    DialogMessageSink m_jobMessages{*this};
    // Brings SIGTERM, SIGINT and SIGHUP to this window while a join runs (CMainDlgJoin.cpp).
    std::unique_ptr<StopSignalNotifier> m_stopSignals;
    CStatic m_status;
    // Beside the status text while a join runs, hidden otherwise (CMainDlgProgress.cpp).
    CProgressCtrl m_progress;
    CToolTipCtrl m_progressTip;
    CListCtrl m_list;
    // Below the list: how many items it holds and their total length (CMainDlgList.cpp).
    CStatic m_listSummary;
    void CreateListSummary();
    void ShowListSummary();
    std::unique_ptr<ThumbnailView> m_thumbnail;
    // Every push button is an icon button (CMainDlgExtras.cpp binds and sets them up).
    CIconButton m_addButton;
    CIconButton m_optionsButton;
    CIconButton m_joinButton;
    CIconButton m_helpButton;
    CIconButton m_moveUpButton;
    CIconButton m_moveDownButton;
    CIconButton m_deleteSelectedButton;
    CIconButton m_deleteAllButton;
    CIconButton m_homepageButton;
    CIconButton m_aboutButton;
    CIconButton m_exitButton;
    CIconButton m_transitionButton;
    CIconButton m_previewButton;
    CIconButton m_changeItemButton;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    // Escape goes through the same checks as closing the window.
    void OnCancel() override;

    // This dialog's own handlers (CMainDlg.cpp).
    void OnExit();
    void OnClose();
    void OnDestroy();
    void OnPaint();
    HICON OnQueryDragIcon();
    void OnSysCommand(UINT command, LPARAM position);

    // Adding items (CMainDlgAdd.cpp).
    void OnAdd();
    void OnDropFiles(HDROP drop);
    enum class AcceptResult { Added, NotMeasured, PathTooLong, ListFull };
    // Appends `path` with its duration, taken from `batch` (which measured it ahead), and the
    // default transition values; shows nothing itself except the probe's own message.
    AcceptResult AcceptFile(const char* path, AddBatch& batch);
    // The message for a file of several (chosen or dropped) that was not added; a full list is
    // only counted in `notAddedForSpace`, to be told once.
    void ReportFileNotAdded(const char* path, AcceptResult result, int& notAddedForSpace);
    void ReportListFull(int notAdded);
    // Reordering and deleting (CMainDlgEdit.cpp).
    void OnMoveUp();
    void OnMoveDown();
    void OnDeleteSelected();
    void OnSelectAll();
    void OnDeleteKey();
    // Delete, Ctrl+Up/Down, Ctrl+A, Insert, Ctrl+O and F1 as the buttons' commands.
    void InstallKeyCommands();
    void OnDeleteAll();
    // Item commands and the thumbnail (CMainDlgItemCommands.cpp).
    void OnItemClick(NMHDR* header, LRESULT* result);
    void OnItemDoubleClick(NMHDR* header, LRESULT* result);
    void OnItemReturn(NMHDR* header, LRESULT* result);
    void OnPlayItems();
    void OnChangeItem();
    void CreateThumbnail();
    void PaintThumbnail();
    void ReleaseThumbnail();
    // The join job (CMainDlgJoin.cpp): JoinJob keeps every rule of it; these show it.
    void OnJoin();
    void OnTimer(UINT_PTR id);
    LRESULT OnGraphNotify(WPARAM wParam, LPARAM lParam);
    // A stop signal (wParam): a running join stops as with Stop, then the program ends.
    LRESULT OnStopSignal(WPARAM wParam, LPARAM lParam);
    // Builds g_timeline from the item list, each item cut to at most `itemLimit`, for the preview.
    HRESULT BuildTimeline(REFERENCE_TIME itemLimit);
    // The job's end: the timer, the button and the status line say how it ended.
    void ShowJobEnd();
    // The join's progress bar and its tip (CMainDlgProgress.cpp), driven by the job's timer
    // from the position the graph reports.
    void CreateJoinProgress();
    void ShowJoinProgress();
    void UpdateJoinProgress();
    // The bar and tip for `position` of m_totalDuration after m_elapsedSeconds.
    void ShowJoinProgressAt(REFERENCE_TIME position);
    void HideJoinProgress();
    // Output options (CMainDlgOptions.cpp).
    void OnOptions();
    // Preview (CMainDlgPreview.cpp).
    void OnPreview();
    void StartPreview();
    void StopPreview();
    HRESULT RenderPreview(IAMTimeline* timeline);
    // What a failed start made is let go at once, so it holds no files until the next try.
    void ReleasePreviewObjects();
    // Buttons, About, help, home page and transition defaults (CMainDlgExtras.cpp).
    friend struct CMainDlgButtonTable;
    void BindButtons(CDataExchange* exchange);
    void SetUpButtons();
    void ShowAboutBox();
    void OnAbout();
    void OnHelp();
    void OnHomepage();
    void OnTransition();
    // The list's row menu (CMainDlgRowMenu.cpp): the item commands for the selected rows.
    LRESULT OnContextMenu(WPARAM window, LPARAM position);

    static const MessageMapEntry kMessageEntries[];
    static const MessageMap kMessageMap;

private:
    bool m_comInitialized = false;
};
