// The Reg* calls on the per-user hive: handles, value types and sizes, default values,
// HKEY_CLASSES_ROOT, and fault points.
#include "tests/platform/system/RegistryFixture.h"

#include "platform/system/RegistryFileFormat.h"
#include "platform/system/RegistryStore.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

// An open key closed at the end of the scope.
class OpenKey {
public:
    OpenKey() = default;
    // Closes the key only when a call filled it, so an OpenKey left null by a failed open closes
    // nothing.
    ~OpenKey()
    {
        if (m_key) {
            RegCloseKey(m_key);
        }
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    // Hands the address of the stored key to a Reg* call that writes the opened handle.
    HKEY* Out() { return &m_key; }
    HKEY Get() const { return m_key; }

private:
    // Stays null until a call fills it. Copying is deleted so that each handle is closed by
    // exactly one owner.
    HKEY m_key = nullptr;
};

} // namespace

TEST_F(RegistryTest, CreateKeyCreatesEveryMissingKeyOnThePath)
{
    OpenKey key;
    DWORD disposition = 0;
    // All four levels of the path are missing and get created in one call, so the disposition must
    // be REG_CREATED_NEW_KEY.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\KORVANE\\Tessaro\\Settings", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key.Out(), &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // Every level in between was made too, and each opens under any mix of letter case, so key
    // lookups ignore case.
    for (const char* path :
         {"Software", "Software\\KORVANE", "software\\korvane\\tessaro", "SOFTWARE\\KORVANE\\TESSARO\\SETTINGS"}) {
        OpenKey opened;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, opened.Out()), ERROR_SUCCESS) << path;
    }
    OpenKey again;
    // A path that differs only in case opens the existing key instead of making a second one.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "software\\korvane\\TESSARO\\settings", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, again.Out(), &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    // The key keeps the case it was created with.
    EXPECT_NE(ReadText(HivePath()).find("[HKEY_CURRENT_USER\\Software\\KORVANE\\Tessaro\\Settings]"),
              std::string::npos);
}

TEST_F(RegistryTest, OpeningAMissingKeyFails)
{
    OpenKey key;
    // Asking for write access on a missing key still reports ERROR_FILE_NOT_FOUND and leaves the
    // out handle null.
    EXPECT_EQ(
        RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\DivXNetworks\\DivX4Windows", 0, KEY_READ | KEY_WRITE, key.Out()),
        ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.Get(), nullptr);
    // Looking does not create anything.
    EXPECT_FALSE(std::filesystem::exists(HivePath()));
}

TEST_F(RegistryTest, KeysOpenedThroughSubkeyHandlesNameTheFullPath)
{
    OpenKey software;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software", software.Out()), ERROR_SUCCESS);
    OpenKey app;
    // A two-level path relative to a subkey handle. The value set through it must land under the
    // full path from HKEY_CURRENT_USER.
    ASSERT_EQ(RegCreateKeyA(software.Get(), "KORVANE\\Tessaro", app.Out()), ERROR_SUCCESS);
    const DWORD width = 352;
    // A size of 4 passes exactly the DWORD's bytes.
    ASSERT_EQ(RegSetValueExA(app.Get(), "OutputWidth", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&width), 4),
              ERROR_SUCCESS);
    OpenKey reopened;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\korvane\\tessaro", 0, KEY_READ, reopened.Out()),
              ERROR_SUCCESS);
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    // The value name is given in lower case, so value lookups ignore case like key lookups.
    ASSERT_EQ(RegQueryValueExA(reopened.Get(), "outputwidth", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, 352u);
    // The file keeps the value name's case as written and stores 352 as eight hex digits, 0x160.
    EXPECT_NE(ReadText(HivePath()).find("\"OutputWidth\"=dword:00000160"), std::string::npos);
}

TEST_F(RegistryTest, ValuesRoundTripThroughTheFile)
{
    struct Case {
        const char* name;
        DWORD type;
        std::vector<BYTE> data; // as set
        std::vector<BYTE> read; // as read back
    };
    // Copies the four bytes of the signed value in the machine's order. This is how the negative
    // cases get their bit patterns.
    const auto dword = [](std::int32_t value) {
        std::vector<BYTE> bytes(4);
        std::memcpy(bytes.data(), &value, 4);
        return bytes;
    };
    // Text set without a terminator reads back with one added, so "ab" of 2 bytes becomes 3 bytes.
    // Empty text reads back as a single 0 byte. Every other case must come back byte for byte.
    const Case cases[] = {
        {"Text", REG_SZ, {'a', 'b', 0}, {'a', 'b', 0}},
        {"TextWithoutTerminator", REG_SZ, {'a', 'b'}, {'a', 'b', 0}},
        {"EmptyText", REG_SZ, {}, {0}},
        {"Width", REG_DWORD, dword(352), dword(352)},
        {"CompressorNumber", REG_DWORD, dword(-1), dword(-1)},
        {"Smallest", REG_DWORD, dword(INT32_MIN), dword(INT32_MIN)},
        {"Blob", REG_BINARY, {0, 1, 0xFE, 0xFF}, {0, 1, 0xFE, 0xFF}},
        {"Multi", 7, {'x', 0, 0}, {'x', 0, 0}},
        {"Expand", 2, {'%', 'H', '%', 0}, {'%', 'H', '%', 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenKey key;
        // The same key is created again for each case, which also exercises create on a key that
        // already exists.
        ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\RoundTrip", key.Out()), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key.Get(), c.name, 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())),
                  ERROR_SUCCESS);
    }
    // A second reading of the file, as another program would do it.
    const std::string text = ReadText(HivePath());
    // -1 is written as ffffffff and INT32_MIN as 80000000, so signed dwords reach the file as
    // their unsigned 32-bit hex.
    EXPECT_NE(text.find("\"CompressorNumber\"=dword:ffffffff"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Smallest\"=dword:80000000"), std::string::npos) << text;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenKey key;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\RoundTrip", 0, KEY_READ, key.Out()), ERROR_SUCCESS);
        DWORD type = 0;
        DWORD size = 0;
        // With a null buffer only the size is reported, and it must already be the size of the
        // bytes as read back.
        ASSERT_EQ(RegQueryValueExA(key.Get(), c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        ASSERT_EQ(size, c.read.size());
        // Eight spare bytes filled with 0xCC. Trimming to the size the call returns, then
        // comparing, catches both a wrong size and wrong bytes.
        std::vector<BYTE> data(size + 8, 0xCC);
        size = static_cast<DWORD>(data.size());
        ASSERT_EQ(RegQueryValueExA(key.Get(), c.name, nullptr, &type, data.data(), &size), ERROR_SUCCESS);
        data.resize(size);
        EXPECT_EQ(data, c.read);
    }
}

TEST_F(RegistryTest, QueryReportsSizesAndMissingValues)
{
    OpenKey key;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Sizes", key.Out()), ERROR_SUCCESS);
    const char text[] = "hello";
    ASSERT_EQ(RegSetValueExA(key.Get(), "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
              ERROR_SUCCESS);

    struct Case {
        DWORD bufferSize;
        bool withBuffer;
        LONG result;
        DWORD sizeAfter;
    };
    // "hello" is 5 characters. Stored with its terminator it needs 6 bytes, so every case ends
    // with a size of 6, and any buffer under 6 gets ERROR_MORE_DATA.
    constexpr Case cases[] = {
        {0, false, ERROR_SUCCESS, 6},  // size asked: terminator included
        {0, true, ERROR_MORE_DATA, 6}, // no room
        {5, true, ERROR_MORE_DATA, 6}, // room for the text but not its terminator
        {6, true, ERROR_SUCCESS, 6},   {260, true, ERROR_SUCCESS, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bufferSize);
        // Zeroed for each case so that the string check cannot see text left by an earlier round.
        char buffer[260] = {};
        DWORD size = c.bufferSize;
        DWORD type = 0;
        EXPECT_EQ(RegQueryValueExA(key.Get(), "Text", nullptr, &type,
                                   c.withBuffer ? reinterpret_cast<BYTE*>(buffer) : nullptr, &size),
                  c.result);
        EXPECT_EQ(size, c.sizeAfter);
        EXPECT_EQ(type, REG_SZ);
        if (c.result == ERROR_SUCCESS && c.withBuffer) {
            EXPECT_STREQ(buffer, "hello");
        }
    }
    DWORD size = 4;
    DWORD value = 0;
    EXPECT_EQ(RegQueryValueExA(key.Get(), "Missing", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_FILE_NOT_FOUND);
    // Deleting with a differently cased name works. After that, querying the value and deleting it
    // again both report ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(RegDeleteValueA(key.Get(), "text"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(key.Get(), "Text", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueA(key.Get(), "Text"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, DefaultValuesThroughSetValueAndQueryValue)
{
    // The hand-off of the join: RegCreateKeyA, RegSetValueA (length without terminator), RegCloseKey.
    HKEY handOff = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\KORVANE\\TESSARO", &handOff), ERROR_SUCCESS);
    const char* output = "/home/ann/Music/tessaro.wma";
    // The length passed excludes the terminator. The name is a subkey, so this call makes that
    // subkey and sets its default value, as the file text below shows with "@=".
    ASSERT_EQ(RegSetValueA(handOff, "OutputWMAName", REG_SZ, output, static_cast<DWORD>(std::strlen(output))),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueA(handOff, "OUTPUTWAVE", REG_SZ, "0", 1), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(handOff), ERROR_SUCCESS);

    const std::string text = ReadText(HivePath());
    EXPECT_NE(
        text.find(
            "[HKEY_CURRENT_USER\\Software\\KORVANE\\TESSARO\\OutputWMAName]\n@=\"/home/ann/Music/tessaro.wma\"\n"),
        std::string::npos)
        << text;

    char buffer[260] = {};
    LONG size = sizeof buffer;
    ASSERT_EQ(RegQueryValueA(HKEY_CURRENT_USER, "software\\korvane\\tessaro\\outputwmaname", buffer, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(buffer, output);
    // The size reported counts the terminator, so it is strlen plus 1.
    EXPECT_EQ(size, static_cast<LONG>(std::strlen(output) + 1));

    // The same value through RegQueryValueExA with an empty name.
    OpenKey wave;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\KORVANE\\TESSARO\\OUTPUTWAVE", 0, KEY_READ, wave.Out()),
              ERROR_SUCCESS);
    DWORD exSize = sizeof buffer;
    DWORD type = 0;
    // Both an empty value name and a null one reach the default value of the opened key.
    ASSERT_EQ(RegQueryValueExA(wave.Get(), "", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &exSize),
              ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "0");
    exSize = sizeof buffer;
    ASSERT_EQ(RegQueryValueExA(wave.Get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &exSize),
              ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "0");

    // Too small a buffer, a missing key, and a key without a default value.
    size = 4;
    // A size of 4 is too small. The call fails with ERROR_MORE_DATA and sets the size to the one
    // needed.
    EXPECT_EQ(RegQueryValueA(HKEY_CURRENT_USER, "Software\\KORVANE\\TESSARO\\OutputWMAName", buffer, &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, static_cast<LONG>(std::strlen(output) + 1));
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueA(HKEY_CURRENT_USER, "Software\\Nowhere", buffer, &size), ERROR_FILE_NOT_FOUND);
    size = sizeof buffer;
    buffer[0] = 'x';
    // The key exists but has no default value. This still succeeds with an empty string of size 1,
    // and the 'x' placed first proves the buffer was overwritten.
    EXPECT_EQ(RegQueryValueA(HKEY_CURRENT_USER, "Software\\KORVANE", buffer, &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(size, 1);

    // RegSetValueA takes only REG_SZ, so any other type is refused.
    EXPECT_EQ(RegSetValueA(HKEY_CURRENT_USER, "Software\\X", REG_DWORD, "1", 1), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, ClassesRootReadsThroughSoftwareClasses)
{
    // Written as a user's own file association would be.
    ASSERT_EQ(RegSetValueA(HKEY_CURRENT_USER, "Software\\Classes\\.htm", REG_SZ, "htmlfile", 8), ERROR_SUCCESS);
    // A length of 0 is passed, yet the whole text is read back below. Writing through
    // HKEY_CLASSES_ROOT lands under HKEY_CURRENT_USER\Software\Classes.
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "htmlfile\\shell\\open\\command", REG_SZ, "xdg-open \"%1\"", 0),
              ERROR_SUCCESS);

    OpenKey htm;
    // Upper case ".HTM" finds the ".htm" key written through the user's Classes path.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".HTM", 0, KEY_QUERY_VALUE, htm.Out()), ERROR_SUCCESS);
    char buffer[260] = {};
    LONG size = sizeof buffer;
    ASSERT_EQ(RegQueryValueA(htm.Get(), nullptr, buffer, &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "htmlfile");

    size = sizeof buffer;
    ASSERT_EQ(RegQueryValueA(HKEY_CURRENT_USER, "Software\\Classes\\htmlfile\\shell\\open\\command", buffer, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "xdg-open \"%1\"");
    // The quotes inside the command are stored escaped with backslashes in the file.
    EXPECT_NE(ReadText(HivePath())
                  .find("[HKEY_CURRENT_USER\\Software\\Classes\\htmlfile\\shell\\open\\command]\n"
                        "@=\"xdg-open \\\"%1\\\"\""),
              std::string::npos);

    OpenKey missing;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".nothing", 0, KEY_QUERY_VALUE, missing.Out()), ERROR_FILE_NOT_FOUND);
    // The root itself always opens, even with no file at all.
    OpenKey root;
    // A null subkey opens the root itself.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, nullptr, 0, KEY_QUERY_VALUE, root.Out()), ERROR_SUCCESS);
}

TEST_F(RegistryTest, DeletingKeys)
{
    ASSERT_EQ(RegSetValueA(HKEY_CURRENT_USER, "Software\\Parent\\Child", REG_SZ, "x", 1), ERROR_SUCCESS);
    // A key that still has a subkey cannot be deleted. The child has to go first.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Parent"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "software\\parent\\child"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Parent"), ERROR_SUCCESS);
    // Deleting a key that is already gone reports ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Parent"), ERROR_FILE_NOT_FOUND);
    OpenKey gone;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Parent", 0, KEY_READ, gone.Out()), ERROR_FILE_NOT_FOUND);
    // An empty subkey names the root itself, and deleting it is refused.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, BadHandlesAndArgumentsAreRefused)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\H", &key), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // Once closed, the handle is invalid both for a second close and for a query.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
    // A line break inside a key name is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Line\nBreak", &key), ERROR_INVALID_PARAMETER);
    // A null pointer for the returned handle is refused as well.
    EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\H", nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, FaultPointsMakeEachCallFail)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Faults", &key), ERROR_SUCCESS);
    // A subkey with a default value and a DWORD value are made first, so each faulted call has
    // something real to act on.
    ASSERT_EQ(RegSetValueA(key, "Sub", REG_SZ, "x", 1), ERROR_SUCCESS);
    const DWORD one = 1;
    ASSERT_EQ(RegSetValueExA(key, "Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);

    struct Case {
        const char* name;
        LONG error;
        std::function<LONG()> call;
    };
    // Captured by reference in the calls below and reset before each one. This lets the loop check
    // that a failed create or open leaves it null.
    HKEY out = nullptr;
    char text[32];
    LONG textSize = sizeof text;
    DWORD size = 4;
    DWORD value = 0;
    const std::vector<Case> cases = {
        {"RegCreateKeyA", ERROR_ACCESS_DENIED, [&] { return RegCreateKeyA(HKEY_CURRENT_USER, "Software\\New", &out); }},
        {"RegCreateKeyExA", ERROR_CANTWRITE,
         [&] {
             return RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out,
                                    nullptr);
         }},
        {"RegOpenKeyExA", ERROR_FILE_NOT_FOUND,
         [&] { return RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Faults", 0, KEY_READ, &out); }},
        {"RegSetValueA", ERROR_DISK_FULL, [&] { return RegSetValueA(key, "Sub", REG_SZ, "y", 1); }},
        {"RegQueryValueA", ERROR_BADDB, [&] { return RegQueryValueA(key, "Sub", text, &textSize); }},
        {"RegSetValueExA", ERROR_ACCESS_DENIED,
         [&] { return RegSetValueExA(key, "Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4); }},
        {"RegQueryValueExA", ERROR_FILE_NOT_FOUND,
         [&] { return RegQueryValueExA(key, "Value", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size); }},
        {"RegDeleteValueA", ERROR_ACCESS_DENIED, [&] { return RegDeleteValueA(key, "Value"); }},
        {"RegDeleteKeyA", ERROR_ACCESS_DENIED, [&] { return RegDeleteKeyA(key, "Sub"); }},
    };
    const std::string before = ReadText(HivePath());
    FaultPoints::Clear(); // count only the calls made under each fault
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected code goes in wrapped as an HRESULT, and the call must return it unwrapped.
        ScopedFault fault(c.name, HRESULT_FROM_WIN32(static_cast<DWORD>(c.error)));
        out = nullptr;
        EXPECT_EQ(c.call(), c.error);
        EXPECT_EQ(out, nullptr);
        // Calls counts the calls of one name since the Clear above. A count of 1 shows that each
        // case made its call once.
        EXPECT_EQ(FaultPoints::Calls(c.name), 1);
    }
    // Nothing was changed by a failed call, and every call works again.
    EXPECT_EQ(ReadText(HivePath()), before);
    // With every fault gone, the value reads back as 1.
    EXPECT_EQ(RegQueryValueExA(key, "Value", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);

    // A fault armed to skip the first call fails only the second.
    {
        // The two extra arguments give the pattern the comment above states: the first call
        // passes, the second fails and the third passes again.
        ScopedFault fault("RegCreateKeyA", HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), 1, 1);
        HKEY first = nullptr;
        EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\KORVANE\\TESSARO", &first), ERROR_SUCCESS);
        EXPECT_EQ(RegCloseKey(first), ERROR_SUCCESS);
        EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\KORVANE\\TESSARO", &out), ERROR_ACCESS_DENIED);
        HKEY third = nullptr;
        EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\KORVANE\\TESSARO", &third), ERROR_SUCCESS);
        EXPECT_EQ(RegCloseKey(third), ERROR_SUCCESS);
    }
    // A close made to fail reports the error and still frees the handle.
    {
        ScopedFault fault("RegCloseKey", HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE));
        // The key is not used after this close.
        EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    }
}

TEST_F(RegistryTest, TheHiveFollowsXdgConfigHome)
{
    // RegistryFilePath must agree with the hive path set up for the test.
    EXPECT_EQ(RegistryFilePath(), HivePath());
    ASSERT_EQ(RegSetValueA(HKEY_CURRENT_USER, "Software\\Where", REG_SZ, "here", 4), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(HivePath()));

    TempFolder other;
    // Pointing XDG_CONFIG_HOME at an empty folder hides the value. This shows the hive path is
    // worked out again on each call, not kept from an earlier one.
    setenv("XDG_CONFIG_HOME", other.Path().c_str(), 1);
    char buffer[16] = {};
    LONG size = sizeof buffer;
    EXPECT_EQ(RegQueryValueA(HKEY_CURRENT_USER, "Software\\Where", buffer, &size), ERROR_FILE_NOT_FOUND);
    // Restores the test's own config folder, where the value is found again.
    setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueA(HKEY_CURRENT_USER, "Software\\Where", buffer, &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "here");
}

TEST_F(RegistryTest, ADamagedHiveReadsAsDefaultsAndTheNextWriteWorks)
{
    std::filesystem::create_directories(HiveFolder());
    // Bytes that cannot be read as a hive.
    WriteText(HivePath(), "\x01\x02 not a hive");
    HKEY key = nullptr;
    // A damaged hive reads as empty, so the key is not found.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\KORVANE\\Tessaro\\Settings", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    bool backupFound = false;
    // The damaged file is kept beside the hive under a name starting "registry.txt.damaged-", and
    // it holds the original bytes unchanged.
    for (const auto& entry : std::filesystem::directory_iterator(HiveFolder())) {
        if (entry.path().filename().string().starts_with("registry.txt.damaged-")) {
            backupFound = true;
            EXPECT_EQ(ReadText(entry.path().string()), "\x01\x02 not a hive");
        }
    }
    EXPECT_TRUE(backupFound);
    // The next write starts a new hive and succeeds.
    ASSERT_EQ(RegSetValueA(HKEY_CURRENT_USER, "Software\\KORVANE\\TESSARO\\OUTPUTWAVE", REG_SZ, "0", 1), ERROR_SUCCESS);
    char buffer[4] = {};
    LONG size = sizeof buffer;
    EXPECT_EQ(RegQueryValueA(HKEY_CURRENT_USER, "Software\\KORVANE\\TESSARO\\OUTPUTWAVE", buffer, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "0");
}

// A join on a settings file of many values in a key it does not use: it writes the hand-off
// (a new key, then two values) and the mux reads it back. The file is read and checked once,
// only the hand-off key's few lines are built into values, each change writes the file once,
// nothing copies the whole hive, and a second join with the same hand-off does no work.
TEST_F(RegistryTest, AJoinOnALargeHiveReadsOnlyTheKeysItUsesAndWritesOnlyChanges)
{
    std::string text = "Tessaro Registry Version 1\n\n[HKEY_CURRENT_USER\\Software\\Bulk]\n";
    // Some megabytes: read as a large file is.
    for (int i = 0; i < 100000; ++i) {
        // 100000 value lines in one key that the join never opens.
        text += "\"Value" + std::to_string(i) + "\"=\"filler text filler text filler text\"\n";
    }
    std::filesystem::create_directories(HiveFolder());
    WriteText(HivePath(), text);

    // An ASSERT failing inside this lambda returns from the lambda only, not from the test.
    auto join = [] {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\KORVANE\\TESSARO", &key), ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueA(key, "OutputWMAName", REG_SZ, "/music/out.wma", 14), ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueA(key, "OUTPUTWAVE", REG_SZ, "0", 1), ERROR_SUCCESS);
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
        OpenKey handOff;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\KORVANE\\TESSARO\\OutputWMAName", 0, KEY_QUERY_VALUE,
                                handOff.Out()),
                  ERROR_SUCCESS);
        char path[32] = {};
        DWORD size = sizeof path;
        EXPECT_EQ(RegQueryValueExA(handOff.Get(), nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(path), &size),
                  ERROR_SUCCESS);
        EXPECT_STREQ(path, "/music/out.wma");
    };

    // Counters are taken before and after each join, and only the differences are checked.
    const RegistryStore::Work before = RegistryStore::WorkDone();
    join();
    const RegistryStore::Work first = RegistryStore::WorkDone();
    const std::uint64_t fileSize = std::filesystem::file_size(HivePath());
    // The whole file is scanned exactly once, with no second pass.
    EXPECT_EQ(first.bytesScanned - before.bytesScanned, text.size());
    // Under 1000 bytes were parsed, so only the hand-off key's lines were built into values.
    EXPECT_LT(first.bytesParsed - before.bytesParsed, 1000u);
    EXPECT_EQ(first.hivesCopied, before.hivesCopied);
    // The new key and the two values are three changes. Each writes the whole file once, so the
    // total is more than twice the original text and at most three times the final file.
    EXPECT_GT(first.bytesWritten - before.bytesWritten, 2 * text.size());
    EXPECT_LE(first.bytesWritten - before.bytesWritten, 3 * fileSize);

    join();
    const RegistryStore::Work second = RegistryStore::WorkDone();
    // The second join sets the same values, so no counter moves at all.
    EXPECT_EQ(second.bytesScanned, first.bytesScanned);
    EXPECT_EQ(second.bytesParsed, first.bytesParsed);
    EXPECT_EQ(second.bytesWritten, first.bytesWritten);
    EXPECT_EQ(second.hivesCopied, first.hivesCopied);

    // The key never read went back whole.
    const auto reread = RegistryFileFormat::Parse(ReadText(HivePath()));
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->FindKey("Software\\Bulk")->values.size(), 100000u);
    // The value name is looked up in lower case, and "filler text filler text filler text" is 35
    // characters.
    EXPECT_EQ(reread->FindValue("Software\\Bulk", "value99999")->data.size(), 35u);
}
