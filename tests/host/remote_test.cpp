// The virtual remote control through the real window: its function table, the
// receiver's frames and code matching, the mouse, the keyboard, programming
// all keys and the window that holds it. Virtual time throughout.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <vector>

#include "app/amp.h"
#include "core/commands.h"
#include "core/params.h"
#include "core/remote.h"
#include "core/texts/texts.h"
#include "models/audio.h"
#include "models/clock.h"
#include "panel.h"
#include "panel/panelclock.h"
#include "panel/panorin.h"
#include "remote/remote.h"
#include "remote/remotewindow.h"
#include "screens/manager.h"
#include "store/settingsstore.h"

using namespace panel;

namespace {

constexpr int VolumeUp = 2;
constexpr int Mute = 1;
constexpr int Right = 20;
constexpr int Digit0 = 7;

int volume() { return audioState().data.params[0].value; }
QString message(Panel& p) { return p.window().statusBar()->currentMessage(); }
QVariant stored(Panel& p, uint16_t id)
{
    return p.window().settingsStore()->value(QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')));
}

// Awake on the tuner at volume -40, every remote key learned.
struct RemoteTest : ::testing::Test {
    Panel p{{{ParamId::Volume, -40}}};
    RemoteControl& rc() { return *p.window().remote(); }
    void SetUp() override
    {
        rc().programAll();
        p.wake();
    }
    // A short press through the receiver, then the Controller's release detection.
    void tap(int index)
    {
        p.holdRemote(index, 100);
        p.run(240);
    }
    void key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
    {
        QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
        QApplication::sendEvent(&p.window(), &event);
    }
};

TEST(RemoteFunctions, NamesAreTheMenusAndCodesFollowTheIndex)
{
    for (int i = 0; i < remote::FunctionCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STRNE(remote::name(i), "");
        EXPECT_EQ(remote::code(i), 0x0110 + i);
        EXPECT_EQ(remote::indexOf(QString::fromUtf8(remote::name(i))), i);  // each name once
    }
    // The menu's English texts of the Remote list.
    EXPECT_STREQ(remote::name(0), "Switch standby");
    EXPECT_STREQ(remote::name(32), "3D-effect");
    EXPECT_STREQ(remote::name(40), "Timer");
    EXPECT_STREQ(remote::name(-1), "");
    EXPECT_STREQ(remote::name(41), "");
    EXPECT_EQ(remote::echo(40), QStringLiteral("RC Timer (0x0138)"));
    EXPECT_EQ(remote::echo(26), QStringLiteral("RC Middle up (0x012A)"));
    for (const char* name : {"volume up", "Volume  up", "", "Digit 10", "Timer "})
        EXPECT_EQ(remote::indexOf(QLatin1String(name)), -1) << name;
}

// The key map the help texts show: every function with a keyboard key once,
// the keypad's digits as one row; the remote's page lists each of them.
TEST(RemoteFunctions, KeyMapCoversEveryKeyAndTheDocsListIt)
{
    const QList<remote::KeyRow> map = remote::keyMap();
    QStringList shown;
    for (const remote::KeyRow& row : map)
        shown << row.key + " = " + row.function;
    EXPECT_TRUE(shown.contains("Keypad 0..9 = Digit 0..9")) << shown.join(", ").toStdString();
    EXPECT_TRUE(shown.contains("Page Up = Next chan"));
    EXPECT_TRUE(shown.contains("T = Timer"));
    int keys = 0;
    for (int i = 0; i < remote::FunctionCount; ++i)
        keys += !remote::keyText(i).isEmpty();
    EXPECT_EQ(map.size(), keys - 9);  // ten digits in one row

    QFile file(QStringLiteral(PANORIN_SOURCE_DIR "/docs/remote.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    const int table = page.indexOf("| Key | Remote key |");
    ASSERT_GE(table, 0);
    const QString rows = page.mid(table, page.indexOf("\n\n", table) - table);
    for (const remote::KeyRow& row : map)
        EXPECT_TRUE(rows.contains(row.function)) << row.function.toStdString();
}

TEST(RemoteReceiver, MatchesStoredCodesOnlyAndNeverTheUnlearnedValue)
{
    Panel p({{ParamId::RemoteCode0 + 5, 0x0115},
             {ParamId::RemoteCode0 + 7, 0x0110},     // learned from another key
             {ParamId::RemoteCode0 + 9, 0x8000},     // stored as unlearned
             {ParamId::RemoteCode0 + 20, 0x0115}});  // a code learned twice
    const struct {
        int16_t address;
        uint8_t command;
        uint16_t index;
    } cases[] = {
        {0x01, 0x15, 5},
        {0x01, 0x10, 7},
        {0x01, 0x11, RemoteNoMatch},
        {0x80, 0x00, RemoteNoMatch},
        {0x02, 0x15, RemoteNoMatch},
    };
    for (const auto& c : cases) {
        RemoteFrame frame = {{0, 0}, c.address, c.command, 1};
        EXPECT_EQ(matchRemoteCode(&frame), c.index) << std::hex << c.address << " " << int(c.command);
    }
}

TEST(RemoteReceiver, SendsAFrameEvery108MsFromThePressUntilTheRelease)
{
    Panel p;
    RemoteFrame frame = {};
    readRemoteFrame(&frame, 1);
    EXPECT_EQ(frame.ready, 0);  // nothing sent yet
    EXPECT_EQ(frame.address, 0);

    p.window().remote()->press(VolumeUp);
    std::vector<int> ready;
    for (int t = 0; t < 1000; ++t) {
        if (t == 500)
            p.window().remote()->release(VolumeUp);
        readRemoteFrame(&frame, 1);
        if (frame.ready) {
            ready.push_back(t);
            EXPECT_EQ(frame.address, 0x01);
            EXPECT_EQ(frame.command, 0x12);
        }
        p.clock().tick();
    }
    EXPECT_EQ(ready, (std::vector<int>{0, 108, 216, 324, 432}));
    // The menu's read sees the last code without taking a frame.
    readRemoteFrame(&frame, 0);
    EXPECT_EQ(frame.ready, 0);
    EXPECT_EQ(frame.command, 0x12);
}

TEST_F(RemoteTest, VolumeUpHeldWithTheMouseRepeatsAtTheControllersRate)
{
    p.window().remoteWindow()->show();
    QPushButton* up = p.window().remoteWindow()->key(VolumeUp);
    ASSERT_EQ(volume(), -40);

    QTest::mousePress(up, Qt::LeftButton);
    EXPECT_EQ(message(p), QStringLiteral("RC Volume up (0x0112)"));
    p.run(500);
    EXPECT_EQ(volume(), -39);  // once, then a pause
    // From 501 ms on every frame repeats: those sent at 540, 648 .. 1944 ms.
    p.run(1500);
    EXPECT_EQ(volume(), -25);
    QTest::mouseRelease(up, Qt::LeftButton);

    // The repeats stop at once, and 200 ms and a frame end the hold.
    p.run(240);
    EXPECT_EQ(volume(), -25);
    EXPECT_EQ(lastRemoteIndex(), RemoteNoMatch);
    p.run(1000);
    EXPECT_EQ(volume(), -25);
    // Pressed again, the same key acts at once.
    QTest::mousePress(up, Qt::LeftButton);
    p.run(100);
    QTest::mouseRelease(up, Qt::LeftButton);
    EXPECT_EQ(volume(), -24);
}

TEST_F(RemoteTest, KeysHoldTheirFunctionsAndLeaveThePanelAlone)
{
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int function;  // -1: not a remote key
    } cases[] = {
        {Qt::Key_Up, Qt::NoModifier, 21},      {Qt::Key_Down, Qt::NoModifier, 23},
        {Qt::Key_Left, Qt::NoModifier, 22},    {Qt::Key_Right, Qt::NoModifier, 20},
        {Qt::Key_Return, Qt::NoModifier, 18},  {Qt::Key_Backspace, Qt::NoModifier, 19},
        {Qt::Key_Plus, Qt::ShiftModifier, 2},  {Qt::Key_Minus, Qt::NoModifier, 3},
        {Qt::Key_Plus, Qt::KeypadModifier, 2}, {Qt::Key_M, Qt::NoModifier, 1},
        {Qt::Key_PageUp, Qt::NoModifier, 5},   {Qt::Key_PageDown, Qt::NoModifier, 6},
        {Qt::Key_T, Qt::NoModifier, 40},       {Qt::Key_I, Qt::NoModifier, 17},
        {Qt::Key_0, Qt::KeypadModifier, 7},    {Qt::Key_3, Qt::KeypadModifier, 10},
        {Qt::Key_9, Qt::KeypadModifier, 16},   {Qt::Key_7, Qt::NoModifier, -1},
        {Qt::Key_T, Qt::ControlModifier, -1},  {Qt::Key_Enter, Qt::KeypadModifier, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        p.window().statusBar()->clearMessage();
        key(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(rc().heldKey(), c.function);
        EXPECT_EQ(message(p), remote::echo(c.function));
        EXPECT_EQ(p.window().buttons(), 0);
        EXPECT_EQ(pendingCommand().kind, 0);  // the dial is not turned
        key(QEvent::KeyRelease, c.key, c.modifiers);
        EXPECT_EQ(rc().heldKey(), -1);
    }
    // Keys 1..6 stay the panel's buttons.
    key(QEvent::KeyPress, Qt::Key_3);
    EXPECT_EQ(p.window().buttons(), 0x04);
    EXPECT_EQ(rc().heldKey(), -1);
    key(QEvent::KeyRelease, Qt::Key_3);
}

TEST_F(RemoteTest, AKeyHeldThroughAutoRepeatIsOneHold)
{
    for (bool flagged : {true, false}) {
        SCOPED_TRACE(flagged ? "auto-repeat events" : "plain events");
        audioSetParam(0, -40);
        key(QEvent::KeyPress, Qt::Key_Plus);
        p.run(500);
        // The desktop's repeat: a release and a press every 30 ms, with no
        // tick between the two when they come unmarked.
        for (int held = 500; held < 2000; held += 30) {
            key(QEvent::KeyRelease, Qt::Key_Plus, Qt::NoModifier, flagged);
            key(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, flagged);
            p.run(std::min(30, 2000 - held));
        }
        key(QEvent::KeyRelease, Qt::Key_Plus);
        EXPECT_EQ(volume(), -25);  // as a hold without repeats
        p.run(1000);
        EXPECT_EQ(volume(), -25);
    }
}

TEST_F(RemoteTest, KeysTypedInTheRemoteWindowAndLostFocus)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier);
    QApplication::sendEvent(p.window().remoteWindow(), &press);
    EXPECT_EQ(rc().heldKey(), Mute);
    EXPECT_TRUE(p.window().remoteWindow()->key(Mute)->isDown());
    // The release goes to another program: losing the keyboard lets the key go.
    QEvent away(QEvent::WindowDeactivate);
    QApplication::sendEvent(&p.window(), &away);
    EXPECT_EQ(rc().heldKey(), -1);
    EXPECT_FALSE(p.window().remoteWindow()->key(Mute)->isDown());
}

TEST_F(RemoteTest, MuteToggles)
{
    ASSERT_FALSE(audioState().data.mute);
    tap(Mute);
    EXPECT_TRUE(audioState().data.mute);
    tap(Mute);
    EXPECT_FALSE(audioState().data.mute);
}

TEST_F(RemoteTest, DigitsSetTheSelectedClockField)
{
    p.longPress(In);  // the time view, no field selected
    tap(Right);       // the hour
    ASSERT_EQ(clockEditField(), ClockField::Hour);
    tap(Digit0 + 2);  // 09 -> 2 (90 is no hour)
    tap(Digit0 + 1);  // 2 -> 21
    ClockFields now;
    clockRead(now);
    EXPECT_EQ(now.hour, 21);
    EXPECT_EQ(now.minute, 41);
    EXPECT_EQ(getView(), ViewMode::Time);
}

// Answers the confirmation that the program button asks, once it shows.
void answerConfirmation(QMessageBox::StandardButton answer)
{
    QTimer::singleShot(10, [answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            answerConfirmation(answer);
            return;
        }
        box->button(answer)->click();
    });
}

TEST(RemoteWindowTest, ProgramAllKeysAsksFirstThenStoresEveryCode)
{
    Panel p;
    p.frames(2);
    RemoteWindow& w = *p.window().remoteWindow();
    w.show();

    answerConfirmation(QMessageBox::Cancel);
    w.programButton()->click();
    EXPECT_FALSE(stored(p, ParamId::RemoteCode0).isValid());

    answerConfirmation(QMessageBox::Yes);
    w.programButton()->click();
    EXPECT_EQ(stored(p, ParamId::RemoteCode0).toInt(), 0x0110);
    EXPECT_EQ(stored(p, ParamId::RemoteCode0 + 21).toInt(), 0x0125);
    EXPECT_EQ(stored(p, ParamId::RemoteCode40).toInt(), 0x0138);
    EXPECT_EQ(message(p), QStringLiteral("Remote: all 41 keys programmed (0x0110 .. 0x0138)"));
    // Now the keys work: Menu from stand-by opens the setup menu.
    p.holdRemote(4, 100);
    p.run(40);
    EXPECT_EQ(getView(), ViewMode::Menu);
}

TEST(RemoteWindowTest, F2ShowsItBesideTheMainWindowAndHidesIt)
{
    Panel p;
    Amp& main = p.window();
    RemoteWindow& w = *main.remoteWindow();
    QAction* open = main.remoteControlAction();
    ASSERT_TRUE(main.actions().contains(open));
    EXPECT_EQ(open->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_FALSE(w.isVisible());
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    QTest::keyClick(&main, Qt::Key_F2);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(open->isChecked());
    EXPECT_EQ(w.pos(), RemoteWindow::placeBeside(main.frameGeometry(), w.size(), main.screen()->availableGeometry()));

    QTest::keyClick(&w, Qt::Key_F2);  // from the remote's own window too
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(open->isChecked());
    open->trigger();
    ASSERT_TRUE(w.isVisible());
    w.close();
    EXPECT_FALSE(open->isChecked());
}

TEST(RemoteWindowTest, OpensRightOfTheMainWindowElseLeftElseAtTheEdge)
{
    const QSize size(220, 700);
    const QRect screen(0, 0, 1600, 1000);
    EXPECT_EQ(RemoteWindow::placeBeside(QRect(100, 50, 1000, 760), size, screen), QPoint(1108, 50));
    EXPECT_EQ(RemoteWindow::placeBeside(QRect(500, 50, 1000, 760), size, screen), QPoint(272, 50));
    EXPECT_EQ(RemoteWindow::placeBeside(QRect(100, 50, 1000, 760), size, QRect(0, 0, 1200, 900)), QPoint(980, 50));
}

TEST(RemoteWindowTest, EveryFunctionHasAKeyWithItsNameAsTooltip)
{
    Panel p;
    RemoteWindow& w = *p.window().remoteWindow();
    for (int i = 0; i < remote::FunctionCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(w.key(i), nullptr);
        EXPECT_FALSE(w.key(i)->text().isEmpty());
        EXPECT_TRUE(w.key(i)->toolTip().startsWith(QString::fromUtf8(remote::name(i))));
    }
    EXPECT_EQ(w.key(21)->toolTip(), QStringLiteral("Up (key: Up arrow)"));
    EXPECT_EQ(w.key(14)->toolTip(), QStringLiteral("Digit 7 (key: Keypad 7)"));
    EXPECT_EQ(w.key(24)->toolTip(), QStringLiteral("Bass up"));
}

}  // namespace
