/*
 * Backs the Output options tests. SetUp installs the dialog template once per process, points
 * XDG_CONFIG_HOME at a temporary folder and makes an application object when none exists, and
 * TearDown undoes both. Run hands a script to the seam and then runs the dialog modally. Stored
 * and SettingsWrites read back what OK wrote: Stored through RegOpenKeyExA and RegQueryValueExA
 * under the application's key, SettingsWrites from the fault-point count of RegSetValueExA.
 */
#include "tests/src/ui/options/OutputOptionsFixture.h"

#include "platform/system/Registry.h"
#include "platform/ui/ResourceCatalog.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr const DialogTemplate* kDialogs[] = {&kOutputOptionsTemplate};
constexpr ResourceTable kResources{kDialogs, {}, {}};

} // namespace

void OutputOptionsTest::SetUp()
{
    // A function-local static, so the catalog is installed by the first test only.
    static const bool installed = [] {
        ResourceCatalog::Install(kResources);
        return true;
    }();
    (void)installed;

    if (const char* previous = std::getenv("XDG_CONFIG_HOME")) {
        m_previousConfig = previous;
    }
    // The earlier value was kept above so that TearDown can restore it, or unset the variable when
    // there was none.
    setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    // Only when no application exists, so an existing one is left in place and the reset in
    // TearDown releases only the one made here.
    if (!AfxGetApp()) {
        m_application = std::make_unique<CWinApp>();
        m_application->SetRegistryKey("KORVANE");
    }
    // Fault counts start at zero, which SettingsWrites relies on.
    FaultPoints::Clear();
}

void OutputOptionsTest::TearDown()
{
    FaultPoints::Clear();
    m_application.reset();
    if (m_previousConfig) {
        setenv("XDG_CONFIG_HOME", m_previousConfig->c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

INT_PTR OutputOptionsTest::Run(COutputOptionsDlg& dialog, ScriptedUiSeam::DialogScript script)
{
    // The script is registered first because DoModal returns only after the dialog has ended.
    m_seam.OnModalDialog(IDD_OUTPUT_OPTIONS, std::move(script));
    return dialog.DoModal();
}

std::optional<std::string> OutputOptionsTest::Stored(const char* section, const char* entry)
{
    const CWinApp* application = AfxGetApp();
    std::string path = "Software\\";
    // An empty or absent registry key adds no level, giving Software\<app>\<section>.
    if (application->m_pszRegistryKey && *application->m_pszRegistryKey) {
        path += std::string(application->m_pszRegistryKey) + "\\";
    }
    path += std::string(application->m_pszAppName) + "\\" + section;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    DWORD type = REG_NONE;
    DWORD size = 0;
    std::optional<std::string> value;
    // The first call asks only for the size; the buffer gets one extra zero byte so that a string
    // stored without its terminator still ends.
    if (RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::vector<BYTE> data(size + 1, 0);
        if (RegQueryValueExA(key, entry, nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
            // Only 4-byte DWORDs and strings are read; any other type returns nothing even though
            // the value exists.
            if (type == REG_DWORD && size == 4) {
                std::int32_t number = 0;
                std::memcpy(&number, data.data(), sizeof number);
                value = std::to_string(number);
            } else if (type == REG_SZ) {
                value = std::string(reinterpret_cast<const char*>(data.data()));
            }
        }
    }
    RegCloseKey(key);
    return value;
}

int OutputOptionsTest::SettingsWrites()
{
    return FaultPoints::Calls("RegSetValueExA");
}

std::string OutputOptionsTest::TextOf(CDialog& dialog, int id)
{
    std::string text;
    dialog.GetDlgItem(id)->GetWindowText(text);
    return text;
}

CComboBox& OutputOptionsTest::ListOf(CDialog& dialog, int id)
{
    // Assumes the control is a combo box; the cast is not checked.
    return static_cast<CComboBox&>(*dialog.GetDlgItem(id));
}
