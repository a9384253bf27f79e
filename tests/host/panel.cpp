#include "panel.h"

#include <QDial>
#include <QMetaObject>

#include "app/amp.h"
#include "core/commands.h"
#include "core/controller.h"
#include "core/params.h"
#include "core/platform.h"
#include "core/remote.h"
#include "panel/panorin.h"
#include "remote/remote.h"
#include "store/settingsstore.h"

namespace panel {

void resetController()
{
    controllerReset();
    remoteAttach(nullptr);  // the host's receiver is the host's own
}

Panel::Panel(Settings settings, int64_t time, unsigned seed, bool keepStore) : startTime(time)
{
    start(SettingsStore::desktop(), settings, seed, keepStore);
}

Panel::Panel(std::unique_ptr<SettingsStore> store) : startTime(FixedTime)
{
    start(std::move(store), {}, 1, true);
}

Panel::Panel(QSize panelSize, int zoom, Settings settings, unsigned seed) : startTime(FixedTime)
{
    start(SettingsStore::desktop(), settings, seed, false, panelSize, zoom);
}

void Panel::start(std::unique_ptr<SettingsStore> store, const Settings& settings, unsigned seed, bool keepStore,
                  QSize panelSize, int zoom)
{
    resetController();
    platformSetTime(startTime);
    platformSeed(seed);
    amp = std::make_unique<Amp>(std::move(store));
    amp->setPanel(panelSize, zoom);
    amp->show();
    if (!keepStore)
        amp->settingsStore()->clear();
    for (const auto& s : settings)
        paramWrite(s.first, static_cast<uint16_t>(s.second));
    display().startController(false);
}

Panel::~Panel()
{
    platformSetTime(-1);
}

Panorin& Panel::display()
{
    return *displayWidget;
}

void Panel::run(int ms)
{
    for (int i = 0; i < ms; ++i) {
        display().systick();
        ++elapsed;
        if (elapsed % 40 == 0) {
            platformSetTime(startTime + elapsed / 1000);
            display().drawscreen();
        }
    }
}

void Panel::hold(int button, int ms)
{
    const QByteArray pressed = QStringLiteral("on_btn%1_pressed").arg(button).toLatin1();
    const QByteArray released = QStringLiteral("on_btn%1_released").arg(button).toLatin1();
    QMetaObject::invokeMethod(amp.get(), pressed.constData());
    run(ms);
    QMetaObject::invokeMethod(amp.get(), released.constData());
}

void Panel::dial(int direction)
{
    // One position forwards or backwards; backwards from 0 skips 99, which the
    // window counts as a forward step.
    QDial* d = amp->ui().dial;
    const int max = d->maximum();
    const int p = d->value();
    d->setValue(direction > 0 ? (p + 1) % (max + 1) : (p == 0 ? max - 1 : p - 1));
    frames(2);
}

void Panel::remoteKey(int index)
{
    postCommand(static_cast<uint8_t>(CommandKind::RemoteKey), static_cast<int16_t>(index));
    frames(2);
}

void Panel::holdRemote(int index, int ms)
{
    amp->remote()->press(index);
    run(ms);
    amp->remote()->release(index);
}

void Panel::wake()
{
    shortPress(Stby);
    run(1000);
}

QImage Panel::image() const
{
    return displayWidget->panelImage();
}

}  // namespace panel
