// tessaro-join in-process: what it refuses before touching anything, and what a failure leaves.
#include "src/media/join/CommandLineJoin.h"
#include "src/media/list/MediaDurationProbe.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaErrors.h"
#include "platform/system/FaultPoints.h"
#include "platform/system/FileApi.h"
#include "platform/system/Registry.h"
#include "tests/src/media/join/RecordingMessageSink.h"
#include "tests/support/FileOpenCounter.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Decoders play on past the joined sound through the last frame's padding and the frame of
// silence coded after it, so the decoded length is within two coder frames of the sound's.
constexpr double kDecodedSlack = 2 * 2048.0 / 44100;

// What one run leaves: the status Run returns and the two streams it wrote, as text.
struct Outcome {
    int status;
    std::string errors;
    std::string output;
};

// Runs a join in-process, with string streams in place of standard output and error; progress
// defaults to Nothing, so errors holds only messages.
Outcome RunJoin(const std::vector<std::string>& arguments, ProgressDisplay progress = ProgressDisplay::Nothing)
{
    std::ostringstream errors;
    std::ostringstream output;
    CommandLineJoin join(output, errors, progress);
    const int status = join.Run(arguments);
    return {status, errors.str(), output.str()};
}

// Reads a whole file as bytes; a file that cannot be opened gives an empty string.
std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Files a join may leave behind: its staged output and the writer's wave.
std::vector<std::string> LeftOvers(const std::filesystem::path& folder)
{
    // Only the top level of each folder is searched, and an entry counts by its name prefix alone,
    // whatever its type.
    std::vector<std::string> found;
    char temp[MAX_PATH] = {};
    // The temporary path is built from the returned length, not up to a terminating byte.
    const DWORD length = GetTempPathA(sizeof temp, temp);
    for (const auto& place : {folder, std::filesystem::path(std::string(temp, length))}) {
        for (const auto& entry : std::filesystem::directory_iterator(place)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".tessaro-") || name.starts_with("av2wtemp-")) {
                found.push_back(entry.path().string());
            }
        }
    }
    return found;
}

class CommandLineJoinTest : public ::testing::Test {
protected:
    // Clearing after every test keeps a fault armed by a test that stopped early from failing the
    // next one.
    void TearDown() override { FaultPoints::Clear(); }

    // One TempFolder per test object, so names such as out.wma are not shared between tests.
    TempFolder m_folder;
};

TEST_F(CommandLineJoinTest, OutputThatIsNotARegularFileIsRefusedAndKept)
{
    const std::string input = MakeToneFile(m_folder.File("a.wav"), {ToneKind::Wav, 440.0, 0.5, 44100, 2});
    struct Case {
        const char* name;
        std::string path;
        mode_t type;
        const char* what;
    };
    // A link to a FIFO must be reported as a FIFO and stay one, so the output's type is judged
    // through the link.
    std::vector<Case> cases{
        {"fifo", m_folder.File("fifo"), S_IFIFO, "is a FIFO"},
        {"folder", m_folder.File("folder"), S_IFDIR, "is a folder"},
        {"link to a fifo", m_folder.File("link"), S_IFIFO, "is a FIFO"},
    };
    // Cases are made by index: 0 is the FIFO, 1 the folder, and 2 a link to case 0's FIFO, so the
    // FIFO must exist first.
    ASSERT_EQ(mkfifo(cases[0].path.c_str(), 0600), 0);
    std::filesystem::create_directory(cases[1].path);
    std::filesystem::create_symlink(cases[0].path, cases[2].path);
    // A copy of a device node, where this process may make one.
    const std::string device = m_folder.File("null-copy");
    // Making a character device usually needs privilege; when mknod fails, the device case is not
    // run.
    if (mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
        cases.push_back({"device", device, S_IFCHR, "is a device"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = RunJoin({c.path, input});
        EXPECT_EQ(outcome.status, 1);
        // The path and the description of what it is form one phrase in the message.
        EXPECT_NE(outcome.errors.find(c.path + " " + c.what), std::string::npos) << outcome.errors;
        struct stat status { };
        // stat follows links, so for the link case this checks the FIFO behind it; an unchanged
        // type shows the join did not put a regular file in the node's place.
        ASSERT_EQ(stat(c.path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, c.type);
    }
    // Refusals come before anything is staged, so neither folder holds a leftover.
    EXPECT_TRUE(LeftOvers(m_folder.Path()).empty());
}

TEST_F(CommandLineJoinTest, FormatThatIsNotWrittenIsRefusedBeforeAnythingIsMeasured)
{
    // The input does not exist: a refusal naming it would mean it was looked at first.
    const std::string missing = m_folder.File("missing.wav");
    struct Case {
        std::vector<std::string> options;
        const char* name;
        std::string expected;
    };
    // With no --format the extension decides, so .xyz and a name without an extension get the same
    // refusal; --format names are given without the dot. Options are checked per format: .mp3
    // takes only --quality, .wma refuses --bitrate, and 400k falls outside the 32 to 320 kbit/s
    // that .m4b takes.
    const Case cases[] = {
        {{},
         "out.xyz",
         " is not a format Tessaro writes: .wma, .m4b, .m4a, .opus, .mka, .mp3, .flac. Name OUTPUT with one of these "
         "extensions or choose the format with --format."},
        {{}, "out", " is not a format Tessaro writes: "},
        {{"--format", "ogg"},
         "out.xyz",
         "--format ogg is not a format Tessaro writes: wma, m4b, m4a, opus, mka, mp3, flac."},
        {{"--bitrate", "128"}, "out.mp3", "--bitrate does not apply to .mp3, which takes --quality 0 to 9"},
        {{"--quality", "13"}, "out.flac", "--quality 13 is not one .flac takes: --quality 0 to 12"},
        {{"--bitrate", "400k"}, "out.m4b", "--bitrate 400k is not one .m4b takes: --bitrate 32 to 320 kbit/s"},
        {{"--bitrate", "fast"}, "out.opus", "--bitrate fast is not one .opus takes"},
        {{"--bitrate", "128"}, "out.wma", "--bitrate does not apply to .wma"},
    };
    for (const Case& c : cases) {
        const std::string output = m_folder.File(c.name);
        SCOPED_TRACE(output);
        // Old content lets the test see that the refusal left OUTPUT untouched.
        std::ofstream(output) << "the previous join";
        std::vector<std::string> arguments = c.options;
        // OUTPUT and the missing input go after the options, in the order the usage line gives.
        arguments.insert(arguments.end(), {output, missing});
        const Outcome outcome = RunJoin(arguments);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.errors.find(c.expected), std::string::npos) << outcome.errors;
        // Exactly one line end: the refusal is a single line and nothing else is written to
        // errors.
        EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
        EXPECT_EQ(Contents(output), "the previous join");
    }
    EXPECT_TRUE(LeftOvers(m_folder.Path()).empty());
}

TEST_F(CommandLineJoinTest, FormatOptionAndQualityChooseWhatIsWritten)
{
    const std::string input = MakeToneFile(m_folder.File("a.wav"), {ToneKind::Wav, 440.0, 1.0, 44100, 2});
    // Named .bin, written as MP3 because --format says so.
    const std::string chosen = m_folder.File("out.bin");
    // out.bin has no format of its own, so success shows that --format alone chose MP3.
    ASSERT_EQ(RunJoin({"--format", "mp3", chosen, input}).status, 0);
    // The decoded size counts samples across both channels, so one second of stereo at 44100 Hz
    // must be exactly 2 × 44100.
    EXPECT_EQ(DecodeToPcm(chosen, 44100, 2).size(), 2u * 44100);
    // A lower bit rate makes a smaller file of the same length.
    const std::string small = m_folder.File("small.m4a");
    const std::string large = m_folder.File("large.m4a");
    // --bitrate is accepted both plain and with a k suffix.
    ASSERT_EQ(RunJoin({"--bitrate", "48", small, input}).status, 0);
    ASSERT_EQ(RunJoin({"--bitrate", "256k", large, input}).status, 0);
    // 48 against 256 kbit/s is over five times less data, so the test only asks that the small
    // file be under a third of the large one.
    EXPECT_LT(std::filesystem::file_size(small) * 3, std::filesystem::file_size(large));
    // Seconds are samples divided by two channels and by 44100 Hz; the tolerance is 1024 frames,
    // about 23 ms.
    EXPECT_NEAR(static_cast<double>(DecodeToPcm(small, 44100, 2).size()) / 2 / 44100, 1.0, 1024.0 / 44100);
}

TEST_F(CommandLineJoinTest, FailureLeavesTheOldOutputAndNoTemporaryFile)
{
    const std::string input = MakeToneFile(m_folder.File("a.wav"), {ToneKind::Wav, 440.0, 3.0, 44100, 2});
    struct Case {
        const char* name;
        const char* faultPoint;
        HRESULT code;
        int skip;
        std::string errorPart;
    };
    // The faults hit the writer, the graph's start, the trailer and the reader. errorPart is the
    // piece each must produce: the system's text for a full disk, the graph's own words, or the
    // reader's wording naming the input.
    const Case cases[] = {
        {"disk full mid-way", "WmaFileEncoder::Write", HRESULT_FROM_WIN32(ERROR_DISK_FULL), 1,
         "There is not enough space on the disk."},
        {"graph will not start", "IMediaControl::Run", E_FAIL, 0, "can not pControl->Run()!!!"},
        {"trailer cannot be written", "WmaFileEncoder::Finish", HRESULT_FROM_WIN32(ERROR_DISK_FULL), 0,
         "There is not enough space on the disk."},
        {"sound fails mid-way", "AudioSpanReader::Read", VFW_E_INVALID_FILE_FORMAT, 3,
         "Join failed reading " + input + ": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each its own output, so that the settings always change.
        const std::string output = m_folder.File(std::string(c.name) + ".wma");
        std::ofstream(output) << "the previous join";
        // Clearing before and after each run keeps one case's fault from reaching the next case or
        // the checks that follow.
        FaultPoints::Clear();
        FaultPoints::Arm(c.faultPoint, c.code, c.skip, -1);
        const Outcome outcome = RunJoin({output, input});
        FaultPoints::Clear();
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.errors.find(c.errorPart), std::string::npos) << outcome.errors;
        EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
        // The single line ends by naming OUTPUT as not changed, after whatever caused the failure.
        EXPECT_TRUE(outcome.errors.ends_with(" " + output + " was not changed.\n")) << outcome.errors;
        // The old content still being there shows the result was staged elsewhere and never moved
        // over OUTPUT.
        EXPECT_TRUE(Contents(output) == "the previous join");
        // Compared with an empty vector, so any leftover's path shows in the failure message.
        EXPECT_EQ(LeftOvers(m_folder.Path()), std::vector<std::string>{});
    }
    // Settings that cannot be saved are told, with the file and the system's cause, and the
    // join, whose mux takes its file directly, goes on.
    FaultPoints::Arm("RegistryStore::Replace", E_FAIL, 0, -1);
    const std::string another = m_folder.File("another.wma");
    const Outcome unsaved = RunJoin({another, input});
    // Settings that cannot be saved only cause a warning: status 0 and exactly this one line on
    // errors.
    EXPECT_EQ(unsaved.status, 0);
    EXPECT_EQ(unsaved.errors,
              "tessaro-join: Could not save the output settings in " + RegistryFilePath() +
                  ": Input/output error. The join goes on.\n");
    // The output still decodes to its 3 s, within kDecodedSlack, about 93 ms.
    EXPECT_NEAR(static_cast<double>(DecodeToPcm(another, 44100, 2).size()) / 2 / 44100, 3.0, kDecodedSlack);
}

TEST_F(CommandLineJoinTest, SoundThatDoesNotDecodeIsRefusedByName)
{
    const std::string good = MakeToneFile(m_folder.File("a.wav"), {ToneKind::Wav, 440.0, 0.5, 44100, 2});
    // The copy has two 0xFF bytes written at offset 22 of the good file and must then fail to
    // open.
    const std::string damaged = MakePatchedCopy(good, m_folder.File("channels.wav"), 22, std::string("\xff\xff"));
    const std::string output = m_folder.File("out.wma");
    // The good file comes first, so the refusal concerns the second input and must name it.
    const Outcome outcome = RunJoin({output, good, damaged});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.errors.find("Cannot open " + damaged), std::string::npos) << outcome.errors;
    // OUTPUT did not exist before and must not exist afterwards.
    EXPECT_FALSE(std::filesystem::exists(output));
}

// A VBR MP3 whose header claims three times its frames, yet no more than its bytes could hold,
// is measured at the claim; its sound running out two thirds early fails the join by name
// instead of filling it with silence.
TEST_F(CommandLineJoinTest, SoundEndingWellBeforeItsHeadersLengthFailsByName)
{
    const std::string honest = m_folder.File("noise.mp3");
    // Three seconds of noise as VBR MP3, which LAME writes with a Xing tag.
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "anoisesrc=duration=3", "-c:a", "libmp3lame", "-q:a", "0", honest}));
    const std::size_t tag = FindInFile(honest, "Xing");
    ASSERT_NE(tag, std::string::npos);
    // The four bytes 8 past the tag's start are read as the frame count, most significant byte
    // first; tripling it makes the header claim 9 s for 3 s of sound.
    const std::string frames = Contents(honest).substr(tag + 8, 4);
    const std::uint32_t count = (static_cast<std::uint32_t>(static_cast<unsigned char>(frames[0])) << 24) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(frames[1])) << 16) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(frames[2])) << 8) |
        static_cast<std::uint32_t>(static_cast<unsigned char>(frames[3]));
    const std::uint32_t claimed = count * 3;
    // The tripled count is written back big-endian over the same four bytes.
    const std::string lying =
        MakePatchedCopy(honest, m_folder.File("lying.mp3"), tag + 8,
                        std::string{static_cast<char>(claimed >> 24), static_cast<char>(claimed >> 16),
                                    static_cast<char>(claimed >> 8), static_cast<char>(claimed)});
    const std::string output = m_folder.File("out.wma");
    const Outcome outcome = RunJoin({output, lying});
    EXPECT_EQ(outcome.status, 1);
    // The message gives what was decoded and what was claimed, one decimal each: 3.0 s of 9.0 s.
    EXPECT_EQ(outcome.errors,
              "tessaro-join: " + lying + " holds less sound than its header says (3.0 s of 9.0 s). " + output +
                  " was not changed.\n");
    EXPECT_FALSE(std::filesystem::exists(output));
}

// A file that holds no sound, cleanly, is an item of no length between the others.
TEST_F(CommandLineJoinTest, EmptyFileJoinsAsNothing)
{
    const std::string tone = MakeToneFile(m_folder.File("a.wav"), {ToneKind::Wav, 440.0, 1.0, 44100, 2});
    const std::string empty = m_folder.File("empty.flac");
    // A duration of 0 gives a FLAC that holds no samples.
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "sine", "-t", "0", empty}));
    const std::string output = m_folder.File("out.wma");
    const Outcome outcome = RunJoin({output, tone, empty, tone});
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    // Two one-second tones around the empty file give 2 s, so the empty item adds no silence.
    EXPECT_NEAR(static_cast<double>(DecodeToPcm(output, 44100, 2).size()) / 2 / 44100, 2.0, kDecodedSlack);
}

// Sound that a header promises and that is not there, or a sound track no decoder reads, is
// refused by name rather than joined as nothing or as silence; a list with no sound at all is
// refused too. Either way OUTPUT is as it was.
TEST_F(CommandLineJoinTest, SoundlessInputsAndListsAreRefused)
{
    const std::string tone = MakeToneFile(m_folder.File("a.wav"), {ToneKind::Wav, 440.0, 1.0, 44100, 2});
    const std::string m4a = MakeToneFile(m_folder.File("b.m4a"), {ToneKind::M4aAac, 440.0, 2.5, 44100, 2});
    // Overwriting the stsz box type with xxxx keeps the M4A's 2.5 s header length but removes its
    // sample sizes, so no sound is read and the message says 0.0 s of 2.5 s.
    const std::string noSampleSizes =
        MakePatchedCopy(m4a, m_folder.File("no-sample-sizes.m4a"), FindInFile(m4a, "stsz"), "xxxx");
    const std::string video = m_folder.File("video.mkv");
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc=d=2:s=160x120:r=10", "-f", "lavfi", "-i", "sine=d=2", "-c:v",
                           "mpeg4", "-c:a", "flac", video}));
    // Renaming the Matroska codec ID A_FLAC to A_XLAC leaves the video intact but a sound track no
    // decoder reads.
    const std::string unreadableSound =
        MakePatchedCopy(video, m_folder.File("unknown-sound.mkv"), FindInFile(video, "A_FLAC"), "A_XLAC");
    const std::string empty = m_folder.File("empty.wav");
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "sine", "-t", "0", empty}));
    const std::string output = m_folder.File("out.wma");
    const std::string unchanged = " " + output + " was not changed.\n";
    const std::string noSound =
        "tessaro-join: " + noSampleSizes + " holds less sound than its header says (0.0 s of 2.5 s).";
    const std::string cannotOpen = "tessaro-join: Cannot open " + unreadableSound;
    struct Case {
        std::vector<std::string> inputs;
        std::string said; // the start of the one line
    };
    // A soundless input is refused wherever it stands in the list. An empty file fails only when
    // every item is empty, unlike in EmptyFileJoinsAsNothing. Only the line's start is checked, so
    // the Cannot open cases need not match the rest of the wording.
    const Case cases[] = {
        {{noSampleSizes}, noSound + unchanged},
        {{tone, noSampleSizes, tone}, noSound + unchanged},
        {{unreadableSound}, cannotOpen},
        {{tone, unreadableSound}, cannotOpen},
        {{empty}, "tessaro-join: None of the items holds any sound, so there is nothing to join." + unchanged},
        {{empty, empty}, "tessaro-join: None of the items holds any sound, so there is nothing to join." + unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.inputs));
        std::ofstream(output) << "the previous join";
        std::vector<std::string> arguments{output};
        arguments.insert(arguments.end(), c.inputs.begin(), c.inputs.end());
        const Outcome outcome = RunJoin(arguments);
        EXPECT_EQ(outcome.status, 1);
        // rfind from position 0 can only match at the start, so this is a starts-with check.
        EXPECT_EQ(outcome.errors.rfind(c.said, 0), 0u) << outcome.errors;
        EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
        EXPECT_EQ(Contents(output), "the previous join");
        EXPECT_EQ(LeftOvers(m_folder.Path()), std::vector<std::string>{});
    }
}

// Inputs are measured side by side, yet the failure named is the first one in list order, and
// an unusable input after it (a FIFO, which a probe would wait on) is never reached.
TEST_F(CommandLineJoinTest, FirstFailureInListOrderIsTheOneReported)
{
    const std::string good = MakeToneFile(m_folder.File("a.wav"), {ToneKind::Wav, 440.0, 0.5, 44100, 2});
    // Text named .mp3, which does not open as sound.
    const std::string broken = MakeTextFile(m_folder.File("broken.mp3"), "not sound at all");
    const std::string fifo = m_folder.File("pipe.wav");
    // Opening a FIFO for reading blocks until a writer appears, so a probe that reached it would
    // hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string fifoRefusal = "Cannot read " + fifo + ": it is a FIFO, not a regular file.";
    struct Case {
        std::vector<std::string> inputs;
        std::string expected;
    };
    // In the first case broken comes before the FIFO and is the one reported; in the second the
    // FIFO comes first and its refusal is.
    const Case cases[] = {
        {{good, good, broken, good, fifo}, "Cannot open " + broken},
        {{good, good, good, fifo, broken}, fifoRefusal},
    };
    const std::string output = m_folder.File("out.wma");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::vector<std::string> arguments{output};
        arguments.insert(arguments.end(), c.inputs.begin(), c.inputs.end());
        const Outcome outcome = RunJoin(arguments);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.errors.rfind("tessaro-join: " + c.expected, 0), 0u) << outcome.errors;
        EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

TEST_F(CommandLineJoinTest, SuccessReplacesTheOutputKeepingItsPermissionsAndLinks)
{
    const std::string input = MakeToneFile(m_folder.File("a.wav"), {ToneKind::Wav, 440.0, 1.0, 44100, 2});
    const std::string target = m_folder.File("target.wma");
    const std::string link = m_folder.File("link.wma");
    std::ofstream(target) << "old";
    chmod(target.c_str(), 0640);
    // OUTPUT is given as a link to target, which holds old content with mode 0640.
    std::filesystem::create_symlink(target, link);
    const Outcome outcome = RunJoin({link, input});
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    // The link itself survives, so the result went to the file it points at instead of replacing
    // the link.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    struct stat status { };
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    // 07777 keeps the permission bits plus setuid, setgid and sticky, so the mode must be exactly
    // 0640 afterwards.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    // Decoding the target, not the link, shows the new sound reached the file behind it.
    EXPECT_NEAR(static_cast<double>(DecodeToPcm(target, 44100, 2).size()) / 2 / 44100, 1.0, kDecodedSlack);
    EXPECT_TRUE(LeftOvers(m_folder.Path()).empty());
}

TEST_F(CommandLineJoinTest, ProgressIsOneLineRewrittenOnATerminalAndNothingElsewhere)
{
    const std::string input = MakeToneFile(m_folder.File("a.wav"), {ToneKind::Wav, 440.0, 3.0, 44100, 2});
    // With Nothing, a successful join writes nothing to errors.
    const Outcome quiet = RunJoin({m_folder.File("quiet.wma"), input}, ProgressDisplay::Nothing);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.errors, "");

    const Outcome shown = RunJoin({m_folder.File("shown.wma"), input}, ProgressDisplay::TerminalLine);
    EXPECT_EQ(shown.status, 0);
    // Every state overwrites the one before; the last one is the whole timeline, and the line
    // is ended so the shell's prompt starts on its own.
    EXPECT_TRUE(shown.errors.starts_with("\rtessaro-join: ")) << shown.errors;
    // The last carriage return starts the final state, which must read 100%.
    const std::size_t last = shown.errors.rfind('\r');
    EXPECT_TRUE(shown.errors.substr(last).starts_with("\rtessaro-join: 100%  ")) << shown.errors;
    EXPECT_TRUE(shown.errors.ends_with("\n")) << shown.errors;
    // One line end in all: states are parted only by carriage returns, and the single newline ends
    // the line.
    EXPECT_EQ(std::count(shown.errors.begin(), shown.errors.end(), '\n'), 1) << shown.errors;

    // A failure's message is not glued to the progress line.
    FaultPoints::Arm("AudioSpanReader::Read", VFW_E_INVALID_FILE_FORMAT, 3, -1);
    const Outcome failed = RunJoin({m_folder.File("failed.wma"), input}, ProgressDisplay::TerminalLine);
    FaultPoints::Clear();
    EXPECT_EQ(failed.status, 1);
    // The failure message follows a newline, so it starts its own line after the progress text.
    EXPECT_NE(failed.errors.find("\ntessaro-join: Join failed reading " + input), std::string::npos) << failed.errors;
    EXPECT_TRUE(failed.errors.starts_with("\rtessaro-join: ")) << failed.errors;
}

TEST_F(CommandLineJoinTest, UnusableInputIsNamedWithTheSystemsReason)
{
    const std::string good = MakeToneFile(m_folder.File("a.wav"), {ToneKind::Wav, 440.0, 0.5, 44100, 2});
    const std::string fifo = m_folder.File("pipe.wav");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A file name of MAX_PATH x's plus .wav is too long on its own; the message gives MAX_PATH − 1
    // as the largest byte count allowed.
    const std::string tooLong = m_folder.File(std::string(MAX_PATH, 'x') + ".wav");
    // A folder stands for its files; one without any is refused.
    const std::string empty = m_folder.File("empty");
    std::filesystem::create_directory(empty);
    struct Case {
        std::string input;
        std::string expected;
    };
    // A missing file gets the system's text, a folder with no sound or video file its own message,
    // and a FIFO or overlong path a description of what is wrong with it.
    const Case cases[] = {
        {m_folder.File("missing.wav"), "Cannot read " + m_folder.File("missing.wav") + ": No such file or directory."},
        {empty, "No sound or video file in " + empty + "."},
        {fifo, "Cannot read " + fifo + ": it is a FIFO, not a regular file."},
        {tooLong, "Cannot read " + tooLong + ": its path is longer than " + std::to_string(MAX_PATH - 1) + " bytes."},
    };
    const std::string output = m_folder.File("out.wma");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The good input comes first, so each refusal concerns the second input; errors must be
        // exactly that one line.
        const Outcome outcome = RunJoin({output, good, c.input});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.errors, "tessaro-join: " + c.expected + "\n");
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

TEST_F(CommandLineJoinTest, EachInputIsOpenedByItsProbeAndOnceMoreForTheStream)
{
    const std::vector<std::string> inputs{
        MakeToneFile(m_folder.File("a.mp3"), {ToneKind::Mp3, 440.0, 1.0, 44100, 2}),
        MakeToneFile(m_folder.File("b.ogg"), {ToneKind::OggVorbis, 660.0, 1.0, 22050, 1}),
        MakeToneFile(m_folder.File("c.flac"), {ToneKind::Flac, 880.0, 1.0, 48000, 2})};
    FileOpenCounter opens(inputs);
    std::vector<int> expected;
    {
        // The probe is run between CoInitialize and CoUninitialize, both before the join starts.
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        RecordingMessageSink messages;
        MediaDurationProbe probe(messages);
        // Probing alone measures how often each file's probe opens it, per format, so the test
        // fixes no count of its own.
        for (const std::string& input : inputs) {
            REFERENCE_TIME duration = 0;
            ASSERT_TRUE(probe.Probe(input.c_str(), duration));
        }
        CoUninitialize();
        expected = opens.Take();
        ASSERT_EQ(expected.size(), inputs.size());
    }
    // Once more for the stream and once for its tags.
    for (int& count : expected) {
        // The join must add exactly two opens per input beyond its probe's.
        count += 2;
    }
    const Outcome outcome = RunJoin({m_folder.File("out.wma"), inputs[0], inputs[1], inputs[2]});
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    // One count per input, in the order the inputs were given.
    EXPECT_EQ(opens.Take(), expected);
}

// File names are bytes: each is joined as it is, and a failure shows it on one line with what is
// not text as \xHH.
TEST_F(CommandLineJoinTest, AnyFileNameIsJoinedAndShownEscaped)
{
    struct Case {
        std::string name;
        double frequency;
        std::string shown;
    };
    // Escaping goes byte by byte: a byte that is not valid UTF-8, or an incomplete sequence, shows
    // as \xHH in upper-case hex; a valid sequence shows as it is; a newline becomes \x0A while
    // spaces stay.
    const Case cases[] = {
        {"caf\xE9.wav", 330.0, "caf\\xE9.wav"}, // Latin-1
        {"a\x80"
         "b.wav",
         440.0, "a\\x80b.wav"},                      // lone continuation byte
        {"x\xE2\x82.wav", 550.0, "x\\xE2\\x82.wav"}, // truncated sequence
        {"Gr\xC3\xBC\xC3\x9F"
         "e.wav",
         660.0,
         "Gr\xC3\xBC\xC3\x9F"
         "e.wav"}, // valid UTF-8
        {"two\nlines and space.wav", 770.0, "two\\x0Alines and space.wav"},
    };
    constexpr double kSeconds = 0.5;
    // 0xFF is never valid in UTF-8, so the output is also written under a name that is not text.
    std::vector<std::string> arguments{m_folder.File("out\xFF.wma")};
    std::vector<double> frequencies;
    for (const Case& c : cases) {
        // Each input is a half-second tone of its own frequency, so the joined sound shows which
        // file lies where.
        arguments.push_back(MakeToneFile(m_folder.File(c.name), {ToneKind::Wav, c.frequency, kSeconds, 44100, 2}));
        frequencies.push_back(c.frequency);
    }
    const Outcome joined = RunJoin(arguments);
    ASSERT_EQ(joined.status, 0) << joined.errors;
    EXPECT_EQ(joined.errors, "");
    const auto samples = DecodeToPcm(arguments.front(), 44100, 2);
    // Five half-second items give 2.5 s.
    ASSERT_NEAR(static_cast<double>(samples.size()) / 2 / 44100, kSeconds * std::size(cases), kDecodedSlack);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].shown);
        // Each window starts 40% into its item: for i = 2, 2.4 × 0.5 × 44100 = 52,920 frames,
        // doubled below for the interleaved channels.
        const auto middle = static_cast<std::size_t>((static_cast<double>(i) + 0.4) * kSeconds * 44100);
        // 4410 frames is 0.1 s; the strongest tone there must be the i-th frequency, so the items
        // are joined in list order.
        EXPECT_EQ(DominantTone(samples.data() + middle * 2, 4410, 2, 44100, frequencies), static_cast<int>(i));
    }

    const std::string good = arguments[1];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string output = m_folder.File("refused.wma");
        // The prefix broken keeps the name's odd bytes on a file that holds text instead of sound.
        const Outcome broken = RunJoin({output, good, MakeTextFile(m_folder.File("broken " + c.name), "no sound")});
        EXPECT_EQ(broken.status, 1);
        // The shown path ends in a full stop and a space, and the reason follows on the same line.
        EXPECT_TRUE(broken.errors.starts_with("tessaro-join: Cannot open " + m_folder.File("broken " + c.shown) + ". "))
            << broken.errors;
        EXPECT_EQ(std::count(broken.errors.begin(), broken.errors.end(), '\n'), 1) << broken.errors;
        const Outcome missing = RunJoin({output, good, m_folder.File("missing " + c.name)});
        const std::string missingShown = m_folder.File("missing " + c.shown);
        // A missing file's message is exact: the escaped path and the system's reason.
        EXPECT_EQ(missing.errors, "tessaro-join: Cannot read " + missingShown + ": No such file or directory.\n");
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

} // namespace

namespace {

TEST(CommandLineJoinRequests, HelpAndVersionAnswerOnStandardOutputAndWrongUsageExitsTwo)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string outputStart;
        std::string errors;
    };
    const std::string usage =
        "usage: tessaro-join [--verbose] [--title T] [--artist A] [--album B] [--no-chapters] [--sort tags|name] "
        "[--chapters inputs|items|none] [--chapters-file FILE] [--format NAME] [--bitrate K | --quality Q] "
        "[--cover FILE | --no-cover] [--loudness items|book|off] [--target LUFS] [--true-peak dBTP] OUTPUT INPUT...\n";
    // Help wins over anything, even an unknown option or files; version does not, so an unknown
    // option beside it is still wrong usage. Too few files print the bare usage on errors. After
    // -- every argument is a name, so --help is OUTPUT with no INPUT, and a dash-led argument
    // after OUTPUT is still read as an option.
    const Case cases[] = {
        {{"--help"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        {{"out.wma", "a.mp3", "--help"}, 0, usage, ""},
        {{"--bogus", "-h"}, 0, usage, ""},
        {{"--version"}, 0, "tessaro-join " TESSARO_VERSION_TEXT "\n", ""},
        {{}, 2, "", usage},
        {{"out.wma"}, 2, "", usage},
        {{"--", "--help"}, 2, "", usage},
        {{"out.wma", "-x.mp3"}, 2, "", "tessaro-join: unknown option -x.mp3; " + usage},
        {{"--version", "--bogus"}, 2, "", "tessaro-join: unknown option --bogus; " + usage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const Outcome outcome = RunJoin(c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_TRUE(outcome.output.starts_with(c.outputStart)) << outcome.output;
        // Standard output is empty exactly when nothing is expected there, so wrong usage prints
        // nothing on it.
        EXPECT_EQ(outcome.output.empty(), c.outputStart.empty());
        EXPECT_EQ(outcome.errors, c.errors);
    }
    // The help says what the program does and names every option.
    const std::string help = RunJoin({"--help"}).output;
    for (const char* part : {"Joins the sound", "--verbose", "--version", "--help", "--  "}) {
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
}

// Names starting with a dash, relative to the working folder, so nothing else can make them
// look like files.
TEST_F(CommandLineJoinTest, DoubleDashLetsFilesStartingWithADashBeJoined)
{
    MakeToneFile(m_folder.File("-x.wav"), {ToneKind::Wav, 440.0, 0.5, 44100, 2});
    // A file named --verbose, made by renaming, so a name that is also an option must be joined as
    // a file.
    std::filesystem::rename(MakeToneFile(m_folder.File("b.wav"), {ToneKind::Wav, 880.0, 0.5, 44100, 2}),
                            m_folder.File("--verbose"));
    const std::filesystem::path before = std::filesystem::current_path();
    // The working folder is switched so the names can be given as relative paths starting with a
    // dash; it is restored right after the run.
    std::filesystem::current_path(m_folder.Path());
    // After --, every argument is a file name, including -joined.wma as OUTPUT and --verbose as
    // the second input.
    const Outcome outcome = RunJoin({"--", "-joined.wma", "-x.wav", "--verbose"});
    std::filesystem::current_path(before);
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    const auto joined = DecodeToPcm(m_folder.File("-joined.wma"), 44100, 2);
    // Two half-second inputs give 1 s.
    EXPECT_NEAR(static_cast<double>(joined.size()) / 2 / 44100, 1.0, kDecodedSlack);
}

} // namespace
