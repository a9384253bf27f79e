// Measures the window's amplifier on a running sound server whose default
// output is a null sink "speakers" (scripts/amplifier-figures.sh starts one):
// the latency from "Sonorel amplifier" to the default output (tone bursts seen
// on both monitors, each sample dated by the stream's own latency), then the
// program's CPU while music plays through it and the panel's controls move.
// Usage: amplifier_probe BURSTS [MUSIC [SECONDS [CAPTURE]]]: MUSIC is played
// into the amplifier for SECONDS (default 12) while the volume falls and rises
// again, the bass and treble swing and the sound is muted for a second; the
// default output's monitor meanwhile goes to CAPTURE (raw 48 kHz stereo float).
#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/amp.h"
#include "core/commands.h"
#include "core/hwhooks.h"
#include "hooks.h"
#include "models/audio.h"
#include "panel/panelclock.h"
#include "panel/panorin.h"
#include "probesound.h"
#include "sound/amplifiercontrol.h"
#include "store/settingsstore.h"

namespace {

using Clock = std::chrono::steady_clock;
using probe::Rate;
constexpr int Block = Rate / 200;  // 5 ms

double seconds(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

// Records a device in 5 ms blocks and notes when each burst began there: the
// time of a block's last sample is the read's time less the stream's latency.
class OnsetWatch {
public:
    explicit OnsetWatch(const char* device) : name(device) {}
    bool open()
    {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, Rate, 2};
        pa_buffer_attr attr;
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.fragsize = Block * 8;
        attr.tlength = attr.prebuf = attr.minreq = static_cast<uint32_t>(-1);
        int error = 0;
        stream =
            pa_simple_new(nullptr, "amplifier_probe", PA_STREAM_RECORD, name, "watch", &spec, nullptr, &attr, &error);
        if (!stream)
            std::fprintf(stderr, "amplifier_probe: cannot record %s: %s\n", name, pa_strerror(error));
        return stream;
    }
    ~OnsetWatch()
    {
        if (stream)
            pa_simple_free(stream);
    }
    void run(const std::atomic<bool>& stop)
    {
        std::vector<float> block(2 * Block);
        int quiet = 0;
        while (!stop) {
            int error = 0;
            if (pa_simple_read(stream, block.data(), block.size() * sizeof(float), &error) < 0)
                return;
            const double end = seconds(Clock::now()) - pa_simple_get_latency(stream, &error) * 1e-6;
            for (int i = 0; i < Block; ++i) {
                const float v = std::fabs(block[2 * i]);
                if (v > 0.05f && quiet > Rate / 10) {
                    std::lock_guard<std::mutex> lock(guard);
                    onsets.push_back(end - double(Block - 1 - i) / Rate);
                }
                quiet = v < 0.01f ? quiet + 1 : 0;
            }
        }
    }
    std::vector<double> taken()
    {
        std::lock_guard<std::mutex> lock(guard);
        return onsets;
    }

private:
    const char* name;
    pa_simple* stream = nullptr;
    std::mutex guard;
    std::vector<double> onsets;
};

// Runs f on the window's thread.
template <class F>
void onWindow(Amp& window, F f)
{
    QMetaObject::invokeMethod(&window, f, Qt::QueuedConnection);
}

// The stand-by output, read on the window's thread.
bool awake(Amp& window)
{
    bool on = false;
    QMetaObject::invokeMethod(
        &window, [&] { on = hardwareOutputs().standby != 0; }, Qt::BlockingQueuedConnection);
    return on;
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

int main(int argc, char** argv)
{
    const int bursts = argc > 1 ? std::atoi(argv[1]) : 20;
    const std::string music = argc > 2 ? argv[2] : "";
    const int musicSeconds = argc > 3 ? std::atoi(argv[3]) : 12;
    const std::string capture = argc > 4 ? argv[4] : "";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // The second input, a Computer, plays the device.
    std::unique_ptr<SettingsStore> store = SettingsStore::memory();
    store->setValue(QStringLiteral("0002"), 1);
    Amp window(std::move(store));
    window.startAmplifier(2, true);
    attachHost(window.hostHooks());
    window.show();
    window.ui().panorin->clock().startController();

    std::atomic<bool> done{false};
    bool failed = false;
    std::vector<double> delays;
    double musicCpu = 0, musicWall = 0;
    uint64_t underruns = 0, gaps = 0;
    std::thread probe([&] {
        const auto until = Clock::now() + std::chrono::seconds(10);
        while ((!window.amplifier()->amplifier().devicePresent() ||
                window.amplifier()->amplifier().outputState() != chain::LinkState::Live) &&
               Clock::now() < until)
            sleepMs(10);
        // Wake: Stby, pressed and released, until the stand-by output is up.
        for (int attempt = 0; attempt < 5 && !awake(window); ++attempt) {
            onWindow(window, [&] { window.setButton(0, true); });
            sleepMs(150);
            onWindow(window, [&] { window.setButton(0, false); });
            sleepMs(1000);
        }
        sleepMs(3000);
        {
            OnsetWatch in("sonorel_amplifier.monitor"), out("speakers.monitor");
            probe::TonePlayer player("amplifier_probe", 1000, "sonorel_amplifier");
            if (!in.open() || !out.open() || !player.open()) {
                failed = true;
                done = true;
                return;
            }
            std::atomic<bool> stop{false};
            std::thread a([&] { in.run(stop); }), b([&] { out.run(stop); });
            for (int n = 0; n < bursts; ++n) {
                player.write(0, 400);
                player.write(0.5, 100);
            }
            player.write(0, 400);
            player.drain();
            sleepMs(300);
            stop = true;
            a.join();
            b.join();
            const std::vector<double> sent = in.taken(), heard = out.taken();
            for (double t : sent) {
                // The first onset at the output after this one, within 300 ms.
                const auto next = std::lower_bound(heard.begin(), heard.end(), t - 0.005);
                if (next != heard.end() && *next - t < 0.3)
                    delays.push_back(1000 * (*next - t));
            }
            std::printf("bursts seen at the device %zu, at the output %zu\n", sent.size(), heard.size());
        }
        if (!music.empty()) {
            std::thread recorder;
            if (!capture.empty())
                recorder = std::thread([&] {
                    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, Rate, 2};
                    int error = 0;
                    pa_simple* in = pa_simple_new(nullptr, "amplifier_probe", PA_STREAM_RECORD, "speakers.monitor",
                                                  "capture", &spec, nullptr, nullptr, &error);
                    FILE* f = std::fopen(capture.c_str(), "wb");
                    std::vector<float> block(2 * Block * 20);
                    for (int n = 0; in && f && n < musicSeconds * 10; ++n)
                        if (pa_simple_read(in, block.data(), block.size() * sizeof(float), &error) == 0)
                            std::fwrite(block.data(), sizeof(float), block.size(), f);
                    if (f)
                        std::fclose(f);
                    if (in)
                        pa_simple_free(in);
                });
            auto other = std::make_unique<probe::FilePlayer>(music, "sonorel_amplifier");
            const double cpu0 = probe::cpuSeconds();
            const auto t0 = Clock::now();
            const uint64_t under0 = window.amplifier()->amplifier().underruns();
            const uint64_t gaps0 = window.amplifier()->amplifier().inputGaps();
            // The dial down 15 steps, then the bass up, the treble up and the
            // bass down, mute, then everything back.
            sleepMs(2000);
            for (int i = 0; i < 15; ++i) {
                onWindow(window, [] { postCommand(static_cast<uint8_t>(CommandKind::Step), -1); });
                sleepMs(60);
            }
            sleepMs(1100);
            onWindow(window, [] { audioSetParam(AudioParamIndex::Bass, 7); });
            sleepMs(2000);
            onWindow(window, [] {
                audioSetParam(AudioParamIndex::Bass, -7);
                audioSetParam(AudioParamIndex::Treble, 7);
            });
            sleepMs(2000);
            onWindow(window, [] { audioSetMute(true); });
            sleepMs(1000);
            onWindow(window, [] {
                audioSetMute(false);
                audioSetParam(AudioParamIndex::Bass, 0);
                audioSetParam(AudioParamIndex::Treble, 0);
            });
            for (int i = 0; i < 15; ++i) {
                onWindow(window, [] { postCommand(static_cast<uint8_t>(CommandKind::Step), 1); });
                sleepMs(60);
            }
            const auto end = t0 + std::chrono::seconds(musicSeconds);
            while (Clock::now() < end)
                sleepMs(50);
            musicCpu = probe::cpuSeconds() - cpu0;
            musicWall = std::chrono::duration<double>(Clock::now() - t0).count();
            underruns = window.amplifier()->amplifier().underruns() - under0;
            gaps = window.amplifier()->amplifier().inputGaps() - gaps0;
            if (recorder.joinable())
                recorder.join();
            other.reset();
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
    probe.join();
    detachHost();
    if (failed)
        return 1;
    if (delays.empty()) {
        std::fprintf(stderr, "amplifier_probe: no burst reached the output\n");
        return 1;
    }
    std::sort(delays.begin(), delays.end());
    std::printf("device to default output (ms), %zu of %d bursts: min %.1f, median %.1f, max %.1f\n", delays.size(),
                bursts, delays.front(), delays[delays.size() / 2], delays.back());
    if (musicWall > 0)
        std::printf("music through the amplifier for %.1f s: the program's CPU %.2f %% of one core, %llu underruns, "
                    "%llu gaps in the input\n",
                    musicWall, 100 * musicCpu / musicWall, static_cast<unsigned long long>(underruns),
                    static_cast<unsigned long long>(gaps));
    return 0;
}
