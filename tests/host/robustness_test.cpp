// Long random use and hostile stored settings: nothing crashes, every state
// stays in range, and nothing is drawn past the panel's border.
#include <gtest/gtest.h>

#include <QDial>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "app/amp.h"
#include "core/commands.h"
#include "core/input.h"
#include "core/params.h"
#include "models/audio.h"
#include "models/stations.h"
#include "panel.h"
#include "panel/panorin.h"
#include "remote/remote.h"
#include "screens/manager.h"
#include "screens/menu/menu.h"
#include "store/settingsstore.h"

using namespace panel;

namespace {

// Checks the invariants that must hold after every frame.
::testing::AssertionResult invariants(Panel& p)
{
    const ScreenState& s = screenState();
    if (s.view > static_cast<uint8_t>(ViewMode::Timer))
        return ::testing::AssertionFailure() << "view " << int(s.view);
    // The parameter index counts only while its view is shown; in other views it may hold
    // anything.
    if (getView() == ViewMode::AudioParam && s.viewParam > 9)
        return ::testing::AssertionFailure() << "audio parameter " << int(s.viewParam);
    for (int i = 0; i < 2; ++i)
        if (s.brightness[i] < 1 || s.brightness[i] > 32)
            return ::testing::AssertionFailure() << "brightness " << i << " = " << int(s.brightness[i]);
    if (p.display().framebuffer().brightness() < 1 || p.display().framebuffer().brightness() > 32)
        return ::testing::AssertionFailure() << "display brightness " << int(p.display().framebuffer().brightness());
    if (p.display().framebuffer().overflowCount() != 0)
        return ::testing::AssertionFailure() << p.display().framebuffer().overflowCount() << " draws past the border";
    if (p.display().framebuffer().outsidePanelCount() != 0)
        return ::testing::AssertionFailure()
               << p.display().framebuffer().outsidePanelCount() << " draws past the panel";
    const AudioData& a = audioState().data;
    for (int i = 0; i < 10; ++i) {
        // A parameter without a range is skipped, and in stand-by the values are not held to their
        // ranges.
        const ParamRange* r = a.params[i].range;
        if (r && (a.params[i].value < r->min || a.params[i].value > r->max) && getView() != ViewMode::Standby)
            return ::testing::AssertionFailure() << "audio parameter " << i << " = " << int(a.params[i].value);
    }
    // Station records are 32 bytes each and start with the frequency, low byte first: 0x88 0x27
    // reads as 0x2788, which is 10120. A frequency of 0 or 0xFFFF ends the list.
    const uint8_t* mem = memRead();
    uint16_t last = 0;
    int count = 0;
    for (int i = 0; i < 32; ++i) {
        const uint16_t f = static_cast<uint16_t>(mem[32 * i] | (mem[32 * i + 1] << 8));
        if (f == 0 || f == 0xFFFF)
            break;
        // Since last starts at 0 and must be exceeded each time, two records with the same
        // frequency fail as well as two in the wrong order.
        if (f <= last)
            return ::testing::AssertionFailure() << "station list not sorted at record " << i;
        if (std::strlen(stationName(static_cast<int8_t>(i))) > 30)
            return ::testing::AssertionFailure() << "station name " << i << " not terminated";
        last = f;
        ++count;
    }
    // The model's own count must agree with the records walked here, up to a full list of 32.
    if (count != stationCount())
        return ::testing::AssertionFailure() << "station count " << int(stationCount()) << " != " << count;
    const MenuState& m = menuState();
    if (m.itemCount > MenuListSlots || m.selected >= MenuItemCount || m.parent >= MenuItemCount)
        return ::testing::AssertionFailure() << "menu state out of range";
    return ::testing::AssertionSuccess();
}

// Runs frame by frame, checking the invariants after each frame.
::testing::AssertionResult runChecked(Panel& p, int ms)
{
    // Time passes in whole steps of 40 ms, so a request is rounded up: 100 ms takes three steps
    // and runs 120 ms. Callers can't rely on the exact length.
    for (int done = 0; done < ms; done += 40) {
        p.run(40);
        ::testing::AssertionResult ok = invariants(p);
        if (!ok)
            return ok << " after " << p.elapsedMs() << " ms";
    }
    return ::testing::AssertionSuccess();
}

// Sets each button whose bit is in the mask, so 0x05 moves buttons 0 and 2. No time passes here;
// the caller must run the panel between down and up for the press to last.
void press(Panel& p, uint8_t mask, bool down)
{
    for (int n = 0; n < 6; ++n)
        if (mask & (1 << n))
            p.window().setButton(n, down);
}

// One random walk's settings; the seed feeds both the choice of actions and the panel itself, so a
// failing walk can be run again by its seed.
struct Walk {
    unsigned seed;
    QSize panel;
};

struct RandomWalk : ::testing::TestWithParam<Walk> {};

// Each round does one random action and then lets the panel run on, with the invariants checked
// every 40 ms. A failed check leaves the test at once, even with a button still down.
TEST_P(RandomWalk, AnHourOfRandomUseKeepsEveryInvariant)
{
    // The variable sets the length in virtual minutes; without it 60 gives 3600000 ms. Text that
    // is not a number gives 0, and then only the first 200 ms are run.
    const char* env = std::getenv("PANORIN_RANDOM_MINUTES");
    const int64_t total = int64_t(env ? std::atoi(env) : 60) * 60000;
    std::mt19937 rng(GetParam().seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Panel p(GetParam().panel, 2, {}, GetParam().seed);
    // The codes must be learned before the walk, or the keys held on the remote control below
    // would match nothing.
    p.window().remote()->programAll();
    ASSERT_TRUE(runChecked(p, 200));
    // The time is looked at only between actions, so the last one may run past the total.
    while (p.elapsedMs() < total) {
        switch (pick(0, 9)) {
        case 0:
        case 1: {  // a press of one button, from bounce to long
            const uint8_t mask = static_cast<uint8_t>(1 << pick(0, 5));
            press(p, mask, true);
            ASSERT_TRUE(runChecked(p, pick(0, 1) ? pick(20, 500) : pick(550, 1600)));
            press(p, mask, false);
            break;
        }
        case 2: {  // two buttons together
            // Both picks may hit the same button, one time in six, and then this is a single
            // press.
            const uint8_t mask = static_cast<uint8_t>((1 << pick(0, 5)) | (1 << pick(0, 5)));
            press(p, mask, true);
            ASSERT_TRUE(runChecked(p, pick(80, 900)));
            press(p, mask, false);
            break;
        }
        case 3: {  // a digit key, or another key
            // Seven times in eight this is one of the keys 1 to 6, the panel's buttons; otherwise
            // it is Z.
            const Qt::Key key = static_cast<Qt::Key>(pick(0, 7) ? Qt::Key_1 + pick(0, 5) : Qt::Key_Z);
            QTest::keyPress(&p.window(), key);
            ASSERT_TRUE(runChecked(p, pick(40, 900)));
            QTest::keyRelease(&p.window(), key);
            break;
        }
        case 4:
        case 5:
        case 6: {  // the dial, one to four signals
            // No time runs between the settings, so the panel meets them all together in the run
            // after the switch.
            QDial* d = p.window().ui().dial;
            for (int i = pick(1, 4); i > 0; --i)
                d->setValue(pick(0, 99));
            break;
        }
        case 7:  // a remote key's command, straight into the mailbox
            // The range goes to 41, one past the last remote key, so an index without a function
            // is posted as well.
            postCommand(static_cast<uint8_t>(CommandKind::RemoteKey), static_cast<int16_t>(pick(0, 41)));
            break;
        case 8: {  // a remote key held on the remote control, tapped to held
            const int key = pick(0, 40);
            p.window().remote()->press(key);
            ASSERT_TRUE(runChecked(p, pick(0, 1) ? pick(20, 300) : pick(300, 2500)));
            p.window().remote()->release(key);
            break;
        }
        default:
            break;
        }
        // One time in nine the pause is long, 1 to 12 seconds without input; otherwise it is at
        // most 400 ms.
        ASSERT_TRUE(runChecked(p, pick(0, 8) ? pick(40, 400) : pick(1000, 12000)));
    }
}

// GoogleTest takes only letters, digits and underscores in these names and needs each to be
// unique; the first walk becomes seed1_480x320.
std::string walkName(const ::testing::TestParamInfo<Walk>& info)
{
    return "seed" + std::to_string(info.param.seed) + "_" + std::to_string(info.param.panel.width()) + "x" +
           std::to_string(info.param.panel.height());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomWalk, ::testing::Values(Walk{1u, QSize(480, 320)}, Walk{2u, QSize(480, 320)}),
                         walkName);
// The smallest panel, where the screens have the least room.
INSTANTIATE_TEST_SUITE_P(SmallestPanel, RandomWalk, ::testing::Values(Walk{3u, QSize(160, 128)}), walkName);

void ok(Panel& p) { p.shortPress(More); }

// Visits every view and every menu item, editing each.
void visitEverything(Panel& p)
{
    p.frames(3);
    p.wake();
    for (int i = 0; i < 5; ++i)
        p.shortPress(In);
    p.dial(1);
    p.dial(-1);
    for (int i = 0; i < 11; ++i)
        ok(p);
    p.shortPress(Prev);
    p.shortPress(Next);
    p.longPress(Back);  // the name editor, if the tuner is the input
    p.dial(1);
    p.shortPress(Next);
    p.shortPress(Prev);
    p.shortPress(Back);
    // These are remote key indices: 40 is Timer, 1 Mute, 24 Bass up, 7 and 12 the digits 0 and 5.
    for (int key : {40, 40, 1, 1, 24, 29, 34, 7, 12, 17, 35, 5, 6})
        p.remoteKey(key);
    p.longPress(In);
    for (int i = 0; i < 7; ++i) {
        p.shortPress(Next);
        p.dial(1);
    }
    p.run(16000);
    p.shortPress(Stby);

    p.longPress(More);
    // A failure here leaves only this function; the calling test is marked failed but still goes
    // on to its own check.
    ASSERT_EQ(getView(), ViewMode::Menu);
    for (int i = 0; i < 8; ++i) {
        // Steps to the entry by its identity rather than by counting presses, so it doesn't matter
        // where the selection stands after the last entry. It relies on Next reaching every entry
        // of the list.
        while (menuState().selected != menuState().items[i])
            p.shortPress(Next);
        const uint8_t entry = menuState().selected;
        ok(p);
        // The confirmed entry has become the parent only if it opened a list of its own; otherwise
        // it is handled as a single item.
        if (menuState().parent == entry) {
            // Each round moves on before it confirms, so a list of six gets five rounds. The count
            // is read anew each time, as an edit may change the list.
            for (int j = 1; j < menuState().itemCount; ++j) {
                p.shortPress(Next);
                ok(p);
                p.dial(1);
                // One step up and two down try both directions and leave the dial one step below
                // where it began.
                p.dial(-1);
                p.dial(-1);
                // Odd rounds end the edit with More and even ones with Back, so both ways out are
                // used.
                if (j % 2)
                    ok(p);
                else
                    p.shortPress(Back);
            }
            // Leaves the inner list, so that the search for the next entry runs in the outer one
            // again.
            p.shortPress(Back);
        } else {
            p.dial(1);
            p.shortPress(Back);
        }
    }
    p.shortPress(Back);
    p.wake();
    p.frames(30);
}

struct HostileSettings : ::testing::TestWithParam<int> {};

// The index must stay below the seven values here, so a value added to the array needs a wider
// range in the instantiation too. They lie at and just past the limits of 16-bit numbers, signed
// and unsigned, and one is no number at all.
QVariant hostileValue(int i)
{
    const QVariant values[] = {32768, -1, 32767, -32768, 65535, 70000, QStringLiteral("junk")};
    return values[i];
}

TEST_P(HostileSettings, EverySettingAtOnceBreaksNothing)
{
    Panel p;  // a first start creates the settings store
    // Settings are keyed by their number as four lower-case hexadecimal digits: 169, the last one
    // written, is 00a9.
    for (uint16_t id = 0; id < 170; ++id)
        p.window().settingsStore()->setValue(QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')),
                                             hostileValue(GetParam()));
    // The second panel has to be built after the values are written, since it is the one that
    // starts up with them.
    Panel again({}, FixedTime, 1, true);
    visitEverything(again);
    EXPECT_TRUE(invariants(again));
}

INSTANTIATE_TEST_SUITE_P(Values, HostileSettings, ::testing::Range(0, 7));

// A damaged value in one setting loses no other.
TEST(HostileSetting, OtherSettingsSurvive)
{
    // None of these appears among the good settings below, so the damaged value never overwrites
    // one that is checked.
    const uint16_t indices[] = {ParamId::AudioProc,     ParamId::AudioInput, ParamId::InputKind0,
                                ParamId::TunerChip,     ParamId::TunerMode,  ParamId::TunerStep,
                                ParamId::SpectrumMode,  ParamId::Language,   ParamId::EncoderResolution,
                                ParamId::BrightnessWork};
    for (uint16_t bad : indices) {
        Panel p;
        SettingsStore& s = *p.window().settingsStore();
        // Without this, settings left by the first start would mix with the few written below.
        s.clear();
        // The volume of -30 is stored in its unsigned 16-bit form, 65506.
        const std::vector<std::pair<uint16_t, int>> good = {
            {ParamId::Volume, 65536 - 30},      {ParamId::Bass, 2},           {ParamId::TunerFreq, 10120},
            {ParamId::InputGain0 + 2, 4},       {ParamId::TunerRds, 0},       {ParamId::BrightnessStandby, 7},
            {ParamId::RemoteCode0 + 3, 0x1234}, {ParamId::InputKind0 + 5, 9},
        };
        for (const auto& g : good)
            s.setValue(QStringLiteral("%1").arg(g.first, 4, 16, QLatin1Char('0')), g.second);
        // 40000 fits 16 bits unsigned but is above 32767, the signed limit.
        s.setValue(QStringLiteral("%1").arg(bad, 4, 16, QLatin1Char('0')), 40000);
        Panel again({}, FixedTime, 1, true);
        again.frames(3);
        again.wake();
        again.frames(10);
        // The good values are compared only after a start, a wake and a press of Stby, so a write
        // during any of these that lost one would show.
        again.shortPress(Stby);
        EXPECT_TRUE(invariants(again)) << "bad " << bad;
        for (const auto& g : good)
            EXPECT_EQ(s.value(QStringLiteral("%1").arg(g.first, 4, 16, QLatin1Char('0'))).toInt(), g.second)
                << "setting " << g.first << " after a bad " << bad;
    }
}

}  // namespace
