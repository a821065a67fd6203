// Owner drawing on device contexts: prefixed and wrapped text, the disabled icon look, and
// short sounds reaching the sound output.
#include "platform/ui/CDC.h"
#include "platform/ui/Icons.h"
#include "platform/ui/PlaySound.h"
#include "platform/ui/ResourceCatalog.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedUiSeam.h"
#include "tests/support/TempFolder.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace {

// ImageDC paints through a QPainter it owns onto a caller's QImage, with the same 8-point Sans
// Serif font the tests measure with QFontMetrics, so rendered positions can be checked against
// computed ones.
class ImageDC : public CDC {
public:
    explicit ImageDC(QImage& image) : m_painter(&image)
    {
        m_painter.setFont(QFont(QStringLiteral("Sans Serif"), 8));
        SetPainter(&m_painter);
    }
    // The painter is unset here, in the destructor body, which runs before m_painter is destroyed,
    // so the CDC never holds a painter that no longer exists.
    ~ImageDC() override { SetPainter(nullptr); }

private:
    QPainter m_painter;
};

// Renders one string into a white 120x30 image with the given DrawText format and returns it.
// Tests compare these images pixel by pixel. The transparent background mode means only glyph and
// underline pixels differ from white. The length -1 is the DrawText convention for a
// null-terminated string.
QImage Text(const char* text, UINT format)
{
    QImage image(120, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    ImageDC context(image);
    context.SetBkMode(TRANSPARENT);
    RECT rect{0, 0, 120, 30};
    context.DrawText(text, -1, &rect, format);
    return image;
}

// One vector icon, id 7001 and 16 pixels wide: a single polygon square from (2,2) to (14,14). Its
// colour value is checked below as RGB 0x20, 0x60, 0xC0.
constexpr IconPoint kSquare[] = {{2, 2}, {14, 2}, {14, 14}, {2, 14}};
constexpr IconShape kShapes[] = {{IconShapeKind::Polygon, 0xFF2060C0u, 0, 0, kSquare}};
constexpr VectorIconResource kIcons[] = {{7001, 16, kShapes}};

// One second at 22 050 Hz: the output plays it in many buffers, so it is surely still busy when
// the test asks for a second sound (a sound of one buffer leaves the queue at once).
constexpr int kClickFrames = 22050;

// Builds a whole WAV file in memory. It has a 44-byte header followed by kClickFrames frames of
// 16-bit stereo PCM, 4 bytes per frame, so the data is 22050 * 4 = 88200 bytes.
std::vector<unsigned char> Click()
{
    const int frames = kClickFrames;
    std::vector<unsigned char> wave(44 + frames * 4, 0);
    // Writes a 32-bit value little-endian, low byte first. For example, 1 | (2 << 16) at offset 20
    // becomes the bytes 01 00 02 00, which is the PCM format tag 1 followed by the channel count
    // 2.
    const auto put32 = [&wave](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            wave[at + i] = static_cast<unsigned char>(value >> (8 * i));
        }
    };
    std::memcpy(wave.data(), "RIFF", 4);
    // The RIFF size counts everything after the "RIFF" tag and this size field: 88244 - 8 = 88236.
    put32(4, static_cast<std::uint32_t>(wave.size() - 8));
    std::memcpy(wave.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put32(20, 1 | (2u << 16));
    put32(24, 22050);
    put32(28, 22050 * 4);
    put32(32, 4 | (16u << 16));
    std::memcpy(wave.data() + 36, "data", 4);
    put32(40, frames * 4);
    for (int frame = 0; frame < frames; ++frame) {
        // A square wave of 10 frames at +8000 and then 10 at -8000. Every frame's magnitude is
        // above the 4000 threshold that loudFrames uses, so each frame of the click counts exactly
        // once. -8000 is stored as its two's-complement 16-bit pattern, low byte first.
        const auto sample = static_cast<std::uint16_t>(frame % 20 < 10 ? 8000 : -8000);
        for (int channel = 0; channel < 2; ++channel) {
            wave[44 + frame * 4 + channel * 2] = static_cast<unsigned char>(sample & 0xFF);
            wave[44 + frame * 4 + channel * 2 + 1] = static_cast<unsigned char>(sample >> 8);
        }
    }
    return wave;
}

TEST(DrawingTest, PrefixUnderlinesTheNextLetterAndDropsTheAmpersand)
{
    const QImage prefixed = Text("&Help", DT_CENTER);
    const QImage plain = Text("Help", DT_CENTER);
    const QImage literal = Text("&Help", DT_CENTER | DT_NOPREFIX);
    const QFontMetrics metrics(QFont(QStringLiteral("Sans Serif"), 8));
    // The centred text starts at half the spare width. The underline of "&Help" must fall between
    // that start and the end of the "H".
    const int left = (120 - metrics.horizontalAdvance(QStringLiteral("Help"))) / 2;
    const int letterEnd = left + metrics.horizontalAdvance(QStringLiteral("H"));
    std::set<int> rows;
    std::set<int> columns;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            // The prefixed and plain renderings differ only where prefix processing adds
            // something, so each differing pixel belongs to the underline or to a drawn ampersand.
            if (prefixed.pixel(x, y) != plain.pixel(x, y)) {
                rows.insert(y);
                columns.insert(x);
            }
        }
    }
    ASSERT_FALSE(rows.empty()) << "an underline is drawn";
    // An ampersand glyph would reach above the ascent, so differing rows that all start at the
    // ascent or lower can only be the underline.
    EXPECT_GT(*rows.begin(), metrics.ascent() - 1) << "only below the letters: no ampersand";
    EXPECT_GE(*columns.begin(), left);
    EXPECT_LE(*columns.rbegin(), letterEnd);
    EXPECT_NE(literal, plain) << "without prefix processing the ampersand shows";
    // With prefix processing, "&&" yields one literal ampersand, which must look the same as "A&B"
    // drawn without prefix processing.
    EXPECT_EQ(Text("A&&B", 0), Text("A&B", DT_NOPREFIX));
}

TEST(DrawingTest, MeasuringWithWordBreaksGivesTheLinesHeightWithinTheWidth)
{
    QImage image(10, 10, QImage::Format_RGB32);
    ImageDC context(image);
    const QFontMetrics metrics(QFont(QStringLiteral("Sans Serif"), 8));
    // The rectangle has zero height, since top equals bottom. DT_CALCRECT only measures and writes
    // the needed bottom back.
    RECT rect{5, 5, 105, 5};
    const int height =
        context.DrawText("one two three four five six seven", -1, &rect, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    EXPECT_GT(height, metrics.height());
    // A whole multiple of the line height that is larger than one line shows the text wrapped onto
    // several full lines within the 100-pixel width.
    EXPECT_EQ(height % metrics.height(), 0);
    EXPECT_EQ(rect.bottom - rect.top, height);
    EXPECT_LE(rect.right - rect.left, 100);
    RECT single{0, 0, 400, 0};
    EXPECT_EQ(context.DrawText("one two", -1, &single, DT_WORDBREAK | DT_CALCRECT), metrics.height());
}

TEST(DrawingTest, DisabledIconIsEmbossedInTheShadowAndHighlightColours)
{
    static const ResourceTable table{{}, {}, {}, {}, kIcons};
    ResourceCatalog::Install(table);
    const HICON icon = LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(7001), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR);
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    // The hotspot x of 8 is the centre of the 16-pixel icon.
    EXPECT_EQ(info.xHotspot * 2, 16u);
    // GetIconInfo hands out bitmaps that the caller must delete.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    const auto draw = [icon](UINT flags) {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        ImageDC context(image);
        DrawStateA(context.GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 1, 1, 18, 18,
                   DST_ICON | flags);
        return image;
    };
    const QImage normal = draw(DSS_NORMAL);
    const QImage disabled = draw(DSS_DISABLED);
    EXPECT_EQ(normal.pixelColor(9, 9), QColor(0x20, 0x60, 0xC0));
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
    EXPECT_EQ(disabled.pixelColor(9, 9), QColor(GetRValue(shadow), GetGValue(shadow), GetBValue(shadow)));
    const COLORREF light = GetSysColor(COLOR_3DHILIGHT);
    EXPECT_EQ(disabled.pixelColor(16, 16), QColor(GetRValue(light), GetGValue(light), GetBValue(light)))
        << "the highlight shows one pixel below and right of the shape";
    EXPECT_TRUE(DestroyIcon(icon));
    ResourceCatalog::Remove(table);
}

TEST(SoundTest, ResourceSoundReachesTheOutputOnceAndABusyOutputRefusesAnother)
{
    TempFolder folder;
    const std::string output = folder.File("sound.raw");
    // Nothing else in this program opens the sound output, so it starts with the file driver.
    const ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
    const ScopedEnvironment file("SDL_DISKAUDIOFILE", output);
    static const std::vector<unsigned char> wave = Click();
    static const SoundResource sounds[] = {{7002, wave}};
    static const ResourceTable table{{}, {}, {}, {}, {}, sounds};
    ResourceCatalog::Install(table);

    const DWORD flags = SND_RESOURCE | SND_NODEFAULT | SND_NOWAIT | SND_ASYNC;
    // Id 7003 is not in the table, and SND_NODEFAULT forbids falling back to a default sound, so
    // the call fails.
    EXPECT_FALSE(PlaySoundA(MAKEINTRESOURCEA(7003), AfxGetResourceHandle(), flags)) << "missing: nothing plays";
    ASSERT_TRUE(PlaySoundA(MAKEINTRESOURCEA(7002), AfxGetResourceHandle(), flags));
    // SND_NOWAIT makes the call fail instead of waiting while the one-second click still plays.
    EXPECT_FALSE(PlaySoundA(MAKEINTRESOURCEA(7002), AfxGetResourceHandle(), flags)) << "still playing";

    // Reads the raw stream the disk driver wrote and takes each 4-byte frame's left sample as
    // 16-bit little-endian. It counts frames louder than ±4000, so one whole click gives exactly
    // kClickFrames and a second click would give more.
    const auto loudFrames = [&output] {
        std::ifstream file(output, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        int loud = 0;
        for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
            const auto left = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                                        (static_cast<unsigned char>(bytes[at + 1]) << 8));
            loud += (left > 4000 || left < -4000) ? 1 : 0;
        }
        return loud;
    };
    EXPECT_TRUE(ScriptedUiSeam::PumpUntil([&] { return loudFrames() >= kClickFrames; }, 5000));
    EXPECT_EQ(loudFrames(), kClickFrames) << "one sound, whole";
    // A null sound name stops whatever is playing.
    PlaySoundA(nullptr, nullptr, 0);
    // A hover sound must not take the signals that end the program (nothing here takes them).
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction action { };
        // Passing a null new action only reads the handler currently installed.
        ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << signal;
    }
    ResourceCatalog::Remove(table);
}

} // namespace
