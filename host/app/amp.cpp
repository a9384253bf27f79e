#include "app/amp.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

#include "app/identity.h"
#include "app/keyboard.h"
#include "app/panelbuttons.h"
#include "core/commands.h"
#include "devview/devicestate.h"
#include "devview/devmenu.h"
#include "panel/panelclock.h"
#include "panel/panorin.h"
#include "remote/remote.h"
#include "remote/remotewindow.h"
#include "sound/amplifiercontrol.h"
#include "sound/soundcontrol.h"
#include "store/clockstore.h"
#include "store/settingsstore.h"
#include "store/stationfile.h"

Amp* mainWindow = nullptr;
Panorin* displayWidget = nullptr;

Amp::Amp(QWidget* parent) : Amp(SettingsStore::desktop(), parent) {}

Amp::Amp(std::unique_ptr<SettingsStore> store, QWidget* parent) : QMainWindow(parent), settings(std::move(store))
{
    form.setupUi(this);
    setWindowTitle(QLatin1String(identity::Title));
    for (int n = 0; n < PanelButtonCount; ++n) {
        QPushButton* b = button(n);
        b->setText(QLatin1String(PanelButtons[n].label));
        connect(b, &QPushButton::pressed, this, [this, n] { setButton(n, true); });
        connect(b, &QPushButton::released, this, [this, n] { setButton(n, false); });
    }
    buttonBits = 0;
    mainWindow = this;
    displayWidget = form.panorin;
    form.panorin->setFixedSize(form.panorin->framebufferSize());
    setFixedSize(sizeHint());
    dialPos = form.dial->value();
    dialMax = form.dial->maximum();
    // Beside the panel events' messages, which come and go.
    unsaved = new QLabel(this);
    unsaved->setObjectName(QStringLiteral("unsaved"));
    unsaved->setStyleSheet(QStringLiteral("color: #a00000;"));
    unsaved->hide();
    statusBar()->addPermanentWidget(unsaved);
    connect(&form.panorin->clock(), &PanelClock::frameDrawn, this, &Amp::saveChangedSettings);
    attachRemote();
    devMenu = new DevMenu(this);
    soundControl = new SoundControl(this);
    setFixedSize(sizeHint());
}

// The remote control: its receiver, its window and a button beside the panel's
// buttons to open it. The keys it shares with the dial go to the remote.
void Amp::attachRemote()
{
    remoteControl = new RemoteControl(&form.panorin->clock(), this);
    remoteControl->watch(this);
    remotePad = new RemoteWindow(*remoteControl, this);
    remoteAction = remotePad->toggleAction();
    auto* open = new QToolButton(this);
    open->setObjectName(QStringLiteral("remoteButton"));
    open->setDefaultAction(remoteAction);
    open->setFocusPolicy(Qt::NoFocus);
    open->setMinimumHeight(40);
    form.ltBtn->insertWidget(6, open);
    form.dial->setFocusPolicy(Qt::NoFocus);
    connect(remoteControl, &RemoteControl::pressed, this,
            [this](int index) { statusBar()->showMessage(remote::echo(index), 1000); });
    connect(remoteControl, &RemoteControl::programmed, this, [this] {
        statusBar()->showMessage(
            tr("Remote: all %1 keys programmed (%2 .. %3)")
                .arg(remote::FunctionCount)
                .arg(remote::codeText(remote::code(0)), remote::codeText(remote::code(remote::FunctionCount - 1))),
            3000);
    });
}

void Amp::startAmplifier(int outputChannels, bool play)
{
    if (amplifierControl)
        return;
    amplifierControl = new AmplifierControl(this, outputChannels, play);
    connect(&form.panorin->clock(), &PanelClock::frameDrawn, amplifierControl, &AmplifierControl::publish);
    devMenu->deviceState()->setAmplifier(amplifierControl);
    soundControl->setAmplifier(amplifierControl);
}

void Amp::bindAmplifierInputs(const QStringList& bindings)
{
    if (!amplifierControl)
        return;
    for (const QString& binding : bindings) {
        int input = 0;
        chain::InputSource source;
        QString error;
        if (readInputBinding(binding, input, source, error))
            amplifierControl->bindInput(input, source);
    }
}

void Amp::keepStationsIn(const QString& path)
{
    stations = new StationFile(path, this);
    stations->reportTo(statusBar());
}

HostHooks Amp::hostHooks() const
{
    HostHooks hooks;
    hooks.clockKeeper = windowClockKeeper();
    hooks.remote = RemoteControl::windowReceiver();
    hooks.stations = stations ? StationFile::windowKeeper() : nullptr;
    hooks.sound = soundControl->spectrumSource();
    return hooks;
}

void Amp::setPanel(QSize size, int zoom)
{
    form.panorin->setPanel(size, zoom);
    form.panorin->setFixedSize(form.panorin->framebufferSize());
    form.verticalLayout->setAlignment(form.panorin, Qt::AlignHCenter);  // above the buttons when narrower
    // The layouts hold the old panel's size until they are activated again.
    form.verticalLayout->activate();
    layout()->activate();
    setFixedSize(sizeHint());
}

Amp::~Amp()
{
    if (devMenu)
        devMenu->deviceState()->setAmplifier(nullptr);
    delete amplifierControl;  // the sound stops before the window goes
    if (mainWindow == this) {
        mainWindow = nullptr;
        displayWidget = nullptr;
    }
}

QPushButton* Amp::button(int n)
{
    QPushButton* buttons[PanelButtonCount] = {form.btn0, form.btn1, form.btn2, form.btn3, form.btn4, form.btn5};
    return buttons[n];
}

void Amp::setButton(int n, bool down)
{
    if (n < 0 || n >= PanelButtonCount)
        return;
    PanelClock& clock = form.panorin->clock();
    const uint8_t bit = static_cast<uint8_t>(1u << n);
    if (down) {
        // Released and pressed again before any tick scanned the release (an
        // auto-repeat pair that came as plain events): the ticks owed meanwhile
        // see the button held, so the scan sees one hold.
        if ((released & bit) && releaseTick[n] == clock.tickCount())
            buttonBits |= bit;
        clock.buttonsChanging();
        buttonBits |= bit;
    } else {
        clock.buttonsChanging();
        if (buttonBits & bit) {
            released |= bit;
            releaseTick[n] = clock.tickCount();
        }
        buttonBits &= static_cast<uint8_t>(~bit);
    }
    statusBar()->showMessage(
        QStringLiteral("BTN_D%1 %2").arg(n).arg(down ? QStringLiteral("pressed") : QStringLiteral("released")), 1000);
}

// The Controller writes its settings in bursts within one frame (entering
// stand-by, confirming a menu item): after such a frame the store is saved.
void Amp::saveChangedSettings()
{
    if (!settings->changed())
        return;
    if (settings->sync()) {
        unsaved->hide();
        return;
    }
    if (!unsaved->isHidden())
        return;  // said once for the whole run of failures
    const QString message = tr("Settings not saved: cannot write %1").arg(settings->fileName());
    unsaved->setText(message);
    unsaved->show();
    qWarning().noquote() << message;
}

void Amp::on_dial_valueChanged(int value) { dialMoved(value); }
void Amp::on_dial_sliderMoved(int position) { dialMoved(position); }

// One step per signal: forward moves of up to half the range count +1, larger
// ones -1; the modulus is the maximum, as the device's firmware expects.
void Amp::dialMoved(int position)
{
    if (dialMax <= 0)
        return;
    const int d = (position + dialMax - dialPos) % dialMax;
    const int half = dialMax / 2;
    int step = d;
    if (d > half)
        step = -1;
    else if (d < half)
        step = 1;
    postCommand(static_cast<uint8_t>(CommandKind::Step), static_cast<int16_t>(step));
    dialPos = position;
    statusBar()->showMessage(QStringLiteral("ENC value: %1").arg(step), 200);
}

// A held key holds its button from the first press to the real release: the
// release and press pairs of the desktop's auto-repeat change nothing, whether
// Qt marks them as such or not (the X server knows the key is still down).
void Amp::keyPressEvent(QKeyEvent* event)
{
    if (remoteControl->keyPress(event))
        return;
    const int n = panelButtonForKey(event->key());
    if (n >= 0 && !event->isAutoRepeat()) {
        button(n)->setDown(true);
        setButton(n, true);
    }
    QWidget::keyPressEvent(event);
}

void Amp::keyReleaseEvent(QKeyEvent* event)
{
    if (remoteControl->keyRelease(event))
        return;
    const int n = panelButtonForKey(event->key());
    if (n >= 0 && !event->isAutoRepeat() && !keyHeldDown(event->nativeScanCode())) {
        button(n)->setDown(false);
        setButton(n, false);
    }
    QWidget::keyReleaseEvent(event);
}
