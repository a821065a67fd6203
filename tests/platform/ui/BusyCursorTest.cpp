// While the program is busy: the busy cursor shows for as long as a CWaitCursor lives (nested
// ones too), a message box asked meanwhile shows the ordinary cursor, and the pump paints a
// window that asked for it.
#include "platform/ui/CWaitCursor.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessagePump.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

std::optional<Qt::CursorShape> OverrideShape()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor ? std::optional(cursor->shape()) : std::nullopt;
}

TEST(BusyCursorTest, ShownWhileAliveNestedAndGoneAfter)
{
    ASSERT_EQ(OverrideShape(), std::nullopt);
    {
        const CWaitCursor outer;
        EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
        {
            const CWaitCursor inner;
            EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
        }
        EXPECT_EQ(OverrideShape(), Qt::WaitCursor) << "the outer one still holds";
    }
    EXPECT_EQ(OverrideShape(), std::nullopt);
}

TEST(BusyCursorTest, AMessageBoxAskedWhileBusyShowsTheOrdinaryCursor)
{
    const CWaitCursor busy;
    std::optional<Qt::CursorShape> whileAsking;
    // The real box: answered from its own loop as soon as it is up.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            whileAsking = OverrideShape();
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start(0);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "Caption", MB_OK), IDOK);
    answer.stop();
    EXPECT_EQ(whileAsking, Qt::ArrowCursor);
    EXPECT_EQ(OverrideShape(), Qt::WaitCursor) << "busy again once answered";
}

TEST(BusyCursorTest, PumpPaintsAWindowThatAskedForIt)
{
    class CountedPaints final : public QWidget {
    public:
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent*) override { ++paints; }
    };
    CountedPaints window;
    window.resize(60, 40);
    window.show();
    for (int i = 0; i < 100 && window.paints == 0; ++i) {
        PumpMessagesExceptInput();
    }
    const int before = window.paints;
    ASSERT_GT(before, 0);
    window.update();
    for (int i = 0; i < 100 && window.paints == before; ++i) {
        PumpMessagesExceptInput();
    }
    EXPECT_GT(window.paints, before);
}

} // namespace
