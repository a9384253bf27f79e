// A user's journeys through the real window, with virtual time.
#include <gtest/gtest.h>

#include "app/amp.h"
#include "core/commands.h"
#include "core/input.h"
#include "core/params.h"
#include "core/texts/texts.h"
#include "models/audio.h"
#include "models/clock.h"
#include "models/stations.h"
#include "models/tuner.h"
#include "panel.h"
#include "panel/panorin.h"
#include "screens/manager.h"
#include "screens/menu/menu.h"
#include "store/settingsstore.h"

using namespace panel;

namespace {

QVariant stored(Panel& p, const char* key) { return p.window().settingsStore()->value(QString::fromLatin1(key)); }

TEST(Journey, FirstFrameEntersStandbyAtStandbyBrightness)
{
    Panel p;
    p.frames(2);
    EXPECT_EQ(getView(), ViewMode::Standby);
    EXPECT_EQ(p.display().framebuffer().brightness(), 3);
    // Turning the dial, <<, >> and Back do nothing in stand-by.
    p.dial(1);
    p.shortPress(Prev);
    p.shortPress(Back);
    EXPECT_EQ(getView(), ViewMode::Standby);
}

TEST(Journey, StbyWakesWithThePowerSequenceAndSleepsAgain)
{
    Panel p({{ParamId::Volume, -10}});
    p.frames(2);
    p.shortPress(Stby);
    EXPECT_EQ(getView(), ViewMode::Time);
    EXPECT_EQ(p.display().framebuffer().brightness(), 32);
    EXPECT_EQ(audioState().data.params[0].range, nullptr);  // not powered yet
    p.run(560);
    EXPECT_NE(audioState().data.params[0].range, nullptr);  // powered 500 ms after the wake
    EXPECT_EQ(getView(), ViewMode::Time);
    p.run(300);
    EXPECT_EQ(getView(), ViewMode::Tuner);  // default view for the tuner input

    p.dial(-1);
    EXPECT_EQ(getView(), ViewMode::AudioParam);
    EXPECT_EQ(audioState().data.params[0].value, -11);
    p.shortPress(Stby);
    EXPECT_EQ(getView(), ViewMode::Standby);
    EXPECT_EQ(p.display().framebuffer().brightness(), 3);
    EXPECT_EQ(stored(p, "0020").toInt(), 65536 - 11);
    EXPECT_EQ(stored(p, "0039").toInt(), 9950);
}

TEST(Journey, InputsAndParameters)
{
    Panel p({{ParamId::InputKind0 + 1, 7}});
    p.wake();
    p.shortPress(In);
    EXPECT_EQ(getView(), ViewMode::Input);
    EXPECT_EQ(audioState().data.currentInput, 0);
    p.shortPress(In);
    EXPECT_EQ(audioState().data.currentInput, 1);
    EXPECT_EQ(getViewParam(), 1);
    p.dial(1);  // the gain of the input
    EXPECT_EQ(getView(), ViewMode::AudioParam);
    EXPECT_EQ(getViewParam(), 9);
    EXPECT_EQ(audioState().data.inputGain[1], 1);
    p.run(5200);
    EXPECT_EQ(getView(), ViewMode::Spectrum);  // not the tuner any more
    // "..." walks through the parameters and wraps to the volume.
    p.dial(-1);
    for (int i = 1; i <= 10; ++i) {
        p.shortPress(More);
        EXPECT_EQ(getViewParam(), i % 10);
    }
    // Four inputs on the test processor: the fifth press wraps to input 0.
    p.shortPress(In);
    for (int i = 0; i < 3; ++i)
        p.shortPress(In);
    EXPECT_EQ(audioState().data.currentInput, 0);
    p.shortPress(Stby);
    EXPECT_EQ(stored(p, "0002").toInt(), 0);
    EXPECT_EQ(stored(p, "0019").toInt(), 1);
}

TEST(Journey, GridModeWrapsAtTheBandEdge)
{
    {
        Panel p({{ParamId::TunerMode, 0}, {ParamId::TunerFreq, 10790}});
        p.wake();
        p.shortPress(Next);
        EXPECT_EQ(tunerState().status.freq, 10800);
        p.shortPress(Next);
        EXPECT_EQ(tunerState().status.freq, 8700);
    }
}

TEST(Journey, ScanModeSeeksWithTheStepSetting)
{
    {
        Panel p({{ParamId::TunerMode, 2}, {ParamId::TunerStep, 2}});
        p.wake();
        p.shortPress(Next);
        EXPECT_EQ(tunerState().status.freq, 9970);
        // Holding >> repeats every 150 ms after the first 600.
        p.hold(Next, 1000);
        p.frames(2);
        EXPECT_EQ(tunerState().status.freq, 9970 + 3 * 20);
    }
}

TEST(Journey, RenameSaveCancelAndDeleteAStation)
{
    Panel p;
    p.wake();
    ASSERT_EQ(tunerState().status.freq, 9950);
    p.longPress(Back);
    EXPECT_EQ(getView(), ViewMode::NameEdit);
    // Remove the whole name, then add the selected character: the name's last one.
    for (int i = 0; i < 13; ++i)
        p.shortPress(Prev);
    p.shortPress(Next);
    p.longPress(More);
    EXPECT_EQ(getView(), ViewMode::Tuner);
    const std::string renamed = stationName(stationFind(9950));
    EXPECT_EQ(renamed, "р");
    EXPECT_EQ(stationCount(), 23);

    // Back leaves the editor without storing.
    p.longPress(Back);
    p.shortPress(Next);
    p.shortPress(Back);
    EXPECT_EQ(getView(), ViewMode::Tuner);
    EXPECT_EQ(stationName(stationFind(9950)), renamed);

    // Long Back in the editor deletes the station.
    p.longPress(Back);
    p.longPress(Back);
    EXPECT_EQ(stationFind(9950), -1);
    EXPECT_EQ(stationCount(), 22);
}

TEST(Journey, LanguageChangeRedrawsTheMenuAndSurvivesARestart)
{
    QString config;
    {
        Panel p;
        p.frames(2);
        p.longPress(More);
        EXPECT_EQ(getView(), ViewMode::Menu);
        EXPECT_EQ(menuState().selected, 2);
        p.shortPress(More);  // edit the language
        EXPECT_TRUE(menuState().editing);
        for (int i = 0; i < 4; ++i)
            p.dial(1);
        p.shortPress(More);  // confirm
        EXPECT_FALSE(menuState().editing);
        EXPECT_EQ(textLanguage(), Language::Ukrainian);
        EXPECT_EQ(stored(p, "0080").toInt(), 4);
        p.frames(2);
        p.shortPress(Back);  // at the top: back to stand-by
        EXPECT_EQ(getView(), ViewMode::Standby);
        p.window().settingsStore()->sync();
    }
    textSetLanguage(Language::English);
    Panel again({}, FixedTime, 1, true);
    again.frames(2);
    EXPECT_EQ(textLanguage(), Language::Ukrainian);
}

TEST(Journey, MenuEditAbandonedWithBackStoresNothing)
{
    Panel p;
    p.frames(2);
    p.longPress(More);
    p.shortPress(Next);  // Mute & Stby pins
    p.shortPress(Next);  // Audio
    p.shortPress(More);  // enter Audio, "Up menu" selected
    EXPECT_EQ(menuState().parent, 4);
    p.shortPress(Next);  // Audioproc
    p.shortPress(More);  // edit
    p.dial(-1);
    EXPECT_EQ(menuState().editValue, 4);
    p.shortPress(Back);  // abandon
    EXPECT_FALSE(menuState().editing);
    EXPECT_EQ(stored(p, "0001").toInt(), 5);
    p.shortPress(Back);  // up to Settings
    EXPECT_EQ(menuState().parent, 1);
    EXPECT_EQ(menuState().selected, 4);
}

TEST(Journey, ClockFieldsAreEditedWithLongInAndTheArrows)
{
    Panel p;
    p.wake();
    p.longPress(In);
    EXPECT_EQ(getView(), ViewMode::Time);
    EXPECT_EQ(clockEditField(), ClockField::None);
    p.shortPress(Next);
    EXPECT_EQ(clockEditField(), ClockField::Hour);
    const uint32_t before = clockCounter();
    p.dial(1);
    EXPECT_EQ(clockCounter(), before + 3600);
    p.shortPress(Next);
    p.shortPress(Next);
    p.shortPress(Next);
    p.shortPress(Next);
    EXPECT_EQ(clockEditField(), ClockField::Month);
    p.shortPress(Back);  // does nothing in the time view
    EXPECT_EQ(getView(), ViewMode::Time);
    p.run(15200);
    EXPECT_EQ(getView(), ViewMode::Tuner);
    EXPECT_EQ(clockEditField(), ClockField::None);
}

TEST(Journey, SleepTimerCountsDownIntoStandby)
{
    Panel p;
    p.wake();
    p.remoteKey(40);  // the first press only shows the timer
    EXPECT_EQ(getView(), ViewMode::Timer);
    EXPECT_EQ(countdownGet(CountdownId::Sleep), -1);
    p.remoteKey(40);
    EXPECT_GT(countdownGet(CountdownId::Sleep), 119000);
    p.run(6000);
    EXPECT_EQ(getView(), ViewMode::Tuner);  // more than a minute left: the view times out
    p.run(60000);
    EXPECT_EQ(getView(), ViewMode::Timer);  // last minute: the timer is the default view
    p.run(60000);
    EXPECT_EQ(getView(), ViewMode::Standby);
    EXPECT_EQ(countdownGet(CountdownId::Sleep), -1);
}

}  // namespace

namespace {

// Every setting of the menu tree: an edit abandoned with Back stores nothing;
// an edit confirmed with "..." applies the value and stores it.
TEST(Journey, EveryMenuItemIsEditedAbandonedAndConfirmed)
{
    Panel p;
    p.frames(2);
    p.longPress(More);
    ASSERT_EQ(getView(), ViewMode::Menu);
    auto key = [](int param) { return QStringLiteral("%1").arg(param, 4, 16, QLatin1Char('0')); };
    SettingsStore& settings = *p.window().settingsStore();
    int confirmed = 0;
    auto editItem = [&](uint8_t id) {
        const MenuItem& item = MenuItems[id];
        const QVariant before = settings.value(key(item.param));
        const int16_t old = menuValue(id);
        p.shortPress(More);
        ASSERT_TRUE(menuState().editing) << "item " << int(id);
        p.dial(1);
        p.shortPress(Back);
        EXPECT_FALSE(menuState().editing);
        EXPECT_EQ(settings.value(key(item.param)), before) << "abandoned item " << int(id);
        EXPECT_EQ(menuValue(id), old) << "abandoned item " << int(id);

        p.shortPress(More);
        p.dial(1);
        const int16_t value = menuState().editValue;
        p.shortPress(More);
        EXPECT_FALSE(menuState().editing);
        EXPECT_EQ(menuValue(id), value) << "item " << int(id) << " not applied";
        ASSERT_NE(item.param, 0);
        EXPECT_EQ(settings.value(key(item.param)).toInt(), static_cast<uint16_t>(value)) << "item " << int(id);
        ++confirmed;
    };
    for (int i = 0; i < 8; ++i) {
        while (menuState().selected != menuState().items[i])
            p.shortPress(Next);
        const uint8_t entry = menuState().selected;
        if (MenuItems[entry].kind != MenuItemKind::Submenu) {
            editItem(entry);
            continue;
        }
        p.shortPress(More);
        ASSERT_EQ(menuState().parent, entry);
        EXPECT_EQ(menuState().selected, 0);  // "Up menu"
        for (int j = 1; j < menuState().itemCount; ++j) {
            p.shortPress(Next);
            editItem(menuState().selected);
        }
        p.shortPress(Back);
        EXPECT_EQ(menuState().parent, 1);
        EXPECT_EQ(menuState().selected, entry);
    }
    EXPECT_EQ(confirmed, 2 + 9 + 9 + 1 + 3 + 1 + 41);
    p.shortPress(Back);
    EXPECT_EQ(getView(), ViewMode::Standby);
    // What the menu stored is what the next start and wake use.
    EXPECT_EQ(textLanguage(), Language::Belarusian);
    EXPECT_EQ(settings.value("0044").toInt(), 5);  // encoder resolution
    EXPECT_EQ(encoderResolution(), 5);
    p.wake();
    EXPECT_EQ(audioState().data.inputKind[0], 1);
    EXPECT_EQ(tunerState().settings.band, 1);
}

}  // namespace
