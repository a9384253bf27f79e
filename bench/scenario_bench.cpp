// How fast a scenario plays: an hour of virtual time in the spectrum view and
// in stand-by, each iteration a fresh process (the Controller's records live
// for a whole process), timed from the first step to the last, without the
// program's start-up. Reported as multiples of real time.
//
//   scenario_bench [--virtual=SECONDS] [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scenario/scenario.h"
#include "scenario/scenariorunner.h"

namespace {

int virtualSeconds = 3600;
QString self;

// Plays one file here and prints "wall-seconds cpu-seconds" of the play alone.
int playOnce(const char* file)
{
    Scenario scenario;
    QString error;
    if (!loadScenario(QString::fromLocal8Bit(file), false, scenario, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    auto cpu = [] {
        rusage u = {};
        getrusage(RUSAGE_SELF, &u);
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    const double cpu0 = cpu();
    const auto wall0 = std::chrono::steady_clock::now();
    const ScenarioOutcome outcome = playScenario(scenario, QStringLiteral("."), false);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    if (outcome.status != ScenarioOutcome::Passed) {
        std::fprintf(stderr, "%s\n", qPrintable(outcome.messages.join('\n')));
        return 1;
    }
    std::printf("%.6f %.6f\n", wall, cpu() - cpu0);
    return 0;
}

void playHour(benchmark::State& state, const char* settings, const char* start, const char* view)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("hour.yaml");
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("settings: {%1}\nsteps:\n%2  - expect-view: %3\n  - wait: %4s\n  - expect-view: %3\n")
                .arg(settings, start, view)
                .arg(virtualSeconds)
                .toUtf8());
    f.close();
    double cpuTotal = 0, wallTotal = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(self, {QStringLiteral("--play"), file});
        double wall = 0, cpu = 0;
        if (!child.waitForFinished(-1) || child.exitCode() != 0 ||
            std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf", &wall, &cpu) != 2) {
            std::fputs(child.readAllStandardError().constData(), stderr);
            state.SkipWithError("the scenario did not play");
            break;
        }
        state.SetIterationTime(wall);
        wallTotal += wall;
        cpuTotal += cpu;
    }
    const double n = double(state.iterations());
    if (n > 0 && wallTotal > 0 && cpuTotal > 0) {
        state.counters["x_real_time"] = virtualSeconds * n / wallTotal;
        state.counters["x_cpu_time"] = virtualSeconds * n / cpuTotal;
    }
}

void Spectrum(benchmark::State& state)
{
    // Input 1 is no tuner: its default view is the spectrum.
    playHour(state, "\"0002\": 1", "  - press: Stby\n  - wait: 2s\n", "Spectrum");
}

void Standby(benchmark::State& state) { playHour(state, "", "  - wait: 1s\n", "Standby"); }

}  // namespace

BENCHMARK(Spectrum)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Standby)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Our own options, taken out before Google Benchmark reads the rest.
    const char* play = nullptr;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--play") == 0 && i + 1 < argc)
            play = argv[++i];
        else if (std::strncmp(argv[i], "--virtual=", 10) == 0)
            virtualSeconds = std::max(1, std::atoi(argv[i] + 10));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    QApplication app(argc, argv);
    if (play)
        return playOnce(play);
    self = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
