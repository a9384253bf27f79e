// Scenario files: the bytes as a file through reading and checking, and a file that loads
// is played on its window in memory. Its played time is capped (about MaxPlayMs: the
// waits and holds shortened to fit, the timed steps past it dropped), screenshots and
// the amplifier's output go to the scratch folder whatever they name, and pictures are
// only ever compared, never written.
//
// Beside the file lie a sound (sound.wav) and a panel-sized picture (panel.png) for
// `audio` and `expect-screen` to find.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/controller.h"
#include "fuzz/common.h"
#include "fuzz/qtcommon.h"
#include "hooks.h"
#include "scenario/scenario.h"
#include "scenario/scenariorunner.h"

namespace {

constexpr int64_t MaxPlayMs = 4000;

// The virtual time a step plays (as the player runs it) is kept within what is left.
void capStep(ScenarioStep& s, int64_t& left)
{
    switch (s.kind) {
    case StepKind::Press:
        left -= 180;
        break;
    case StepKind::Hold:
        s.ms = std::min<int64_t>(s.ms, std::max<int64_t>(left - 80, 0));
        left -= s.ms + 80;
        break;
    case StepKind::Remote:
        s.ms = std::min<int64_t>(s.ms, std::max<int64_t>(left - 240, 0));
        left -= s.ms + 240;
        break;
    case StepKind::Wait:
        s.ms = std::min<int64_t>(s.ms, std::max<int64_t>(left, 0));
        left -= s.ms;
        break;
    case StepKind::Turn: {
        const int most = static_cast<int>(std::max<int64_t>(left / 40 - 1, 0));
        s.turns = std::clamp(s.turns, -most, most);
        left -= 40 * (std::abs(s.turns) + 1);
        break;
    }
    case StepKind::Screenshot:
        s.path = QStringLiteral("shot.png");
        break;
    default:
        break;
    }
}

// A short sine as a 16-bit mono WAV at 8 kHz.
void writeSound()
{
    const int frames = 800;
    std::string wav;
    auto le = [&wav](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wav.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    wav += "RIFF";
    le(36 + 2 * frames, 4);
    wav += "WAVEfmt ";
    le(16, 4), le(1, 2), le(1, 2), le(8000, 4), le(16000, 4), le(2, 2), le(16, 2);
    wav += "data";
    le(2 * frames, 4);
    for (int i = 0; i < frames; ++i)
        le(static_cast<uint16_t>(static_cast<int16_t>(12000 * std::sin(i * 0.4))), 2);
    fuzz::writeScratch("sound.wav", reinterpret_cast<const uint8_t*>(wav.data()), wav.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt();
    writeSound();
    QImage picture(480, 320, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 0));
    picture.save(QString::fromStdString(fuzz::scratch() + "/panel.png"), "PNG");
    QDir().mkpath(QString::fromStdString(fuzz::scratch() + "/out"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = QString::fromStdString(fuzz::writeScratch("case.yaml", data, size));
    Scenario scenario;
    QString error;
    if (!loadScenario(path, false, scenario, error)) {
        fuzz::check(error.startsWith(path + QLatin1Char(':')), "a refused scenario with no place in the file");
        return 0;
    }
    fuzz::check(error.isEmpty(), "a scenario that loads with an error");
    if (!scenario.audioOut.isEmpty())
        scenario.audioOut = QStringLiteral("amplifier.wav");
    int64_t left = MaxPlayMs;
    for (size_t i = 0; i < scenario.steps.size(); ++i) {
        if (left <= 0 && stepTakesTime(scenario.steps[i].kind)) {
            scenario.steps.resize(i);
            break;
        }
        capStep(scenario.steps[i], left);
    }
    // A fresh Controller for each play, as the host tests start theirs.
    detachHost();
    controllerReset();
    const ScenarioOutcome outcome = playScenario(scenario, QString::fromStdString(fuzz::scratch() + "/out"), false);
    fuzz::check(outcome.virtualMs <= MaxPlayMs + 240, "the cap on played time did not hold");
    detachHost();
    return 0;
}
