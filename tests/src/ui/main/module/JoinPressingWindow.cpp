// The program's window as a process of its own, for tests that send it signals: the real
// application object, dialogs, seam and event loop, the files named on the command line added
// as Tessaro adds them, and Join pressed once they are in the list, as the user would. With
// --remove-inputs-before-join first, the files are removed once listed, so the join's start
// shows a box; "modal box open" on stdout says when a message box is up.
#include "src/app/CAudioJoinApp.h"
#include "src/res/ResourceIds.h"

#include "platform/media/MediaLog.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/WindowMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_removedBeforeJoin;

class JoinPressingApp : public CAudioJoinApp {
public:
    BOOL InitInstance() override
    {
        // The timers go with the application, whenever the program ends.
        auto* boxWatch = new QTimer(QCoreApplication::instance());
        QObject::connect(boxWatch, &QTimer::timeout, [boxWatch] {
            // The main dialog is modal itself; a box is the modal window above it.
            if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxWatch->stop();
                std::printf("modal box open\n");
                std::fflush(stdout);
            }
        });
        boxWatch->start(50);
        // Looks until the dropped files are listed, then presses Join once.
        auto* watch = new QTimer(QCoreApplication::instance());
        QObject::connect(watch, &QTimer::timeout, [this, watch] {
            auto* list = m_pMainWnd ? dynamic_cast<CListCtrl*>(m_pMainWnd->GetDlgItem(IDC_ITEM_LIST)) : nullptr;
            if (list && list->GetItemCount() > 0) {
                watch->stop();
                watch->deleteLater();
                for (const std::string& path : g_removedBeforeJoin) {
                    std::filesystem::remove(path);
                }
                PostMessageA(m_pMainWnd->GetSafeHwnd(), WM_COMMAND, IDC_JOIN, 0);
            }
        });
        watch->start(50);
        return CAudioJoinApp::InitInstance();
    }
};

JoinPressingApp theApp;

} // namespace

int main(int argc, char** argv)
{
    SetMediaLogOutput(MediaLogOutput::Quiet);
    if (argc > 1 && std::strcmp(argv[1], "--remove-inputs-before-join") == 0) {
        argv[1] = argv[0];
        ++argv;
        --argc;
        g_removedBeforeJoin.assign(argv + 1, argv + argc);
    }
    return AfxWinMain(argc, argv);
}
