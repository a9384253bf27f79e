// Frame, tick and display-port costs on the real framebuffer (offscreen
// platform), with a fixed time and seed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "core/controller.h"
#include "core/dispatch.h"
#include "core/displayport.h"
#include "core/input.h"
#include "gfx/canvas.h"
#include "gfx/data/geometry.h"
#include "gfx/text.h"
#include "models/nameedit.h"
#include "models/spectrum.h"
#include "panel.h"
#include "panorin.h"
#include "screens/manager.h"
#include "screens/menu/menu.h"

namespace {

std::unique_ptr<panel::Panel> thePanel;

panel::Panel& bench()
{
    if (!thePanel) {
        thePanel = std::make_unique<panel::Panel>();
        thePanel->wake();
    }
    return *thePanel;
}

// Puts the Controller into a view, as dispatch would, and lets it settle.
void enter(ViewMode view, uint8_t param)
{
    panel::Panel& p = bench();
    if (view == ViewMode::Menu)
        menuSelect(2);
    if (view == ViewMode::NameEdit) {
        gfxSetFont(screenGeometry()->editorFont);
        nameEditOpen("Радио Юнистар", 30, 18);
    }
    dispatchState().pendingView = static_cast<uint8_t>(view);
    dispatchState().pendingViewParam = param;
    countdownSet(CountdownId::View, 1000000);
    countdownSet(CountdownId::Sleep, view == ViewMode::Timer ? 3000999 : -1);
    p.frames(10);
}

void leave()
{
    countdownSet(CountdownId::View, 1000000);
}

// Ticks up to the next frame (not timed), then one timed frame.
void steadyFrame(benchmark::State& state, ViewMode view, uint8_t param, int32_t mode = 0)
{
    spectrumData().mode = mode;
    enter(view, param);
    Panorin& d = bench().display();
    for (auto _ : state) {
        state.PauseTiming();
        for (int t = 0; t < 40; ++t)
            d.systick();
        countdownSet(CountdownId::View, 1000000);
        state.ResumeTiming();
        d.drawscreen();
    }
    leave();
}

// A frame that draws the view from scratch: the frame before showed another view.
void fullFrame(benchmark::State& state, ViewMode view, uint8_t param, int32_t mode = 0)
{
    spectrumData().mode = mode;
    enter(view, param);
    Panorin& d = bench().display();
    const ViewMode other = view == ViewMode::Spectrum ? ViewMode::Tuner : ViewMode::Spectrum;
    for (auto _ : state) {
        state.PauseTiming();
        dispatchState().pendingView = static_cast<uint8_t>(other);
        for (int t = 0; t < 40; ++t)
            d.systick();
        d.drawscreen();
        dispatchState().pendingView = static_cast<uint8_t>(view);
        for (int t = 0; t < 40; ++t)
            d.systick();
        countdownSet(CountdownId::View, 1000000);
        state.ResumeTiming();
        d.drawscreen();
    }
    leave();
}

#define VIEW_BENCH(name, view, param, mode)                                                  \
    void Steady_##name(benchmark::State& s) { steadyFrame(s, ViewMode::view, param, mode); } \
    void Full_##name(benchmark::State& s) { fullFrame(s, ViewMode::view, param, mode); }      \
    BENCHMARK(Steady_##name)->Unit(benchmark::kMicrosecond);                                  \
    BENCHMARK(Full_##name)->Unit(benchmark::kMicrosecond)

VIEW_BENCH(Time, Time, 0, 0);
VIEW_BENCH(SpectrumStereo, Spectrum, 0, 0);
VIEW_BENCH(SpectrumMixed, Spectrum, 0, 1);
VIEW_BENCH(SpectrumWaterfall, Spectrum, 0, 2);
VIEW_BENCH(Input, Input, 0, 0);
VIEW_BENCH(AudioParam, AudioParam, 0, 0);
VIEW_BENCH(Tuner, Tuner, 0, 0);
VIEW_BENCH(Menu, Menu, 1, 0);
VIEW_BENCH(NameEdit, NameEdit, 0, 0);
VIEW_BENCH(Timer, Timer, 0, 0);

void Ticks1000(benchmark::State& state)
{
    Panorin& d = bench().display();
    for (auto _ : state)
        for (int t = 0; t < 1000; ++t)
            d.systick();
}
BENCHMARK(Ticks1000)->Unit(benchmark::kMicrosecond);

void PortPixel(benchmark::State& state)
{
    bench();
    uint16_t c = 0;
    for (auto _ : state)
        dispDrawPixel(200, 100, c++);
}
BENCHMARK(PortPixel);

void PortRect100(benchmark::State& state)
{
    bench();
    uint16_t c = 0;
    for (auto _ : state)
        dispFillRect(100, 100, 100, 100, c += 0x0841);
}
BENCHMARK(PortRect100)->Unit(benchmark::kMicrosecond);

void PortGlyphDigits120(benchmark::State& state)
{
    bench();
    gfxSetViewport(Rect{0, 0, 480, 320});
    gfxSetFont(&Digits120);
    const Glyph* g = gfxLookupGlyph('8');
    uint16_t c = 0;
    for (auto _ : state) {
        gfxSetCursor(10, 10);
        gfxDrawGlyph(g, c += 0x0841, 0);
    }
}
BENCHMARK(PortGlyphDigits120)->Unit(benchmark::kMicrosecond);

void PortStringText72(benchmark::State& state)
{
    bench();
    gfxSetViewport(Rect{0, 0, 480, 320});
    gfxSetFont(&Text72);
    uint16_t c = 0;
    for (auto _ : state) {
        gfxSetForeground(c += 0x0841);
        gfxSetBackground(0);
        gfxSetCursor(10, 200);
        gfxWriteString("SATURDAY");
    }
}
BENCHMARK(PortStringText72)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TZ", "UTC", 1);
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    thePanel.reset();
    return 0;
}
