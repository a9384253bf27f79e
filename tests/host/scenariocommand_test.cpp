// panorin --scenario as a user runs it: exit codes and what it prints, one
// fresh Controller a file, the JUnit report, --update, bad options, and the
// same pictures whatever the time zone, with no display and no settings.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <signal.h>

#include "program.h"

namespace {

// Creates the file directly inside the temporary folder and returns its full path, which the tests
// splice into the expected messages. It makes no folders, so name has to be a plain file name. A
// failed open is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value, and the path is returned all the same.
QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}

TEST(ScenarioCommand, ExitCodesAndReportsForEachFile)
{
    // A fresh folder for the test, removed with its files when dir goes out of scope.
    QTemporaryDir dir;
    // Each file finds the Controller as started: the first wakes it, the
    // second expects stand-by.
    const QString wakes = write(dir, "wakes.yaml", "name: Wakes\nsteps:\n  - press: Stby\n  - expect-view: Time\n");
    const QString sleeps = write(dir, "sleeps.yaml", "steps:\n  - wait: 80ms\n  - expect-view: Standby\n");
    const QString fails = write(dir, "fails.yaml", "steps:\n  - wait: 80ms\n  - expect-view: Menu\n");
    const QString broken = write(dir, "broken.yaml", "steps:\n  - wait: soon\n");
    const QStringList out = {"--output", dir.filePath("out")};

    // A run of one file prints just its verdict, without the line of totals that the runs of
    // several files below end with.
    program::Outcome r = program::run(QStringList{"--scenario", wakes} + out);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "PASS " + wakes + " (Wakes)\n");
    EXPECT_EQ(r.err, "");

    r = program::run(QStringList{"--scenario", fails} + out);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, fails + ":3: step 2 (expect-view): expected Menu, found Standby\n");
    EXPECT_EQ(r.out, "FAIL " + fails + " (fails)\n");

    r = program::run(QStringList{"--scenario", wakes, sleeps, fails} + out);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "PASS " + wakes + " (Wakes)\nPASS " + sleeps + " (sleeps)\nFAIL " + fails +
                         " (fails)\n3 scenarios: 2 passed, 1 failed, 0 not run\n");

    // --scenario may be repeated. The unreadable file comes first to show that the good one after
    // it still plays, and that the 2 for a file not run stands although the other passed.
    r = program::run(QStringList{"--scenario", broken, "--scenario", wakes} + out);
    EXPECT_EQ(r.code, 2);
    // Column 11 is where the value begins: two spaces, the dash and a space, `wait:` in columns 5
    // to 9, a space, then `soon`.
    EXPECT_EQ(r.err, broken + ":2:11: wait needs a duration such as 250ms or 1.5s, found `soon`\n");
    EXPECT_TRUE(r.out.endsWith("2 scenarios: 1 passed, 0 failed, 1 not run\n")) << r.out.toStdString();
}

TEST(ScenarioCommand, JUnitReportHasATestCaseAFile)
{
    QTemporaryDir dir;
    // The name holds < and > so that the report has to escape them. The XML reader turns the
    // escapes back, and the comparison below sees the name as written here.
    const QString passes = write(dir, "passes.yaml", "name: Stand-by <first>\nsteps:\n  - wait: 40ms\n");
    const QString fails = write(dir, "fails.yaml", "steps:\n  - expect-view: Tuner\n");
    const QString broken = write(dir, "broken.yaml", "steps: 3\n");
    const QString report = dir.filePath("report.xml");
    // One file of each outcome: passed, failed, not run. The failure alone would give 1; the
    // broken file raises the exit code to 2.
    const program::Outcome r =
        program::run({"--scenario", passes, fails, broken, "--junit", report, "--output", dir.path()});
    EXPECT_EQ(r.code, 2);

    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    QStringList cases, outcomes;
    QString failure;
    // Relies on document order: a testcase element is entered as "pass", and a failure or error
    // element nested in it then overwrites that last entry. An outcome element ahead of the first
    // testcase would find the list empty.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("testsuite")) {
            EXPECT_EQ(xml.attributes().value("tests"), QLatin1String("3"));
            EXPECT_EQ(xml.attributes().value("failures"), QLatin1String("1"));
            EXPECT_EQ(xml.attributes().value("errors"), QLatin1String("1"));
        } else if (xml.name() == QLatin1String("testcase")) {
            cases << xml.attributes().value("name").toString() + " | " + xml.attributes().value("classname").toString();
            outcomes << "pass";
        } else if (xml.name() == QLatin1String("failure") || xml.name() == QLatin1String("error")) {
            outcomes.last() = xml.name().toString();
            if (xml.name() == QLatin1String("failure"))
                failure = xml.attributes().value("message").toString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The class name in the report is the file's path, so two scenarios of the same name can still
    // be told apart.
    EXPECT_EQ(cases, QStringList({"Stand-by <first> | " + passes, "fails | " + fails, "broken | " + broken}));
    EXPECT_EQ(outcomes, QStringList({"pass", "failure", "error"}));
    // The message is the one a plain run prints on stderr, without the line end.
    EXPECT_EQ(failure, fails + ":2: step 1 (expect-view): expected Tuner, found Standby");
}

TEST(ScenarioCommand, UpdateWritesTheExpectedPicturesAndListsThem)
{
    QTemporaryDir dir;
    // Three runs share this file, and their order matters: the golden folder does not exist yet,
    // so the first is refused, the second has to create folder and picture, and the third compares
    // against what the second wrote.
    const QString file = write(dir, "clock.yaml", "steps:\n  - wait: 200ms\n  - expect-screen: golden/clock.png\n");
    program::Outcome r = program::run({"--scenario", file, "--output", dir.filePath("out")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("no picture " + dir.filePath("golden/clock.png") + " (--update writes it)"));

    r = program::run({"--scenario", file, "--update", "--output", dir.filePath("out")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "updated " + dir.filePath("golden/clock.png") + "\nPASS " + file + " (clock)\n");
    // The scenario names no panel, so the picture has the default size.
    EXPECT_EQ(QImage(dir.filePath("golden/clock.png")).size(), QSize(480, 320));

    r = program::run({"--scenario", file, "--output", dir.filePath("out")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
}

// A file of several panels plays each in a process of its own, its pictures
// named after it; --panel plays one of them.
TEST(ScenarioCommand, EachPanelOfAFilePlaysAndIsReported)
{
    QTemporaryDir dir;
    // The {panel} in the path becomes the size, such as golden/220x176/standby.png. Without it
    // both panels would share one picture. Each panel counts as a scenario in the totals, hence 2
    // for a single file.
    const QString file = write(dir, "both.yaml", R"(name: Stand-by
panels: [220x176, 160x128]
steps:
  - wait: 200ms
  - expect-screen: golden/{panel}/standby.png
  - expect-view: Standby
)");
    const QStringList out = {"--output", dir.filePath("out")};
    program::Outcome r = program::run(QStringList{"--scenario", file, "--update"} + out);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "updated " + dir.filePath("golden/220x176/standby.png") + "\nPASS " + file +
                         " on 220x176 (Stand-by)\nupdated " + dir.filePath("golden/160x128/standby.png") + "\nPASS " +
                         file + " on 160x128 (Stand-by)\n2 scenarios: 2 passed, 0 failed, 0 not run\n");
    EXPECT_EQ(QImage(dir.filePath("golden/220x176/standby.png")).size(), QSize(220, 176));
    EXPECT_EQ(QImage(dir.filePath("golden/160x128/standby.png")).size(), QSize(160, 128));

    // One panel's picture spoilt: only that panel fails.
    QImage white(160, 128, QImage::Format_RGB32);
    // The spoilt picture keeps the size 160 × 128, so the file still loads and the comparison of
    // pixels is what fails, with exit code 1. A picture of the wrong size would be refused on
    // loading, with 2.
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(dir.filePath("golden/160x128/standby.png")));
    r = program::run(QStringList{"--scenario", file} + out);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.startsWith("PASS " + file + " on 220x176 (Stand-by)\nFAIL " + file + " on 160x128 (Stand-by)\n"))
        << r.out.toStdString();
    // Just the beginning is compared; what follows describes how the pictures differ.
    EXPECT_TRUE(r.err.startsWith(file + ":5: step 2 (expect-screen) on 160x128: expected the panel to equal"))
        << r.err.toStdString();

    r = program::run(QStringList{"--scenario", file, "--panel", "220x176"} + out);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "PASS " + file + " on 220x176 (Stand-by)\n");

    // The report has a test case a panel.
    const QString report = dir.filePath("report.xml");
    // The outcome is left unread, as the white picture still makes this run fail. The report has
    // to be written and to list both panels nonetheless.
    program::run(QStringList{"--scenario", file, "--junit", report} + out);
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    QStringList cases;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("testcase"))
            cases << xml.attributes().value("name").toString();
    EXPECT_EQ(cases, QStringList({"Stand-by on 220x176", "Stand-by on 160x128"}));

    r = program::run(QStringList{"--scenario", file, "--panel", "480x320"} + out);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, file + ":2:1: the file plays on 220x176, 160x128, not on 480x320\n");
}

TEST(ScenarioCommand, BadOptionsAreRefusedBeforeAnythingPlays)
{
    QTemporaryDir dir;
    // A valid scenario without steps, so that the options are the one thing wrong in the cases
    // below.
    const QString file = write(dir, "ok.yaml", "steps: []\n");
    // A plain file used as if it were a folder. Creating something beneath it fails whatever the
    // user's rights, which a write-protected folder would not ensure for root.
    const QString blocker = write(dir, "blocker", "");
    struct Case {
        QStringList arguments;
        QString says;
    };
    // Each text is a part of the message, looked for anywhere on stderr. In the last case the
    // report would replace the scenario file itself.
    const Case cases[] = {
        {{"--scenario", file, "--speed"}, "panorin: Unknown option 'speed'; the options are --panel"},
        {{"--scenario"}, "panorin: --scenario needs a file name"},
        {{"--output", dir.path()}, "panorin: --output goes with --scenario"},
        {{"--update"}, "panorin: --update goes with --scenario"},
        {{file}, "panorin: unexpected argument '" + file + "'"},
        {{"--scenario", ""}, "panorin: --scenario needs a file name"},
        {{"--scenario", file, "--output", blocker + "/out"},
         "panorin: cannot create the output folder " + blocker + "/out"},
        {{"--scenario", file, "--junit", blocker + "/report.xml"}, "panorin: cannot write the report " + blocker},
        {{"--scenario", file, "--junit", file}, "panorin: the report " + file + " would overwrite a scenario file"},
    };
    for (const Case& c : cases) {
        const program::Outcome r = program::run(c.arguments);
        EXPECT_EQ(r.code, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        // No verdict on stdout means that no file was played before the options were refused.
        EXPECT_EQ(r.out, "") << c.arguments.join(' ').toStdString();
    }
    // Read back after the last case, to see that the refused report left the scenario file as it
    // was.
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "steps: []\n");
}

// The clock at its hour and the spectrum's levels: the same pixels in any
// time zone, with no display, and the user's settings untouched.
TEST(ScenarioCommand, SamePicturesInAnyTimeZoneWithoutDisplayOrSettings)
{
    QTemporaryDir dir;
    // Begins with a line end, so that the seed put in front of it gets a line of its own. The
    // clock starts two seconds before midnight: the first picture shows the old day, the second,
    // more than three seconds later, the new one.
    const QByteArray steps = R"(
time: "2026-07-01 23:59:58"
steps:
  - wait: 200ms
  - screenshot: standby.png
  - press: Stby
  - wait: 3s
  - screenshot: tuner.png
  - press: Stby
)";
    const QString file = write(dir, "zones.yaml", "seed: 7" + steps);
    const QString reseeded = write(dir, "reseeded.yaml", "seed: 8" + steps);
    // Without these variables the program cannot lean on a display or a Qt platform chosen by
    // whoever runs the tests. The configuration folder is one that does not exist, so that its
    // creation would show at the end.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    // The second zone is a POSIX rule in which the sign counts westwards: standard time is 5:45
    // ahead of UTC, with daylight time from March to November. On the first of July both it and
    // New York are on daylight time.
    const char* const zones[] = {"UTC", "XST-5:45XDT,M3.2.0,M11.1.0", "America/New_York"};
    for (const char* zone : zones) {
        env.insert("TZ", zone);
        // The zone's name serves as the output folder. The slash in America/New_York makes it two
        // levels deep, which the program has to create.
        const program::Outcome r = program::run({"--scenario", file, "--output", dir.filePath(zone)}, env);
        ASSERT_EQ(r.code, 0) << zone << ": " << r.err.toStdString();
    }
    const program::Outcome r = program::run({"--scenario", reseeded, "--output", dir.filePath("reseeded")}, env);
    ASSERT_EQ(r.code, 0);

    // Brings the pictures to one pixel format, as images of different formats do not compare equal
    // even when they look the same.
    auto image = [&](const QString& folder, const char* name) {
        return QImage(QDir(dir.filePath(folder)).filePath(name)).convertToFormat(QImage::Format_RGB32);
    };
    for (const char* name : {"standby.png", "tuner.png"}) {
        const QImage utc = image("UTC", name);
        // Two images that failed to load compare equal, so the first has to be seen to exist
        // before the others are held against it.
        ASSERT_FALSE(utc.isNull());
        EXPECT_EQ(image("XST-5:45XDT,M3.2.0,M11.1.0", name), utc) << name;
        EXPECT_EQ(image("America/New_York", name), utc) << name;
    }
    // The seed reaches the second picture and not the first: stand-by looks alike with 7 and with
    // 8.
    EXPECT_EQ(image("reseeded", "standby.png"), image("UTC", "standby.png"));
    EXPECT_NE(image("reseeded", "tuner.png"), image("UTC", "tuner.png"));  // other spectrum levels
    EXPECT_FALSE(QDir(dir.filePath("config")).exists());
}

// A signal stops a run before its next step, a file played apart as well,
// and the status says which signal; the files after it are not played.
TEST(ScenarioCommand, ASignalStopsTheRunWithItsStatus)
{
    QTemporaryDir dir;
    // Many short waits instead of a long one, because a signal takes effect between steps. 3000
    // times 60 s is 50 hours of virtual time, far more than passes before the signal arrives.
    QByteArray steps = "steps:\n  - press: Stby\n";
    for (int i = 0; i < 3000; ++i)
        steps += "  - wait: 60s\n";  // minutes of real time with the panel awake
    const QString first = write(dir, "first.yaml", steps);
    const QString second = write(dir, "second.yaml", steps);
    struct Case {
        QStringList files;
        int signal;
        QString said;
    };
    // A single file is played by the started process, which can name the step it had reached. Of
    // two files each is played in a process of its own, and the parent reports how that one ended.
    const Case cases[] = {
        {{first}, SIGTERM, ": stopped by signal 15 before step "},
        {{first, second}, SIGINT, first + ": could not be played: it ended with "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.size());
        QProcess p;
        // Started directly, as the test needs the process number while the program is still
        // running.
        p.start(QStringLiteral(PANORIN_BINARY),
                QStringList{"--scenario"} + c.files + QStringList{"--output", dir.filePath("out")});
        ASSERT_TRUE(p.waitForStarted());
        // The signal waits until the program handles it. Sent sooner, it would end the process by
        // the default action, and the exit would not be a normal one.
        ASSERT_TRUE(program::catches(p.processId(), c.signal));
        kill(static_cast<pid_t>(p.processId()), c.signal);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        // The shell's convention for an end by signal: 143 for SIGTERM, which is 15, and 130 for
        // SIGINT, which is 2. The program exits by itself with this number, hence NormalExit
        // above.
        EXPECT_EQ(p.exitCode(), 128 + c.signal);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(err.startsWith(first + ":") && err.contains(c.said)) << err.toStdString();
        EXPECT_TRUE(out.startsWith("ERROR " + first)) << out.toStdString();
        // The second file must not even be mentioned, neither as passed nor as an error.
        EXPECT_FALSE(out.contains(second)) << out.toStdString();
    }
}

}  // namespace
