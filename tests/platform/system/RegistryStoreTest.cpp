// The hive in memory, its file format and the store's file discipline: atomic replacement,
// concurrent writers, killed writers and damaged files.
#include "tests/platform/system/RegistryFixture.h"

#include "platform/system/RegistryFileFormat.h"
#include "platform/system/RegistryHive.h"
#include "platform/system/RegistryStore.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// Copies the characters as bytes, with no terminating zero, so Bytes("") is an empty vector.
std::vector<BYTE> Bytes(std::string_view text)
{
    return std::vector<BYTE>(text.begin(), text.end());
}

// Low byte first: 352 (0x160) gives {0x60, 0x01, 0x00, 0x00}.
std::vector<BYTE> DwordBytes(DWORD value)
{
    return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
            static_cast<BYTE>(value >> 24)};
}

// Runs one change through the store's Modify callback, whose flag is set from hive.SetValue's
// result; StoreSkipsWritingWhenNothingChanged relies on that flag. The callback always returns
// ERROR_SUCCESS, so any other result, such as ERROR_CANTWRITE, comes from the store itself.
LONG SetValue(RegistryStore& store, const std::string& key, const std::string& name, DWORD type, std::vector<BYTE> data)
{
    return store.Modify([&](RegistryHive& hive, bool& modified) {
        modified = hive.SetValue(key, name, type, data);
        return ERROR_SUCCESS;
    });
}

// Names only, without the folder, in directory_iterator's unspecified order, so callers check each
// name instead of the whole list.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

} // namespace

// In the last case, leading, doubled and trailing separators add no empty segments: the created
// key is found under "Software\\trailing" and its path equals JoinPath's form of the created name.
TEST(RegistryHiveTest, NamesCompareWithoutCaseAndKeepTheirCase)
{
    struct Case {
        const char* created;
        const char* looked;
    };
    constexpr Case cases[] = {
        {"Software\\KORVANE\\Tessaro", "software\\korvane\\TESSARO"},
        {"Software\\Classes\\.htm", "SOFTWARE\\CLASSES\\.HTM"},
        {"Software\\Äpfel\\Öl", "software\\äpfel\\öl"},
        {"Software\\ΣΊΣΥΦΟΣ", "software\\σίσυφος"}, // folding, not lowering: final ς is σ
        {"\\Software\\\\Trailing\\", "Software\\trailing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.created);
        RegistryHive hive;
        EXPECT_TRUE(hive.CreateKey(c.created));
        // CreateKey returns false when a key of that name already exists in any case.
        EXPECT_FALSE(hive.CreateKey(c.looked));
        ASSERT_TRUE(hive.HasKey(c.looked));
        EXPECT_EQ(hive.FindKey(c.looked)->path, RegistryHive::JoinPath(c.created, {}));
    }

    RegistryHive hive;
    hive.SetValue("Software\\KORVANE", "OutputName", REG_SZ, Bytes("first"));
    // A second setting with differently cased key and value names replaces the data but keeps the
    // spelling from the first setting.
    hive.SetValue("SOFTWARE\\korvane", "OUTPUTNAME", REG_SZ, Bytes("second"));
    const RegistryKey* key = hive.FindKey("software\\KORVANE");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->path, "Software\\KORVANE");
    ASSERT_EQ(key->values.size(), 1u);
    EXPECT_EQ(key->values[0].name, "OutputName");
    EXPECT_EQ(key->values[0].data, Bytes("second"));
}

TEST(RegistryHiveTest, ValueNamesCompareByFoldedCase)
{
    struct Case {
        const char* set;
        const char* looked;
        bool same;
    };
    constexpr Case cases[] = {
        {"OutputName", "OUTPUTNAME", true},
        {"Öl", "öL", true},
        {"\u212A", "k", true}, // the Kelvin sign folds to a plain k
        {"k", "\u212A", true},
        {"Straße", "STRASSE", false},
        {"Value1", "Value10", false},
        {"", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " / " + c.looked);
        RegistryHive hive;
        // Many other values make the index grow and probe past neighbours.
        for (int i = 0; i < 100; ++i) {
            hive.SetValue("K", "Other" + std::to_string(i), REG_DWORD, DwordBytes(static_cast<DWORD>(i)));
        }
        hive.SetValue("K", c.set, REG_SZ, Bytes("first"));
        EXPECT_EQ(hive.FindValue("K", c.looked) != nullptr, c.same);
        // SetValue returns true only when it added or changed something; the same data under an
        // equal name is no change, so it is true exactly when the names differ, giving 101 or 102
        // values.
        EXPECT_EQ(hive.SetValue("K", c.looked, REG_SZ, Bytes("first")), !c.same);
        EXPECT_EQ(hive.FindKey("K")->values.size(), c.same ? 101u : 102u);
        // Each case shows ß is not folded to "ss" and that "Value1" does not match "Value10" as a
        // prefix.
        EXPECT_EQ(hive.FindValue("K", c.set)->name, c.set);
    }
}

TEST(RegistryHiveTest, CreatingAKeyCreatesEveryKeyAboveIt)
{
    RegistryHive hive;
    hive.CreateKey("A\\B\\C");
    EXPECT_TRUE(hive.HasKey("A"));
    EXPECT_TRUE(hive.HasKey("A\\B"));
    EXPECT_TRUE(hive.HasKey("a\\b\\c"));
    EXPECT_FALSE(hive.HasKey("A\\C"));
}

TEST(RegistryHiveTest, DeletingAKeyWithSubkeysIsRefused)
{
    RegistryHive hive;
    hive.CreateKey("A\\B");
    // "A B" has a space, not a separator, so it is a sibling: it neither blocks deleting "A" nor
    // goes with it.
    hive.CreateKey("A B");
    EXPECT_EQ(hive.DeleteKey("A"), RegistryHive::DeleteKeyResult::HasSubkeys);
    EXPECT_EQ(hive.DeleteKey("A\\B"), RegistryHive::DeleteKeyResult::Deleted);
    EXPECT_EQ(hive.DeleteKey("A"), RegistryHive::DeleteKeyResult::Deleted);
    EXPECT_EQ(hive.DeleteKey("A"), RegistryHive::DeleteKeyResult::Missing);
    EXPECT_TRUE(hive.HasKey("A B"));
}

TEST(RegistryHiveTest, ValuesStayFoundAfterOthersAreDeletedOrReplaced)
{
    RegistryHive hive;
    for (const char* name : {"a", "B", "c", "D"}) {
        hive.SetValue("K", name, REG_SZ, Bytes(name));
    }
    EXPECT_TRUE(hive.DeleteValue("K", "b"));
    EXPECT_FALSE(hive.DeleteValue("K", "B"));
    hive.SetValue("K", "C", REG_SZ, Bytes("c again"));
    // "b" set again after its deletion goes to the end rather than back to its old slot, and
    // setting "C" keeps the spelling "c": hence the order c, D, b.
    hive.SetValue("K", "b", REG_SZ, Bytes("b again"));
    EXPECT_TRUE(hive.DeleteValue("K", "A"));
    struct Case {
        const char* name;
        const char* data;
    };
    for (const Case& c : {Case{"c", "c again"}, Case{"d", "D"}, Case{"B", "b again"}}) {
        SCOPED_TRACE(c.name);
        const RegistryValue* value = hive.FindValue("K", c.name);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->data, Bytes(c.data));
    }
    EXPECT_EQ(hive.FindValue("K", "a"), nullptr);
    // Order of first setting is kept for the file.
    const RegistryKey* key = hive.FindKey("K");
    ASSERT_EQ(key->values.size(), 3u);
    EXPECT_EQ(key->values[0].name, "c");
    EXPECT_EQ(key->values[1].name, "D");
    EXPECT_EQ(key->values[2].name, "b");
}

// A key of a hundred thousand values, as a settings file grown by years of use may hold:
// reading it scanned every earlier value for each new one and did not finish.
TEST(RegistryFileFormatTest, AKeyOfManyValuesReadsAndWritesBack)
{
    // Samples every 997th value under a differently cased key and value name; Parse(Write(hive))
    // is then compared with the parsed hive as a whole.
    constexpr int kValues = 100000;
    std::string text(RegistryFileFormat::kHeader);
    text += "\n\n[HKEY_CURRENT_USER\\Software\\Bulk]\n";
    for (int i = 0; i < kValues; ++i) {
        text += "\"Value" + std::to_string(i) + "\"=\"text " + std::to_string(i) + "\"\n";
    }
    const auto hive = RegistryFileFormat::Parse(text);
    ASSERT_TRUE(hive);
    ASSERT_EQ(hive->FindKey("Software\\Bulk")->values.size(), static_cast<std::size_t>(kValues));
    for (int i = 0; i < kValues; i += 997) {
        const RegistryValue* value = hive->FindValue("software\\bulk", "VALUE" + std::to_string(i));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->data, Bytes("text " + std::to_string(i)));
    }
    EXPECT_EQ(RegistryFileFormat::Parse(RegistryFileFormat::Write(*hive)), hive);
}

// Keys whose values were never asked for are written back from the lines they were read
// from; a changed key is written from its values. Either way the file reads as before, and
// rewriting it again and again does not let it drift.
TEST(RegistryFileFormatTest, KeysNeverReadAreWrittenBackAsTheyWere)
{
    // Mixed "\r\n" and "\n" line ends, a comment between values, a text value that looks like a
    // section line, a later section repeating Kept in other case, and a last line without a line
    // end.
    const std::string text = "Tessaro Registry Version 1\r\n"
                             "; by hand\r\n"
                             "\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Kept]\r\n"
                             "\"Text\"=\"[HKEY_CURRENT_USER\\\\not a key]\"\r\n"
                             "; a comment among values\r\n"
                             "\"Number\"=dword:0000002a\r\n"
                             "\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Changed]\n"
                             "\"Old\"=\"old\"\n"
                             "[HKEY_CURRENT_USER\\SOFTWARE\\kept]\n"
                             "\"text\"=\"second section wins\"\n"
                             "\"Last\"=hex:01,02";
    auto hive = RegistryFileFormat::Parse(text);
    ASSERT_TRUE(hive);
    // Copied before any value is looked up; later rereads with "New" removed must equal it.
    const RegistryHive expected = *hive; // compared after everything is read
    hive->SetValue("software\\changed", "New", REG_SZ, Bytes("new"));
    std::string written = RegistryFileFormat::Write(*hive);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto reread = RegistryFileFormat::Parse(written);
        ASSERT_TRUE(reread);
        // "Text" from the second Kept section wins over the first, while the key keeps the first
        // section's spelling.
        const RegistryValue* text = reread->FindValue("Software\\Kept", "TEXT");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->data, Bytes("second section wins"));
        EXPECT_EQ(reread->FindValue("Software\\Kept", "Number")->data, DwordBytes(42));
        EXPECT_EQ(reread->FindValue("Software\\Kept", "Last")->data, (std::vector<BYTE>{1, 2}));
        EXPECT_EQ(reread->FindKey("software\\kept")->path, "Software\\Kept");
        EXPECT_EQ(reread->FindValue("Software\\Changed", "New")->data, Bytes("new"));
        EXPECT_NE(reread->FindValue("Software\\Changed", "Old"), nullptr);
        EXPECT_FALSE(*reread == expected); // the change is there
        reread->DeleteValue("Software\\Changed", "New");
        // Removing the only change makes the reread equal the original, so Old and every Kept
        // value survived the rewrite.
        EXPECT_EQ(*reread, expected);
        // Reading another key only leaves the kept key's lines as they were.
        auto again = RegistryFileFormat::Parse(written);
        // Only Changed's values are asked for here, and Write must reproduce written byte for
        // byte, so output does not drift from one round to the next.
        again->FindValue("Software\\Changed", "Old");
        const std::string rewritten = RegistryFileFormat::Write(*again);
        EXPECT_EQ(rewritten, written);
        written = rewritten;
    }
    // The comment line among Kept's values survives three rewrites.
    EXPECT_NE(written.find("; a comment among values"), std::string::npos) << written;
}

// A hive handed out to several threads builds each key's values once, whoever asks first.
TEST(RegistryFileFormatTest, ThreadsReadingOneHiveSeeEveryValue)
{
    std::string text(RegistryFileFormat::kHeader);
    text += "\n";
    for (int key = 0; key < 8; ++key) {
        text += "[HKEY_CURRENT_USER\\K" + std::to_string(key) + "]\n";
        for (int value = 0; value < 500; ++value) {
            // Seven zeros plus one digit make the eight hex digits a dword needs, so every value
            // of key K<n> is n.
            text += "\"V" + std::to_string(value) + "\"=dword:" + std::string(7, '0') + std::to_string(key) + "\n";
        }
    }
    const auto parsed = RegistryFileFormat::Parse(text);
    ASSERT_TRUE(parsed);
    const RegistryHive& hive = *parsed;
    std::vector<std::thread> readers;
    std::atomic<int> wrong{0};
    for (int reader = 0; reader < 4; ++reader) {
        // Readers start at different keys ((i + reader) % 8), so first lookups of a key can come
        // from several threads at once; the lowercase "v" also exercises folding.
        readers.emplace_back([&hive, &wrong, reader] {
            for (int i = 0; i < 800; ++i) {
                const int key = (i + reader) % 8;
                const RegistryValue* value = hive.FindValue("K" + std::to_string(key), "v" + std::to_string(i % 500));
                if (!value || value->data != DwordBytes(static_cast<DWORD>(key))) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

TEST(RegistryFileFormatTest, EveryValueTypeRoundTrips)
{
    struct Case {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
        const char* line; // as written in the file
    };
    // A dword is written as eight lowercase hex digits; REG_DWORD data that is not four bytes
    // falls back to hex(4); other types use hex(type) with the type in hex, so 11 is "b"; the
    // empty name is written as "@".
    const Case cases[] = {
        {"OutputName", REG_SZ, Bytes("/home/ann/Music/tessaro.wma"), "\"OutputName\"=\"/home/ann/Music/tessaro.wma\""},
        {"OutputWidth", REG_DWORD, DwordBytes(352), "\"OutputWidth\"=dword:00000160"},
        {"Negative", REG_DWORD, DwordBytes(static_cast<DWORD>(-1)), "\"Negative\"=dword:ffffffff"},
        {"MostNegative", REG_DWORD, DwordBytes(0x80000000u), "\"MostNegative\"=dword:80000000"},
        {"Blob", REG_BINARY, {0x01, 0x02, 0xFF}, "\"Blob\"=hex:01,02,ff"},
        {"EmptyBlob", REG_BINARY, {}, "\"EmptyBlob\"=hex:"},
        {"", REG_SZ, Bytes("default value"), "@=\"default value\""},
        {"MultiText", 7, {'a', 0, 'b', 0, 0}, "\"MultiText\"=hex(7):61,00,62,00,00"},
        {"ShortDword", REG_DWORD, {1, 2}, "\"ShortDword\"=hex(4):01,02"},
        {"None", REG_NONE, {}, "\"None\"=hex(0):"},
        {"Qword", 11, {1, 2, 3, 4, 5, 6, 7, 8}, "\"Qword\"=hex(b):01,02,03,04,05,06,07,08"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        RegistryHive hive;
        hive.SetValue("Software\\KORVANE\\Tessaro\\Settings", c.name, c.type, c.data);
        const std::string text = RegistryFileFormat::Write(hive);
        // The line must stand alone between two line ends, not as part of a longer line.
        EXPECT_NE(text.find(std::string("\n") + c.line + "\n"), std::string::npos) << text;
        const auto parsed = RegistryFileFormat::Parse(text);
        ASSERT_TRUE(parsed.has_value());
        const RegistryValue* value = parsed->FindValue("Software\\KORVANE\\Tessaro\\Settings", c.name);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->type, c.type);
        EXPECT_EQ(value->data, c.data);
        EXPECT_EQ(*parsed, hive);
    }
}

TEST(RegistryFileFormatTest, EscapedTextRoundTrips)
{
    const std::string texts[] = {
        "plain",
        "say \"hello\"",
        "C:\\Users\\ann\\tessaro.wma",
        "two\nlines\r\nand\ttab",
        "bell\x07 and delete\x7F",
        "Grüße aus Köln – 音楽 🎵",
        "trailing backslash\\",
        "\"",
        "",
        "[HKEY_CURRENT_USER\\looks like a key]",
        "ends with space ",
    };
    RegistryHive hive;
    int serial = 0;
    for (const auto& text : texts) {
        // Each name carries a serial so the eleven names differ, and adds quotes and a backslash
        // so names are escaped as well as data.
        const std::string name = "Value " + std::to_string(serial++) + " \"quoted\" \\ " + text;
        hive.SetValue("Software\\Escapes", name, REG_SZ, Bytes(text));
    }
    const std::string file = RegistryFileFormat::Write(hive);
    // One physical line a value: no raw control character leaks into the file.
    for (char c : file) {
        // Only '\n' may fall below 0x20, so '\r', tab and the other control characters must be
        // escaped even though Windows line ends are read.
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
        EXPECT_NE(c, '\x7F');
    }
    const auto parsed = RegistryFileFormat::Parse(file);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, hive);
    // In the file, quotes are written as backslash-quote and each backslash is doubled; non-ASCII
    // text is written as is.
    EXPECT_NE(file.find("\"say \\\"hello\\\"\""), std::string::npos);
    EXPECT_NE(file.find("\"C:\\\\Users\\\\ann\\\\tessaro.wma\""), std::string::npos);
    EXPECT_NE(file.find("\"two\\nlines\\r\\nand\\ttab\""), std::string::npos);
    EXPECT_NE(file.find("Grüße aus Köln – 音楽 🎵"), std::string::npos);
}

TEST(RegistryFileFormatTest, KeysWithoutValuesAreKept)
{
    RegistryHive hive;
    hive.CreateKey("Software\\KORVANE\\Tessaro\\Settings");
    const std::string text = RegistryFileFormat::Write(hive);
    // rfind(…, 0) only matches at position 0, so the header must begin the file.
    EXPECT_EQ(text.rfind(RegistryFileFormat::kHeader, 0), 0u);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\KORVANE\\Tessaro\\Settings]\n"), std::string::npos);
    const auto parsed = RegistryFileFormat::Parse(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_TRUE(parsed->HasKey("software\\korvane\\tessaro\\settings"));
}

TEST(RegistryFileFormatTest, ReadsCommentsBlankLinesAndWindowsLineEnds)
{
    // Trailing spaces after a value and uppercase hex digits are accepted, and "@" reads back as
    // the empty name.
    const std::string text = "Tessaro Registry Version 1\r\n"
                             "; written by hand\r\n"
                             "\r\n"
                             "[HKEY_CURRENT_USER\\Software\\KORVANE]\r\n"
                             "\"Width\"=dword:0000000A   \r\n"
                             "@=\"x\"\r\n";
    const auto parsed = RegistryFileFormat::Parse(text);
    ASSERT_TRUE(parsed.has_value());
    const RegistryValue* width = parsed->FindValue("Software\\KORVANE", "width");
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->data, DwordBytes(10));
    ASSERT_NE(parsed->FindValue("Software\\KORVANE", ""), nullptr);
}

TEST(RegistryFileFormatTest, DamagedTextIsRefused)
{
    const char* header = "Tessaro Registry Version 1\n";
    const std::string damaged[] = {
        "",
        "Windows Registry Editor Version 5.00\n",
        std::string(header) + "\"Orphan\"=\"value before any key\"\n",
        std::string(header) + "[HKEY_LOCAL_MACHINE\\Software]\n",
        std::string(header) + "[HKEY_CURRENT_USER\\Software\n",
        std::string(header) + "[HKEY_CURRENT_USERSoftware]\n",
        std::string(header) + "[HKEY_CURRENT_USER\\A]\n\"Unterminated=\"x\"\n",
        std::string(header) + "[HKEY_CURRENT_USER\\A]\n\"Bad\"=dword:123\n",
        std::string(header) + "[HKEY_CURRENT_USER\\A]\n\"Bad\"=dword:1234567g\n",
        std::string(header) + "[HKEY_CURRENT_USER\\A]\n\"Bad\"=hex:1,2\n",
        std::string(header) + "[HKEY_CURRENT_USER\\A]\n\"Bad\"=hex(zz):01\n",
        std::string(header) + "[HKEY_CURRENT_USER\\A]\n\"Bad\"=\"escape \\q\"\n",
        std::string(header) + "[HKEY_CURRENT_USER\\A]\n\"Bad\"=\"x\" trailing\n",
        std::string(header) + "[HKEY_CURRENT_USER\\A]\n\"Bad\"=text\n",
        std::string(header) + "[HKEY_CURRENT_USER\\A]\n\"Bad\"=\"\\x4\"\n",
        std::string("\0\0\0\0", 4),
    };
    // A single bad line, or a missing or different header, refuses the whole text rather than
    // returning a partial hive.
    for (const auto& text : damaged) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(RegistryFileFormat::Parse(text).has_value());
    }
}

TEST_F(RegistryTest, StoreWritesAtomicallyAndLeavesNoTemporaryFile)
{
    RegistryStore store(HivePath());
    ASSERT_EQ(SetValue(store, "Software\\KORVANE\\Tessaro\\Settings", "OutputWidth", REG_DWORD, DwordBytes(352)),
              ERROR_SUCCESS);
    ASSERT_EQ(SetValue(store, "Software\\KORVANE\\Tessaro\\Settings", "OutputName", REG_SZ, Bytes("/x.wma")),
              ERROR_SUCCESS);

    // The two values appear in the order they were set, under one section.
    const std::string text = ReadText(HivePath());
    EXPECT_EQ(text.rfind("Tessaro Registry Version 1\n", 0), 0u);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\KORVANE\\Tessaro\\Settings]\n"
                        "\"OutputWidth\"=dword:00000160\n"
                        "\"OutputName\"=\"/x.wma\"\n"),
              std::string::npos)
        << text;
    // After two writes only the hive and its lock are left; no temporary file stays behind.
    for (const auto& name : FilesIn(HiveFolder())) {
        EXPECT_TRUE(name == "registry.txt" || name == "registry.txt.lock") << name;
    }
    // The folder of the settings is private.
    EXPECT_EQ(std::filesystem::status(HiveFolder()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

// Setting the same data under differently cased names is no change, so the store must not write.
TEST_F(RegistryTest, StoreSkipsWritingWhenNothingChanged)
{
    RegistryStore store(HivePath());
    ASSERT_EQ(SetValue(store, "K", "V", REG_SZ, Bytes("same")), ERROR_SUCCESS);
    struct stat before { };
    ASSERT_EQ(stat(HivePath().c_str(), &before), 0);
    ASSERT_EQ(SetValue(store, "k", "v", REG_SZ, Bytes("same")), ERROR_SUCCESS);
    struct stat after { };
    ASSERT_EQ(stat(HivePath().c_str(), &after), 0);
    // The same inode shows the file was not replaced; a new file renamed into place would have a
    // different inode.
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(RegistryTest, AWriterSeesTheChangesOfAnotherStore)
{
    RegistryStore first(HivePath());
    RegistryStore second(HivePath());
    // Each write must start from the file as it is now: "Three" written by the first store must
    // not drop "Two" written by the second.
    ASSERT_EQ(SetValue(first, "Software\\A", "One", REG_SZ, Bytes("1")), ERROR_SUCCESS);
    ASSERT_NE(second.Read()->FindValue("Software\\A", "One"), nullptr);
    ASSERT_EQ(SetValue(second, "Software\\A", "Two", REG_SZ, Bytes("2")), ERROR_SUCCESS);
    ASSERT_EQ(SetValue(first, "Software\\A", "Three", REG_SZ, Bytes("3")), ERROR_SUCCESS);
    const auto hive = RegistryStore(HivePath()).Read();
    for (const char* name : {"One", "Two", "Three"}) {
        EXPECT_NE(hive->FindValue("Software\\A", name), nullptr) << name;
    }
}

// Each thread has its own store, so locking has to hold between stores in one process; 4 × 25
// gives 100 values, none lost.
TEST_F(RegistryTest, ConcurrentWritersInThreadsLoseNothing)
{
    constexpr int kWriters = 4;
    constexpr int kValuesEach = 25;
    std::vector<std::thread> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        writers.emplace_back([this, writer] {
            RegistryStore store(HivePath()); // each thread its own store, as separate programs
            for (int i = 0; i < kValuesEach; ++i) {
                const std::string name = "W" + std::to_string(writer) + "-" + std::to_string(i);
                EXPECT_EQ(SetValue(store, "Software\\Hammer", name, REG_DWORD, DwordBytes(static_cast<DWORD>(i))),
                          ERROR_SUCCESS);
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    const auto hive = RegistryStore(HivePath()).Read();
    const RegistryKey* key = hive->FindKey("Software\\Hammer");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->values.size(), static_cast<std::size_t>(kWriters * kValuesEach));
}

TEST_F(RegistryTest, ASecondProcessWritingAtTheSameTimeLosesNothing)
{
    constexpr int kValuesEach = 40;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // Parent and child run the same block with different name prefixes, so both write the same key
    // at once.
    const char* side = child == 0 ? "Child" : "Parent";
    {
        RegistryStore store(HivePath());
        for (int i = 0; i < kValuesEach; ++i) {
            SetValue(store, "Software\\Processes", side + std::to_string(i), REG_DWORD,
                     DwordBytes(static_cast<DWORD>(i)));
        }
    }
    if (child == 0) {
        // _exit ends the child without returning into the test framework, so only the parent
        // checks results and reports.
        _exit(0);
    }
    int status = 0;
    // The child's stores are closed before it exits, so after waitpid all 80 names must be in the
    // file.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const auto hive = RegistryStore(HivePath()).Read();
    for (int i = 0; i < kValuesEach; ++i) {
        EXPECT_NE(hive->FindValue("Software\\Processes", "Child" + std::to_string(i)), nullptr) << i;
        EXPECT_NE(hive->FindValue("Software\\Processes", "Parent" + std::to_string(i)), nullptr) << i;
    }
}

// An initial Counter is written first so the file exists, whole, before any child is killed.
TEST_F(RegistryTest, AKilledWriterLeavesTheOldOrTheNewFile)
{
    {
        RegistryStore store(HivePath());
        ASSERT_EQ(SetValue(store, "Software\\Kill", "Counter", REG_DWORD, DwordBytes(0)), ERROR_SUCCESS);
    }
    for (int round = 0; round < 8; ++round) {
        // The writer reports each finished pair of writes; it is killed during a later one.
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(progress[0]);
            RegistryStore store(HivePath());
            for (DWORD i = 1;; ++i) {
                // A growing blob makes each write long enough to be caught in the middle.
                SetValue(store, "Software\\Kill", "Counter", REG_DWORD, DwordBytes(i));
                // Blob sizes cycle from 4096 to 4096 + 63 × 64 = 8128 bytes.
                SetValue(store, "Software\\Kill", "Blob", REG_BINARY, std::vector<BYTE>(4096 + (i % 64) * 64, BYTE(i)));
                const char done = 1;
                // Once the pipe can no longer be written, the child ends instead of writing
                // forever.
                if (write(progress[1], &done, 1) != 1) {
                    _exit(1);
                }
            }
        }
        close(progress[1]);
        // Round r waits for r + 1 finished pairs, so the kill lands later each round: one pair in
        // round 0, eight in round 7.
        for (int pairs = 0; pairs <= round; ++pairs) {
            char done = 0;
            ASSERT_EQ(read(progress[0], &done, 1), 1) << "round " << round;
        }
        kill(child, SIGKILL);
        close(progress[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        // Parsing the file directly, not through a store, shows the file on disk is whole after
        // the kill.
        const auto parsed = RegistryFileFormat::Parse(ReadText(HivePath()));
        ASSERT_TRUE(parsed.has_value()) << "round " << round;
        ASSERT_NE(parsed->FindValue("Software\\Kill", "Counter"), nullptr);
        RegistryStore store(HivePath());
        const RegistryValue* counter = store.Read()->FindValue("Software\\Kill", "Counter");
        ASSERT_NE(counter, nullptr);
        // Whichever pair was last finished, Counter holds a complete four-byte value, and an empty
        // LastDamagedBackup shows the store found nothing to set aside.
        EXPECT_EQ(counter->data.size(), 4u);
        EXPECT_TRUE(store.LastDamagedBackup().empty());
    }
    // A temporary file left by the killed writer is replaced by the next write.
    RegistryStore store(HivePath());
    ASSERT_EQ(SetValue(store, "Software\\Kill", "After", REG_SZ, Bytes("ok")), ERROR_SUCCESS);
    for (const auto& name : FilesIn(HiveFolder())) {
        EXPECT_TRUE(name == "registry.txt" || name == "registry.txt.lock") << name;
    }
}

// More keys never read than one system call takes pieces of text: the file is still written
// whole and in order.
TEST_F(RegistryTest, AChangeToAFileOfManyKeysWritesEveryKeyBack)
{
    constexpr int kKeys = 3000;
    std::string text(RegistryFileFormat::kHeader);
    text += "\n";
    // Each key's lines are written back from the text they were read from; only K1500 is changed.
    for (int key = 0; key < kKeys; ++key) {
        text += "[HKEY_CURRENT_USER\\Many\\K" + std::to_string(key) + "]\n\"V\"=\"" + std::to_string(key) + "\"\n";
    }
    // The test writes the hive before any store exists, so it creates the folder itself.
    std::filesystem::create_directories(HiveFolder());
    WriteText(HivePath(), text);
    RegistryStore store(HivePath());
    ASSERT_EQ(SetValue(store, "Many\\K1500", "New", REG_SZ, Bytes("new")), ERROR_SUCCESS);
    auto expected = RegistryFileFormat::Parse(text);
    ASSERT_TRUE(expected);
    expected->SetValue("Many\\K1500", "New", REG_SZ, Bytes("new"));
    const auto written = RegistryFileFormat::Parse(ReadText(HivePath()));
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, *expected);
}

TEST_F(RegistryTest, AFailedReplaceKeepsTheOldFile)
{
    RegistryStore store(HivePath());
    ASSERT_EQ(SetValue(store, "Software\\A", "Kept", REG_SZ, Bytes("old")), ERROR_SUCCESS);
    const std::string before = ReadText(HivePath());
    {
        // While the fault is in scope, "RegistryStore::Replace" fails with E_FAIL; the store
        // reports ERROR_CANTWRITE, the file keeps its bytes and the store's view keeps "old".
        ScopedFault fault("RegistryStore::Replace", E_FAIL);
        EXPECT_EQ(SetValue(store, "Software\\A", "Kept", REG_SZ, Bytes("new")), ERROR_CANTWRITE);
    }
    EXPECT_EQ(ReadText(HivePath()), before);
    EXPECT_EQ(store.Read()->FindValue("Software\\A", "Kept")->data, Bytes("old"));
    // The temporary file from the failed attempt is gone too.
    for (const auto& name : FilesIn(HiveFolder())) {
        EXPECT_TRUE(name == "registry.txt" || name == "registry.txt.lock") << name;
    }
}

TEST_F(RegistryTest, ADamagedFileIsKeptAsBackupAndReadingGoesOnEmpty)
{
    std::filesystem::create_directories(HiveFolder());
    const std::string damaged = "this is not a hive\n[HKEY_CURRENT_USER\\x\n";
    WriteText(HivePath(), damaged);

    RegistryStore store(HivePath());
    // A file that does not parse reads as an empty hive, not as an error.
    const auto hive = store.Read();
    EXPECT_TRUE(hive->Keys().empty());
    const std::string backup = store.LastDamagedBackup();
    ASSERT_FALSE(backup.empty());
    // The backup sits beside the hive under its name plus ".damaged-" and a suffix, and the hive's
    // name is left free.
    EXPECT_EQ(backup.rfind(HivePath() + ".damaged-", 0), 0u);
    EXPECT_EQ(ReadText(backup), damaged);
    EXPECT_FALSE(std::filesystem::exists(HivePath()));

    // The next write starts a good file.
    ASSERT_EQ(SetValue(store, "Software\\A", "New", REG_SZ, Bytes("value")), ERROR_SUCCESS);
    const auto reread = RegistryStore(HivePath()).Read();
    EXPECT_NE(reread->FindValue("Software\\A", "New"), nullptr);
    // The new write creates a fresh hive and leaves the backup untouched.
    EXPECT_EQ(ReadText(backup), damaged);
}

TEST_F(RegistryTest, AWriteOverADamagedFileKeepsItAsBackup)
{
    std::filesystem::create_directories(HiveFolder());
    WriteText(HivePath(), "garbage");
    RegistryStore store(HivePath());
    // A damaged file first met by a write rather than a read is set aside the same way.
    ASSERT_EQ(SetValue(store, "Software\\A", "New", REG_SZ, Bytes("value")), ERROR_SUCCESS);
    ASSERT_FALSE(store.LastDamagedBackup().empty());
    EXPECT_EQ(ReadText(store.LastDamagedBackup()), "garbage");
    EXPECT_NE(store.Read()->FindValue("Software\\A", "New"), nullptr);
}

namespace {

// Entries that are not regular files: a FIFO, whose opening for reading waits for a writer, a link
// to an endless device, and a folder.
enum class NotAFile { Fifo, LinkToZero, Folder };

void MakeNotAFile(NotAFile kind, const std::string& path)
{
    switch (kind) {
    case NotAFile::Fifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
    case NotAFile::LinkToZero:
        // create_symlink throws on failure instead of asserting, which ends the test with an
        // error.
        std::filesystem::create_symlink("/dev/zero", path);
        break;
    case NotAFile::Folder:
        std::filesystem::create_directory(path);
        break;
    }
}

} // namespace

// What a store does with the file runs in a child process that an alarm ends, so that a store
// waiting on a FIFO fails the test instead of hanging it.
TEST_F(RegistryTest, SomethingOtherThanAFileAtTheSettingsNamesIsSetAsideAndNeverWaitedOn)
{
    struct Case {
        const char* name;
        NotAFile kind;
        // An empty suffix puts the entry at the hive's own name.
        const char* suffix; // after the hive's name: the hive, its lock or its temporary file
    };
    const Case cases[] = {
        {"FIFO as the settings", NotAFile::Fifo, ""},
        {"link to /dev/zero as the settings", NotAFile::LinkToZero, ""},
        {"folder as the settings", NotAFile::Folder, ""},
        {"FIFO as the lock", NotAFile::Fifo, ".lock"},
        {"link to /dev/zero as the lock", NotAFile::LinkToZero, ".lock"},
        {"FIFO as the temporary file", NotAFile::Fifo, ".tmp"},
    };
    // kNone is 0, so a child that passes every check ends with status 0.
    enum ChildFailure { kNone, kReadNotEmpty, kWriteFailed, kValueLost, kNotAside };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        std::filesystem::remove_all(HiveFolder());
        std::filesystem::create_directories(HiveFolder());
        MakeNotAFile(item.kind, HivePath() + item.suffix);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // If the store waits on the entry, SIGALRM ends the child after 60 seconds, WIFEXITED
            // turns false and the parent reports that.
            alarm(60);
            RegistryStore store(HivePath());
            if (!store.Read()->Keys().empty()) {
                _exit(kReadNotEmpty);
            }
            if (SetValue(store, "Software\\A", "New", REG_SZ, Bytes("value")) != ERROR_SUCCESS) {
                _exit(kWriteFailed);
            }
            if (!RegistryStore(HivePath()).Read()->FindValue("Software\\A", "New")) {
                _exit(kValueLost);
            }
            // A backup name is required only when the entry stood at the hive's name; for the lock
            // or temporary name the hive itself was never damaged.
            const bool hiveReplaced = std::string(item.suffix).empty();
            if (hiveReplaced && store.LastDamagedBackup().empty()) {
                _exit(kNotAside);
            }
            _exit(kNone);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the store waited on it";
        EXPECT_EQ(WEXITSTATUS(status), kNone);
        // symlink_status does not follow links, so the hive's name must now hold a regular file,
        // not the old link.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(HivePath())));
        // Whatever was there is kept, as a damaged file is.
        std::size_t keptAside = 0;
        for (const std::string& name : FilesIn(HiveFolder())) {
            keptAside += name.find(".damaged-") != std::string::npos ? 1 : 0;
        }
        // An entry at the hive's or lock's name is kept as one ".damaged-" entry; a FIFO at the
        // temporary name is not kept.
        EXPECT_EQ(keptAside, std::string(item.suffix) == ".tmp" ? 0u : 1u);
    }
}
