// Times what one click on an item costs the user-interface thread: the main dialog loads the
// first frame of the clicked file onto its thumbnail surface. Run it with the files to click:
//   QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=<scratch> build/bin/thumbnail_click FILE... [-n ROUNDS]
// Prints one line a file: the fastest and the median click in milliseconds, and whether a
// picture was made.
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/ui/CWinApp.h"
#include "src/res/ResourceIds.h"
#include "src/ui/main/CMainDlg.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The main dialog with what the bench fills and reads opened to it.
class BenchMainDlg final : public CMainDlg {
public:
    using CMainDlg::m_items;
    using CMainDlg::m_list;
    using CMainDlg::m_thumbnail;
    using CMainDlg::RefreshItemList;
};

std::vector<std::string> g_files;
int g_rounds = 5;

class ClickBench : public CWinApp {
public:
    BOOL InitInstance() override
    {
        SetRegistryKey("KORVANE");
        BenchMainDlg dialog;
        if (!dialog.Create()) {
            std::fprintf(stderr, "the main dialog could not be made\n");
            return FALSE;
        }
        for (const std::string& file : g_files) {
            dialog.m_items.Clear();
            if (!dialog.m_items.Append({})->SetPath(file.c_str())) {
                std::fprintf(stderr, "path too long: %s\n", file.c_str());
                continue;
            }
            dialog.RefreshItemList();
            dialog.m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
            std::vector<double> milliseconds;
            for (int round = 0; round < g_rounds; ++round) {
                NMITEMACTIVATE notice{};
                notice.hdr = {dialog.m_list.GetSafeHwnd(), static_cast<UINT_PTR>(IDC_ITEM_LIST), NM_CLICK};
                const auto start = std::chrono::steady_clock::now();
                dialog.SendMessage(WM_NOTIFY, IDC_ITEM_LIST, reinterpret_cast<LPARAM>(&notice));
                milliseconds.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
            std::sort(milliseconds.begin(), milliseconds.end());
            // Where a click's time goes: naming the file (its streams) and taking the picture.
            ComPtr<IMediaDet> detector;
            CoCreateInstance(CLSID_MediaDet, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&detector));
            std::wstring wide(file.begin(), file.end());
            const auto named = std::chrono::steady_clock::now();
            detector->put_Filename(wide.data());
            const auto pictured = std::chrono::steady_clock::now();
            long size = 0;
            detector->GetBitmapBits(0.0, &size, nullptr, 20, 12);
            std::vector<char> bits(static_cast<std::size_t>(size));
            detector->GetBitmapBits(0.0, &size, bits.data(), 20, 12);
            const auto done = std::chrono::steady_clock::now();
            std::printf("  file %.1f ms, picture %.1f ms\n",
                        std::chrono::duration<double, std::milli>(pictured - named).count(),
                        std::chrono::duration<double, std::milli>(done - pictured).count());
            std::printf("%8.1f ms fastest %8.1f ms median  picture %s  %s\n", milliseconds.front(),
                        milliseconds[milliseconds.size() / 2], dialog.m_thumbnail->HasBitmap() ? "yes" : "no",
                        file.c_str());
        }
        dialog.DestroyWindow();
        return FALSE;
    }
};

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc) {
            g_rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            g_files.emplace_back(argv[i]);
        }
    }
    ClickBench bench;
    char* qtArguments[] = {argv[0], nullptr};
    return AfxWinMain(1, qtArguments);
}
