// The Join button as the user meets it: the checks before a join, the replace question, the
// hand-off, progress, completion, Stop, and what a failed stream shows.
#include "tests/src/MainDialogFixture.h"

#include "platform/com/ComObject.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/MediaErrors.h"
#include "platform/system/FaultPoints.h"
#include "platform/system/FileApi.h"
#include "platform/system/Registry.h"
#include "platform/ui/MessageBox.h"
#include "src/media/join/JoinJob.h"
#include "src/res/ResourceIds.h"
#include "src/ui/main/GraphReferences.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/PcmLoudness.h"
#include "tests/support/TempFolder.h"

#include <sys/stat.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <utility>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// Reads the default value of a subkey under the application's key in HKEY_CURRENT_USER.
// "<missing>" stands for an absent key or value, so tests can check that the hand-off was never
// written.
std::string ReadDefaultValue(const char* subKey)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\KORVANE\\TESSARO", 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return "<missing>";
    }
    char text[MAX_PATH] = {};
    // size goes in as the buffer's capacity and comes back as the number of bytes written.
    LONG size = sizeof text;
    const LONG result = RegQueryValueA(key, subKey, text, &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? text : "<missing>";
}

class JoinCommandTest : public MainDialogFixture {
protected:
    void SetUp() override
    {
        MainDialogFixture::SetUp();
        m_dialog = Start();
        // Records from starting the dialog are dropped so each test counts only its own message
        // boxes.
        m_seam.ClearRecords();
    }
    void TearDown() override
    {
        // A join still running is stopped through the same button before the dialog is destroyed,
        // and the shared timeline is reset so the next test starts without one.
        if (m_dialog->m_jobRunning) {
            ScriptedUiSeam::PressButton(*m_dialog, IDC_JOIN);
        }
        g_timeline.Reset();
        m_dialog.reset();
        MainDialogFixture::TearDown();
    }

    void AddItem(const std::string& path, REFERENCE_TIME duration)
    {
        MediaItem& item = *m_dialog->m_items.Append({});
        ASSERT_TRUE(item.SetPath(path.c_str()));
        item.duration = duration;
        m_dialog->RefreshItemList();
    }
    void AddTone(const std::string& name, double frequency, double seconds)
    {
        // The item's duration is set from the requested length rather than measured.
        AddItem(MakeToneFile(m_folder.File(name), {ToneKind::Wav, frequency, seconds, 44100, 2}),
                static_cast<REFERENCE_TIME>(seconds * kUnitsPerSecond));
    }
    void SetOutput(const std::string& path) { std::strcpy(m_dialog->m_outputPath, path.c_str()); }
    std::string JoinCaption() const
    {
        std::string caption;
        m_dialog->GetDlgItem(IDC_JOIN)->GetWindowText(caption);
        return caption;
    }
    void PressJoin() { ScriptedUiSeam::PressButton(*m_dialog, IDC_JOIN); }
    // Visibility is read from the WS_VISIBLE style bit.
    bool ProgressShown() const { return (m_dialog->m_progress.GetStyle() & WS_VISIBLE) != 0; }
    std::string ProgressTip() const { return m_dialog->m_progressTip.DisplayText(&m_dialog->m_progress); }
    bool WaitForJobEnd()
    {
        return ScriptedUiSeam::PumpUntil([this] { return m_dialog->m_jobRunning == 0; }, 60000);
    }
    // Waits until the running join has written `seconds` of sound.
    bool WaitForSound(double seconds)
    {
        return ScriptedUiSeam::PumpUntil(
            [&] {
                // The wait also ends once the job has stopped, so a join that finishes early does
                // not hold the test for the full 60000 ms; an unknown position counts as 0.
                return m_dialog->m_jobRunning == 0 ||
                    m_dialog->m_job->Position().value_or(0) > static_cast<REFERENCE_TIME>(seconds * kUnitsPerSecond);
            },
            60000);
    }
    // True when the dialog holds no job or its job no longer runs.
    bool JobLetGo() const { return !m_dialog->m_job || !m_dialog->m_job->Running(); }
    // Files of jobs beside the output: none may stay.
    std::vector<std::string> StagedFiles() const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path())) {
            // Staging files are recognised by their name prefix in the output folder.
            if (entry.path().filename().string().starts_with(".tessaro-")) {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }

    TempFolder m_folder;
    std::unique_ptr<InspectableMainDlg> m_dialog;
};

TEST_F(JoinCommandTest, ChecksRefuseAJoinAndWriteNothing)
{
    struct Case {
        const char* name;
        int items;
        int preview;
        const char* message;
    };
    // An empty list and a running preview are each refused with one box under the application
    // name, and the output name is never handed over.
    const Case cases[] = {
        {"empty list", 0, 0, "Please audio or video wma files into the list"},
        {"preview running", 1, 1, "Please stop Preview first!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_seam.ClearRecords();
        m_dialog->m_items.Clear();
        for (int i = 0; i < c.items; ++i) {
            // Blank items suffice, since this check looks only at how many items there are.
            m_dialog->m_items.Append({});
        }
        m_dialog->m_previewRunning = c.preview;
        PressJoin();
        ASSERT_EQ(m_seam.MessageBoxes().size(), 1u);
        EXPECT_EQ(m_seam.MessageBoxes()[0].text, c.message);
        EXPECT_EQ(m_seam.MessageBoxes()[0].caption, m_application.m_pszAppName);
        EXPECT_EQ(m_dialog->m_jobRunning, 0);
        EXPECT_EQ(ReadDefaultValue("OutputWMAName"), "<missing>");
    }
    // The flag and the list are reset so TearDown finds neither.
    m_dialog->m_previewRunning = 0;
    m_dialog->m_items.Clear();
}

TEST_F(JoinCommandTest, NoToTheReplaceQuestionChangesNothing)
{
    AddTone("a.wav", 440.0, 0.5);
    const std::string output = m_folder.File("existing.wma");
    // An existing output makes Join ask first. Answering No must leave its text, the hand-off, the
    // list and the timeline untouched.
    std::ofstream(output) << "keep me";
    SetOutput(output);
    m_seam.AnswerMessageBox(IDNO);
    PressJoin();
    ASSERT_EQ(m_seam.MessageBoxes().size(), 1u);
    const auto& question = m_seam.MessageBoxes()[0];
    EXPECT_EQ(question.text, output + " exists. Do you want to replace it?");
    EXPECT_EQ(question.caption, "Warning");
    EXPECT_EQ(question.buttons, MB_YESNO);
    EXPECT_EQ(question.icon, MB_ICONWARNING);
    std::string kept;
    std::getline(std::ifstream(output), kept);
    EXPECT_EQ(kept, "keep me");
    EXPECT_EQ(ReadDefaultValue("OutputWMAName"), "<missing>");
    EXPECT_EQ(m_dialog->m_items.Count(), 1);
    EXPECT_EQ(m_dialog->m_jobRunning, 0);
    EXPECT_FALSE(g_timeline);
}

TEST_F(JoinCommandTest, JoinRunsToDoneAndASecondJoinReplacesTheFile)
{
    AddTone("a.wav", 440.0, 1.0);
    AddTone("b.wav", 880.0, 0.5);
    const std::string output = m_folder.File("joined.wma");
    SetOutput(output);
    EXPECT_EQ(JoinCaption(), "Join");

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        m_seam.ClearRecords();
        // Round 0 has no file yet, so the prepared Yes goes unused and no box appears. Round 1
        // finds the first output and asks once, so the box count equals round.
        m_seam.AnswerMessageBox(IDYES); // the replace question of the second round
        PressJoin();
        EXPECT_EQ(m_seam.MessageTexts().size(), static_cast<std::size_t>(round));
        ASSERT_EQ(m_dialog->m_jobRunning, 1);
        EXPECT_EQ(JoinCaption(), "Stop");
        // The hand-off names the file the mux writes: the job's own, beside the output.
        const std::string handedOver = ReadDefaultValue("OutputWMAName");
        // The name handed over lies in the output folder and starts with the staging prefix, not
        // the output's own name.
        EXPECT_EQ(handedOver.rfind(m_folder.File(".tessaro-"), 0), 0u) << handedOver;
        EXPECT_EQ(ReadDefaultValue("OUTPUTWAVE"), "0");
        ASSERT_TRUE(WaitForJobEnd());
        EXPECT_EQ(JoinCaption(), "Join");
        EXPECT_EQ(StatusText(*m_dialog), "Done. Output File: " + output);
        EXPECT_EQ(m_dialog->m_elapsedSeconds, 0);
        EXPECT_TRUE(JobLetGo());
        EXPECT_FALSE(g_timeline);
        // After completion no staging file may remain.
        EXPECT_EQ(StagedFiles(), std::vector<std::string>{});
        const auto pcm = DecodeToPcm(output, 44100, 2);
        // 1.0 s plus 0.5 s of stereo at 44100 Hz, within 2 * 2048 frames.
        EXPECT_NEAR(static_cast<double>(pcm.size()) / 2 / 44100, 1.5, 2 * 2048.0 / 44100);
        // The window always marks a chapter at each item, named after its file, and titles
        // the output after its own name.
        AVFormatContext* format = nullptr;
        ASSERT_GE(avformat_open_input(&format, output.c_str(), nullptr, nullptr), 0);
        ASSERT_EQ(format->nb_chapters, 2u);
        // Chapter 1 begins where item a ends, so its start in milliseconds must be 1000.
        EXPECT_EQ(av_rescale_q(format->chapters[1]->start, format->chapters[1]->time_base, AVRational{1, 1000}), 1000);
        const AVDictionaryEntry* chapter = av_dict_get(format->chapters[1]->metadata, "title", nullptr, 0);
        EXPECT_STREQ(chapter ? chapter->value : "", "b");
        const AVDictionaryEntry* title = av_dict_get(format->metadata, "title", nullptr, 0);
        EXPECT_STREQ(title ? title->value : "", "joined");
        avformat_close_input(&format);
    }
}

// Stop keeps the sound written so far in place of the old file, and says how much it is.
TEST_F(JoinCommandTest, StopAfterSoundReplacesTheOutputWithTheShorterFile)
{
    // 600 s of tone, long enough that Stop comes well before the end.
    AddTone("long.wav", 440.0, 600.0);
    const std::string output = m_folder.File("stopped.wma");
    std::ofstream(output) << "the previous join";
    SetOutput(output);
    m_seam.AnswerMessageBox(IDYES);
    PressJoin();
    ASSERT_EQ(m_dialog->m_jobRunning, 1);
    // The position runs up to the source's queue (1.6 s) ahead of what the mux has taken, and
    // a stop drops what is still queued.
    ASSERT_TRUE(WaitForSound(4.0));
    ASSERT_EQ(m_dialog->m_jobRunning, 1);
    PressJoin();
    EXPECT_EQ(m_dialog->m_jobRunning, 0);
    EXPECT_EQ(JoinCaption(), "Join");
    const std::string status = StatusText(*m_dialog);
    const std::string said = "Stopped. " + output + " holds the first ";
    ASSERT_EQ(status.rfind(said, 0), 0u) << status;
    // The seconds stated in the status follow the fixed prefix.
    const double stated = std::stod(status.substr(said.size()));
    // However far the join got, the file is finalized: a reader accepts it, with a length.
    EXPECT_TRUE(RunFfmpeg({"-i", output, "-f", "null", "-"}));
    const double decoded = static_cast<double>(DecodeToPcm(output, 44100, 2).size()) / 2 / 44100;
    // Dropping up to 1.6 s from the 4 s reached still leaves at least 2 s. The stated length must
    // match the decoded one within 0.1 s below 10 s and within 1 s above.
    EXPECT_GE(decoded, 2.0);
    EXPECT_NEAR(decoded, stated, stated < 10.0 ? 0.1 : 1.0);
    EXPECT_TRUE(JobLetGo());
    EXPECT_FALSE(g_timeline);
    EXPECT_EQ(StagedFiles(), std::vector<std::string>{});
}

// A double-clicked Join starts and stops at once: whatever it says is true, and never "Done.".
TEST_F(JoinCommandTest, JoinStoppedAtOnceNeverSaysDone)
{
    AddTone("long.wav", 440.0, 60.0);
    const std::string output = m_folder.File("double.wma");
    std::ofstream(output) << "the previous join";
    SetOutput(output);
    m_seam.AnswerMessageBox(IDYES);
    PressJoin();
    ASSERT_EQ(m_dialog->m_jobRunning, 1);
    // The second press comes with no events pumped in between. Either no sound was written and the
    // old file stays, or some was and the status states how much.
    PressJoin();
    const std::string status = StatusText(*m_dialog);
    if (status == "Stopped before any sound was written; " + output + " was not changed.") {
        std::string kept;
        std::getline(std::ifstream(output), kept);
        EXPECT_EQ(kept, "the previous join");
    } else {
        const std::string said = "Stopped. " + output + " holds the first ";
        ASSERT_EQ(status.rfind(said, 0), 0u) << status;
        const double decoded = static_cast<double>(DecodeToPcm(output, 44100, 2).size()) / 2 / 44100;
        EXPECT_NEAR(decoded, std::stod(status.substr(said.size())), 0.1);
        // In the second case at least 0.05 s must have been written.
        EXPECT_GE(decoded, 0.05);
    }
    EXPECT_EQ(StagedFiles(), std::vector<std::string>{});
}

TEST_F(JoinCommandTest, TimerShowsUnwrappedHours)
{
    struct Case {
        int before;
        const char* expected;
    };
    // Each tick adds one second before formatting. 3724 becomes 3725 s, shown as 01:02:05, and
    // 359999 becomes 360000 s, shown as 100 hours rather than wrapped.
    const Case cases[] = {{0, "Please wait... Used Time: 00:00:01"},
                          {3724, "Please wait... Used Time: 01:02:05"},
                          {359999, "Please wait... Used Time: 100:00:00"}};
    for (const Case& c : cases) {
        m_dialog->m_elapsedSeconds = c.before;
        m_dialog->SendMessage(WM_TIMER, kJoinTimerId, 0);
        EXPECT_EQ(StatusText(*m_dialog), c.expected);
    }
    // A tick from another timer id leaves the status as it was.
    m_dialog->SendMessage(WM_TIMER, kJoinTimerId + 1, 0);
    EXPECT_EQ(StatusText(*m_dialog), cases[2].expected);
}

TEST_F(JoinCommandTest, ProgressBarFillsByThePositionAgainstTheTimeline)
{
    m_dialog->m_totalDuration = 10 * kUnitsPerSecond;
    struct Case {
        REFERENCE_TIME position;
        int ticks;
        int bar; // of 1000
        const char* tip;
    };
    // Worked cases on a 10 s timeline. 0.25 s is 25 of 1000, shown as 2%; 5 ticks for 2.5% puts
    // the whole at 200 s, leaving 195 s, or 3:15. 4 s after 2 ticks is 40%, so 2 / 0.4 = 5 s in
    // all and 0:03 left. Positions past the end are held at 1000.
    const Case cases[] = {
        {0, 1, 0, "0% written, estimating the time left"},
        {4 * kUnitsPerSecond, 2, 400, "40% written, about 0:03 left"},
        {kUnitsPerSecond / 4, 5, 25, "2% written, about 3:15 left"},
        {10 * kUnitsPerSecond, 10, 1000, "100% written, about 0:00 left"},
        {11 * kUnitsPerSecond, 10, 1000, "100% written, about 0:00 left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        m_dialog->m_elapsedSeconds = c.ticks;
        m_dialog->ShowJoinProgressAt(c.position);
        EXPECT_EQ(m_dialog->m_progress.GetPos(), c.bar);
        EXPECT_EQ(ProgressTip(), c.tip);
    }
    // Without a running join a tick moves nothing.
    m_dialog->SendMessage(WM_TIMER, kJoinTimerId, 0);
    // The bar keeps its last value, 1000.
    EXPECT_EQ(m_dialog->m_progress.GetPos(), 1000);
    m_dialog->m_elapsedSeconds = 0;
}

TEST_F(JoinCommandTest, ProgressBarShowsOnlyWhileAJoinRunsAndMovesWhileItStreams)
{
    // Long enough that the event loop always gets a turn before the end.
    AddTone("a.wav", 440.0, 60.0);
    AddTone("b.wav", 880.0, 60.0);
    SetOutput(m_folder.File("joined.wma"));
    EXPECT_FALSE(ProgressShown());
    EXPECT_EQ(m_dialog->m_progress.GetPos(), 0);
    // The status is set to a marker so the test can see that starting the join does not write it.
    m_dialog->m_status.SetWindowTextA("before");
    PressJoin();
    ASSERT_EQ(m_dialog->m_jobRunning, 1);
    EXPECT_TRUE(ProgressShown());
    EXPECT_EQ(m_dialog->m_progress.GetPos(), 0);
    EXPECT_EQ(StatusText(*m_dialog), "before") << "the status text is the timer's alone";

    // Ticks while the graph streams: some tick lands between the start and the end.
    int seen = 0;
    ASSERT_TRUE(ScriptedUiSeam::PumpUntil(
        [&] {
            if (m_dialog->m_jobRunning == 0) {
                return true;
            }
            // Each pump sends a tick by hand, so the bar follows the job's position rather than
            // the real timer.
            m_dialog->SendMessage(WM_TIMER, kJoinTimerId, 0);
            seen = m_dialog->m_progress.GetPos();
            return seen > 0 && seen < 1000;
        },
        60000));
    EXPECT_GT(seen, 0);
    EXPECT_LT(seen, 1000);
    // The tip's percent is the bar value divided by 10 and truncated: 437 gives 43%.
    EXPECT_NE(ProgressTip().find(std::to_string(seen / 10) + "% written"), std::string::npos) << ProgressTip();
    ASSERT_TRUE(WaitForJobEnd());
    EXPECT_FALSE(ProgressShown());
    // After the end the bar is hidden and reset to 0.
    EXPECT_EQ(m_dialog->m_progress.GetPos(), 0);
    EXPECT_EQ(StatusText(*m_dialog), "Done. Output File: " + m_folder.File("joined.wma"));
}

TEST_F(JoinCommandTest, StreamingFailureEndsTheJobAndLeavesTheOldOutput)
{
    AddTone("a.wav", 440.0, 10.0);
    char errorText[160] = {};
    // The expected error text comes from the same lookup, so the check does not depend on its
    // wording.
    AMGetErrorTextA(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), errorText, sizeof errorText);
    // Whether the failure comes before or after some sound was written, the old file stays.
    for (int readsBefore : {0, 40}) {
        SCOPED_TRACE(readsBefore);
        m_seam.ClearRecords();
        const std::string output = m_folder.File("failed-" + std::to_string(readsBefore) + ".wma");
        std::ofstream(output) << "the previous join";
        SetOutput(output);
        m_seam.AnswerMessageBox(IDYES);
        // The read fault is armed with readsBefore as its third argument and cleared once the job
        // ends, so later rounds and tests read normally.
        FaultPoints::Arm("AudioSpanReader::Read", HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), readsBefore, 1);
        PressJoin();
        ASSERT_EQ(m_dialog->m_jobRunning, 1);
        ASSERT_TRUE(WaitForJobEnd());
        FaultPoints::Clear();
        // Box 0 is the replace question and box 1 the failure.
        ASSERT_EQ(m_seam.MessageBoxes().size(), 2u);
        // The failure names the input it stopped at.
        EXPECT_EQ(m_seam.MessageBoxes()[1].text, "Join failed reading " + m_folder.File("a.wav") + ": " + errorText);
        EXPECT_EQ(m_seam.MessageBoxes()[1].caption, "Error");
        EXPECT_EQ(StatusText(*m_dialog), "Join failed; " + output + " was not changed.");
        std::string kept;
        std::getline(std::ifstream(output), kept);
        EXPECT_EQ(kept, "the previous join");
        EXPECT_FALSE(ProgressShown());
        EXPECT_EQ(JoinCaption(), "Join");
        EXPECT_TRUE(JobLetGo());
        EXPECT_EQ(StagedFiles(), std::vector<std::string>{});
    }
}

// Yes to the replace question no longer destroys the file: an input gone since it was added
// stops the join before anything replaces it.
TEST_F(JoinCommandTest, JoinThatCannotRunLeavesTheFileTheUserAgreedToReplace)
{
    AddTone("a.wav", 440.0, 0.5);
    // The file is removed after it was added, so the list still holds it.
    std::filesystem::remove(m_folder.File("a.wav"));
    const std::string output = m_folder.File("existing.wma");
    std::ofstream(output) << "keep me";
    SetOutput(output);
    m_seam.AnswerMessageBox(IDYES);
    PressJoin();
    // Yes is answered, yet the missing input is found before the output is touched: two boxes
    // appear, the old text is kept and no staging file is left.
    EXPECT_EQ(m_seam.MessageTexts(),
              (std::vector<std::string>{output + " exists. Do you want to replace it?",
                                        "Cannot read " + m_folder.File("a.wav") + ": No such file or directory."}));
    std::string kept;
    std::getline(std::ifstream(output), kept);
    EXPECT_EQ(kept, "keep me");
    EXPECT_EQ(StatusText(*m_dialog), "Join failed; " + output + " was not changed.");
    EXPECT_EQ(m_dialog->m_jobRunning, 0);
    EXPECT_EQ(StagedFiles(), std::vector<std::string>{});
}

// An output the join could not write is refused before the replace question is asked.
TEST_F(JoinCommandTest, UnusableOutputNameIsRefusedBeforeTheQuestion)
{
    AddTone("a.wav", 440.0, 0.5);
    struct Case {
        std::string output;
        std::string message;
    };
    // 300 letters plus the extension go past the 255-byte limit the message names.
    const std::string longName = m_folder.File(std::string(300, 'x') + ".wma");
    const Case cases[] = {
        {"", "The output file name is empty. Please choose an output file."},
        {m_folder.File("missing/out.wma"), "The folder " + m_folder.File("missing") + " does not exist."},
        {longName, "Cannot write " + longName + ": its name is longer than 255 bytes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        m_seam.ClearRecords();
        SetOutput(c.output);
        PressJoin();
        EXPECT_EQ(m_seam.MessageTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(m_dialog->m_jobRunning, 0);
        EXPECT_EQ(ReadDefaultValue("OutputWMAName"), "<missing>");
    }
}

TEST_F(JoinCommandTest, StopAlwaysStopsWhateverTheListHolds)
{
    AddTone("long.wav", 440.0, 20.0);
    const std::string output = m_folder.File("emptied.wma");
    SetOutput(output);
    PressJoin();
    ASSERT_EQ(m_dialog->m_jobRunning, 1);
    // Every item deleted while the job runs.
    m_dialog->m_items.Clear();
    m_dialog->RefreshItemList();
    // With the list emptied, the press must still act as Stop rather than run the empty-list
    // check, so no box appears.
    PressJoin();
    EXPECT_TRUE(m_seam.MessageBoxes().empty());
    EXPECT_EQ(m_dialog->m_jobRunning, 0);
    EXPECT_EQ(JoinCaption(), "Join");
    EXPECT_TRUE(JobLetGo());
    EXPECT_EQ(StatusText(*m_dialog).rfind("Stopped", 0), 0u);
}

TEST_F(JoinCommandTest, EndNamesTheFileThisJobWroteAfterOptionsChanged)
{
    AddTone("a.wav", 440.0, 1.0);
    const std::string output = m_folder.File("first.wma");
    SetOutput(output);
    PressJoin();
    ASSERT_EQ(m_dialog->m_jobRunning, 1);
    // The output is changed while the job runs; the status and the file on disk follow the name
    // the job started with.
    SetOutput(m_folder.File("chosen-later.wma"));
    ASSERT_TRUE(WaitForJobEnd());
    EXPECT_EQ(StatusText(*m_dialog), "Done. Output File: " + output);
    EXPECT_TRUE(std::filesystem::exists(output));
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("chosen-later.wma")));
}

TEST_F(JoinCommandTest, OutputThatIsNotAFileStopsTheJoinAndUnsavedSettingsDoNot)
{
    AddTone("a.wav", 440.0, 0.5);
    const std::string fifo = m_folder.File("fifo.wma");
    // A FIFO at the output path must be refused before any question is asked, and it must still be
    // a FIFO afterwards.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    SetOutput(fifo);
    PressJoin();
    ASSERT_EQ(m_seam.MessageTexts().size(), 1u);
    EXPECT_EQ(m_seam.MessageTexts()[0],
              "The output " + fifo +
                  " is a FIFO, not a regular file, and is never replaced. Please choose "
                  "another output file.");
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(ReadDefaultValue("OutputWMAName"), "<missing>");
    EXPECT_EQ(m_dialog->m_jobRunning, 0);

    // Settings that cannot be saved do not hold up a join whose mux takes its file directly:
    // the user is told, and the join replaces the file when complete.
    const std::string existing = m_folder.File("existing.wma");
    std::ofstream(existing) << "replace me";
    SetOutput(existing);
    m_seam.ClearRecords();
    m_seam.AnswerMessageBox(IDYES);
    // Saving the settings is made to fail with E_FAIL during this press only; the fault is cleared
    // right after.
    FaultPoints::Arm("RegistryStore::Replace", E_FAIL, 0, -1);
    PressJoin();
    FaultPoints::Clear();
    // Box 0 is the replace question and box 1 the notice that the settings were not saved.
    ASSERT_EQ(m_seam.MessageTexts().size(), 2u);
    const std::string notice = m_seam.MessageTexts()[1];
    EXPECT_EQ(notice.rfind("Could not save the output settings in " + RegistryFilePath() + ": ", 0), 0u) << notice;
    EXPECT_TRUE(notice.ends_with(" The join goes on.")) << notice;
    ASSERT_EQ(m_dialog->m_jobRunning, 1);
    ASSERT_TRUE(WaitForJobEnd());
    EXPECT_EQ(StatusText(*m_dialog), "Done. Output File: " + existing);
    EXPECT_NEAR(static_cast<double>(DecodeToPcm(existing, 44100, 2).size()) / 2 / 44100, 0.5, 2 * 2048.0 / 44100);
}

TEST_F(JoinCommandTest, OutputThatIsAnInputIsRefusedBeforeAnythingChanges)
{
    AddTone("a.wav", 440.0, 0.5);
    AddTone("b.wav", 660.0, 0.5);
    const std::string input = m_dialog->m_items[1].path;
    const auto sizeBefore = std::filesystem::file_size(input);
    // Another spelling of the same file.
    SetOutput(m_folder.File("./b.wav"));
    m_seam.AnswerMessageBox(IDYES);
    PressJoin();
    EXPECT_EQ(m_seam.MessageTexts(),
              std::vector<std::string>{
                  "The output file is one of the files in the list. Please choose another output file."});
    EXPECT_EQ(std::filesystem::file_size(input), sizeBefore);
    EXPECT_EQ(ReadDefaultValue("OutputWMAName"), "<missing>");
    EXPECT_EQ(m_dialog->m_jobRunning, 0);
}

TEST_F(JoinCommandTest, FailedBuildLeavesTheJobIdleAndJoinCanStartAgain)
{
    AddTone("a.wav", 440.0, 0.5);
    const std::string output = m_folder.File("retry.wma");
    SetOutput(output);
    // Creating the timeline fails once, so the join reports it, stays idle and puts the button
    // back to Join.
    FaultPoints::Arm("CoCreateInstance:AMTimeline", E_OUTOFMEMORY, 0, 1);
    PressJoin();
    EXPECT_EQ(m_seam.MessageTexts(), std::vector<std::string>{"Could not create timeline"});
    EXPECT_EQ(m_dialog->m_jobRunning, 0);
    EXPECT_EQ(JoinCaption(), "Join");
    // Next the graph's Run fails. The job must let go of its graph and timeline so that a third
    // press can start.
    FaultPoints::Arm("IMediaControl::Run", E_FAIL, 0, 1);
    m_seam.ClearRecords();
    PressJoin();
    ASSERT_GE(m_seam.MessageTexts().size(), 1u);
    EXPECT_EQ(m_seam.MessageTexts()[0], "can not pControl->Run()!!!");
    EXPECT_EQ(m_dialog->m_jobRunning, 0);
    EXPECT_TRUE(JobLetGo());
    EXPECT_FALSE(g_timeline);
    m_seam.ClearRecords();
    // An answer is ready in case the third press asks about replacing the output.
    m_seam.AnswerMessageBox(IDYES);
    PressJoin();
    EXPECT_EQ(m_dialog->m_jobRunning, 1);
    EXPECT_TRUE(WaitForJobEnd());
    EXPECT_EQ(StatusText(*m_dialog), "Done. Output File: " + output);
}

} // namespace

TEST_F(JoinCommandTest, EvenLoudnessFromTheOptionsBringsEachItemToTheTarget)
{
    constexpr double kSeconds = 3.0;
    // Two 3 s pink-noise files made at the levels -32 and -12.
    const std::string quiet = MakePinkNoiseFile(m_folder.File("quiet.flac"), -32.0, kSeconds, 1);
    const std::string loud = MakePinkNoiseFile(m_folder.File("loud.flac"), -12.0, kSeconds, 2);
    AddItem(quiet, static_cast<REFERENCE_TIME>(kSeconds * kUnitsPerSecond));
    AddItem(loud, static_cast<REFERENCE_TIME>(kSeconds * kUnitsPerSecond));
    const std::string output = m_folder.File("even.wma");
    SetOutput(output);
    // The option is set directly on the dialog, so each item is brought to the target during the
    // join itself.
    m_dialog->m_evenLoudness = true;

    PressJoin();
    EXPECT_TRUE(ProgressShown());
    ASSERT_TRUE(WaitForJobEnd());
    EXPECT_EQ(m_seam.MessageTexts(), std::vector<std::string>{});
    const auto samples = DecodeToPcm(output, 44100, 2);
    const auto frames = static_cast<std::size_t>(kSeconds * 44100);
    for (std::size_t item = 0; item < 2; ++item) {
        // Each item is measured inside its own 3 s span, skipping 4410 frames (0.1 s) at each
        // edge, and must land within 0.5 of -18 LUFS.
        EXPECT_NEAR(MeasurePcmLoudness(samples, item * frames + 4410, frames - 8820).lufs, -18.0, 0.5) << item;
    }
}
