// The program's window as a process of its own, for tests that send it signals: the real
// application object, dialogs, seam and event loop, the files named on the command line added
// as Tessaro adds them, and Join pressed once they are in the list, as the user would.
#include "src/app/CAudioJoinApp.h"
#include "src/res/ResourceIds.h"

#include "platform/media/MediaLog.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/WindowMessages.h"

#include <QTimer>

namespace {

class JoinPressingApp : public CAudioJoinApp {
public:
    BOOL InitInstance() override
    {
        // Looks until the dropped files are listed, then presses Join once.
        auto* watch = new QTimer();
        QObject::connect(watch, &QTimer::timeout, [this, watch] {
            auto* list = m_pMainWnd ? dynamic_cast<CListCtrl*>(m_pMainWnd->GetDlgItem(IDC_ITEM_LIST)) : nullptr;
            if (list && list->GetItemCount() > 0) {
                watch->stop();
                watch->deleteLater();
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
    return AfxWinMain(argc, argv);
}
