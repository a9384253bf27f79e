/*
 * Builds the real window and drives it in virtual time for tests. The constructors all end in
 * start(), which resets the Controller, creates the window, then the driver on it, fills the store
 * and attaches the window's hooks before start-up. From then on the methods here advance time only
 * through run().
 */
#include "panel.h"

#include "app/amp.h"
#include "core/commands.h"
#include "core/controller.h"
#include "core/params.h"
#include "hooks.h"
#include "panel/panelclock.h"
#include "panel/panelsize.h"
#include "panel/panorin.h"
#include "panel/timing.h"
#include "scenario/paneldriver.h"
#include "store/settingsstore.h"

namespace panel {

void resetController()
{
    detachHost();
    controllerReset();
}

Panel::Panel(Settings settings, int64_t time, unsigned seed, bool keepStore) : startTime(time)
{
    start(SettingsStore::desktop(), settings, seed, keepStore);
}

Panel::Panel(std::unique_ptr<SettingsStore> store) : startTime(FixedTime) { start(std::move(store), {}, 1, true); }

Panel::Panel(QSize panelSize, int zoom, Settings settings, unsigned seed) : startTime(FixedTime)
{
    start(SettingsStore::desktop(), settings, seed, false, panelSize, zoom);
}

Panel::Panel(KeepStations, const QString& stationFile) : startTime(FixedTime)
{
    start(SettingsStore::desktop(), {}, 1, false, QSize(), 0, stationFile);
}

void Panel::start(std::unique_ptr<SettingsStore> store, const Settings& settings, unsigned seed, bool keepStore,
                  QSize panelSize, int zoom, const QString& stationFile)
{
    resetController();
    amp = std::make_unique<Amp>(std::move(store));
    driver = std::make_unique<PanelDriver>(*amp, startTime, seed);
    // An empty size or a zoom of 0 selects the default, which is what the constructors without a
    // panel size pass.
    amp->setPanel(panelSize.isEmpty() ? defaultPanelSize().size() : panelSize, zoom ? zoom : Framebuffer::DefaultZoom);
    if (!stationFile.isEmpty())
        amp->keepStationsIn(stationFile);
    amp->show();
    if (!keepStore)
        amp->settingsStore()->clear();
    // Written after the clear, which would wipe them, and before start-up. A negative value wraps
    // to 16 bits: -20 is passed on as 65516.
    for (const auto& s : settings)
        paramWrite(s.first, static_cast<uint16_t>(s.second));
    attachHost(amp->hostHooks());
    driver->start();
}

Panel::~Panel()
{
    // The driver was built on *amp, so it goes first; the window is destroyed after this body,
    // once its hooks are detached.
    driver.reset();
    detachHost();
}

Panorin& Panel::display() { return *amp->ui().panorin; }

PanelClock& Panel::clock() { return display().clock(); }

int64_t Panel::elapsedMs() const { return driver->elapsedMs(); }

void Panel::run(int ms) { driver->run(ms); }

void Panel::hold(int button, int ms)
{
    driver->setButton(button, true);
    run(ms);
    driver->setButton(button, false);
}

void Panel::dial(int direction)
{
    driver->dialStep(direction);
    frames(2);
}

void Panel::remoteKey(int index)
{
    postCommand(static_cast<uint8_t>(CommandKind::RemoteKey), static_cast<int16_t>(index));
    frames(2);
}

void Panel::holdRemote(int index, int ms)
{
    driver->setRemoteKey(index, true);
    run(ms);
    driver->setRemoteKey(index, false);
}

void Panel::wake()
{
    shortPress(Stby);
    // With the 120 ms press and its two frames, waking takes 1200 ms in all.
    run(1000);
}

QImage Panel::image() const { return amp->ui().panorin->panelImage(); }

}  // namespace panel
