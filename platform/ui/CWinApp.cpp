#include "platform/ui/CWinApp.h"

#include "platform/system/Registry.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CommandLineDrop.h"
#include "platform/ui/ResourceCatalog.h"

#include <QApplication>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

CWinApp* g_application = nullptr;

// The running program file's path, empty when it cannot be read.
std::string ProgramPath()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return {};
    }
    path[length] = '\0';
    return path;
}

// The running program file's base name without its extension.
std::string ProgramBaseName()
{
    std::string name = ProgramPath();
    if (name.empty()) {
        return "Tessaro";
    }
    if (const auto slash = name.rfind('/'); slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

// The section's key, created when missing (also by a read), or null.
HKEY OpenSection(const std::string& path)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return nullptr;
    }
    return key;
}

} // namespace

CWinApp::CWinApp() : m_appName(ProgramBaseName())
{
    m_pszAppName = m_appName.c_str();
    m_helpFilePath = ProgramPath();
    if (const auto dot = m_helpFilePath.rfind('.'); dot != std::string::npos && dot > m_helpFilePath.rfind('/')) {
        m_helpFilePath.erase(dot);
    }
    m_helpFilePath += ".hlp";
    m_pszHelpFilePath = m_helpFilePath.c_str();
    g_application = this;
}

CWinApp::~CWinApp()
{
    if (g_application == this) {
        g_application = nullptr;
    }
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    const int code = QCoreApplication::instance() ? QCoreApplication::exec() : 0;
    ExitInstance();
    return code;
}

int CWinApp::ExitInstance()
{
    return 0;
}

void CWinApp::SetRegistryKey(LPCSTR key)
{
    m_registryKey = key ? key : "";
    m_pszRegistryKey = m_registryKey.c_str();
}

std::string CWinApp::SectionPath(LPCSTR section) const
{
    std::string path = "Software\\";
    if (!m_registryKey.empty()) {
        path += m_registryKey + "\\";
    }
    path += m_appName;
    path += "\\";
    path += section ? section : "";
    return path;
}

int CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue)
{
    HKEY key = OpenSection(SectionPath(section));
    if (!key) {
        return defaultValue;
    }
    DWORD type = REG_NONE;
    BYTE data[4] = {};
    DWORD size = sizeof data;
    const LONG status = RegQueryValueExA(key, entry, nullptr, &type, data, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof data) {
        return defaultValue;
    }
    std::int32_t value = 0;
    std::memcpy(&value, data, sizeof value);
    return value;
}

std::string CWinApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue)
{
    std::string fallback = defaultValue ? defaultValue : "";
    HKEY key = OpenSection(SectionPath(section));
    if (!key) {
        return fallback;
    }
    DWORD type = REG_NONE;
    DWORD size = 0;
    LONG status = RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size);
    std::vector<BYTE> data(size + 1, 0);
    if (status == ERROR_SUCCESS && type == REG_SZ) {
        status = RegQueryValueExA(key, entry, nullptr, &type, data.data(), &size);
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) {
        return fallback;
    }
    // The text ends at its terminator, whatever the stored size says.
    return std::string(reinterpret_cast<const char*>(data.data()),
                       strnlen(reinterpret_cast<const char*>(data.data()), size));
}

BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int value)
{
    HKEY key = OpenSection(SectionPath(section));
    if (!key) {
        return FALSE;
    }
    BYTE data[4];
    const std::int32_t stored = value;
    std::memcpy(data, &stored, sizeof data);
    const LONG status = RegSetValueExA(key, entry, 0, REG_DWORD, data, sizeof data);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value)
{
    HKEY key = OpenSection(SectionPath(section));
    if (!key) {
        return FALSE;
    }
    LONG status = ERROR_SUCCESS;
    if (!value) {
        status = RegDeleteValueA(key, entry);
    } else {
        status = RegSetValueExA(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                static_cast<DWORD>(std::strlen(value) + 1));
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? TRUE : FALSE;
}

HICON CWinApp::LoadIcon(UINT id) const
{
    return ResourceCatalog::LoadIcon(id);
}

CWinApp* AfxGetApp()
{
    return g_application;
}

CWnd* AfxGetMainWnd()
{
    return g_application ? g_application->m_pMainWnd : nullptr;
}

const char* AfxGetAppName()
{
    static const std::string fallback = ProgramBaseName();
    return g_application ? g_application->m_pszAppName : fallback.c_str();
}

int AfxWinMain(int argc, char** argv)
{
    QApplication application(argc, argv);
    // What is left once Qt has taken its own options (it shortens argc and argv) are files to
    // open, kept as the bytes they are: Qt's decoded arguments lose a name that is not UTF-8.
    std::vector<std::string> files(argv + std::min(argc, 1), argv + argc);
    // The program's own "--" ended its options; it is no file.
    if (const auto end = std::find(files.begin(), files.end(), "--"); end != files.end()) {
        files.erase(end);
    }
    SetCommandLineFiles(files);
    // Numbers are read and written in the C locale, whatever the desktop's language.
    std::setlocale(LC_NUMERIC, "C");
    // Dialogs come and go inside the program's own loops; none of them ends the program.
    application.setQuitOnLastWindowClosed(false);
    CWinApp* program = AfxGetApp();
    if (!program) {
        return 1;
    }
    if (!program->InitInstance()) {
        return program->ExitInstance();
    }
    return program->Run();
}
