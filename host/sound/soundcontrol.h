// The window's sound: the engine the spectrum analyser listens to, the Sound
// menu, the status-bar field that says which source is live (or why none is),
// and the choice kept in the settings store under host/audio. The Controller
// reads the levels through spectrumSource() in its frame; nothing there waits
// on the sound thread.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "audio/engine.h"
#include "models/spectrum.h"

class Amp;
class AmplifierControl;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QTimer;

// "test", "desktop", "input" or a file that can be played; false, with a
// one-line error naming the file and the reason, for a file that cannot.
bool checkSoundChoice(const QString& choice, QString& error);
// The same for --audio's value (empty: not given), the error naming the option.
bool checkSoundOption(const QString& choice, QString& error);

class SoundControl : public QObject {
    Q_OBJECT

public:
    // The settings key of the kept choice.
    static const QString ChoiceKey;
    // How often the status field looks at the source's state.
    static constexpr int StatusPeriodMs = 250;

    // Adds the Sound menu before the window's Help menu and the status field;
    // the source stays on the test levels until begin.
    explicit SoundControl(Amp* window);
    ~SoundControl() override;

    // Starts with this choice, or with the kept one when it is empty; a choice
    // given here is not kept.
    void begin(const QString& choice = QString());
    // Switches to "test", "desktop", "input" or a file's path, and keeps it in
    // the settings when keep is set and the source could be started. A file
    // that cannot be played leaves the test levels and a status-bar message.
    bool choose(const QString& choice, bool keep);
    QString choice() const;

    // Asks for a sound file to play; empty when cancelled.
    using FileAsker = std::function<QString(const QString& title, const QString& folder)>;
    void setFileAsker(FileAsker asker) { askFile = std::move(asker); }

    // The amplifier whose selected input the spectrum hears when that input
    // has a source of its own.
    void setAmplifier(AmplifierControl* a) { amplifier = a; }

    // For the Controller's hooks: the newest levels while a source is live.
    const SpectrumSource* spectrumSource() const { return &source; }
    // Reads the source's newest state into the status field now (a timer
    // does it every StatusPeriodMs while a source other than test is chosen).
    void refreshStatus();

    QMenu* menu() const { return soundMenu; }
    QAction* testAction() const { return testChoice; }
    QAction* desktopAction() const { return desktopChoice; }
    QAction* inputAction() const { return inputChoice; }
    QAction* fileAction() const { return fileChoice; }
    QLabel* statusField() const { return field; }
    sound::SoundEngine& engine() { return *sounds; }

private slots:
    void chooseFile();

private:
    static bool read(void* context, uint8_t levels[2][SpectrumBands]);
    void showChoice();
    void showStatus(sound::SourceState state, const QString& text);

    Amp* window;
    AmplifierControl* amplifier = nullptr;
    std::unique_ptr<sound::SoundEngine> sounds;
    SpectrumSource source;
    FileAsker askFile;
    QMenu* soundMenu;
    QActionGroup* group;
    QAction* testChoice;
    QAction* desktopChoice;
    QAction* inputChoice;
    QAction* fileChoice;
    QLabel* field;
    QTimer* poll;
    QString shown;  // the status field's full text
    sound::SourceState shownState = sound::SourceState::Off;
};
