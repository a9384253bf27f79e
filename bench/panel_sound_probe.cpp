// Measures the window's desktop source end to end on a running sound server
// (scripts/sound-figures.sh starts one with a null sink): how long a tone burst
// written to the default output takes to raise its column in the panel's
// framebuffer, with the Controller on its real 1 ms tick and 40 ms frame; then
// the frames lost and the program's CPU while another program plays.
// Usage: panel_sound_probe SECONDS BURSTS [FILE]: FILE is played with paplay meanwhile.
#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/amp.h"
#include "audio/analyser.h"
#include "core/displayport.h"
#include "gfx/data/geometry.h"
#include "hooks.h"
#include "panel/panelclock.h"
#include "panel/panorin.h"
#include "probesound.h"
#include "sound/soundcontrol.h"
#include "store/settingsstore.h"

namespace {

using Clock = std::chrono::steady_clock;
using probe::Rate;
constexpr double BurstHz = 2000;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int bursts = argc > 2 ? std::atoi(argv[2]) : 20;
    const std::string music = argc > 3 ? argv[3] : "";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // The spectrum in stereo once awake.
    std::unique_ptr<SettingsStore> store = SettingsStore::memory();
    store->setValue(QStringLiteral("0002"), 1);
    store->setValue(QStringLiteral("0043"), 0);
    Amp window(std::move(store));
    window.sound()->begin(QStringLiteral("desktop"));
    attachHost(window.hostHooks());
    window.show();
    PanelClock& clock = window.ui().panorin->clock();
    clock.startController();

    const int band = sound::bandOf(BurstHz);
    // The burst's column is half-way up the upper half.
    const auto risen = [&] {
        const GeometrySet& g = *dispGeometry();
        const int half = g.area.height / 2;
        const QImage image = window.ui().panorin->panelImage();
        const int x = g.area.x + g.spectrumX + band * g.spectrumStep;
        return (image.pixel(x, g.area.y + half / 2) & 0xFFFFFF) != 0;
    };

    std::atomic<int64_t> burstStart{-1};  // ns since the epoch of Clock, -1 while none plays
    std::vector<double> delays;
    std::atomic<bool> done{false};
    bool failed = false;
    QObject::connect(&clock, &PanelClock::frameDrawn, [&] {
        const int64_t start = burstStart.load();
        if (start >= 0 && risen()) {
            delays.push_back(ms(Clock::now().time_since_epoch() - std::chrono::nanoseconds(start)));
            burstStart = -1;
        }
    });

    std::thread player([&] {
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (window.sound()->engine().framesReceived() == 0 && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        probe::TonePlayer out("panel_sound_probe", BurstHz);
        if (window.sound()->engine().framesReceived() == 0 || !out.open()) {
            std::fprintf(stderr, "panel_sound_probe: the desktop source is not live\n");
            failed = true;
            done = true;
            return;
        }
        // Wake: Stby, pressed and released on the window's thread.
        QMetaObject::invokeMethod(
            &window, [&] { window.setButton(0, true); }, Qt::QueuedConnection);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        QMetaObject::invokeMethod(
            &window, [&] { window.setButton(0, false); }, Qt::QueuedConnection);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        for (int b = 0; b < bursts; ++b) {
            out.write(0, 600);  // the column and its peak fall to nothing
            out.drain();
            burstStart = Clock::now().time_since_epoch().count();
            for (int i = 0; i < 30 && burstStart.load() >= 0; ++i)
                out.write(0.5, 10);
            out.write(0, 200);
            burstStart = -1;
        }
        done = true;
    });
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done)
            app.quit();
    });
    check.start(50);
    app.exec();
    check.stop();
    player.join();
    if (failed)
        return 1;
    std::sort(delays.begin(), delays.end());
    if (delays.empty()) {
        std::fprintf(stderr, "panel_sound_probe: no burst reached the panel\n");
        return 1;
    }
    std::printf("burst to panel (ms), %zu of %d bursts: min %.1f, median %.1f, max %.1f\n", delays.size(), bursts,
                delays.front(), delays[delays.size() / 2], delays.back());

    // Lost frames and the program's CPU while another program plays, the panel running.
    std::unique_ptr<probe::FilePlayer> other;
    if (!music.empty())
        other = std::make_unique<probe::FilePlayer>(music);
    sound::SoundEngine& engine = window.sound()->engine();
    const uint64_t received0 = engine.framesReceived();
    const uint64_t lost0 = engine.lostFrames();
    const double cpu0 = probe::cpuSeconds();
    const auto t0 = Clock::now();
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    app.exec();
    const double cpu = probe::cpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    other.reset();
    const uint64_t received = engine.framesReceived() - received0;
    std::printf("over %.1f s: %llu frames captured (%.4f of real time), %llu lost\n", wall,
                static_cast<unsigned long long>(received), received / (wall * Rate),
                static_cast<unsigned long long>(engine.lostFrames() - lost0));
    std::printf(
        "CPU of the program (panel in the spectrum view, offscreen, capture and analysis): %.2f %% of one core\n",
        100 * cpu / wall);
    detachHost();
    return 0;
}
