// Plays one scenario on a fresh window that nobody sees, in virtual time, and
// checks its expectations. The Controller's records are process-wide: a
// process plays one scenario, so that each starts from a fresh Controller.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

struct Scenario;

struct ScenarioOutcome {
    enum Status { Passed, Failed, Broken };
    Status status = Passed;
    // Why it failed or broke, one line each, starting with "FILE:LINE".
    QStringList messages;
    // Pictures written by --update.
    QStringList updated;
    int64_t virtualMs = 0;
};

// Pictures of screenshot steps, and those of failed expect-screen steps, go to
// outputDir. When updating, expect-screen writes the picture it expected
// where it is missing or differs, and passes.
ScenarioOutcome playScenario(const Scenario& scenario, const QString& outputDir, bool updating);
