// Playing a scenario in this process (one a test: the Controller's records
// live for the whole process): step timing, expectations and their reports,
// pictures written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "scenario/scenario.h"
#include "scenario/scenariorunner.h"

namespace {

// What one play leaves behind for the checks: the scenario as loaded, and its outcome with status,
// messages, traffic figures, updated pictures and virtual time. Pictures are not held here; tests
// read them back from the temporary folder, so that folder has to outlive the checks.
struct Played {
    Scenario scenario;
    ScenarioOutcome outcome;
};

// Loads the text as dir/name.yaml and plays it with its pictures going to dir/out.
Played play(const QTemporaryDir& dir, const QByteArray& text, bool updating = false, const QString& out = "out",
            QSize panel = QSize())
{
    Played p;
    const QString file = dir.filePath("play.yaml");
    QFile f(file);
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and so only
    // compiles in a void function. A failure here or in loading is recorded, but the play still
    // goes on.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    // Closing flushes the text to disk; loadScenario opens the same file by name just below and
    // could otherwise read it empty or cut short.
    f.close();
    QString error;
    EXPECT_TRUE(loadScenario(file, updating, p.scenario, error, panel)) << error.toStdString();
    p.outcome = playScenario(p.scenario, dir.filePath(out), updating);
    return p;
}

// 480 x 320 is the size the tests here expect of a panel when the scenario names none. RGB32 is
// the format loaded pictures are converted to before they are compared with this one.
QImage panelFilled(QRgb colour)
{
    QImage image(480, 320, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The frame is 40 ms, so the press is 100 + 2 * 40 = 180, the turn 3 * 40 + 40 = 160 and the hold
// 300 + 2 * 40 = 380. A turn of 0 and the expectations add nothing to the sum.
TEST(ScenarioPlay, StepsTakeTheirTimeAndShowTheirEffect)
{
    QTemporaryDir dir;
    const Played p = play(dir, R"(steps:
  - press: Stby           # 180 ms: down 100, then two frames
  - expect-view: Time     # the wake shows at once
  - wait: 1s
  - expect-view: Tuner
  - turn: -3              # 160 ms: a notch a frame, then one frame more
  - expect-view: AudioParam
  - turn: 0
  - hold: {button: Stby, for: 300ms}   # 380 ms
  - expect-view: Standby
  - expect-setting: {id: "0020", value: 65533}
)");
    // The messages are streamed so that a failing play shows which step stopped it, not just a
    // differing status.
    EXPECT_EQ(p.outcome.status, ScenarioOutcome::Passed) << p.outcome.messages.join('\n').toStdString();
    // The setting checked last in the scenario, 65533, is -3 as an unsigned 16-bit number (65536 -
    // 3), the same amount as the turn.
    EXPECT_EQ(p.outcome.virtualMs, 180 + 1000 + 160 + 380);
}

// Each remote step costs its hold time plus 240 ms: 100 + 240 = 340 by default and 500 + 240 = 740
// for the long one. Without the wait for the release, a repeat of the same key would not count as
// a new press.
TEST(ScenarioPlay, RemoteStepsTakeTheirTimeAndPressAgain)
{
    QTemporaryDir dir;
    const Played p = play(dir, R"(steps:
  - remote: Switch standby   # nothing learned yet: nothing happens
  - expect-view: Standby
  - remote-program: all      # no time
  - expect-setting: {id: "0081", value: 272}
  - remote: Switch standby   # 340 ms: down 100, then the release is noticed
  - expect-view: Time
  - remote: Switch standby   # so the same key again is a new press
  - expect-view: Standby
  - remote: {key: Menu, for: 500ms}   # 740 ms
  - expect-view: Menu
)");
    EXPECT_EQ(p.outcome.status, ScenarioOutcome::Passed) << p.outcome.messages.join('\n').toStdString();
    // Three default presses count, among them the first one, which had no effect: a key that is
    // not yet learned still takes its full time. remote-program adds nothing.
    EXPECT_EQ(p.outcome.virtualMs, 340 + 340 + 340 + 740);
}

TEST(ScenarioPlay, AFailedExpectationNamesItsStepAndEndsThePlay)
{
    QTemporaryDir dir;
    const Played p = play(dir, R"(steps:
  - wait: 80ms
  - expect-view: Menu
  - screenshot: after.png
)");
    EXPECT_EQ(p.outcome.status, ScenarioOutcome::Failed);
    ASSERT_EQ(p.outcome.messages.size(), 1);
    EXPECT_EQ(p.outcome.messages[0],
              dir.filePath("play.yaml") + ":3: step 2 (expect-view): expected Menu, found Standby");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out/after.png")));
    // Only the wait before the failed step has run, and the time spent up to then is still
    // reported.
    EXPECT_EQ(p.outcome.virtualMs, 80);
}

// The stand-by clock: drawn whole in the first frame, then a second at a
// time. Expectations between take no time and are passed over.
constexpr char StandbyTraffic[] = R"(bus-mhz: 20
steps:
  - wait: 200ms
  - expect-traffic: {frame-max: 1000000}
  - wait: 2s
  - expect-view: Standby
  - expect-traffic: {max: 100%, frame-max: 100000}
  - expect-traffic: {%1}
)";

// An expect-traffic step measures the latest wait, even with other expectations in between. The
// limit of 0.01 % is low enough to fail on the clock's regular updates, so the last step gives the
// message to check.
TEST(ScenarioPlay, TrafficAboveItsShareNamesTheFigureFound)
{
    QTemporaryDir dir;
    // The text is filled in with replace, which touches only "%1"; the percent sign in "max: 100%"
    // stays as it is.
    const Played p = play(dir, QByteArray(StandbyTraffic).replace("%1", "max: 0.01%"));
    ASSERT_EQ(p.outcome.status, ScenarioOutcome::Failed);
    // One figure for each expect-traffic step, the failed one included. The ASSERT guards the
    // indexing below.
    ASSERT_EQ(p.outcome.traffic.size(), 3u);
    const TrafficFigure& first = p.outcome.traffic[0];
    EXPECT_EQ(first.ms, 200);
    // 200 ms at 40 ms a frame gives 5 frames; the 2000 ms wait below gives 50 in the same way.
    EXPECT_EQ(first.frames, 5);
    EXPECT_GT(first.busiestFrame, 100000u) << "the first frame draws the whole clock";
    EXPECT_STREQ(first.measured, "wait");
    EXPECT_EQ(first.measuredLine, 3);

    const TrafficFigure& steady = p.outcome.traffic[1];
    EXPECT_EQ(steady.measuredLine, 5);
    EXPECT_EQ(steady.ms, 2000);
    EXPECT_EQ(steady.frames, 50);
    EXPECT_GT(steady.pixels, 0u);
    // The busiest frame is one of the frames summed in pixels, so it can equal the sum but not
    // exceed it.
    EXPECT_LE(steady.busiestFrame, steady.pixels);
    EXPECT_LT(steady.busiestFrame * 5, first.busiestFrame) << "the clock only where it changed";
    EXPECT_EQ(steady.busMhz, 20);
    EXPECT_EQ(p.outcome.traffic[2].pixels, steady.pixels) << "the same step measured";

    ASSERT_EQ(p.outcome.messages.size(), 1);
    // Four significant digits, as in the message; another precision here would make the texts
    // differ although the figures agree.
    const QString share = QString::number(steady.share(), 'g', 4);
    EXPECT_TRUE(p.outcome.messages[0].endsWith(
        QStringLiteral(":8: step 6 (expect-traffic): expected panel traffic during the wait at line 5 of at most "
                       "0.01 % of a 20 MHz bus, found %1 % (%2 pixels a second, %3 pixels in 2000 ms)")
            .arg(share)
            .arg(qRound64(steady.pixelsPerSecond()))
            .arg(steady.pixels)))
        << p.outcome.messages[0].toStdString();
}

// The same traffic as above, now held against a limit for a single frame. The expected pixel count
// comes from the last figure, the one the failing step recorded, so the test does not depend on
// how the clock is drawn.
TEST(ScenarioPlay, AFrameAboveItsBudgetIsNamed)
{
    QTemporaryDir dir;
    const Played p = play(dir, QByteArray(StandbyTraffic).replace("%1", "frame-max: 10"));
    ASSERT_EQ(p.outcome.status, ScenarioOutcome::Failed);
    ASSERT_EQ(p.outcome.messages.size(), 1);
    EXPECT_TRUE(p.outcome.messages[0].endsWith(
        QStringLiteral("expected no frame during the wait at line 5 above 10 pixels, found a frame of %1 pixels")
            .arg(p.outcome.traffic.back().busiestFrame)))
        << p.outcome.messages[0].toStdString();
}

// The failure is intended: the four steps before it must pass for step 5 to be the one reported.
// It asks for white at (479, 319), the last pixel of a 480 x 320 panel, so both the reading at the
// far corner and the colour in the message are checked.
TEST(ScenarioPlay, SettingsSeedTheStoreAndPixelsAreRead)
{
    QTemporaryDir dir;
    const Played p = play(dir, R"(settings:
  "0020": 65533
steps:
  - expect-setting: {id: "0020", value: 65533}
  - expect-setting: {id: "0021", value: none}
  - wait: 80ms
  - expect-pixel: {x: 0, y: 0, color: "#000000"}
  - expect-pixel: {x: 479, y: 319, color: "#ffffff"}
)");
    EXPECT_EQ(p.outcome.status, ScenarioOutcome::Failed);
    ASSERT_EQ(p.outcome.messages.size(), 1);
    EXPECT_TRUE(
        p.outcome.messages[0].endsWith(":8: step 5 (expect-pixel): expected #ffffff at (479, 319), found #000000"))
        << p.outcome.messages[0].toStdString();
}

// Nothing seeds 00a9, so it reads as none, the same word a scenario uses to expect an absent
// setting.
TEST(ScenarioPlay, ASettingThatDiffersIsReported)
{
    QTemporaryDir dir;
    const Played p = play(dir, "steps:\n  - expect-setting: {id: \"00a9\", value: 3}\n");
    ASSERT_EQ(p.outcome.messages.size(), 1);
    EXPECT_TRUE(p.outcome.messages[0].endsWith(":2: step 1 (expect-setting): expected 00a9 = 3, found none"))
        << p.outcome.messages[0].toStdString();
}

// Before the first frame the panel is black: the expected picture differs in
// a block of 3 x 2 pixels.
TEST(ScenarioPlay, AScreenThatDiffersIsWrittenWithItsDifferences)
{
    // The picture is saved beside play.yaml, as expect-screen finds its pictures relative to the
    // scenario file, while the actual and diff pictures go to the output folder.
    QTemporaryDir dir;
    QImage expected = panelFilled(qRgb(0, 0, 0));
    for (int y = 20; y < 22; ++y)
        for (int x = 10; x < 13; ++x)
            expected.setPixel(x, y, qRgb(255, 255, 255));
    ASSERT_TRUE(expected.save(dir.filePath("block.png")));
    const Played p = play(dir, "steps:\n  - expect-screen: block.png\n");
    EXPECT_EQ(p.outcome.status, ScenarioOutcome::Failed);
    ASSERT_EQ(p.outcome.messages.size(), 1);
    const QString actualPath = dir.filePath("out/block.actual.png");
    const QString diffPath = dir.filePath("out/block.diff.png");
    // The ranges include both ends: x 10..12 and y 20..21 span 3 * 2 = 6 pixels, matching the
    // loops above that stop before 13 and 22.
    EXPECT_EQ(p.outcome.messages[0], dir.filePath("play.yaml") +
                                         ":2: step 1 (expect-screen): expected the panel to equal block.png, found 6 "
                                         "pixels differing within x 10..12, y 20..21 (see " +
                                         actualPath + " and " + diffPath + ")");
    // A picture read from a PNG may come back in another pixel format, so both sides are brought
    // to RGB32 before they are compared.
    EXPECT_EQ(QImage(actualPath).convertToFormat(QImage::Format_RGB32), panelFilled(qRgb(0, 0, 0)));
    const QImage diff = QImage(diffPath).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(diff.size(), QSize(480, 320));
    int red = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x)
            if (diff.pixel(x, y) == qRgb(255, 0, 0)) {
                ++red;
                // Together with the count of 6 below, this shows that pure red marks exactly the
                // differing pixels: none outside the block and none missing within it.
                EXPECT_TRUE(x >= 10 && x < 13 && y >= 20 && y < 22) << x << "," << y;
            }
    EXPECT_EQ(red, 6);
}

// Covers the three reasons to write a picture when updating: the file is missing, its pixels
// differ (white.png) or its size differs (small.png). The play passes in each case instead of
// reporting a difference.
TEST(ScenarioPlay, UpdatingWritesMissingAndDifferingPictures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(panelFilled(qRgb(255, 255, 255)).save(dir.filePath("white.png")));
    ASSERT_TRUE(QImage(10, 10, QImage::Format_RGB32).save(dir.filePath("small.png")));
    const Played p = play(dir, R"(steps:
  - expect-screen: pictures/missing.png
  - expect-screen: white.png
  - expect-screen: small.png
  - wait: 40ms
  - expect-screen: pictures/missing.png
)",
                          true);
    EXPECT_EQ(p.outcome.status, ScenarioOutcome::Passed) << p.outcome.messages.join('\n').toStdString();
    const QString missing = QDir::cleanPath(dir.filePath("pictures/missing.png"));
    // In step order, with one entry for each write. missing.png is listed twice because the panel
    // has changed after the 40 ms wait, so the picture written by the first step no longer
    // matches.
    EXPECT_EQ(p.outcome.updated, QStringList({missing, dir.filePath("white.png"), dir.filePath("small.png"), missing}));
    const QImage black = panelFilled(qRgb(0, 0, 0));
    EXPECT_EQ(QImage(dir.filePath("white.png")).convertToFormat(QImage::Format_RGB32), black);
    EXPECT_EQ(QImage(dir.filePath("small.png")).convertToFormat(QImage::Format_RGB32), black);
    EXPECT_NE(QImage(missing).convertToFormat(QImage::Format_RGB32), black);  // the stand-by clock, a frame later
}

// The subfolder shots is not made by the test; writing the screenshot has to create it. The wait
// lets the clock be drawn, otherwise the panel would still be black.
TEST(ScenarioPlay, ScreenshotsGoToTheOutputFolder)
{
    QTemporaryDir dir;
    const Played p = play(dir, "steps:\n  - wait: 200ms\n  - screenshot: shots/standby.png\n");
    EXPECT_EQ(p.outcome.status, ScenarioOutcome::Passed);
    const QImage shot(dir.filePath("out/shots/standby.png"));
    EXPECT_EQ(shot.size(), QSize(480, 320));
    EXPECT_NE(shot.convertToFormat(QImage::Format_RGB32), panelFilled(qRgb(0, 0, 0)));
}

// The panel is named anywhere in the file; pictures and pixels are the panel's size.
TEST(ScenarioPlay, APanelOfAnotherSizeIsPicturedAtItsSize)
{
    QTemporaryDir dir;
    const QByteArray text = R"(steps:
  - wait: 200ms
  - screenshot: small.png
  - expect-screen: golden/small.png
  - expect-pixel: {x: 159, y: 127, color: "#000000"}
panel: 160x128
)";
    // Updating is on, so the golden picture that does not exist yet is written instead of failing
    // the play.
    Played p = play(dir, text, true);
    EXPECT_EQ(p.outcome.status, ScenarioOutcome::Passed) << p.outcome.messages.join('\n').toStdString();
    EXPECT_EQ(p.scenario.panel, QSize(160, 128));
    EXPECT_EQ(p.outcome.updated, QStringList({dir.filePath("golden/small.png")}));
    const QImage shot = QImage(dir.filePath("out/small.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(160, 128));
    // No time passes between the screenshot and expect-screen, so both files must show the same
    // frame.
    EXPECT_EQ(QImage(dir.filePath("golden/small.png")).convertToFormat(QImage::Format_RGB32), shot);
    QImage black(160, 128, QImage::Format_RGB32);
    black.fill(Qt::black);
    EXPECT_NE(shot, black);  // the stand-by clock
}

// A file of several panels names the panel in what it reports, and a panel's
// differing pictures go to a folder of its own.
TEST(ScenarioPlay, APanelOfSeveralIsNamedInReportsAndPictures)
{
    QTemporaryDir dir;
    QImage white(176, 132, QImage::Format_RGB32);
    white.fill(Qt::white);
    // QImage::save does not create folders, so mkpath has to come first; && keeps that order.
    ASSERT_TRUE(QDir(dir.path()).mkpath("golden/176x132") && white.save(dir.filePath("golden/176x132/white.png")));
    // The last argument of play picks which of the listed panels to play, and {panel} becomes its
    // size, 176x132. The screenshot path is quoted because a YAML value that starts with a brace
    // would be read as a mapping.
    const Played p = play(dir, R"(panels: [480x320, 176x132]
steps:
  - screenshot: "{panel}/black.png"
  - expect-screen: golden/{panel}/white.png
)",
                          false, "out", QSize(176, 132));
    EXPECT_EQ(QImage(dir.filePath("out/176x132/black.png")).size(), QSize(176, 132));
    ASSERT_EQ(p.outcome.messages.size(), 1);
    const QString actualPath = dir.filePath("out/176x132/white.actual.png");
    const QString diffPath = dir.filePath("out/176x132/white.diff.png");
    // Each pixel differs, black against white: 176 * 132 = 23232. The message keeps the picture's
    // path with {panel} already filled in.
    EXPECT_EQ(p.outcome.messages[0], dir.filePath("play.yaml") +
                                         ":4: step 2 (expect-screen) on 176x132: expected the panel to equal "
                                         "golden/176x132/white.png, found 23232 pixels differing within x 0..175, y "
                                         "0..131 (see " +
                                         actualPath + " and " + diffPath + ")");
    EXPECT_EQ(QImage(diffPath).size(), QSize(176, 132));
}

// Broken is kept apart from Failed: the play could not do its work, as opposed to an expectation
// not being met.
TEST(ScenarioPlay, AnUnwritablePictureBreaksThePlay)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("out"));  // a file where the output folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Played p = play(dir, "steps:\n  - screenshot: shot.png\n  - wait: 1s\n");
    EXPECT_EQ(p.outcome.status, ScenarioOutcome::Broken);
    ASSERT_EQ(p.outcome.messages.size(), 1);
    // This message gives line and column, 2:5, where the step's key begins after "  - ", rather
    // than a step number.
    EXPECT_EQ(p.outcome.messages[0], dir.filePath("play.yaml") + ":2:5: cannot write " + dir.filePath("out/shot.png"));
    // The wait after the failed screenshot is not played, so no time has passed.
    EXPECT_EQ(p.outcome.virtualMs, 0);
}

}  // namespace
