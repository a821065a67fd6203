// CWinApp: the application object. One per process, made before main by the program (a global
// of a derived class); AfxWinMain creates the Qt application and runs InitInstance. The name
// is the running program file's base name without an extension ("Tessaro" for bin/Tessaro).
// Profile functions keep settings in the per-user registry under
// HKEY_CURRENT_USER\Software\<registry key>\<application name>\<section>: integers as
// REG_DWORD, strings as REG_SZ. Reading creates the section key but never the value; a
// missing or unreadable value gives the default. Call on the user-interface thread only.
#pragma once

#include "platform/ui/UiTypes.h"

#include <string>

class CWnd;

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Returns FALSE to end the program without a message loop.
    virtual BOOL InitInstance();
    virtual int Run();
    virtual int ExitInstance();

    void SetRegistryKey(LPCSTR key);

    int GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);
    std::string GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = "");
    BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
    BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);

    HICON LoadIcon(UINT id) const;

    const char* m_pszAppName = nullptr;
    const char* m_pszRegistryKey = nullptr;
    // The application's help file: the program file's path with the extension ".hlp". Its
    // folder is the program's folder, where the help pages are installed.
    const char* m_pszHelpFilePath = nullptr;
    CWnd* m_pMainWnd = nullptr;

private:
    // The registry path of a section, "Software\<key>\<app>\<section>".
    std::string SectionPath(LPCSTR section) const;

    std::string m_appName;
    std::string m_registryKey;
    std::string m_helpFilePath;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The application's name; the program file's base name when no application object exists.
const char* AfxGetAppName();
// Hosting of ActiveX controls: nothing to enable on this platform.
inline void AfxEnableControlContainer() { }
// Creates the Qt application, then runs the application object's InitInstance (and its Run
// when InitInstance returns TRUE). Returns the process's exit code.
int AfxWinMain(int argc, char** argv);
