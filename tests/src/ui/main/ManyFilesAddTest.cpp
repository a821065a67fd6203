// Adding many files at once, by the Add command or a drop: the files are measured on several
// threads, yet the list and the messages come out in the order of measuring one file after
// another; meanwhile the busy cursor shows and the window takes no second drop.
#include "tests/src/ui/main/ItemsFixture.h"

#include "platform/ui/DropFiles.h"
#include "src/res/ResourceIds.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include <map>

namespace {

// What the user sees at each box: the cursor, and whether the window would take a drop.
class BusyStateSeam final : public ScriptedUiSeam {
public:
    explicit BusyStateSeam(QWidget* window) : m_window(window) { }

    int ShowMessageBox(const MessageBoxRequest& request) override
    {
        const QCursor* cursor = QApplication::overrideCursor();
        busyAtEachBox.push_back(cursor && cursor->shape() == Qt::WaitCursor);
        dropsTakenAtEachBox.push_back(m_window->acceptDrops());
        return ScriptedUiSeam::ShowMessageBox(request);
    }

    std::vector<bool> busyAtEachBox;
    std::vector<bool> dropsTakenAtEachBox;

private:
    QWidget* m_window;
};

enum class Way { Add, Drop };

class ManyFilesAddTest : public ItemsFixture {
protected:
    // W, w: tones of 2.9 s and 0.5 s; m: a 3 s MP3; b, n: files the probe refuses.
    static std::string PathOf(char letter)
    {
        const ItemsMedia& media = Media();
        const std::map<char, std::string> files = {
            {'W', media.wave29}, {'w', media.wave05}, {'m', media.mp3}, {'b', media.broken}, {'n', media.notes}};
        return files.at(letter);
    }

    void AddPattern(const std::string& pattern, Way way)
    {
        std::vector<std::string> paths;
        for (const char letter : pattern) {
            paths.push_back(PathOf(letter));
        }
        if (way == Way::Add) {
            ChooseAndAdd(paths);
        } else {
            HDROP__ drop{paths, false};
            m_dialog->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(&drop), 0);
        }
    }

    static std::vector<Shown> MessagesOneAfterAnother(const std::string& pattern)
    {
        std::vector<Shown> shown;
        for (const char letter : pattern) {
            if (letter == 'b' || letter == 'n') {
                shown.push_back({ProbeFailureText(PathOf(letter)), "Error"});
                shown.push_back({"Can not get the duration of " + PathOf(letter), "Error"});
            }
        }
        return shown;
    }
};

TEST_F(ManyFilesAddTest, ListAndMessagesKeepTheOrderOfMeasuringOneAfterAnother)
{
    const std::string patterns[] = {
        "bWwm",                           // a refused file first
        "WwmbWwmn",                       // refused ones in the middle and last
        "bnbnWbnbn",                      // refused ones in a row around one good one
        "WwmWwmbWwmWwmWwmnWwmWwmWwmWwmb", // many, more than the workers
    };
    for (const Way way : {Way::Add, Way::Drop}) {
        for (const std::string& pattern : patterns) {
            const char* wayName = way == Way::Add ? "add " : "drop ";
            m_dialog->m_items.Clear();
            m_seam.ClearRecords();
            AddPattern(pattern, way);

            EXPECT_EQ(Messages(), MessagesOneAfterAnother(pattern)) << wayName << pattern;
            std::string expectedRows;
            std::vector<REFERENCE_TIME> expectedDurations;
            for (const char letter : pattern) {
                if (letter != 'b' && letter != 'n') {
                    expectedRows += FileNameOf(PathOf(letter).c_str())[0];
                    expectedDurations.push_back(letter == 'W' ? 29'000'000 : letter == 'w' ? 5'000'000 : 0);
                }
            }
            ASSERT_EQ(m_dialog->m_items.Count(), static_cast<int>(expectedRows.size())) << wayName << pattern;
            EXPECT_EQ(Rows(), expectedRows) << wayName << pattern;
            for (std::size_t i = 0; i < expectedDurations.size(); ++i) {
                if (expectedDurations[i] != 0) {
                    EXPECT_EQ(m_dialog->m_items[i].duration, expectedDurations[i]) << wayName << pattern << " " << i;
                }
            }
        }
    }
}

TEST_F(ManyFilesAddTest, BusyCursorAndNoDropWhileAddingThenBothAsBefore)
{
    QWidget* window = m_dialog->Widget();
    ASSERT_TRUE(window->acceptDrops());
    for (const Way way : {Way::Add, Way::Drop}) {
        BusyStateSeam seam(window);
        if (way == Way::Add) {
            seam.ChooseFiles({PathOf('W'), PathOf('b'), PathOf('w'), PathOf('n')});
            Press(IDC_ADD);
        } else {
            AddPattern("WbwnW", way);
        }
        EXPECT_EQ(seam.busyAtEachBox, std::vector<bool>(4, true));
        EXPECT_EQ(seam.dropsTakenAtEachBox, std::vector<bool>(4, false));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the ordinary cursor once the list is ready";
        EXPECT_TRUE(window->acceptDrops());
    }
}

} // namespace
