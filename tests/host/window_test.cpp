/*
 * Drives a real Amp window with Qt mouse, key and dial events and checks what comes out: the
 * button bits, the status bar message and the command left pending by the dial. The form's texts,
 * sizes and dial properties are checked too. Dial tests must empty the pending command with take()
 * before the move they measure, or they could read an earlier step.
 */
#include <gtest/gtest.h>

#include <QDial>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "app/amp.h"
#include "core/commands.h"
#include "panel.h"
#include "panel/panorin.h"

namespace {

// gtest creates a new fixture for each test, so window state does not carry over. The Amp member
// is constructed before SetUp() runs, so the controller is reset between construction and show().
struct WindowTest : ::testing::Test {
    Amp window;
    void SetUp() override
    {
        panel::resetController();  // no pending dial step from another test
        window.show();
    }
    QString message() { return window.statusBar()->currentMessage(); }
    // n must be 0 to 5 and is not checked. The same number is the button's bit in buttons() and
    // the digit in its BTN_D message.
    QPushButton* btn(int n)
    {
        QPushButton* b[6] = {window.ui().btn0, window.ui().btn1, window.ui().btn2,
                             window.ui().btn3, window.ui().btn4, window.ui().btn5};
        return b[n];
    }
    // Takes what the dial posted, as the decoder would.
    PendingCommand take()
    {
        // Copied before the zero command overwrites it. A later kind other than 0 therefore means
        // that something was posted since the last take().
        PendingCommand p = pendingCommand();
        postCommand(0, 0);
        return p;
    }
};

TEST_F(WindowTest, FormHasTheDocumentedObjectsAndTexts)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Sonorel display emulator"));
    const char* texts[6] = {"Stby", "In", "Back", "<<", ">>", "..."};
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(btn(n)->text(), QString::fromLatin1(texts[n]));
        EXPECT_EQ(btn(n)->objectName(), QStringLiteral("btn%1").arg(n));
        EXPECT_EQ(btn(n)->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(btn(n)->minimumSize(), QSize(40, 40));
        EXPECT_EQ(btn(n)->maximumSize(), QSize(40, 40));
    }
    QDial* dial = window.ui().dial;
    EXPECT_EQ(dial->maximum(), 99);
    EXPECT_EQ(dial->pageStep(), 1);
    EXPECT_FALSE(dial->hasTracking());
    EXPECT_TRUE(dial->wrapping());
    EXPECT_TRUE(dial->notchesVisible());
    EXPECT_EQ(window.ui().panorin->size(), QSize(980, 660));
    EXPECT_EQ(window.ui().panorin->image().size(), QSize(980, 660));
    EXPECT_EQ(displayWidget, window.ui().panorin);
    EXPECT_EQ(mainWindow, &window);
}

TEST_F(WindowTest, WindowCannotBeResized)
{
    const QSize size = window.size();
    // Equal minimum and maximum sizes make Qt clamp the resize() below back to the old size.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    window.resize(size.width() + 100, size.height() + 50);
    EXPECT_EQ(window.size(), size);
    EXPECT_EQ(window.ui().panorin->size(), QSize(980, 660));
}

TEST_F(WindowTest, ButtonsSetAndClearTheirBitsAndEcho)
{
    for (int n = 0; n < 6; ++n) {
        QTest::mousePress(btn(n), Qt::LeftButton);
        EXPECT_EQ(window.buttons(), 1 << n);
        EXPECT_EQ(message(), QStringLiteral("BTN_D%1 pressed").arg(n));
        QTest::mouseRelease(btn(n), Qt::LeftButton);
        EXPECT_EQ(window.buttons(), 0);
        EXPECT_EQ(message(), QStringLiteral("BTN_D%1 released").arg(n));
    }
}

TEST_F(WindowTest, DigitKeysActAsButtonsAndOtherKeysDoNothing)
{
    for (int n = 0; n < 6; ++n) {
        // Qt's digit key codes are consecutive, so Key_1 + n reaches Key_6 for button 5. The event
        // goes to the window, as the buttons take no focus.
        QTest::keyPress(&window, static_cast<Qt::Key>(Qt::Key_1 + n));
        EXPECT_EQ(window.buttons(), 1 << n);
        EXPECT_TRUE(btn(n)->isDown());
        QTest::keyRelease(&window, static_cast<Qt::Key>(Qt::Key_1 + n));
        EXPECT_EQ(window.buttons(), 0);
        EXPECT_FALSE(btn(n)->isDown());
    }
    for (Qt::Key key : {Qt::Key_7, Qt::Key_0, Qt::Key_A, Qt::Key_Space}) {
        QTest::keyPress(&window, key);
        EXPECT_EQ(window.buttons(), 0);
        QTest::keyRelease(&window, key);
    }
    // The keypad's digits are the remote's.
    QTest::keyPress(&window, Qt::Key_3, Qt::KeypadModifier);
    EXPECT_EQ(window.buttons(), 0);
    QTest::keyRelease(&window, Qt::Key_3, Qt::KeypadModifier);
}

TEST_F(WindowTest, TwoSourcesShareOneBit)
{
    QTest::mousePress(btn(1), Qt::LeftButton);
    QTest::keyPress(&window, Qt::Key_2);
    // Button 1 and key 2 both stand for bit 1, and presses are not counted: the mask is 0x02, not
    // a tally of two.
    EXPECT_EQ(window.buttons(), 0x02);
    QTest::keyRelease(&window, Qt::Key_2);
    EXPECT_EQ(window.buttons(), 0);  // the first release clears it
    QTest::mouseRelease(btn(1), Qt::LeftButton);

    QTest::keyPress(&window, Qt::Key_1);
    QTest::keyPress(&window, Qt::Key_5);
    EXPECT_EQ(window.buttons(), 0x11);
    QTest::keyRelease(&window, Qt::Key_1);
    EXPECT_EQ(window.buttons(), 0x10);
    QTest::keyRelease(&window, Qt::Key_5);
}

TEST_F(WindowTest, StatusMessagesExpire)
{
    QTest::keyPress(&window, Qt::Key_4);
    EXPECT_EQ(message(), QStringLiteral("BTN_D3 pressed"));
    // The key stays down during the wait, so no release message can replace the one that has to
    // expire.
    QTest::qWait(1200);
    EXPECT_TRUE(message().isEmpty());
    QTest::keyRelease(&window, Qt::Key_4);
    window.ui().dial->setValue(5);
    EXPECT_EQ(message(), QStringLiteral("ENC value: 1"));
    QTest::qWait(400);
    EXPECT_TRUE(message().isEmpty());
}

TEST_F(WindowTest, DialStepRule)
{
    QDial* dial = window.ui().dial;
    struct Case {
        int from, to, step;
    } cases[] = {
        {0, 1, 1}, {0, 48, 1}, {0, 49, 49}, {0, 50, -1}, {10, 9, -1}, {60, 11, -1}, {99, 0, 1}, {0, 99, 1}, {20, 20, 1},
    };
    for (const Case& c : cases) {
        // Signals are blocked so that placing the dial posts nothing. The window then learns the
        // start position from the sliderMoved emitted by hand, and the step which that posts is
        // thrown away by take().
        dial->blockSignals(true);
        dial->setValue(c.from);
        dial->blockSignals(false);
        // Re-sync the window's idea of the position.
        emit dial->sliderMoved(c.from);
        take();
        // Emitted directly instead of through setValue(), which stays silent when the value is
        // unchanged and so could not test 20 to 20.
        emit dial->valueChanged(c.to);
        PendingCommand p = take();
        EXPECT_EQ(p.kind, static_cast<uint8_t>(CommandKind::Step)) << c.from << "->" << c.to;
        EXPECT_EQ(p.value, c.step) << c.from << "->" << c.to;
        EXPECT_EQ(message(), QStringLiteral("ENC value: %1").arg(c.step));
    }
}

TEST_F(WindowTest, DragPostsOneStepPerMoveAndOneOnRelease)
{
    QDial* dial = window.ui().dial;
    dial->setValue(10);
    take();
    int posts = 0;
    for (int p = 11; p <= 13; ++p) {
        // Without tracking, the dial's value stays at 10 while the slider is down, and only
        // sliderMoved reports 11, 12 and 13.
        dial->setSliderDown(true);
        dial->setSliderPosition(p);  // emits sliderMoved while the slider is down
        PendingCommand c = take();
        EXPECT_EQ(c.value, 1);
        posts += c.kind != 0;
    }
    // The window already knows position 13 from the last move, so this is the 13 to 13 case, which
    // still counts as a step of 1: three moves and one release make four posts.
    dial->setSliderDown(false);  // emits valueChanged with the last position
    PendingCommand last = take();
    posts += last.kind != 0;
    EXPECT_EQ(last.value, 1);
    EXPECT_EQ(posts, 4);
    EXPECT_EQ(message(), QStringLiteral("ENC value: 1"));
}

}  // namespace
