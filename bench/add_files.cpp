// Adds files to the main window exactly as a drop on it adds them (probes, messages, list
// rebuild) and prints, for each run, the wall time until the list is ready and the longest
// time the window went without painting while a timer asked it to repaint every 10 ms.
// Settings go to a fresh temporary folder; message boxes are answered and counted.
//   add_files RUNS FILE...
#include "src/app/CAudioJoinApp.h"
#include "src/ui/main/CMainDlg.h"

#include "platform/ui/DropFiles.h"
#include "platform/ui/UiSeam.h"
#include "platform/ui/WindowMessages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class CountedDialog final : public CMainDlg {
public:
    int ItemCount() const { return m_items.Count(); }
};

// Message boxes are counted and answered; nothing else is expected during an add.
class AnsweringSeam final : public UiSeam {
public:
    int ShowMessageBox(const MessageBoxRequest&) override
    {
        ++m_boxes;
        return IDOK;
    }
    FileDialogResult ShowFileDialog(const FileDialogRequest&) override { return {}; }
    UINT ShowPopupMenu(const PopupMenuRequest&) override { return 0; }
    INT_PTR RunModal(CDialog&) override { return IDCANCEL; }
    bool OpenDocument(const std::string&) override { return false; }
    bool StartProgram(const std::string&, const std::vector<std::string>&) override { return false; }

    int Boxes() const { return m_boxes; }

private:
    int m_boxes = 0;
};

// The time between paints of one widget, from when it starts watching.
class PaintGaps final : public QObject {
public:
    explicit PaintGaps(QWidget* widget) : m_widget(widget)
    {
        widget->installEventFilter(this);
        m_clock.start();
    }
    qint64 LongestGapUntilNow()
    {
        Note();
        return m_longest;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint) {
            Note();
        }
        return false;
    }

private:
    void Note()
    {
        const qint64 now = m_clock.elapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QWidget* m_widget;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

struct Run {
    double seconds = 0;
    qint64 longestGapMs = 0;
    int added = 0;
};

Run AddOnce(const std::vector<std::string>& files)
{
    // Two lists of full-length paths: too big for the stack.
    auto owned = std::make_unique<CountedDialog>();
    CountedDialog& dialog = *owned;
    dialog.Create();
    QWidget* widget = dialog.Widget();
    widget->show();
    QApplication::processEvents();

    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, widget, [widget] { widget->update(); });
    repaint.start(10);
    PaintGaps gaps(widget);
    QElapsedTimer clock;
    clock.start();
    HDROP__ drop{files, false};
    dialog.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(&drop), 0);
    Run run;
    run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    run.longestGapMs = gaps.LongestGapUntilNow();
    run.added = dialog.ItemCount();
    repaint.stop();
    widget->removeEventFilter(&gaps);
    dialog.DestroyWindow();
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: add_files RUNS FILE...\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const std::vector<std::string> files(argv + 2, argv + argc);

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string base = (std::filesystem::temp_directory_path() / "tessaro-add-bench-XXXXXX").string();
    if (!mkdtemp(base.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("XDG_CONFIG_HOME", base.c_str(), 1);

    QApplication application(argc, argv);
    CAudioJoinApp app;
    app.SetRegistryKey(kRegistryKeyName);
    AnsweringSeam seam;
    UiSeam::Install(&seam);

    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        const Run run = AddOnce(files);
        seconds.push_back(run.seconds);
        std::printf("run %d: %d of %zu files added in %.3f s, longest time without a paint %lld ms\n", i + 1, run.added,
                    files.size(), run.seconds, static_cast<long long>(run.longestGapMs));
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("median of %d runs: %.3f s; message boxes: %d\n", runs, seconds[seconds.size() / 2], seam.Boxes());
    UiSeam::Install(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return 0;
}
