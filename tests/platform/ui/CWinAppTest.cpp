// The application's profile functions keep settings under
// HKEY_CURRENT_USER\Software\<key>\<application>\<section> with the stored types.
#include "platform/ui/CWinApp.h"

#include "platform/system/Registry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Returns true only when the key under HKEY_CURRENT_USER opens for reading, and closes the handle
// at once so no check leaves a key open.
bool KeyExists(const char* path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

// The application name is the base name of the program file, test_ui for this binary, and the new
// object is the one AfxGetApp returns.
TEST(CWinAppTest, NameComesFromTheProgramFile)
{
    CWinApp application;
    EXPECT_STREQ(application.m_pszAppName, "test_ui");
    EXPECT_EQ(AfxGetApp(), &application);
    EXPECT_STREQ(AfxGetAppName(), "test_ui");
}

TEST(CWinAppTest, ReadingCreatesTheSectionButNeverTheValue)
{
    // A repeated run finds the keys of the previous one; start from none.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\ProfileRead\\test_ui\\Settings");
    // The keys are removed from the deepest one up, because RegDeleteKeyA does not remove a key
    // that still has subkeys.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\ProfileRead\\test_ui");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\ProfileRead");
    CWinApp application;
    application.SetRegistryKey("ProfileRead");
    EXPECT_FALSE(KeyExists("Software\\ProfileRead\\test_ui\\Settings"));
    // Reading a missing value returns the default and creates the section key on the way, but
    // never the value itself, as the query below confirms.
    EXPECT_EQ(application.GetProfileInt("Settings", "OutputWidth", 352), 352);
    EXPECT_EQ(application.GetProfileString("Settings", "OutputName", "fallback"), "fallback");
    EXPECT_TRUE(KeyExists("Software\\ProfileRead\\test_ui\\Settings"));

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\ProfileRead\\test_ui\\Settings", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_NE(RegQueryValueExA(key, "OutputWidth", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(key);
}

// WriteProfileInt stores a 4-byte REG_DWORD, so -1 is kept as FF FF FF FF; section and entry names
// match without regard to case, as "settings" and "outputname" show.
TEST(CWinAppTest, ValuesRoundTripWithTheirRegistryTypes)
{
    CWinApp application;
    application.SetRegistryKey("ProfileWrite");
    EXPECT_TRUE(application.WriteProfileInt("Dex", "CompressorNumber", -1));
    EXPECT_TRUE(application.WriteProfileString("Settings", "OutputName", "/music/out put.wma"));
    EXPECT_EQ(application.GetProfileInt("Dex", "CompressorNumber", 7), -1);
    EXPECT_EQ(application.GetProfileString("settings", "outputname", ""), "/music/out put.wma");

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\ProfileWrite\\test_ui\\Dex", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD type = REG_NONE;
    BYTE data[8] = {};
    DWORD size = sizeof data;
    ASSERT_EQ(RegQueryValueExA(key, "CompressorNumber", nullptr, &type, data, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::memcmp(data, "\xFF\xFF\xFF\xFF", 4), 0);

    // A value of the wrong type reads as absent.
    EXPECT_EQ(application.GetProfileInt("Settings", "OutputName", 240), 240);
    // The reverse also holds: a DWORD read as a string gives the default.
    EXPECT_EQ(application.GetProfileString("Dex", "CompressorNumber", "none"), "none");
}

} // namespace
