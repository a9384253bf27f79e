// Plays one scenario on a fresh window that nobody sees, in virtual time, and
// checks its expectations. The Controller's records are process-wide: a
// process plays one scenario, so that each starts from a fresh Controller.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "devview/panelbus.h"

struct Scenario;

// The panel traffic an expect-traffic step found: what the Controller sent the
// panel during the step it measured.
struct TrafficFigure {
    int line = 0;               // of the expect-traffic step
    int measuredLine = 0;       // of the step measured
    const char* measured = "";  // that step's kind ("wait" ...)
    int64_t ms = 0;             // how long that step played
    uint64_t pixels = 0;        // pixels sent during it
    uint64_t busiestFrame = 0;  // the most pixels one of its frames sent
    int frames = 0;
    double busMhz = panelbus::DefaultMhz;
    // Pixels a second, and their share of the bus in % at 16 bits a pixel.
    double pixelsPerSecond() const { return ms > 0 ? pixels * 1000.0 / ms : 0; }
    double share() const { return 100.0 * pixelsPerSecond() * 16 / (busMhz * 1e6); }
};

struct ScenarioOutcome {
    enum Status { Passed, Failed, Broken };
    Status status = Passed;
    // Why it failed or broke, one line each, starting with "FILE:LINE".
    QStringList messages;
    // Pictures written by --update.
    QStringList updated;
    int64_t virtualMs = 0;
    // What each expect-traffic step played found, in order.
    std::vector<TrafficFigure> traffic;
};

// Pictures of screenshot steps, and those of failed expect-screen steps, go to
// outputDir. When updating, expect-screen writes the picture it expected
// where it is missing or differs, and passes.
ScenarioOutcome playScenario(const Scenario& scenario, const QString& outputDir, bool updating);
