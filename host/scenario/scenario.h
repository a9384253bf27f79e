// A scenario file: the settings and time a run starts from, and what a person
// does with the panel step by step, with what the panel and the settings store
// must show on the way. Reading checks everything a run needs, so that a file
// that loads always runs to its end.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

#include "audio/inputfeed.h"
#include "devview/panelbus.h"
#include "panel/panelsize.h"

enum class StepKind {
    Press,
    Hold,
    Turn,
    Wait,
    Remote,
    RemoteProgram,
    Screenshot,
    ExpectScreen,
    ExpectPixel,
    ExpectSetting,
    ExpectView,
    ExpectTraffic,  // the last: the reader checks its table of kinds against it
};

struct ScenarioStep {
    StepKind kind = StepKind::Wait;
    int line = 0;  // 1-based position of the step's kind in the file
    int column = 0;
    int button = 0;   // press, hold: 0 (Stby) .. 5 ("...")
    int64_t ms = 0;   // hold, wait, remote: 0 .. MaxStepMs
    int key = 0;      // remote: the function 0..40
    int turns = 0;    // turn: -MaxTurns .. MaxTurns
    QString path;     // screenshot: as written; expect-screen: resolved against the file's folder; {panel} replaced
    QString written;  // expect-screen: the path as written in the file, {panel} replaced
    QImage expected;  // expect-screen: the picture (RGB32), null when missing and updating
    int x = 0;        // expect-pixel, inside the panel
    int y = 0;
    uint32_t rgb = 0;       // expect-pixel: 0xRRGGBB
    uint16_t id = 0;        // expect-setting: the ParamId
    int32_t value = -1;     // expect-setting: 0..65535, or -1 for nothing stored
    int view = 0;           // expect-view: a ViewMode
    double maxShare = -1;   // expect-traffic: the most, in % of the bus; -1 unchecked
    int64_t frameMax = -1;  // expect-traffic: the most pixels a frame; -1 unchecked
};

// An amplifier input the file binds to a source: a tone, silence or a sound
// file (its path resolved against the file's folder).
struct ScenarioInput {
    int input = 0;  // 0..7
    chain::InputSource source;
    int line = 0;
    int column = 0;
};

struct Scenario {
    static constexpr int64_t MaxStepMs = 24 * 3600 * 1000;
    static constexpr int64_t RemotePressMs = 100;  // `remote: NAME` holds the key this long
    static constexpr int MaxTurns = 10000;
    static constexpr int64_t MaxFileBytes = 4 << 20;
    static constexpr double MaxBusMhz = panelbus::MaxMhz;
    static constexpr double MaxSharePercent = 10000;
    static constexpr int64_t MaxFramePixels = 1000000000;

    QString file;  // as given
    QString name;  // the file's base name unless it names itself
    QString timeText = QStringLiteral("2026-01-01 12:00:00");
    int64_t time = 0;  // timeText read as UTC, in seconds since 1970
    uint32_t seed = 1;
    QSize panel = defaultPanelSize().size();              // the one played, with a geometry set
    std::vector<QSize> panels;                            // every one the file plays on; panel is among them
    double busMhz = panelbus::DefaultMhz;                 // the panel bus expect-traffic measures against
    QString audio;  // the sound file the spectrum hears, resolved against the file's folder; empty: none
    std::vector<ScenarioInput> inputs;  // in input order
    QString audioOut;  // where the amplifier's output is written, as written with {panel} replaced; empty: nowhere
    int audioOutLine = 0;
    int audioOutColumn = 0;
    int outputChannels = 2;  // of the amplifier's output: 2 or 6
    std::vector<std::pair<uint16_t, uint16_t>> settings;  // ParamId, value; in file order
    std::vector<ScenarioStep> steps;

    // Where reports name the run: "" for a file of one panel, " on 220x176"
    // for one of several.
    QString onPanel() const;
};

// Reads and checks a scenario file for one of its panels: `panel` when it is
// valid (a panel the file does not play on is an error), else the file's
// first. On failure returns false and sets error to "FILE:LINE:COLUMN: what is
// wrong" (FILE as given, LINE and COLUMN 1-based); out.panels is filled as
// soon as the file names its panels. The pictures of expect-screen steps are
// read; when updating, a missing, unreadable or wrongly sized picture is left
// null instead (the run writes it).
bool loadScenario(const QString& file, bool updating, Scenario& out, QString& error, QSize panel = QSize());

// The step's kind as the file writes it ("press", "expect-screen" ...).
const char* stepKindName(StepKind kind);
// Whether a step of this kind lets time pass.
bool stepTakesTime(StepKind kind);
// A ViewMode's name as the file writes it ("Standby", "Menu" ...).
const char* viewName(int view);
// A ParamId as four lower-case hexadecimal digits, as the settings store keys it.
QString paramKey(uint16_t id);
