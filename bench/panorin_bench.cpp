// Frame, tick and display-port costs on the real framebuffer (offscreen
// platform), with a fixed time and seed. Each is measured on the program's
// display port ("Panorin") and on the reference panel ("Reference"); a frame
// includes its repaint, the window painting the changed region into its
// backing store as it does on screen. Before measuring, both ports draw every
// view together and must give the same pixels, and the window must show them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/amp.h"
#include "benchport.h"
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
#include "panel/panelclock.h"
#include "panel/panelsize.h"
#include "panel/panorin.h"
#include "panel/timing.h"
#include "referenceport.h"
#include "screens/manager.h"
#include "screens/menu/menu.h"

namespace {

std::unique_ptr<panel::Panel> thePanel;
ReferencePanel* reference = nullptr;  // a child of the display widget, covering it

Panorin& display() { return thePanel->display(); }

// Delivers what was posted since, as the event loop would: among it the
// repaint the drawing asked for.
void paint() { QCoreApplication::sendPostedEvents(); }

void use(BenchPort port)
{
    benchPortSelect(port);
    reference->setVisible(port == BenchPort::Reference);
    reference->update();  // showing it again does not repaint what it drew while hidden
    paint();
}

struct View {
    const char* name;
    ViewMode mode;
    uint8_t param;
    int32_t spectrum;  // style of the spectrum view
};

const View views[] = {
    {"Time", ViewMode::Time, 0, 0},
    {"SpectrumStereo", ViewMode::Spectrum, 0, 0},
    {"SpectrumMixed", ViewMode::Spectrum, 0, 1},
    {"SpectrumWaterfall", ViewMode::Spectrum, 0, 2},
    {"Input", ViewMode::Input, 0, 0},
    {"AudioParam", ViewMode::AudioParam, 0, 0},
    {"Tuner", ViewMode::Tuner, 0, 0},
    {"Menu", ViewMode::Menu, 1, 0},
    {"NameEdit", ViewMode::NameEdit, 0, 0},
    {"Timer", ViewMode::Timer, 0, 0},
};

ViewMode otherThan(const View& view) { return view.mode == ViewMode::Spectrum ? ViewMode::Tuner : ViewMode::Spectrum; }

// One frame as the program runs it: the ticks it is owed, the frame, and the
// repaint it asked for.
void frame()
{
    PanelClock& clock = thePanel->clock();
    for (int t = 0; t < timing::TicksPerFrame; ++t)
        clock.tick();
    countdownSet(CountdownId::View, 1000000);
    clock.frame();
    paint();
}

void showView(ViewMode mode, uint8_t param)
{
    dispatchState().pendingView = static_cast<uint8_t>(mode);
    dispatchState().pendingViewParam = param;
}

// Puts the Controller into a view, as dispatch would, drawn from scratch on the
// selected port, and lets it settle.
void enter(const View& view)
{
    spectrumData().mode = view.spectrum;
    showView(otherThan(view), 0);
    frame();
    if (view.mode == ViewMode::Menu)
        menuSelect(2);
    if (view.mode == ViewMode::NameEdit) {
        gfxSetFont(screenGeometry()->editorFont);
        nameEditOpen("Радио Юнистар", 30, 18);
    }
    showView(view.mode, view.param);
    countdownSet(CountdownId::Sleep, view.mode == ViewMode::Timer ? 3000999 : -1);
    for (int i = 0; i < 10; ++i)
        frame();
}

void steadyFrame(benchmark::State& state, const View& view, BenchPort port)
{
    use(port);
    enter(view);
    for (auto _ : state)
        frame();
}

// A frame that draws the view from scratch: the frame before showed another view.
void fullFrame(benchmark::State& state, const View& view, BenchPort port)
{
    use(port);
    enter(view);
    for (auto _ : state) {
        state.PauseTiming();
        showView(otherThan(view), 0);
        frame();
        showView(view.mode, view.param);
        state.ResumeTiming();
        frame();
    }
}

void ticks(benchmark::State& state)
{
    use(BenchPort::Panorin);
    PanelClock& clock = thePanel->clock();
    for (auto _ : state)
        for (int t = 0; t < 1000; ++t)
            clock.tick();
}

// Display-port calls alone; their repaint follows after the measurement.
template <typename Draw>
void portCalls(benchmark::State& state, BenchPort port, Draw draw)
{
    use(port);
    gfxSetViewport(Rect{0, 0, 480, 320});
    uint16_t c = 0;
    for (auto _ : state)
        draw(c += 0x0841);
    display().flushRepaint();
    paint();
}

void pixel(benchmark::State& state, BenchPort port)
{
    portCalls(state, port, [](uint16_t c) { dispDrawPixel(200, 100, c); });
}

void rect100(benchmark::State& state, BenchPort port)
{
    portCalls(state, port, [](uint16_t c) { dispFillRect(100, 100, 100, 100, c); });
}

void wholePanel(benchmark::State& state, BenchPort port)
{
    portCalls(state, port, [](uint16_t c) { dispFillRect(0, 0, 480, 320, c); });
    state.SetBytesProcessed(int64_t(state.iterations()) * Framebuffer::DefaultZoom * defaultPanelSize().width *
                            Framebuffer::DefaultZoom * defaultPanelSize().height * 4);
}

// memset over the framebuffer bytes a whole-panel fill writes; the picture is
// put back afterwards.
void wholePanelMemset(benchmark::State& state)
{
    use(BenchPort::Panorin);
    const QImage& fb = display().image();
    const QImage saved = fb.copy();
    uchar* bits = const_cast<uchar*>(fb.constBits());
    const int stride = fb.bytesPerLine();
    const size_t rowBytes = size_t(Framebuffer::DefaultZoom * defaultPanelSize().width) * 4;
    uchar* first = bits + Framebuffer::Border * stride + Framebuffer::Border * 4;
    int value = 0;
    for (auto _ : state) {
        value ^= 0x55;
        for (int r = 0; r < Framebuffer::DefaultZoom * defaultPanelSize().height; ++r)
            std::memset(first + r * stride, value, rowBytes);
        benchmark::ClobberMemory();
    }
    std::memcpy(bits, saved.constBits(), size_t(stride) * size_t(fb.height()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rowBytes) * Framebuffer::DefaultZoom *
                            defaultPanelSize().height);
}

void glyphDigits120(benchmark::State& state, BenchPort port)
{
    gfxSetFont(&Digits120);
    const Glyph* g = gfxLookupGlyph('8');
    portCalls(state, port, [g](uint16_t c) {
        gfxSetCursor(10, 10);
        gfxDrawGlyph(g, c, 0);
    });
}

void stringText72(benchmark::State& state, BenchPort port)
{
    gfxSetFont(&Text72);
    portCalls(state, port, [](uint16_t c) {
        gfxSetForeground(c);
        gfxSetBackground(0);
        gfxSetCursor(10, 200);
        gfxWriteString("SATURDAY");
    });
}

void registerBenchmarks()
{
    const struct {
        const char* name;
        BenchPort port;
    } ports[] = {{"Panorin", BenchPort::Panorin}, {"Reference", BenchPort::Reference}};
    auto add = [](const std::string& name, auto fn) {
        return benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMicrosecond);
    };
    for (const View& v : views)
        for (const auto& p : ports) {
            add(std::string("Steady_") + v.name + "/" + p.name,
                [&v, port = p.port](benchmark::State& s) { steadyFrame(s, v, port); });
            add(std::string("Full_") + v.name + "/" + p.name,
                [&v, port = p.port](benchmark::State& s) { fullFrame(s, v, port); });
        }
    add("Ticks1000/Panorin", ticks);
    for (const auto& p : ports) {
        const BenchPort port = p.port;
        add(std::string("PortPixel/") + p.name, [port](benchmark::State& s) {
            pixel(s, port);
        })->Unit(benchmark::kNanosecond);
        add(std::string("PortRect100/") + p.name, [port](benchmark::State& s) { rect100(s, port); });
        add(std::string("FillPanel/") + p.name, [port](benchmark::State& s) { wholePanel(s, port); });
        add(std::string("PortGlyphDigits120/") + p.name, [port](benchmark::State& s) { glyphDigits120(s, port); });
        add(std::string("PortStringText72/") + p.name, [port](benchmark::State& s) { stringText72(s, port); });
    }
    add("FillPanel/Memset", wholePanelMemset);
}

// What the window shows of the display widget.
QImage shown()
{
    paint();
    QWidget& w = thePanel->window();
    Panorin& d = display();
    const QImage screen = w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    return screen.copy(QRect(d.mapTo(&w, QPoint(0, 0)), d.size()));
}

// The panel without its border (where views drawn before may have left
// different marks).
QImage panelOf(const QImage& framebuffer)
{
    return framebuffer.copy(Framebuffer::Border, Framebuffer::Border,
                            Framebuffer::DefaultZoom * defaultPanelSize().width,
                            Framebuffer::DefaultZoom * defaultPanelSize().height);
}

// Both ports draw every view, from scratch and in steady frames, and must give
// the same framebuffer; each alone must be shown by the window as drawn. A
// failure means the figures would not compare like with like.
bool portsAgree()
{
    for (const View& v : views) {
        use(BenchPort::Both);
        enter(v);
        for (int i = 0; i < 5; ++i) {
            frame();
            if (panelOf(reference->image()) != panelOf(display().image())) {
                std::fprintf(stderr, "The reference panel and the display port differ in view %s\n", v.name);
                return false;
            }
        }
        for (BenchPort port : {BenchPort::Panorin, BenchPort::Reference}) {
            use(port);
            enter(v);
            const QImage& drawn = port == BenchPort::Panorin ? display().image() : reference->image();
            if (shown() != drawn) {
                std::fprintf(stderr, "The window does not show the %s framebuffer in view %s\n",
                             port == BenchPort::Panorin ? "display port's" : "reference panel's", v.name);
                return false;
            }
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TZ", "UTC", 1);
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    thePanel = std::make_unique<panel::Panel>();
    reference = new ReferencePanel(&display());
    reference->setGeometry(display().rect());
    reference->show();  // takes its size, and with it a framebuffer
    reference->hide();
    benchPortSelect(BenchPort::Panorin, reference);
    QWindow* window = thePanel->window().windowHandle();
    for (int i = 0; i < 100 && !window->isExposed(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!window->isExposed()) {
        std::fprintf(stderr, "The window was not exposed: frames could not be painted\n");
        return 1;
    }
    thePanel->wake();
    paint();
    if (!portsAgree())
        return 1;

    registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    thePanel.reset();
    return 0;
}
