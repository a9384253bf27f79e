// A long random session on one panel, in virtual time, through the driver the
// scenarios use: buttons, the dial, the remote, menu walks, every view and
// long idle stretches, chosen by a seeded generator so that a run replays
// exactly. Every simulated period (an hour unless --period says otherwise) it
// prints the heap in use; at the end it compares the first period with the
// last and checks that every view was shown.
//
//   panorin_soak --panel WxH [--hours H | --minutes M] [--period MINUTES]
//                [--seed N] [--zoom 1..4] [--max-growth-kb K] [--output DIR]
//
// Exit code: 0 passed, 1 failed (growth, a view never shown, a draw past the
// panel), 2 bad options. A sanitizer report ends the run with its own code.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QResizeEvent>
#include <QStringList>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

// AddressSanitizer's count of the bytes its allocator has handed out and not
// taken back (declared here: GCC ships no header for it); malloc's own count
// without it.
#if defined(__SANITIZE_ADDRESS__)
#define PANORIN_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PANORIN_SOAK_ASAN 1
#endif
#endif
#ifdef PANORIN_SOAK_ASAN
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "app/amp.h"
#include "core/controller.h"
#include "core/input.h"
#include "core/params.h"
#include "core/remote.h"
#include "hooks.h"
#include "core/texts/texts.h"
#include "models/audio.h"
#include "models/nameedit.h"
#include "models/spectrum.h"
#include "panel/panelclock.h"
#include "panel/panelsize.h"
#include "panel/panorin.h"
#include "scenario/paneldriver.h"
#include "screens/manager.h"
#include "screens/menu/menu.h"
#include "store/settingsstore.h"

namespace {

enum Button { Stby = 0, In = 1, Back = 2, Prev = 3, Next = 4, More = 5 };

constexpr int PressMs = 100;    // a short press, as the scenarios hold it
constexpr int ReleaseMs = 80;   // the frames that read a release and show it
constexpr int LongMs = 700;     // past the long-press threshold
constexpr int RemoteGapMs = 240;  // after a remote key: the Controller's end of the hold

// Menu items the tour sets.
constexpr uint8_t SpectrumModeItem = 28;
constexpr uint8_t FirstInputItem = 11;
// The remote's Time key.
constexpr int TimeKey = 34;

// The heap in use by the program's own allocations.
size_t heapInUse()
{
#ifdef PANORIN_SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

// Views by frames shown, the spectrum by its style.
struct Coverage {
    uint64_t views[ViewModeCount] = {};
    uint64_t spectrum[3] = {};

    uint64_t standbys = 0;     // entered
    uint64_t sleepEnds = 0;    // of them, by the sleep timer
    uint64_t sleepSets = 0;    // the sleep timer started
    int lastView = -1;
    int32_t lastSleep = -1;

    void frame()
    {
        const int view = static_cast<int>(getView());
        if (view >= 0 && view < ViewModeCount)
            ++views[view];
        if (view == static_cast<int>(ViewMode::Standby) && lastView != view && lastView >= 0) {
            ++standbys;
            if (lastSleep >= 0 && lastSleep <= 40)
                ++sleepEnds;
        }
        const int32_t sleep = countdownGet(CountdownId::Sleep);
        if (sleep > 0 && lastSleep <= 0)
            ++sleepSets;
        lastView = view;
        lastSleep = sleep;
        const int mode = spectrumData().mode;
        if (getView() == ViewMode::Spectrum && mode >= 0 && mode < 3)
            ++spectrum[mode];
    }
};

const char* const ViewNames[ViewModeCount] = {"stand-by", "time",  "spectrum",    "input",      "audio",
                                              "tuner",    "menu",  "name editor", "sleep timer"};
const char* const SpectrumNames[3] = {"stereo", "mixed", "waterfall"};

struct Options {
    const PanelSize* panel = nullptr;
    int64_t totalMs = 0;
    int64_t periodMs = 3600000;
    unsigned seed = 0;
    bool seeded = false;
    size_t maxGrowth = 64 * 1024;
    int zoom = Framebuffer::DefaultZoom;
    QString output;  // where pictures of stray draws go; none when empty
};

class Soak {
public:
    Soak(const Options& o)
        : options(o), rng(o.seed), window(SettingsStore::memory()), driver(window, startTime(o.seed), o.seed)
    {
        window.setPanel(o.panel->size(), o.zoom);
        // Sized as showing it would; never shown, so nothing repaints it.
        Panorin* panel = window.ui().panorin;
        QResizeEvent resize(panel->size(), QSize());
        QCoreApplication::sendEvent(panel, &resize);
        attachHost(window.hostHooks());
        driver.start();
        driver.programRemote();
        QObject::connect(&panel->clock(), &PanelClock::frameDrawn, [this] {
            seen.frame();
            checkDrawing();
        });
    }
    ~Soak() { detachHost(); }

    int run();

private:
    static int64_t startTime(unsigned seed)
    {
        // 2026-12-31 20:00 UTC plus up to two hours: midnight and the new year come
        // within the first five hours (with TZ=UTC).
        return 1798747200 + static_cast<int64_t>(seed % 7200);
    }

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(int percent) { return pick(1, 100) <= percent; }

    // Lets time pass, reporting each period it completes.
    void wait(int64_t ms);
    void hold(int button, int ms)
    {
        driver.setButton(button, true);
        wait(ms);
        driver.setButton(button, false);
        wait(ReleaseMs);
    }
    void press(int button) { hold(button, PressMs); }
    void longPress(int button) { hold(button, LongMs); }
    void remote(int key, int ms)
    {
        driver.setRemoteKey(key, true);
        wait(ms);
        driver.setRemoteKey(key, false);
        wait(RemoteGapMs);
    }
    void dial(int direction, int afterMs)
    {
        driver.dialStep(direction);
        wait(afterMs);
    }
    ViewMode view() const { return getView(); }

    // Actions.
    int anyButton();
    void randomAction();
    void idle();
    void buttons();
    void dialRun();
    void remoteKeys();
    void menuWalk();
    void tour();

    // Helpers of the menu walks and the tour.
    void standby();
    void wake();
    bool enterMenu();
    void leaveMenu();
    bool goToItem(uint8_t item);
    bool setItem(uint8_t item, int value);
    bool selectInput(bool tuner);

    void report();
    void checkDrawing();
    bool passed();

    Options options;
    std::mt19937 rng;
    Amp window;
    PanelDriver driver;
    Coverage seen;
    QElapsedTimer realTime;
    int64_t nextReport = 0;
    int period = 0;
    std::vector<size_t> inUse;
    std::vector<size_t> memo;  // of it, the image memo's copies
    int strayDraws = 0;         // past the border or the panel, so far
    int tours = 0;
};

void Soak::wait(int64_t ms)
{
    while (ms > 0 && driver.elapsedMs() < options.totalMs) {
        const int64_t step = std::min<int64_t>(ms, nextReport - driver.elapsedMs());
        driver.run(step);
        ms -= step;
        if (driver.elapsedMs() >= nextReport)
            report();
    }
    // The window's own events, as its event loop would run them.
    QCoreApplication::processEvents();
}

void Soak::report()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ++period;
    const size_t bytes = heapInUse();
    const size_t memoBytes = window.ui().panorin->framebuffer().memoBytes();
    inUse.push_back(bytes);
    memo.push_back(memoBytes);
    const int settings = window.settingsStore()->allKeys().size();  // grows only to one key a setting
    const int64_t ms = driver.elapsedMs();
    const time_t now = static_cast<time_t>(startTime(options.seed) + ms / 1000);
    char clock[32];
    std::strftime(clock, sizeof clock, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    std::printf("soak %s %s %d  virtual %02" PRId64 ":%02" PRId64 ":%02" PRId64 " (%s)  in use %zu B (image memo %zu B, %d settings)  real %.1f s\n",
                qPrintable(options.panel->name()), options.periodMs == 3600000 ? "hour" : "period", period,
                ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, clock, bytes, memoBytes, settings, realTime.elapsed() / 1000.0);
    std::fflush(stdout);
    nextReport += options.periodMs;
}

// Names the first frames that drew past the panel, for a replay to start from.
void Soak::checkDrawing()
{
    const Framebuffer& fb = window.ui().panorin->framebuffer();
    const int stray = fb.overflowCount() + fb.outsidePanelCount();
    if (stray == strayDraws)
        return;
    if (strayDraws < 10) {
        const MenuState& m = menuState();
        std::printf("soak %s a draw past the panel at virtual %" PRId64 " ms: view %s, view parameter %d, menu item "
                    "%d%s\n",
                    qPrintable(options.panel->name()), driver.elapsedMs(), ViewNames[static_cast<int>(view())],
                    getViewParam(), m.selected, m.editing ? " (editing)" : "");
        std::printf("soak %s   the name being edited: \"%s\" (%d characters), language %d\n",
                    qPrintable(options.panel->name()), nameEditText(), nameEditor().length,
                    static_cast<int>(textLanguage()));
        if (!options.output.isEmpty()) {
            const QString file = QStringLiteral("%1/%2-stray-%3.png")
                                     .arg(options.output, options.panel->name())
                                     .arg(driver.elapsedMs());
            window.ui().panorin->panelImage().save(file);
            std::printf("soak %s   the panel after that frame: %s\n", qPrintable(options.panel->name()),
                        qPrintable(file));
        }
        std::fflush(stdout);
    }
    strayDraws = stray;
}

// A long stretch with nothing touched: stand-by, the sleep timer and the
// clock run on their own.
void Soak::idle()
{
    if (view() != ViewMode::Standby && chance(60))  // the sleep timer first: its view, a step or two
        for (int i = pick(2, 3); i > 0; --i)
            remote(RemoteFunction::Timer, 100);
    wait(chance(70) ? pick(60, 600) * 1000 : pick(10, 40) * 60000);
}

// Any button but stand-by, mostly.
int Soak::anyButton() { return chance(5) ? Stby : pick(In, More); }

void Soak::buttons()
{
    const int kind = pick(0, 9);
    if (kind < 5) {  // a short press, from a bounce to just under a long one
        hold(anyButton(), pick(0, 3) ? PressMs : pick(10, 450));
    } else if (kind < 8) {  // a long hold; << and >> repeat
        hold(anyButton(), pick(550, 4000));
    } else {  // two at once
        const int a = anyButton(), b = anyButton();
        driver.setButton(a, true);
        driver.setButton(b, true);
        wait(pick(60, 1500));
        driver.setButton(a, false);
        if (chance(50))
            wait(pick(1, 200));
        driver.setButton(b, false);
        wait(ReleaseMs);
    }
}

void Soak::dialRun()
{
    const int direction = chance(50) ? 1 : -1;
    if (chance(50)) {  // single notches
        for (int i = pick(1, 5); i > 0; --i)
            dial(chance(85) ? direction : -direction, pick(40, 600));
    } else {  // a fast spin, several notches a frame
        for (int i = pick(5, 60); i > 0; --i)
            dial(direction, pick(1, 25));
    }
}

void Soak::remoteKeys()
{
    const int key = pick(0, RemoteFunction::Count - 1);
    if (chance(70))
        remote(key, pick(20, 250));
    else  // held: the volume, the arrows and the tone keys repeat
        remote(key, pick(300, 5000));
}

void Soak::standby()
{
    for (int i = 0; i < 3 && view() != ViewMode::Standby; ++i) {
        if (view() == ViewMode::Menu)
            leaveMenu();
        else
            press(Stby);
        wait(300);
    }
}

void Soak::wake()
{
    if (view() == ViewMode::Menu)
        leaveMenu();
    if (view() == ViewMode::Standby) {
        press(Stby);
        wait(1200);
    }
}

bool Soak::enterMenu()
{
    standby();
    if (chance(70))
        longPress(More);
    else
        remote(RemoteFunction::Menu, 100);
    if (view() != ViewMode::Menu)
        return false;
    if (menuState().editing)  // the item entered with was already selected
        press(Back);
    return view() == ViewMode::Menu;
}

void Soak::leaveMenu()
{
    for (int i = 0; i < 12 && view() == ViewMode::Menu; ++i)
        press(Back);
}

// Walks to an item from wherever the menu stands: into the submenu on its
// path, up when the list is off the path, along the list otherwise.
bool Soak::goToItem(uint8_t item)
{
    for (int step = 0; step < 200; ++step) {
        const MenuState& m = menuState();
        if (view() != ViewMode::Menu)
            return false;
        if (m.selected == item && !m.editing)
            return true;
        if (m.editing) {
            press(Back);
            continue;
        }
        // The entry of the shown list that leads to the item.
        int on = -1;
        for (uint8_t a = item; a > 1; a = static_cast<uint8_t>(MenuItems[a].parent))
            if (MenuItems[a].parent == m.parent || (m.parent <= 1 && MenuItems[a].parent <= 1))
                on = a;
        if (on < 0)
            press(Back);  // up one level
        else if (m.selected == on)
            press(More);  // into it
        else
            press(chance(50) ? Next : Prev);
    }
    return false;
}

bool Soak::setItem(uint8_t item, int value)
{
    if (!enterMenu() || !goToItem(item))
        return false;
    press(More);
    for (int i = 0; i < 80 && menuState().editing && menuState().editValue != value; ++i) {
        if (chance(50))
            press(menuState().editValue < value ? Next : Prev);
        else
            dial(menuState().editValue < value ? 1 : -1, 80);
    }
    const bool set = menuState().editing && menuState().editValue == value;
    press(More);
    leaveMenu();
    return set;
}

// Switches to an input that is (or is not) the tuner; false when none is.
bool Soak::selectInput(bool tuner)
{
    for (int i = 0; i < 10; ++i) {
        if ((audioCurrentInputKind() == InputKind::Tuner) == tuner)
            return true;
        press(In);
        wait(200);
    }
    return false;
}

void Soak::menuWalk()
{
    if (!enterMenu())
        return;
    for (int i = pick(3, 40); i > 0 && view() == ViewMode::Menu; --i) {
        switch (pick(0, 9)) {
        case 0:
        case 1: press(Next); break;
        case 2: press(Prev); break;
        case 3:
        case 4: press(More); break;  // into a submenu, start or confirm an edit
        case 5: dial(chance(50) ? 1 : -1, pick(40, 300)); break;
        case 6: press(Back); break;
        case 7: remote(pick(RemoteFunction::Ok, RemoteFunction::Down), pick(40, 200)); break;
        case 8: hold(chance(50) ? Next : Prev, pick(600, 2500)); break;  // a run along the list
        default: wait(pick(100, 12000)); break;  // perhaps past the menu's timeout
        }
    }
    leaveMenu();
    // A walk may have learned a wrong code for a remote key; usually the user
    // programs them again.
    if (chance(80))
        driver.programRemote();
}

// Every view once, every spectrum style in turn.
void Soak::tour()
{
    ++tours;
    const int style = (tours - 1) % 3;
    // An input that is not the tuner, with the style set: the spectrum is the default view.
    setItem(SpectrumModeItem, style);
    wake();
    if (!selectInput(false)) {
        setItem(FirstInputItem + 1, InputKind::Computer);
        wake();
        selectInput(false);
    }
    wait(pick(5500, 9000));  // the view's timeout: the spectrum
    press(In);               // the input
    wait(pick(300, 2000));
    dial(1, 200);            // its gain
    for (int i = pick(2, 10); i > 0; --i) {  // the audio parameters
        press(More);
        dial(chance(50) ? 1 : -1, pick(40, 400));
    }
    remote(TimeKey, 100);  // the time view
    wait(pick(500, 3000));
    longPress(In);  // editing the clock
    for (int i = pick(1, 6); i > 0; --i) {
        press(chance(50) ? Next : Prev);
        dial(chance(50) ? 1 : -1, 100);
        if (chance(30))
            remote(RemoteFunction::Digit0 + pick(0, 9), 100);
    }
    press(Back);
    remote(RemoteFunction::Timer, 100);  // the sleep timer, one to three steps
    for (int i = pick(0, 2); i > 0; --i)
        remote(RemoteFunction::Timer, 100);
    wait(pick(500, 3000));
    // The tuner and its name editor.
    if (!selectInput(true)) {
        setItem(FirstInputItem, InputKind::Tuner);
        wake();
        selectInput(true);
    }
    press(chance(50) ? Next : Prev);
    wait(pick(200, 2000));
    longPress(Back);
    for (int i = pick(1, 12); i > 0 && view() == ViewMode::NameEdit; --i) {
        switch (pick(0, 3)) {
        case 0: dial(chance(50) ? 1 : -1, pick(40, 300)); break;
        case 1: press(Next); break;
        case 2: press(Prev); break;
        default: remote(pick(RemoteFunction::Right, RemoteFunction::Down), 100); break;
        }
    }
    if (view() == ViewMode::NameEdit) {
        const int end = pick(0, 3);
        if (end == 0)
            longPress(More);  // save
        else if (end == 1)
            longPress(Back);  // delete the station
        else if (end == 2)
            press(Back);  // cancel
        // else: the editor's timeout
    }
    wait(pick(500, 11000));
    if (chance(50)) {  // back to an input whose default view is the spectrum
        wake();
        selectInput(false);
    }
}

void Soak::randomAction()
{
    if (view() == ViewMode::Standby && chance(40)) {
        wake();
        return;
    }
    int n = pick(0, 999);
    if (n < 10) {
        idle();
        return;
    }
    n /= 10;
    if (n < 25)
        buttons();
    else if (n < 45)
        dialRun();
    else if (n < 70)
        remoteKeys();
    else if (n < 78)
        menuWalk();
    else if (n < 80)
        tour();
    else if (n < 88)
        wake();
    else
        wait(pick(0, 3) ? pick(40, 800) : pick(1000, 15000));
}

bool Soak::passed()
{
    bool ok = true;
    std::printf("soak %s views shown (frames):", qPrintable(options.panel->name()));
    for (int v = 0; v < ViewModeCount; ++v)
        std::printf(" %s %" PRIu64 ",", ViewNames[v], seen.views[v]);
    std::printf(" spectrum styles: %s %" PRIu64 ", %s %" PRIu64 ", %s %" PRIu64 "\n", SpectrumNames[0],
                seen.spectrum[0], SpectrumNames[1], seen.spectrum[1], SpectrumNames[2], seen.spectrum[2]);
    std::printf("soak %s stand-by entered %" PRIu64 " times, %" PRIu64 " of them by the sleep timer (started %" PRIu64
                " times)\n",
                qPrintable(options.panel->name()), seen.standbys, seen.sleepEnds, seen.sleepSets);
    for (int v = 0; v < ViewModeCount; ++v)
        if (seen.views[v] == 0) {
            std::printf("soak %s FAIL: the %s view was never shown\n", qPrintable(options.panel->name()),
                        ViewNames[v]);
            ok = false;
        }
    for (int s = 0; s < 3; ++s)
        if (seen.spectrum[s] == 0) {
            std::printf("soak %s FAIL: the %s spectrum was never shown\n", qPrintable(options.panel->name()),
                        SpectrumNames[s]);
            ok = false;
        }
    const Framebuffer& fb = window.ui().panorin->framebuffer();
    if (fb.overflowCount() != 0 || fb.outsidePanelCount() != 0) {
        std::printf("soak %s FAIL: %" PRIu64 " draws past the border, %" PRIu64 " past the panel\n",
                    qPrintable(options.panel->name()), static_cast<uint64_t>(fb.overflowCount()),
                    static_cast<uint64_t>(fb.outsidePanelCount()));
        ok = false;
    }
    if (inUse.size() >= 2) {
        // The image memo is a cache of a fixed number of entries that fills as
        // new images are drawn in new places; the rest must stand still.
        const auto signedBytes = [](size_t b) { return static_cast<long long>(b); };
        const long long total = signedBytes(inUse.back()) - signedBytes(inUse.front());
        const long long memoGrowth = signedBytes(memo.back()) - signedBytes(memo.front());
        const long long growth = total - memoGrowth;
        const bool grew = growth > signedBytes(options.maxGrowth);
        const char* unit = options.periodMs == 3600000 ? "hour" : "period";
        std::printf("soak %s growth from %s 1 to %s %zu: %+lld B in use, of which %+lld B the image memo; "
                    "%+lld B the rest (limit %zu B)\n",
                    qPrintable(options.panel->name()), unit, unit, inUse.size(), total, memoGrowth, growth,
                    options.maxGrowth);
        if (grew) {
            std::printf("soak %s FAIL: the heap in use grew\n", qPrintable(options.panel->name()));
            ok = false;
        }
    } else {
        std::printf("soak %s growth not judged: fewer than two periods\n", qPrintable(options.panel->name()));
    }
    std::printf("soak %s %s\n", qPrintable(options.panel->name()), ok ? "PASS" : "FAIL");
    return ok;
}

int Soak::run()
{
    realTime.start();
    nextReport = options.periodMs;
    // Its own records take no heap on the way.
    inUse.reserve(static_cast<size_t>(options.totalMs / options.periodMs + 1));
    memo.reserve(inUse.capacity());
    std::printf("soak %s seed %u, zoom %d, %.2f simulated hours, a line every %" PRId64 " simulated minutes\n",
                qPrintable(options.panel->name()), options.seed, options.zoom, options.totalMs / 3600000.0,
                options.periodMs / 60000);
    std::printf("soak %s replay: panorin_soak --panel %s --minutes %" PRId64 " --period %" PRId64
                " --seed %u --zoom %d\n",
                qPrintable(options.panel->name()), qPrintable(options.panel->name()), options.totalMs / 60000,
                options.periodMs / 60000, options.seed, options.zoom);
    std::fflush(stdout);
    wait(200);
    for (int i = 0; i < 3; ++i)  // each spectrum style, whatever the length of the run
        tour();
    while (driver.elapsedMs() < options.totalMs)
        randomAction();
    return passed() ? 0 : 1;
}

bool parse(const QStringList& args, Options& o, QString& error)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        bool ok = hasValue;
        const QString value = hasValue ? args[i + 1] : QString();
        if (a == QLatin1String("--panel")) {
            o.panel = findPanelSize(value);
            ok = o.panel != nullptr;
        } else if (a == QLatin1String("--hours")) {
            o.totalMs = static_cast<int64_t>(value.toDouble(&ok) * 3600000);
        } else if (a == QLatin1String("--minutes")) {
            o.totalMs = static_cast<int64_t>(value.toDouble(&ok) * 60000);
        } else if (a == QLatin1String("--period")) {
            o.periodMs = static_cast<int64_t>(value.toDouble(&ok) * 60000);
            ok = ok && o.periodMs >= 1000;
        } else if (a == QLatin1String("--seed")) {
            o.seed = value.toUInt(&ok);
            o.seeded = true;
        } else if (a == QLatin1String("--zoom")) {
            o.zoom = value.toInt(&ok);
            ok = ok && o.zoom >= Framebuffer::MinZoom && o.zoom <= Framebuffer::MaxZoom;
        } else if (a == QLatin1String("--output")) {
            o.output = value;
        } else if (a == QLatin1String("--max-growth-kb")) {
            o.maxGrowth = static_cast<size_t>(value.toUInt(&ok)) * 1024;
        } else {
            error = QStringLiteral("unknown option %1").arg(a);
            return false;
        }
        if (!ok) {
            error = QStringLiteral("bad or missing value for %1").arg(a);
            return false;
        }
        ++i;
    }
    if (!o.panel) {
        error = QStringLiteral("--panel WxH is required: %1").arg(panelSizeNames());
        return false;
    }
    if (o.totalMs <= 0) {
        error = QStringLiteral("--hours or --minutes is required");
        return false;
    }
    return true;
}

QtMessageHandler qtHandler = nullptr;

// A run without a window has no use for a session's runtime folder.
void withoutRuntimeNotice(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    qtHandler(type, context, message);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtHandler = qInstallMessageHandler(withoutRuntimeNotice);
    QApplication app(argc, argv);
    Options options;
    QString error;
    if (!parse(QCoreApplication::arguments(), options, error)) {
        std::fprintf(stderr, "panorin_soak: %s\n", qPrintable(error));
        return 2;
    }
    if (!options.seeded)
        options.seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                             std::random_device{}());
    Soak soak(options);
    return soak.run();
}
