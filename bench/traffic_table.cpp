// What the Controller sends the panel, view by view: plays scenario files,
// each in a fresh process (the Controller's records live for a whole
// process), and prints what each expect-traffic step finds as a Markdown
// table, whether or not the file's budget holds.
//
//   traffic_table FILE...
#include <QApplication>
#include <QProcess>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "scenario/scenario.h"
#include "scenario/scenariorunner.h"

namespace {

// Plays one file with its budgets lifted and prints one line per
// expect-traffic step: its budget and what it found.
int playOnce(const char* file)
{
    Scenario scenario;
    QString error;
    if (!loadScenario(QString::fromLocal8Bit(file), false, scenario, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    std::vector<ScenarioStep> budgets;
    for (ScenarioStep& s : scenario.steps)
        if (s.kind == StepKind::ExpectTraffic) {
            budgets.push_back(s);
            s.maxShare = s.frameMax = -1;
        }
    const ScenarioOutcome outcome = playScenario(scenario, QStringLiteral("."), false);
    if (outcome.status != ScenarioOutcome::Passed || outcome.traffic.size() != budgets.size()) {
        std::fprintf(stderr, "%s: %s\n", file, qPrintable(outcome.messages.join('\n')));
        return 1;
    }
    for (size_t i = 0; i < budgets.size(); ++i) {
        const TrafficFigure& f = outcome.traffic[i];
        std::printf("%s\t%s %lld ms\t%.0f\t%.4f\t%llu\t%g\t%g\t%lld\n", qPrintable(scenario.name), f.measured,
                    static_cast<long long>(f.ms), f.pixelsPerSecond(), f.share(),
                    static_cast<unsigned long long>(f.busiestFrame), f.busMhz, budgets[i].maxShare,
                    static_cast<long long>(budgets[i].frameMax));
    }
    return 0;
}

QString budget(const QString& text, const char* unit)
{
    return text.toDouble() < 0 ? QStringLiteral("—") : text + QLatin1String(unit);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--play") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return playOnce(argv[2]);
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: traffic_table FILE...\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    std::printf(
        "| Scenario | Step measured | Pixels a second | Share of the bus | Busiest frame (px) | 40 ms frames it takes "
        "| Budget |\n|---|---|---|---|---|---|---|\n");
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--play"), QString::fromLocal8Bit(argv[i])});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fputs(child.readAllStandardError().constData(), stderr);
            status = 1;
            continue;
        }
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QStringList f = QString::fromUtf8(line).split(QLatin1Char('\t'));
            if (f.size() != 8)
                continue;
            // A 40 ms frame of the bus carries busMhz * 1e6 / 16 * 0.04 pixels.
            const double perFrame = f[5].toDouble() * 1e6 / 16 * 0.04;
            const QString budgets = budget(f[6], " %") + QStringLiteral(", ") + budget(f[7], " px");
            std::printf("| %s | %s | %s | %.2f %% of %s MHz | %s | %.2f | %s |\n", qPrintable(f[0]), qPrintable(f[1]),
                        qPrintable(QString::number(std::llround(f[2].toDouble()))), f[3].toDouble(), qPrintable(f[5]),
                        qPrintable(f[4]), f[4].toDouble() / perFrame, qPrintable(budgets));
        }
    }
    return status;
}
