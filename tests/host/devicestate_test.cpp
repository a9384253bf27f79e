// The device-state dock after a user's journey: what the Controller holds,
// shown as it changes, and nothing read while the dock is hidden.
#include <gtest/gtest.h>

#include <QDockWidget>

#include "app/amp.h"
#include "core/params.h"
#include "devview/devicestate.h"
#include "devview/devmenu.h"
#include "models/audio.h"
#include "panel.h"

namespace {

using panel::Panel;

// Remote keys by index, as the Controller's table numbers them.
enum Remote { Standby = 0, Mute = 1, NextChannel = 5, NextInput = 17, SleepTimer = 40 };

TEST(DeviceState, FollowsAJourney)
{
    // Input 1 is a computer, which takes the media keys.
    Panel p({{ParamId::InputKind0 + 1, InputKind::Computer}});
    p.window().developer()->deviceStateDock()->show();
    DeviceStateView& state = *p.window().developer()->deviceState();
    auto is = [&](const char* item) { return state.value(QLatin1String(item)).toStdString(); };
    auto lit = [&](const char* item) { return state.lampLit(QLatin1String(item)); };
    p.frames(2);
    EXPECT_EQ(is("view"), "Stand-by");
    EXPECT_EQ(is("standby"), "yes");
    EXPECT_FALSE(lit("standbyOutput"));
    EXPECT_FALSE(lit("powerReady"));
    EXPECT_EQ(is("pcKey"), "none");
    EXPECT_EQ(is("amplifierOutput"), "not started");  // the window of a test starts none

    p.wake();
    EXPECT_EQ(is("view"), "Tuner");
    EXPECT_EQ(is("standby"), "no");
    EXPECT_EQ(is("processor"), "test processor");
    EXPECT_EQ(is("input"), "0 \u00b7 Tuner (4 inputs)");
    EXPECT_EQ(is("frequency"), "99.50 MHz");
    EXPECT_EQ(is("station"), "9 \u00b7 Радио Юнистар");
    EXPECT_EQ(is("tunerMode"), "Grid");
    EXPECT_EQ(is("mute"), "off");
    EXPECT_TRUE(lit("standbyOutput"));
    EXPECT_TRUE(lit("powerReady"));
    EXPECT_TRUE(lit("muteOutput"));  // the line is high while the sound is on

    p.dial(-1);
    p.dial(-1);
    EXPECT_EQ(is("view"), "Parameter: Volume");
    EXPECT_EQ(is("volume"), "-2 dB (-2 in -79..0)");
    p.remoteKey(Mute);
    EXPECT_EQ(is("mute"), "on");
    EXPECT_FALSE(lit("muteOutput"));
    p.remoteKey(SleepTimer);
    p.remoteKey(SleepTimer);
    EXPECT_EQ(is("sleepTimer"), "2:00 left");
    p.run(1000);
    EXPECT_EQ(is("sleepTimer"), "1:59 left");

    p.longPress(1);  // In: the time view
    EXPECT_EQ(is("view"), "Time");
    EXPECT_EQ(is("editField"), "none");
    p.shortPress(4);  // >>: the cursor onto the first field
    EXPECT_EQ(is("editField"), "hour");
    p.shortPress(4);
    EXPECT_EQ(is("editField"), "minute");

    p.remoteKey(NextInput);  // shows the input
    p.remoteKey(NextInput);
    EXPECT_EQ(is("view"), "Input 1");
    EXPECT_EQ(is("input"), "1 \u00b7 Computer (4 inputs)");
    p.remoteKey(NextChannel);
    p.remoteKey(NextChannel);
    EXPECT_EQ(is("pcKey"), "Next track (235), 2 sent");

    p.remoteKey(Standby);
    p.frames(2);
    EXPECT_EQ(is("view"), "Stand-by");
    EXPECT_EQ(is("standby"), "yes");
    EXPECT_EQ(is("sleepTimer"), "off");
    EXPECT_FALSE(lit("standbyOutput"));
    EXPECT_FALSE(lit("powerReady"));
}

TEST(DeviceState, HiddenItReadsNothingAndShownItCatchesUp)
{
    Panel p;
    QDockWidget& dock = *p.window().developer()->deviceStateDock();
    DeviceStateView& state = *p.window().developer()->deviceState();
    dock.show();
    p.frames(2);
    EXPECT_EQ(state.value(QStringLiteral("standby")), QStringLiteral("yes"));
    dock.hide();
    p.wake();
    EXPECT_EQ(state.value(QStringLiteral("standby")), QStringLiteral("yes"));  // not read while hidden
    dock.show();
    EXPECT_EQ(state.value(QStringLiteral("standby")), QStringLiteral("no"));
}

}  // namespace
