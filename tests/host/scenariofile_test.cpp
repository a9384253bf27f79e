// Reading scenario files: what a well-formed file says, and a table of
// malformed ones, each played through the program, which must refuse it with
// exit code 2 and the file, line and column of what is wrong.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <vector>

#include "scenario/scenario.h"

namespace {

// Creates the folders above the file as well, so a path such as plays/chord.yaml can be written at
// once. ASSERT leaves this function and not the test that called it: after a failed open the test
// goes on, already marked as failed.
void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A black picture of the default panel's size, which passes the size check that a picture
// undergoes when the scenario is loaded.
QImage blankPanel()
{
    QImage image(defaultPanelSize().size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

TEST(ScenarioFile, ReadsEveryStepKind)
{
    QTemporaryDir dir;
    // The picture has to be there before loading, since without the update flag loadScenario reads
    // the picture of an expect-screen step and refuses the file if it is missing.
    ASSERT_TRUE(QDir(dir.path()).mkpath("golden") && blankPanel().save(dir.filePath("golden/black.png")));
    const QString file = dir.filePath("all.yaml");
    // Many values sit on the edge of their range: the largest seed of 32 bits, turn -10000, waits
    // of 1 ms and of a whole day, the last pixel of the panel. The second hold gives its keys in
    // block form and in the other order, which must make no difference. Adding or removing a line
    // here shifts the positions and the step numbers checked below.
    writeFile(file, R"(name: Every kind
time: "2026-03-14 09:41:07"
seed: 4294967295
bus-mhz: 62.5
settings:
  "0020": 65535
  00A9: 0
steps:
  - press: Stby
  - press: "6"
  - hold: {button: "<<", for: 1.5s}
  - hold:
      for: 250ms
      button: ...
  - turn: -10000
  - wait: 0.001s
  - wait: 86400s
  - screenshot: shots/a.png
  - expect-screen: golden/black.png
  - expect-pixel: {x: 479, y: 319, color: "#A0b1C2"}
  - expect-setting: {id: "0020", value: none}
  - expect-setting: {id: "0020", value: 65535}
  - expect-view: NameEdit
  - remote: Digit 7
  - remote: {key: Volume up, for: 2s}
  - remote-program: all
  - expect-traffic: {max: 2.5%, frame-max: 100000}
  - expect-traffic: {max: 0.25%}
)");
    Scenario s;
    QString error;
    ASSERT_TRUE(loadScenario(file, false, s, error)) << error.toStdString();
    EXPECT_EQ(s.name, "Every kind");
    // 14 March is 72 days after the start of 2026, which is 1767225600; 72 days and 9:41:07 add
    // 6220800 and 34867 seconds. Were the machine's own time zone used, the result would depend on
    // where the test runs.
    EXPECT_EQ(s.time, 1773481267);  // read as UTC: the panel's local time
    EXPECT_EQ(s.seed, 4294967295u);
    EXPECT_EQ(s.busMhz, 62.5);
    ASSERT_EQ(s.settings.size(), 2u);
    // The ids are read as hex digits, quoted or not and in either case, while the values are
    // decimal. The order of the file is kept.
    EXPECT_EQ(s.settings[0], std::make_pair(uint16_t(0x20), uint16_t(65535)));
    EXPECT_EQ(s.settings[1], std::make_pair(uint16_t(0xa9), uint16_t(0)));

    ASSERT_EQ(s.steps.size(), 18u);
    const std::vector<ScenarioStep>& t = s.steps;
    EXPECT_EQ(t[0].kind, StepKind::Press);
    EXPECT_EQ(t[0].button, 0);
    EXPECT_EQ(t[0].line, 9);
    EXPECT_EQ(t[0].column, 5);
    // Buttons count from 0, so the key "6" is button 5. The name `...` further down leads to the
    // same button.
    EXPECT_EQ(t[1].button, 5);  // by its key
    EXPECT_EQ(t[2].kind, StepKind::Hold);
    EXPECT_EQ(t[2].button, 3);
    // Durations are kept in whole milliseconds, whichever unit the file uses: 1.5s becomes 1500.
    EXPECT_EQ(t[2].ms, 1500);
    EXPECT_EQ(t[3].button, 5);
    EXPECT_EQ(t[3].ms, 250);
    EXPECT_EQ(t[4].turns, -10000);
    EXPECT_EQ(t[5].ms, 1);
    EXPECT_EQ(t[6].ms, Scenario::MaxStepMs);
    // A screenshot's path stays as written, relative. An expected picture's path is resolved
    // against the scenario file's folder, and the text from the file is kept beside it in
    // `written`.
    EXPECT_EQ(t[7].path, "shots/a.png");
    EXPECT_EQ(t[8].written, "golden/black.png");
    EXPECT_EQ(t[8].path, QDir::cleanPath(dir.filePath("golden/black.png")));
    EXPECT_EQ(t[8].expected.size(), QSize(480, 320));
    EXPECT_EQ(t[9].x, 479);
    EXPECT_EQ(t[9].y, 319);
    EXPECT_EQ(t[9].rgb, 0xA0B1C2u);
    EXPECT_EQ(t[10].id, 0x20);
    // `none` is stored as -1, which lies outside 0..65535 and so cannot be mistaken for a stored
    // value.
    EXPECT_EQ(t[10].value, -1);
    EXPECT_EQ(t[11].value, 65535);
    // Views and remote keys are held as indexes too, so a change in the order of their tables
    // shows up in these numbers.
    EXPECT_EQ(t[12].view, 7);
    EXPECT_STREQ(stepKindName(t[12].kind), "expect-view");
    EXPECT_EQ(t[13].kind, StepKind::Remote);
    EXPECT_EQ(t[13].key, 14);
    // The short form of `remote` gives no time and gets 100 ms; the map form takes its time from
    // `for`.
    EXPECT_EQ(t[13].ms, 100);
    EXPECT_EQ(t[14].key, 2);
    EXPECT_EQ(t[14].ms, 2000);
    EXPECT_EQ(t[15].kind, StepKind::RemoteProgram);
    EXPECT_STREQ(stepKindName(t[15].kind), "remote-program");
    EXPECT_EQ(t[16].kind, StepKind::ExpectTraffic);
    // The share is kept in percent and not as a fraction: 2.5% becomes 2.5.
    EXPECT_EQ(t[16].maxShare, 2.5);
    EXPECT_EQ(t[16].frameMax, 100000);
    EXPECT_EQ(t[17].maxShare, 0.25);
    // A bound left out is marked -1, as 0 is a bound a file may set.
    EXPECT_EQ(t[17].frameMax, -1);  // not checked
}

TEST(ScenarioFile, DefaultsAndPicturesToBeWritten)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("wake-up.yaml");
    writeFile(file, "steps:\n  - expect-screen: missing.png\n");
    Scenario s;
    QString error;
    // The flag is the only difference between the two loads: the missing picture refuses the file
    // in the first and is accepted in the second. Both fill the same s, and the checks below see
    // one step and the defaults.
    EXPECT_FALSE(loadScenario(file, false, s, error));
    ASSERT_TRUE(loadScenario(file, true, s, error)) << error.toStdString();  // --update writes it
    // A file without a name takes its own, without folder and extension.
    EXPECT_EQ(s.name, "wake-up");
    EXPECT_EQ(s.timeText, "2026-01-01 12:00:00");
    EXPECT_EQ(s.time, 1767268800);
    EXPECT_EQ(s.seed, 1u);
    EXPECT_EQ(s.busMhz, 40);
    EXPECT_TRUE(s.settings.empty());
    EXPECT_TRUE(s.audio.isEmpty());
    ASSERT_EQ(s.steps.size(), 1u);
    // There was no picture to read, so the step carries an empty image to be filled by the update.
    EXPECT_TRUE(s.steps[0].expected.isNull());
}

// The sound file is found next to the scenario file, not in the current folder.
TEST(ScenarioFile, AudioIsReadRelativeToTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("sounds"));
    ASSERT_TRUE(QFile::copy(PANORIN_SOURCE_DIR "/tests/scenarios/sound/chord.flac", dir.filePath("sounds/chord.flac")));
    // The scenario lies in plays and the sound in sounds, so `../sounds` leads to it from the
    // scenario's folder and from hardly anywhere else.
    const QString file = dir.filePath("plays/chord.yaml");
    writeFile(file, "audio: ../sounds/chord.flac\nsteps: []\n");
    Scenario s;
    QString error;
    ASSERT_TRUE(loadScenario(file, false, s, error)) << error.toStdString();
    // The path is stored absolute and with the `..` resolved; compared as plain text it would
    // otherwise differ.
    EXPECT_EQ(s.audio, QDir::cleanPath(dir.filePath("sounds/chord.flac")));
}

// One file for several panels: each load plays one of them, with {panel} in
// the picture paths standing for its size.
TEST(ScenarioFile, PanelsListTheSizesAndPathsNameThePanelPlayed)
{
    QTemporaryDir dir;
    // Both panels need a picture of their own size, since a load reads and checks the one its path
    // leads to.
    QImage small(220, 176, QImage::Format_RGB32);
    small.fill(Qt::black);
    ASSERT_TRUE(QDir(dir.path()).mkpath("golden/220x176") && small.save(dir.filePath("golden/220x176/black.png")));
    ASSERT_TRUE(QDir(dir.path()).mkpath("golden/480x320") &&
                blankPanel().save(dir.filePath("golden/480x320/black.png")));
    const QString file = dir.filePath("both.yaml");
    // The first path is quoted because a YAML value that begins with { opens a map; the second
    // begins with a word and needs no quotes. It also uses {panel} twice, and both have to be
    // replaced. The capital X in 480X320 is accepted like the small one.
    writeFile(file, R"(panels: [220x176, 480X320]
steps:
  - screenshot: "{panel}/black-{panel}.png"
  - expect-screen: golden/{panel}/black.png
)");
    Scenario s;
    QString error;
    ASSERT_TRUE(loadScenario(file, false, s, error)) << error.toStdString();
    EXPECT_EQ(s.panels, std::vector<QSize>({QSize(220, 176), QSize(480, 320)}));
    EXPECT_EQ(s.panel, QSize(220, 176));  // the first unless asked
    EXPECT_EQ(s.onPanel(), " on 220x176");
    EXPECT_EQ(s.steps[0].path, "220x176/black-220x176.png");
    // `written` too has {panel} replaced, so a message built from it names the picture really
    // used.
    EXPECT_EQ(s.steps[1].written, "golden/220x176/black.png");
    EXPECT_EQ(s.steps[1].expected.size(), QSize(220, 176));

    // The same file loaded again for the other panel. Paths and pictures have to follow the panel
    // asked for, and nothing of the first load may remain in s.
    ASSERT_TRUE(loadScenario(file, false, s, error, QSize(480, 320))) << error.toStdString();
    EXPECT_EQ(s.panel, QSize(480, 320));
    EXPECT_EQ(s.steps[0].path, "480x320/black-480x320.png");
    EXPECT_EQ(s.steps[1].expected.size(), QSize(480, 320));

    EXPECT_FALSE(loadScenario(file, false, s, error, QSize(160, 128)));
    EXPECT_EQ(error, file + ":1:1: the file plays on 220x176, 480x320, not on 160x128");

    // All six, smallest first; one panel, named or not, keeps its reports as they were.
    writeFile(file, "panels: all\nsteps: []\n");
    // With `all` a panel can be asked for that the file does not name by itself.
    ASSERT_TRUE(loadScenario(file, false, s, error, QSize(320, 240))) << error.toStdString();
    EXPECT_EQ(s.panels.size(), size_t(PanelSizeCount));
    EXPECT_EQ(s.panels.front(), QSize(160, 128));
    EXPECT_EQ(s.panel, QSize(320, 240));
    writeFile(file, "panels: [176x132]\nsteps:\n  - screenshot: shot.png\n");
    ASSERT_TRUE(loadScenario(file, false, s, error)) << error.toStdString();
    // A list of one size counts as a single panel: the suffix for messages stays empty, and the
    // screenshot path needs no {panel}.
    EXPECT_EQ(s.onPanel(), "");
    writeFile(file, "steps: []\n");
    // Without `panel` or `panels` the file plays on the default size alone. Asking for that size
    // is fine, asking for another is refused below.
    ASSERT_TRUE(loadScenario(file, false, s, error, QSize(480, 320))) << error.toStdString();
    EXPECT_EQ(s.panels, std::vector<QSize>({QSize(480, 320)}));
    EXPECT_FALSE(loadScenario(file, false, s, error, QSize(160, 128)));
}

// One row of the table: a scenario file's text and the message it must lead to.
struct Malformed {
    // Becomes the file's name, so it has to be unique in the table: a second row with the same id
    // would overwrite the first one's file.
    const char* id;
    // A std::string and not a char pointer, as the "binary" row holds a zero byte that would end a
    // C string, and the "deep" row is put together from 3000 brackets.
    std::string text;
    // Compared as the beginning of what follows the file name, so "1:" fixes the line and leaves
    // the column open.
    const char* position;  // "LINE:COLUMN"
    // Looked for anywhere in the message; an empty text accepts any wording.
    const char* says;      // part of the message
    // The number by which the file adds to the program's final total. It is 2 where the list of
    // two panels is valid and the trouble is found on each of them.
    int runs = 1;          // the panels it is played on, each refused
};

// Every case is one file; {PNG} stands for a picture of the wrong size, {BAD}
// for a file that is no picture (nor sound) at all, {SILENT} for a WAV file
// without a single frame.
const std::vector<Malformed>& malformed()
{
    // Built on the first call and kept, so the loops that write the files and check the messages
    // walk the same rows in the same order. A position points at the offending value: in `  -
    // press: Power` the name begins in column 12, hence 2:12. Where a value is left out, as in `
    // - wait:`, there is nothing to point at and the key's position, 2:5, is reported.
    static const std::vector<Malformed> cases = {
        // YAML itself
        {"unclosed-flow", "steps: [\n  {press: Stby}\n", "3:1", "YAML: end of sequence flow not found"},
        {"bad-indent", "steps:\n  - press: Stby\n   - wait: 1s\n", "3:4", "YAML: end of sequence not found"},
        {"unquoted-next", "steps:\n  - press: >>\n", "2:13", "quote values that begin with >"},
        {"two-documents", "steps: []\n---\nsteps: []\n", "3:1", "a second YAML document"},
        {"empty-second-document", "steps: []\n---\n", "1:1", "a second YAML document"},
        {"stray-comma", ",\t\t", "1:1", "holds no scenario"},  // empty documents without end
        {"stray-comma-after", "steps: []\n,\n", "2:1", "YAML:"},
        {"empty", "", "1:1", "holds no scenario"},
        {"comments-only", "# nothing\n", "1:1", "holds no scenario"},
        {"deep", std::string("steps: ") + std::string(3000, '['), "1:", "nested too deeply"},
        {"recursive-alias", "steps: &a [*a]\n", "1:", "a step is one `kind: value`"},
        {"undefined-alias", "steps: [*nowhere]\n", "1:", "YAML:"},
        {"binary", std::string("\x01\x02\xff\xfe\x00 steps", 11), "1:", ""},
        // the top level
        {"list", "- press: Stby\n", "1:1", "a scenario is a map"},
        {"text", "hello\n", "1:1", "a scenario is a map"},
        {"unknown-key", "steps: []\nstep: []\n", "2:1",
         "unknown key `step`; the keys are name, time, seed, panel, panels, bus-mhz, audio, inputs, audio-out, "
         "output-channels, settings and steps"},
        {"twice", "steps: []\nsteps: []\n", "2:1", "`steps` appears twice (first at line 1)"},
        {"no-steps", "name: x\n", "1:1", "no `steps`"},
        {"steps-text", "steps: press\n", "1:8", "steps needs a list"},
        {"steps-null", "steps:\n", "1:1", "steps needs a list"},
        {"name-map", "name: {a: 1}\nsteps: []\n", "1:7", "name needs a text"},
        {"key-list", "[a]: 1\nsteps: []\n", "1:1", "a key must be a plain name"},
        // time and seed
        {"time-shape", "time: 2026-3-14 09:41:07\nsteps: []\n", "1:7", "YYYY-MM-DD HH:MM:SS"},
        {"time-date", "time: \"2026-02-30 09:41:07\"\nsteps: []\n", "1:7", "is not a date"},
        {"time-hour", "time: \"2026-02-03 24:00:00\"\nsteps: []\n", "1:7", "is not a date"},
        {"time-year", "time: \"1999-12-31 23:59:59\"\nsteps: []\n", "1:7", "years 2000..2099"},
        {"seed-negative", "seed: -1\nsteps: []\n", "1:7", "seed needs a whole number 0..4294967295"},
        {"seed-large", "seed: 4294967296\nsteps: []\n", "1:7", "seed needs a whole number"},
        {"seed-huge", "seed: 99999999999999999999999999\nsteps: []\n", "1:7", "seed needs a whole number"},
        {"seed-float", "seed: 1.5\nsteps: []\n", "1:7", "seed needs a whole number"},
        // settings
        {"settings-list", "settings: [1]\nsteps: []\n", "1:11", "settings needs a map"},
        {"id-short", "settings:\n  \"020\": 1\nsteps: []\n", "2:3", "four hex digits"},
        {"id-hex", "settings:\n  00g0: 1\nsteps: []\n", "2:3", "four hex digits such as"},
        {"id-long", "settings:\n  \"00020\": 1\nsteps: []\n", "2:3", "four hex digits"},
        {"id-twice", "settings:\n  00a0: 1\n  00A0: 2\nsteps: []\n", "3:3", "ParamId 00a0 appears twice"},
        {"value-large", "settings:\n  \"0020\": 65536\nsteps: []\n", "2:11", "0..65535"},
        {"value-negative", "settings:\n  \"0020\": -1\nsteps: []\n", "2:11", "0..65535"},
        {"value-text", "settings:\n  \"0020\": loud\nsteps: []\n", "2:11", "0..65535, found `loud`"},
        {"value-none", "settings:\n  \"0020\":\nsteps: []\n", "2:3", "0..65535"},
        // steps
        {"step-text", "steps:\n  - press\n", "2:5", "a step is one `kind: value`"},
        {"step-empty", "steps:\n  - {}\n", "2:5", "a step is one `kind: value`"},
        {"two-kinds", "steps:\n  - {press: Stby, wait: 1s}\n", "2:19", "this one has `press` and `wait`"},
        {"kind-twice", "steps:\n  - {press: Stby, press: In}\n", "2:19", "`press` appears twice"},
        {"unknown-kind", "steps:\n  - jump: 1\n", "2:5", "unknown step `jump`; the steps are press, hold"},
        {"button", "steps:\n  - press: Power\n", "2:12", "unknown button `Power`"},
        {"button-seven", "steps:\n  - press: 7\n", "2:12", "unknown button `7`"},
        {"button-none", "steps:\n  - press:\n", "2:5", "a button is one of"},
        {"hold-text", "steps:\n  - hold: Stby\n", "2:11", "hold needs a map of button, for"},
        {"hold-no-for", "steps:\n  - hold: {button: Stby}\n", "2:11", "hold needs `for`"},
        {"hold-extra", "steps:\n  - hold: {button: Stby, for: 1s, long: yes}\n", "2:35", "unknown key `long` in hold"},
        {"hold-negative", "steps:\n  - hold: {button: Stby, for: -5ms}\n", "2:31", "cannot be negative"},
        // durations
        {"no-unit", "steps:\n  - wait: 100\n", "2:11", "250ms or 1.5s, found `100`"},
        {"unit-only", "steps:\n  - wait: ms\n", "2:11", "250ms or 1.5s"},
        {"bare-point", "steps:\n  - wait: .5s\n", "2:11", "250ms or 1.5s"},
        {"trailing-point", "steps:\n  - wait: 1.s\n", "2:11", "250ms or 1.5s"},
        {"spaced", "steps:\n  - wait: 1 s\n", "2:11", "250ms or 1.5s"},
        {"minutes", "steps:\n  - wait: 2min\n", "2:11", "250ms or 1.5s"},
        {"part-ms", "steps:\n  - wait: 1.5ms\n", "2:11", "whole milliseconds"},
        {"part-s", "steps:\n  - wait: 0.0005s\n", "2:11", "whole milliseconds"},
        {"too-long", "steps:\n  - wait: 86401s\n", "2:11", "at most 86400s"},
        {"overflow", "steps:\n  - wait: 99999999999999999999999s\n", "2:11", "at most 86400s"},
        {"wait-null", "steps:\n  - wait:\n", "2:5", "wait needs a duration"},
        // turn
        {"turn-large", "steps:\n  - turn: 10001\n", "2:11", "-10000..10000"},
        {"turn-small", "steps:\n  - turn: -10001\n", "2:11", "-10000..10000"},
        {"turn-huge", "steps:\n  - turn: 1000000000000000000000\n", "2:11", "-10000..10000"},
        {"turn-fraction", "steps:\n  - turn: 1.5\n", "2:11", "turn needs a whole number"},
        // pictures
        {"screenshot-empty", "steps:\n  - screenshot: \"\"\n", "2:5", "screenshot needs a file name"},
        {"screenshot-map", "steps:\n  - screenshot: {a: 1}\n", "2:17", "screenshot needs a file name"},
        {"picture-missing", "steps:\n  - expect-screen: nowhere.png\n", "2:20", "no picture"},
        {"picture-size", "steps:\n  - expect-screen: {PNG}\n", "2:20", "is 20 × 10, the panel 480 × 320"},
        {"picture-bad", "steps:\n  - expect-screen: {BAD}\n", "2:20", "cannot read the picture"},
        {"picture-folder", "steps:\n  - expect-screen: .\n", "2:20", "no picture"},
        // expectations
        {"pixel-x", "steps:\n  - expect-pixel: {x: 480, y: 0, color: \"#ffffff\"}\n", "2:23",
         "x needs a whole number 0..479"},
        {"pixel-y", "steps:\n  - expect-pixel: {x: 0, y: -1, color: \"#ffffff\"}\n", "2:29",
         "y needs a whole number 0..319"},
        {"colour-comment", "steps:\n  - expect-pixel: {x: 0, y: 0, color: #ffffff}\n", "3:1", "# begins a comment"},
        {"colour-block", "steps:\n  - expect-pixel:\n      x: 0\n      y: 0\n      color: #ffffff\n", "5:7",
         "# begins a YAML comment"},
        {"colour-short", "steps:\n  - expect-pixel: {x: 0, y: 0, color: \"#fff\"}\n", "2:39", "found `#fff`"},
        {"colour-hash", "steps:\n  - expect-pixel: {x: 0, y: 0, color: ffffff}\n", "2:39", "\"#rrggbb\""},
        {"colour-missing", "steps:\n  - expect-pixel: {x: 0, y: 0}\n", "2:19", "expect-pixel needs `color`"},
        {"setting-value", "steps:\n  - expect-setting: {id: \"0020\", value: nothing}\n", "2:41", "0..65535"},
        {"setting-large", "steps:\n  - expect-setting: {id: \"0020\", value: 70000}\n", "2:41", "0..65535"},
        {"setting-id", "steps:\n  - expect-setting: {id: 20, value: 1}\n", "2:26", "four hex digits"},
        {"view", "steps:\n  - expect-view: Volume\n", "2:18", "unknown view `Volume`; the views are Standby"},
        {"view-case", "steps:\n  - expect-view: menu\n", "2:18", "unknown view `menu`"},
        {"remote-name", "steps:\n  - remote: Volume Up\n", "2:13",
         "unknown remote key `Volume Up`; the remote keys are Switch standby, Mute, Volume up,"},
        {"remote-index", "steps:\n  - remote: 40\n", "2:13", "unknown remote key `40`"},
        {"remote-none", "steps:\n  - remote:\n", "2:5", "remote needs a key's name"},
        {"remote-list", "steps:\n  - remote: [Timer]\n", "2:13", "remote needs a key's name"},
        {"remote-held-name", "steps:\n  - remote: {key: Sleep, for: 1s}\n", "2:19",
         "unknown remote key `Sleep`; the remote keys are"},
        {"remote-no-for", "steps:\n  - remote: {key: Timer}\n", "2:13", "remote needs `for`"},
        {"remote-extra", "steps:\n  - remote: {key: Timer, for: 1s, button: OK}\n", "2:35",
         "unknown key `button` in remote; its keys are key, for"},
        {"remote-for", "steps:\n  - remote: {key: Timer, for: soon}\n", "2:31", "remote's `for` needs a duration"},
        {"program-some", "steps:\n  - remote-program: Timer\n", "2:21", "remote-program needs `all`"},
        // traffic: what a step before sent, against the bus
        {"traffic-first", "steps:\n  - expect-traffic: {max: 1%}\n", "2:5", "lets time pass (press, hold, turn"},
        {"traffic-after-view", "steps:\n  - expect-view: Standby\n  - expect-traffic: {max: 1%}\n", "3:5",
         "there is none"},
        {"traffic-no-percent", "steps:\n  - wait: 1s\n  - expect-traffic: {max: 1}\n", "3:27",
         "`max` needs a share of the bus 0%..10000%, such as 1% or 2.5%, found `1`"},
        {"traffic-too-much", "steps:\n  - wait: 1s\n  - expect-traffic: {max: 10001%}\n", "3:27", "found `10001%`"},
        {"traffic-negative", "steps:\n  - wait: 1s\n  - expect-traffic: {max: -1%}\n", "3:27", "share of the bus"},
        {"traffic-frame", "steps:\n  - wait: 1s\n  - expect-traffic: {frame-max: many}\n", "3:33",
         "`frame-max` needs a whole number 0..1000000000, found `many`"},
        {"traffic-unknown", "steps:\n  - wait: 1s\n  - expect-traffic: {max: 1%, min: 0%}\n", "3:31",
         "unknown key `min` in expect-traffic; its keys are max, frame-max"},
        {"traffic-empty", "steps:\n  - wait: 1s\n  - expect-traffic: {}\n", "3:21", "expect-traffic needs a map"},
        {"traffic-text", "steps:\n  - wait: 1s\n  - expect-traffic: 1%\n", "3:21", "expect-traffic needs a map"},
        {"bus-zero", "bus-mhz: 0\nsteps: []\n", "1:10", "bus-mhz needs a clock in MHz above 0"},
        {"bus-high", "bus-mhz: 1000.5\nsteps: []\n", "1:10", "up to 1000, such as 40 or 62.5, found `1000.5`"},
        {"bus-unit", "bus-mhz: 40MHz\nsteps: []\n", "1:10", "found `40MHz`"},
        // the sound the spectrum hears, next to the file
        {"audio-missing", "audio: nowhere.flac\nsteps: []\n", "1:8", "nowhere.flac: no such file or directory"},
        {"audio-no-sound", "audio: {BAD}\nsteps: []\n", "1:8", "audio: cannot play"},
        {"audio-empty-file", "audio: {SILENT}\nsteps: []\n", "1:8", "empty.wav: no sound in it"},
        {"audio-folder", "audio: .\nsteps: []\n", "1:8", "audio: cannot play"},
        {"audio-empty", "audio: \"\"\nsteps: []\n", "1:8", "audio needs a sound file"},
        {"audio-list", "audio: [a.wav]\nsteps: []\n", "1:8", "audio needs a sound file"},
        // the amplifier: its inputs' sources, its output file and channels
        {"inputs-8", "inputs:\n  8: tone:440\nsteps: []\n", "2:3", "an input needs a whole number 0..7, found `8`"},
        {"inputs-name", "inputs: {tuner: none}\nsteps: []\n", "1:10", "an input needs a whole number 0..7"},
        {"inputs-twice", "inputs:\n  1: none\n  01: none\nsteps: []\n", "3:3",
         "input 1 appears twice (first at line 2)"},
        {"inputs-sink", "inputs:\n  1: sink\nsteps: []\n", "2:6",
         "input 1: sink is live sound from the sound server, which a scenario cannot hear in virtual time"},
        {"inputs-desktop", "inputs: {0: desktop}\nsteps: []\n", "1:13", "input 0: desktop is live sound"},
        {"inputs-input", "inputs: {7: input}\nsteps: []\n", "1:13", "input 7: input is live sound"},
        {"inputs-tone-low", "inputs: {2: \"tone:19\"}\nsteps: []\n", "1:13",
         "input 2: tone:HZ needs a frequency from 20 to 20000 Hz"},
        {"inputs-missing", "inputs: {3: nowhere.flac}\nsteps: []\n", "1:13",
         "nowhere.flac: no such file or directory"},
        {"inputs-not-sound", "inputs: {3: {BAD}}\nsteps: []\n", "1:13", "input 3: cannot play"},
        {"inputs-list", "inputs: [tone:440]\nsteps: []\n", "1:9", "inputs needs a map of input numbers 0..7"},
        {"inputs-map-value", "inputs: {1: {a: b}}\nsteps: []\n", "1:13", "input 1 needs a source"},
        {"channels-3", "output-channels: 3\nsteps: []\n", "1:18", "output-channels needs 2 (stereo) or 6 (5.1), found `3`"},
        {"audio-out-empty", "audio-out: \"\"\nsteps: []\n", "1:12", "audio-out needs a file name"},
        {"audio-out-panels", "panels: [480x320, 220x176]\naudio-out: amp.wav\nsteps: []\n", "2:12",
         "audio-out of a file with several panels needs {panel} in its path, such as {panel}/amplifier.wav", 2},
        // the panel, which the pictures and pixels are checked against wherever it stands
        {"panel-unknown", "panel: 640x480\nsteps: []\n", "1:8",
         "panel needs a panel size: 160x128, 176x132, 220x176, 320x240, 400x240 or 480x320, found `640x480`"},
        {"panel-map", "panel: {width: 160}\nsteps: []\n", "1:8", "panel needs a panel size"},
        {"panel-pixel", "steps:\n  - expect-pixel: {x: 160, y: 0, color: \"#ffffff\"}\npanel: 160x128\n", "2:23",
         "x needs a whole number 0..159"},
        {"panel-picture", "panel: 176x132\nsteps:\n  - expect-screen: {PNG}\n", "3:20",
         "is 20 × 10, the panel 176 × 132"},
        // several panels: each is played and checked on its own
        {"panels-unknown", "panels: [480x320, 640x480]\nsteps: []\n", "1:19",
         "panels needs `all` or a list of panel sizes such as [480x320, 220x176]; the sizes are 160x128,"},
        {"panels-text", "panels: most\nsteps: []\n", "1:9",
         "panels needs `all` or a list of panel sizes such as [480x320, 220x176]; the sizes are 160x128, 176x132, "
         "220x176, 320x240, 400x240 or 480x320, found `most`"},
        {"panels-empty", "panels: []\nsteps: []\n", "1:9", "panels needs `all` or a list"},
        {"panels-twice", "panels: [220x176, 480x320, 220X176]\nsteps: []\n", "1:28", "panels names 220x176 twice"},
        {"panel-and-panels", "panel: 160x128\npanels: all\nsteps: []\n", "2:1",
         "a file has `panel` (one size) or `panels` (several), not both"},
        {"panels-no-mark", "panels: [160x128, 480x320]\nsteps:\n  - screenshot: shots/standby.png\n", "3:17",
         "on 480x320: screenshot of a file with several panels needs {panel} in its path", 2},
        {"panels-pixel", "panels: [176x132, 160x128]\nsteps:\n  - expect-pixel: {x: 200, y: 0, color: \"#ffffff\"}\n",
         "3:23", "on 160x128: x needs a whole number 0..159, found `200`", 2},
        {"panels-picture", "panels: [160x128, 480x320]\nsteps:\n  - expect-screen: {PNG}-{panel}\n", "3:20",
         "on 480x320: no picture", 2},
        {"panel-mark-unquoted", "panels: all\nsteps:\n  - screenshot: {panel}/standby.png\n",
         "3:", "quote paths that begin with {panel}, such as \"{panel}/volume.png\""},
    };
    // A file whose panel list is itself refused counts once, however many sizes it names, and so
    // does one that YAML cannot read, such as "panel-mark-unquoted" with `panels: all`.
    return cases;
}

TEST(ScenarioFile, MalformedFilesAreRefusedWithTheirPosition)
{
    QTemporaryDir dir;
    // Only the size matters, 20 × 10 on a panel of another size, so the pixels are left unset.
    QImage(20, 10, QImage::Format_RGB32).save(dir.filePath("small.png"));
    // Starts the way a PNG file does and has no picture after that, so its name and first bytes
    // promise what reading it cannot deliver.
    writeFile(dir.filePath("bad.png"), "\x89PNG\r\n\x1a\n but no more");
    // RIFF, 16-bit mono PCM at 8 kHz, a data chunk of 0 bytes.
    writeFile(dir.filePath("empty.wav"), QByteArray("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0"
                                                    "\x80\x3e\0\0\x02\0\x10\0data\0\0\0\0",
                                                    44));
    QStringList files;
    for (const Malformed& m : malformed()) {
        // Converted by length, which keeps the zero byte of the "binary" row.
        QByteArray text = QByteArray::fromStdString(m.text);
        text.replace("{PNG}", "small.png").replace("{BAD}", "bad.png").replace("{SILENT}", "empty.wav");
        // Files are listed in the order of the table; the checks below find a row's file by the
        // same index.
        files << dir.filePath(QString::fromLatin1(m.id) + ".yaml");
        writeFile(files.back(), text);
    }
    // A folder, a file that does not exist and one too large to read.
    QDir(dir.path()).mkpath("folder.yaml");
    // One byte more than the limit, so that a limit checked one too late would show.
    writeFile(dir.filePath("huge.yaml"), QByteArray(int(Scenario::MaxFileBytes) + 1, '#'));
    // The order counts here as well: the checks at the end take these files by index.
    const QStringList unreadable = {dir.filePath("folder.yaml"), dir.filePath("missing.yaml"),
                                    dir.filePath("huge.yaml")};

    QProcess panorin;
    // All files go into one run, which shows as well that a refused file does not keep the next
    // ones from being read.
    panorin.start(QStringLiteral(PANORIN_BINARY),
                  QStringList{"--scenario"} + files + unreadable + QStringList{"--output", dir.filePath("out")});
    ASSERT_TRUE(panorin.waitForFinished(120000));
    // Checked beside the exit code, which means something only when the process ended normally.
    EXPECT_EQ(panorin.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(panorin.exitCode(), 2);
    const QString errors = QString::fromUtf8(panorin.readAllStandardError());
    const QString output = QString::fromUtf8(panorin.readAllStandardOutput());

    // Where a file is refused on several panels, the later line replaces the earlier, so the table
    // expects the message of the last panel. For "panels-no-mark", with 160x128 and 480x320, that
    // is the one saying "on 480x320".
    std::map<QString, QString> messages;  // file -> its line on stderr
    for (const QString& line : errors.split('\n', Qt::SkipEmptyParts)) {
        const int colon = line.indexOf(QLatin1String(".yaml:"));
        // Cuts after `.yaml`, five characters from the place found, which leaves the full path as
        // it was passed to the program. Lines without a scenario's name are passed over.
        if (colon > 0)
            messages[line.left(colon + 5)] = line;
    }
    // Starts at 3 for the folder, the missing file and the huge one, which are not in the table.
    int count = 3;
    for (size_t i = 0; i < malformed().size(); ++i) {
        count += malformed()[i].runs;
        const Malformed& m = malformed()[i];
        // A file the program said nothing about yields an empty line here, and the checks below
        // then fail under that row's id.
        const QString& line = messages[files[int(i)]];
        EXPECT_TRUE(line.startsWith(files[int(i)] + ":" + m.position)) << m.id << ": " << line.toStdString();
        // Some messages contain signs beyond ASCII, such as the × in "20 × 10", so the expected
        // text is read as UTF-8.
        EXPECT_TRUE(line.contains(QString::fromUtf8(m.says))) << m.id << ": " << line.toStdString();
        EXPECT_TRUE(output.contains("ERROR " + files[int(i)])) << m.id;
    }
    EXPECT_TRUE(messages[unreadable[0]].contains(":1:1: cannot read the file: it is a folder"));
    // What follows the colon is left open, unlike for the folder and the huge file. Trouble with a
    // file as a whole is placed at 1:1.
    EXPECT_TRUE(messages[unreadable[1]].contains(":1:1: cannot read the file:"));
    EXPECT_TRUE(messages[unreadable[2]].contains(":1:1: the file is larger than 4 MiB"));
    // Both %1 are replaced by the count: every run has to end as not run, with none passed and
    // none failed. A row with the wrong `runs` shows up here.
    EXPECT_TRUE(output.endsWith(QStringLiteral("%1 scenarios: 0 passed, 0 failed, %1 not run\n").arg(count)))
        << count << " runs expected; " << output.right(200).toStdString();
}

// The example in docs/scenarios.md is the file CTest plays.
TEST(ScenarioFile, TheDocumentedExampleIsTheOnePlayed)
{
    // Both files are read from the source tree, so the test needs it in place when it runs.
    QFile doc(QStringLiteral(PANORIN_SOURCE_DIR "/docs/scenarios.md"));
    QFile example(QStringLiteral(PANORIN_SOURCE_DIR "/tests/scenarios/examples/wake-volume.yaml"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly) && example.open(QIODevice::ReadOnly));
    const QByteArray text = doc.readAll();
    // Finds the first YAML block of the page; later blocks are not compared.
    const int start = text.indexOf("```yaml\n");
    ASSERT_GE(start, 0);
    // 8 is the length of the opening fence with its line end: three backquotes, `yaml` and the
    // newline. The search for the closing fence begins behind it, or it would find the opening one
    // again.
    const int end = text.indexOf("```", start + 8);
    // Compared byte for byte, the last line end included, so comments and spacing have to be
    // changed in both places together.
    EXPECT_EQ(text.mid(start + 8, end - start - 8), example.readAll());
}

}  // namespace
