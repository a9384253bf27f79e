// The program's command line as a user gives it: help and the version, good
// lines that start the window, and bad ones that end with a line naming the
// option and what it accepts, exit code 2, before any display is needed.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <iterator>

#include "app/panelbuttons.h"
#include "app/shortcuts.h"
#include "cli/commandline.h"
#include "program.h"

namespace {

using program::contents;
using program::Outcome;
using program::run;
using program::writeFile;

// No display at all: what ends before the window must not need one.
QProcessEnvironment withoutDisplay(const QString& config)
{
    // The rest of the environment stays, so that the program still finds its libraries and tools;
    // just what could lead it to a display is taken out.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    // An inherited platform such as offscreen would let a program that opens its application too
    // early start all the same, and the missing display would prove nothing.
    env.remove("QT_QPA_PLATFORM");
    // The desktop's settings store lies below this folder, so a run neither reads nor changes the
    // settings of whoever runs the tests.
    env.insert("XDG_CONFIG_HOME", config);
    return env;
}

// Starts the window on the offscreen platform and waits until done() holds
// (or a minute passed); then ends it. Whether it was running all along.
bool window(const QStringList& arguments, const QString& config, const std::function<bool()>& done,
            QString* errors = nullptr)
{
    QProcessEnvironment env = withoutDisplay(config);
    // Qt's offscreen platform draws into memory, so the real window comes up although
    // withoutDisplay() took every display away.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PANORIN_BINARY), arguments);
    // A program that does not start counts as not running; errors keeps what it held before.
    if (!p.waitForStarted(30000))
        return false;
    QElapsedTimer clock;
    clock.start();
    // done() is polled every 50 ms, with a minute as the limit, so a quick machine does not wait
    // longer than it must.
    while (!done() && clock.elapsed() < 60000 && p.state() == QProcess::Running)
        QThread::msleep(50);
    // The loop also ends on its time limit, so done() is asked once more. It has to stay true once
    // it has become true, as a file's contents or a time that has passed do.
    const bool running = p.state() == QProcess::Running && done();
    // Killed, not asked to close: the window gets no chance to store anything on its way out, so
    // what a test finds in a file was written while it ran.
    p.kill();
    p.waitForFinished(30000);
    // Read after waitForFinished(), when the program can add nothing more to it.
    if (errors)
        *errors = QString::fromUtf8(p.readAllStandardError());
    return running;
}

// The program's output is first held against helpText() as a whole; the layout is then checked on
// that text alone, without further runs.
TEST(CommandLine, HelpListsEveryOptionAndTheButtons)
{
    QTemporaryDir dir;
    for (const char* flag : {"--help", "-h"}) {
        const Outcome r = run({flag}, withoutDisplay(dir.path()));
        EXPECT_EQ(r.code, 0) << flag;
        EXPECT_EQ(r.err, "") << flag;
        EXPECT_EQ(r.out, CommandLine::helpText()) << flag;
    }
    const QStringList lines = CommandLine::helpText().split('\n');
    const char* const options[] = {
        "--panel WxH",           "--zoom N",         "--settings FILE",    "--factory",
        "--station-memory FILE", "--bus-mhz MHZ",    "--audio SOURCE",     "--audio-out DEVICE",
        "--output-channels N",   "--input N=SOURCE", "--scenario FILE...", "--output DIR",
        "--junit FILE",          "--update",         "-h, --help",         "-v, --version"};
    int optionLines = 0;
    // Two blanks and a dash mark an option's line; the buttons' lines begin with a digit or a word
    // and do not count.
    for (const QString& line : lines)
        optionLines += line.startsWith(QLatin1String("  -"));
    // With the loop below this works both ways: an option missing from the help fails there, and
    // one added to the help but not to the list above fails here.
    EXPECT_EQ(optionLines, int(std::size(options)));  // one line each
    for (const char* option : options) {
        const QString start = QStringLiteral("  %1 ").arg(QLatin1String(option));
        // The name is escaped because the dots of "--scenario FILE..." would otherwise match any
        // character. The \S at the end wants a description on the same line, so a bare option name
        // is not enough.
        EXPECT_EQ(lines.filter(QRegularExpression("^" + QRegularExpression::escape(start) + " *\\S")).size(), 1)
            << option;
    }
    for (const char* button : {"  1  Stby ", "  2  In ", "  3  Back ", "  4  << ", "  5  >> ", "  6  ... ", "dial"})
        EXPECT_EQ(lines.filter(QLatin1String(button)).size(), 1) << button;
    EXPECT_TRUE(CommandLine::helpText().contains("160x128, 176x132, 220x176, 320x240, 400x240 or 480x320"));
}

// The command-line page lists the options as --help prints them.
TEST(CommandLine, DocsListTheOptionsAsHelpPrintsThem)
{
    const QString page = QString::fromUtf8(contents(QStringLiteral(PANORIN_SOURCE_DIR "/docs/commandline.md")));
    ASSERT_FALSE(page.isEmpty());
    for (const QString& line : CommandLine::helpText().split('\n')) {
        if (line.startsWith(QLatin1String("  -"))) {
            // The line breaks on both sides make it a whole line, blanks included: a changed
            // column width in the help fails here until the page follows.
            EXPECT_TRUE(page.contains("\n" + line + "\n")) << line.toStdString();
        }
    }
}

// The README's tables of the panel's buttons and of the window's keys list
// them as the window has them, in the same order.
TEST(CommandLine, ReadmeListsTheButtonsAndWindowKeys)
{
    const QString readme = QString::fromUtf8(contents(QStringLiteral(PANORIN_SOURCE_DIR "/README.md")));
    ASSERT_FALSE(readme.isEmpty());
    // The first cells of the rows of the table whose header starts so.
    const auto firstCells = [&readme](const QString& header, int cells) {
        QStringList rows;
        // The line break in front keeps the text from matching in the middle of a line. A table
        // that is not found gives an empty list, which then fails the comparison with the real
        // buttons or keys.
        const int at = readme.indexOf("\n" + header);
        if (at < 0)
            return rows;
        const QStringList lines = readme.mid(at + 1).split('\n');
        for (int i = 2; i < lines.size() && lines[i].startsWith('|'); ++i)
            rows << lines[i].section('|', 1, cells).trimmed();
        return rows;
    };
    QStringList buttons;
    // Joined with " | " just as firstCells() leaves two neighbouring cells, so that the lists can
    // be compared as they are.
    for (int n = 0; n < PanelButtonCount; ++n)
        buttons << QStringLiteral("%1 | %2").arg(QLatin1String(PanelButtons[n].label), panelButtonKeyText(n));
    EXPECT_EQ(firstCells("| Button | Key |", 2), buttons);
    QStringList keys;
    for (const Shortcut& s : Shortcuts)
        keys << shortcutKeyText(s.id);
    EXPECT_EQ(firstCells("| Key | What |", 1), keys);
}

TEST(CommandLine, VersionIsTheProjects)
{
    const QString cmake = QString::fromUtf8(contents(QStringLiteral(PANORIN_SOURCE_DIR "/CMakeLists.txt")));
    // \S+ takes everything up to the next blank, so in CMakeLists.txt a blank or line break has to
    // follow the version; a closing bracket right behind it would be captured too.
    const QRegularExpressionMatch project = QRegularExpression("project\\(panorin VERSION (\\S+)").match(cmake);
    ASSERT_TRUE(project.hasMatch());
    QTemporaryDir dir;
    for (const char* flag : {"--version", "-v"}) {
        const Outcome r = run({flag}, withoutDisplay(dir.path()));
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, "panorin " + project.captured(1) + "\n" + CommandLine::licenceLine() + "\n");
        EXPECT_EQ(r.err, "");
    }
    // The licence line names the licence and the holder of the LICENSE file.
    const QString licence = QString::fromUtf8(contents(QStringLiteral(PANORIN_SOURCE_DIR "/LICENSE")));
    ASSERT_TRUE(licence.startsWith("MIT License\n"));
    // The group holds the year and the rest of that line, so a new year or holder in LICENSE has
    // to be carried over to licenceLine().
    const QRegularExpressionMatch holder = QRegularExpression("Copyright \\(c\\) (\\d+ [^\\n]+)").match(licence);
    ASSERT_TRUE(holder.hasMatch());
    EXPECT_TRUE(CommandLine::licenceLine().startsWith("Copyright " + holder.captured(1) + ". MIT licence"))
        << CommandLine::licenceLine().toStdString();
}

// The manual page, as man shows it, holds every part of the help: the usage,
// each option with its text, the buttons and the keys; groff has nothing to
// say about it.
TEST(CommandLine, ManualPageShowsWhatTheHelpSays)
{
    const QString man = QStandardPaths::findExecutable("man");
    ASSERT_FALSE(man.isEmpty()) << "man-db is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath("panorin.1");
    // The folder need not exist: it is a text to be found again in the page's FILES part below.
    ASSERT_TRUE(writeFile(file, CommandLine::manPage("/opt/doc/panorin").toUtf8()));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    env.insert("MANWIDTH", "400");  // a line of the page for a paragraph of it
    p.setProcessEnvironment(env);
    // --warnings brings groff's complaints to stderr, -E ascii gives plain characters that compare
    // with the help's, and -l reads this very file instead of searching the installed pages.
    p.start(man, {"--warnings", "-E", "ascii", "-l", file});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), "");
    // simplified() turns each run of blanks and line breaks into one blank, so indentation and
    // wrapping do not matter to the search.
    const QString shown = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    ASSERT_TRUE(shown.startsWith("PANORIN(1)"));

    // Every column of every help line, in the order of the help.
    static const QRegularExpression gap("\\s{2,}");
    // Where the last text was found. Each search starts there, which checks the order as well as
    // the presence; a text that is missing leaves it alone, so those after it are still looked
    // for.
    int at = 0;
    for (QString line : CommandLine::helpText().split('\n')) {
        if (line.startsWith("Usage: "))
            line.remove(0, 7);
        if (line.endsWith(':'))  // a heading
            line = line == "Options:" ? "OPTIONS" : line.chopped(1);
        // Columns are two or more blanks apart, while one blank belongs to the text: "  --zoom N
        // text" gives "--zoom N" and "text".
        for (const QString& cell : line.trimmed().split(gap, Qt::SkipEmptyParts)) {
            const int found = shown.indexOf(cell.simplified(), at);
            EXPECT_GE(found, 0) << cell.toStdString();
            if (found >= 0)
                at = found;
        }
    }
    // These belong to the page alone, not to the help, so they are searched from its beginning and
    // in no order.
    for (const char* part : {"FILES", "/opt/doc/panorin/third-party.md", "EXIT STATUS", "COPYRIGHT"})
        EXPECT_TRUE(shown.contains(part)) << part;
    EXPECT_TRUE(shown.contains(CommandLine::licenceLine()));
}

// Each line is run without a display, so an exit code of 2 with the right message also shows that
// the check came before the window.
TEST(CommandLine, BadLinesSayWhatTheOptionAcceptsAndExitWithTwo)
{
    QTemporaryDir dir;
    // Only named here, not created: that it still does not exist after all the runs shows that
    // none of them stored settings.
    const QString config = dir.filePath("config");
    const QString blocker = dir.filePath("blocker");
    // A plain file used as a folder below: nothing can be created inside it, whatever rights the
    // user running the tests has.
    ASSERT_TRUE(writeFile(blocker, ""));
    const QString garbage = dir.filePath("garbage.ini");
    ASSERT_TRUE(writeFile(garbage, QByteArray::fromHex("7f454c46000001")));
    const QString broken = dir.filePath("broken.ini");
    // The section's bracket is not closed. Unlike the garbage it reads like a settings file, and
    // it must be refused all the same.
    ASSERT_TRUE(writeFile(broken, "[General\n0020=3\n"));
    const QString sizes = "160x128, 176x132, 220x176, 320x240, 400x240 or 480x320";
    // says is the beginning of the message after "panorin: ", so a case can stop where the
    // system's own reason for a failure would follow.
    struct Case {
        QStringList arguments;
        QString says;
    };
    // Some lines mix good and bad parts: in "-zoom 2 --fast" only 'fast' is unknown, and "2=sink"
    // is fine while "-1=none" is not. No a.yaml is made, so options that do not go together must
    // be reported before a missing scenario file.
    const Case cases[] = {
        {{"--panel", "640x480"}, "--panel needs a size: " + sizes + ", found '640x480'"},
        {{"--panel=160x128x2"}, "--panel needs a size: " + sizes + ", found '160x128x2'"},
        {{"--panel", ""}, "--panel needs a size: " + sizes + ", found ''"},
        {{"--panel"}, "--panel needs a size: " + sizes},
        {{"--zoom", "0"}, "--zoom needs a whole number 1..4, found '0'"},
        {{"--zoom", "5"}, "--zoom needs a whole number 1..4, found '5'"},
        {{"--zoom=two"}, "--zoom needs a whole number 1..4, found 'two'"},
        {{"--zoom", "1.5"}, "--zoom needs a whole number 1..4, found '1.5'"},
        {{"--zoom", "99999999999999999999"}, "--zoom needs a whole number 1..4"},
        {{"--zoom"}, "--zoom needs a whole number 1..4"},
        {{"--settings"}, "--settings needs a file name"},
        {{"--settings", ""}, "--settings needs a file name"},
        {{"--settings", dir.path()}, "--settings needs a file, and " + dir.path() + " is a folder"},
        {{"--settings", blocker + "/profile.ini"}, "--settings: cannot create " + blocker + "/profile.ini"},
        {{"--settings", garbage}, "--settings: " + garbage + " is not a settings file (INI); it is left as it is"},
        {{"--settings", broken}, "--settings: " + broken + " is not a settings file (INI)"},
        {{"--factory", "--settings", dir.filePath("a.ini")}, "--factory goes without --settings"},
        {{"--factory=yes"}, "--factory takes no value"},
        {{"--station-memory"}, "--station-memory needs a file name"},
        {{"--station-memory", dir.path()}, "--station-memory needs a file, and " + dir.path() + " is a folder"},
        {{"--settings", dir.filePath("same"), "--station-memory", dir.filePath("same")},
         "--settings and --station-memory need two files"},
        {{"--speed"},
         "Unknown option 'speed'; the options are --panel, --zoom, --settings, --factory, --station-memory, --bus-mhz, "
         "--audio, --audio-out, --output-channels, --input, --scenario, --output, --junit, --update, --help and "
         "--version"},
        {{"-zoom", "2", "--fast"}, "Unknown option 'fast'; the options are --panel"},
        {{"stations.bin"}, "unexpected argument 'stations.bin'; scenario files follow --scenario"},
        {{"--scenario", "a.yaml", "--panel", "100x100"}, "--panel needs a size: 160x128,"},
        {{"--scenario", "a.yaml", "--factory"}, "--factory goes without --scenario"},
        {{"--junit", "report.xml"}, "--junit goes with --scenario"},
        {{"--audio"}, "--audio needs test, desktop, input or a sound file"},
        {{"--audio", ""}, "--audio needs test, desktop, input or a sound file"},
        {{"--audio", dir.filePath("song.flac")},
         "--audio: cannot play " + dir.filePath("song.flac") + ": no such file or directory"},
        {{"--audio", dir.path()}, "--audio: cannot play " + dir.path() + ": "},
        {{"--settings", dir.filePath("a.ini"), "--audio", garbage}, "--audio: cannot play " + garbage + ": "},
        {{"--scenario", "a.yaml", "--audio", "desktop"},
         "--audio goes without --scenario (a scenario names its sound with `audio:`)"},
        {{"--audio-out", "speakers"}, "--audio-out needs default or none, found 'speakers'"},
        {{"--audio-out", ""}, "--audio-out needs default or none, found ''"},
        {{"--audio-out"}, "--audio-out needs default or none"},
        {{"--output-channels", "4"}, "--output-channels needs 2 or 6, found '4'"},
        {{"--output-channels=6.0"}, "--output-channels needs 2 or 6, found '6.0'"},
        {{"--output-channels"}, "--output-channels needs 2 or 6"},
        {{"--scenario", "a.yaml", "--output-channels", "6"}, "--output-channels goes without --scenario"},
        {{"--input", "8=sink"},
         "--input needs N=SOURCE: N 0..7, SOURCE sink, none, tone:HZ (20..20000), input, desktop or a sound file, "
         "found '8=sink'"},
        {{"--input", "2=sink", "--input", "-1=none"}, "--input needs N=SOURCE: N 0..7"},
        {{"--input", "1=tone:10"},
         "--input: '1=tone:10': tone:HZ needs a frequency from 20 to 20000 Hz, such as tone:1000, found \"10\""},
        {{"--input", "1="}, "--input needs N=SOURCE"},
        {{"--input", "1=no-such.flac"}, "--input: cannot play no-such.flac: "},
        {{"--input", "1=" PANORIN_SOURCE_DIR "/README.md"}, "--input: cannot play " PANORIN_SOURCE_DIR "/README.md: "},
        {{"--input"}, "--input needs N=SOURCE"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.arguments, withoutDisplay(config));
        const std::string line = c.arguments.join(' ').toStdString();
        EXPECT_EQ(r.code, 2) << line;
        EXPECT_EQ(r.out, "") << line;
        EXPECT_TRUE(r.err.startsWith("panorin: " + c.says)) << line << "\n" << r.err.toStdString();
        // One line break means one line: no usage text and no warning of a library comes with the
        // message.
        EXPECT_EQ(r.err.count('\n'), 1) << line << "\n" << r.err.toStdString();
    }
    // Nothing of theirs was written or created.
    EXPECT_FALSE(QFile::exists(config));
    // Named in lines that fail because of another option: a good settings name must not be created
    // before the whole line is accepted.
    EXPECT_FALSE(QFile::exists(dir.filePath("a.ini")));
    EXPECT_FALSE(QFile::exists(dir.filePath("same")));
    EXPECT_EQ(contents(garbage), QByteArray::fromHex("7f454c46000001"));
    EXPECT_EQ(contents(broken), "[General\n0020=3\n");
}

// Good lines start the window and keep it running; each keeps its settings in
// a profile file of its own, created with its folder.
TEST(CommandLine, GoodLinesStartTheWindow)
{
    QTemporaryDir dir;
    // Values come both after a blank and after "=", and the size also with a capital X.
    const QStringList lines[] = {
        {"--panel", "160x128", "--zoom", "1"},
        {"--panel=400X240", "--zoom=4"},
        {"--zoom", "3", "--station-memory", dir.filePath("stations.bin")},
        {"-platform", "offscreen", "--panel", "220x176"},  // Qt's own options are the application's
        {"--audio", PANORIN_SOURCE_DIR "/tests/scenarios/sound/chord.flac"},
        {"--audio", "desktop"},  // with or without a sound server
        {"--audio-out", "none", "--output-channels", "6"},
        {"--audio-out=default", "--output-channels=2"},
        {"--input", "0=tone:440", "--input=1=none", "--input", "2=sink", "--input", "3=desktop", "--input", "4=input"},
        {"--input", "5=" PANORIN_SOURCE_DIR "/tests/scenarios/sound/chord.flac"},
    };
    // Numbers the folders, profiles/0 to profiles/9. With a shared profile the settings of the
    // line before would end the wait at once.
    int n = 0;
    for (const QStringList& line : lines) {
        const QString profile = dir.filePath(QStringLiteral("profiles/%1/device.ini").arg(n++));
        QString errors;
        const bool ran = window(
            line + QStringList{"--settings", profile}, dir.filePath("config"),
            [&] { return contents(profile).contains("0020="); }, &errors);
        EXPECT_TRUE(ran) << line.join(' ').toStdString() << "\n" << errors.toStdString();
        // Other text on stderr, such as Qt's own, is let pass; only a message of the program
        // itself fails the line.
        EXPECT_FALSE(errors.contains("panorin:")) << errors.toStdString();
    }
    // The folder that a run without --settings stores into, as the next test uses it.
    EXPECT_FALSE(QFile::exists(dir.filePath("config/Tovrak")));  // the desktop store untouched
    EXPECT_FALSE(QFile::exists(dir.filePath("stations.bin")));   // nothing stored, nothing written
}

// --factory starts from the factory settings and stores nothing: the user's
// settings stay as they were, while the same run without it does store them.
TEST(CommandLine, FactoryLeavesTheUsersSettingsUntouched)
{
    QTemporaryDir dir;
    const QString config = dir.filePath("config");
    const QString conf = config + "/Tovrak/Panorin.conf";
    ASSERT_TRUE(QDir().mkpath(config + "/Tovrak"));
    // 0020 is the volume, kept as an unsigned 16-bit number: 65526 is 65536 - 10, a volume of -10.
    const QByteArray users = "[General]\n0020=65526\n0080=2\n";
    ASSERT_TRUE(writeFile(conf, users));

    QElapsedTimer clock;
    clock.start();
    // This run shows that the window does change the file when it may; without it, an unchanged
    // file under --factory would prove nothing.
    EXPECT_TRUE(window({}, config, [&] { return contents(conf) != users; }));  // stand-by stores the settings
    // Taken after window() has also ended the program, so it is rather more than the time the
    // storing took on this machine.
    const qint64 storedAfter = clock.elapsed();
    EXPECT_NE(contents(conf), users);

    // The first run changed the file, so the second gets the user's text afresh.
    ASSERT_TRUE(writeFile(conf, users));
    clock.restart();
    // Waits by time alone, as there is no event to wait for when nothing is stored: if the first
    // run took 1500 ms, this one lasts over 4000 ms. window() gives up after a minute, so a first
    // run of about 29.5 s or more fails here.
    EXPECT_TRUE(window({"--factory"}, config, [&] { return clock.elapsed() > 2 * storedAfter + 1000; }));
    EXPECT_EQ(contents(conf), users);
    // Settings written to a second file beside the user's would show up here.
    EXPECT_EQ(QDir(config + "/Tovrak").entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"Panorin.conf"});
}

}  // namespace
