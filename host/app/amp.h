// The front panel window: the emulated display, six buttons, the dial and a
// status bar that echoes every panel event.
#pragma once

#include <QMainWindow>

#include <memory>

#include "app/panelbuttons.h"
#include "hooks.h"
#include "ui_amp.h"

class SettingsStore;
class DevMenu;
class QAction;
class QKeyEvent;
class QLabel;
class RemoteControl;
class RemoteWindow;
class SoundControl;
class AmplifierControl;
class StationFile;

class Amp : public QMainWindow {
    Q_OBJECT

public:
    // The window keeps its values in the desktop settings store, or in the given store.
    explicit Amp(QWidget* parent = nullptr);
    explicit Amp(std::unique_ptr<SettingsStore> store, QWidget* parent = nullptr);
    ~Amp() override;

    // Shows a panel of this size at this zoom (Framebuffer::MinZoom..MaxZoom)
    // instead of the default panel at the default zoom, and fits the window to
    // it; before the window is shown.
    void setPanel(QSize size, int zoom);

    // Presses (down) or releases panel button n (0..5), as its mouse press,
    // its key and a scenario do: the held bits change and the status bar
    // echoes it. Other n are ignored.
    void setButton(int n, bool down);
    uint8_t buttons() const { return buttonBits; }
    SettingsStore* settingsStore() const { return settings.get(); }
    // Keeps the station list in this file (see StationFile), its trouble
    // shown in the status bar; before the Controller starts.
    void keepStationsIn(const QString& path);
    StationFile* stationFile() const { return stations; }
    // Every hook the window gives the Controller, to attach with attachHost:
    // the clock kept in its settings store, its remote control, and its
    // station file when it keeps one, and its sound.
    HostHooks hostHooks() const;
    Ui_Amp& ui() { return form; }
    // The virtual remote control, its window and the action that shows it (F2).
    RemoteControl* remote() const { return remoteControl; }
    RemoteWindow* remoteWindow() const { return remotePad; }
    QAction* remoteControlAction() const { return remoteAction; }
    // The menus, the device-state dock, the redrawn areas and the traffic field.
    DevMenu* developer() const { return devMenu; }
    // The sound the spectrum listens to: the Sound menu and its status field.
    SoundControl* sound() const { return soundControl; }
    // Starts the emulated amplifier (see AmplifierControl): outputChannels 2
    // or 6; play false makes the virtual device but plays nothing. Its
    // settings follow the Controller after every frame. Once.
    void startAmplifier(int outputChannels, bool play);
    // Binds the amplifier's inputs as --input does ("N=SOURCE", N 0..7);
    // after startAmplifier. Bindings that name no source are left out.
    void bindAmplifierInputs(const QStringList& bindings);
    // Null until startAmplifier.
    AmplifierControl* amplifier() const { return amplifierControl; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private slots:
    void on_dial_valueChanged(int value);
    void on_dial_sliderMoved(int position);
    void saveChangedSettings();

private:
    void dialMoved(int position);
    void attachRemote();
    QPushButton* button(int n);

    Ui_Amp form;
    uint8_t buttonBits = 0;
    quint64 releaseTick[PanelButtonCount] = {};  // the tick count at each button's last release
    uint8_t released = 0;                        // buttons released since construction
    int dialPos = 0;
    int dialMax = 99;
    std::unique_ptr<SettingsStore> settings;
    QLabel* unsaved = nullptr;  // in the status bar while the settings cannot be saved
    RemoteControl* remoteControl = nullptr;
    RemoteWindow* remotePad = nullptr;
    QAction* remoteAction = nullptr;
    DevMenu* devMenu = nullptr;
    SoundControl* soundControl = nullptr;
    AmplifierControl* amplifierControl = nullptr;
    StationFile* stations = nullptr;
};

class Panorin;

// Set once by the window's constructor; the Controller's port functions reach
// the Qt side through them.
extern Amp* mainWindow;
extern Panorin* displayWidget;
