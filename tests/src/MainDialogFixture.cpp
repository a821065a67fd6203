/*
 * Gives every main dialog test the same start: no armed fault, no settings file, and the
 * application's registry key set, so the dialog reads only defaults unless a test writes values
 * first. Start creates a dialog and runs its start-up; the other helpers look up keys and values
 * under the current user and read the status control's text.
 */
#include "tests/src/MainDialogFixture.h"

#include "platform/system/FaultPoints.h"
#include "platform/system/Registry.h"
#include "src/res/ResourceIds.h"

#include <filesystem>

void MainDialogFixture::SetUp()
{
    FaultPoints::Clear();
    // The error_code overload keeps a missing file from throwing.
    std::error_code ignored;
    std::filesystem::remove(RegistryFilePath(), ignored);
    m_application.SetRegistryKey(kRegistryKeyName);
}

void MainDialogFixture::TearDown()
{
    FaultPoints::Clear();
}

std::unique_ptr<InspectableMainDlg> MainDialogFixture::Start()
{
    auto dialog = std::make_unique<InspectableMainDlg>();
    // EXPECT rather than ASSERT, so the dialog is returned even when creation reports failure and
    // the caller can still inspect it.
    EXPECT_TRUE(dialog->Create());
    return dialog;
}

std::string MainDialogFixture::SectionPath(const char* section) const
{
    return std::string("Software\\KORVANE\\") + m_application.m_pszAppName + "\\" + section;
}

bool MainDialogFixture::KeyExists(const std::string& path) const
{
    HKEY key = nullptr;
    // A key that is absent or cannot be opened counts as missing.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

bool MainDialogFixture::ValueExists(const std::string& path, const char* name) const
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    DWORD size = 0;
    // With no data buffer the query only asks for the size; success alone shows that the value
    // exists.
    const bool found = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}

std::string MainDialogFixture::StatusText(CDialog& dialog) const
{
    std::string text;
    dialog.GetDlgItem(IDC_STATUS)->GetWindowText(text);
    return text;
}
