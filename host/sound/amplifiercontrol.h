// The emulated amplifier in the window: the selected input's sound goes
// through the processor chain, set from the Controller's audio model every
// frame, and out of the sound server's default output. Each input plays a
// source: bound for this run by --input, or in the Sound menu's Amplifier
// inputs (kept under host/input0 .. host/input7), or by default (the first
// Computer input the virtual device, the others the Sound menu's spectrum
// source). The window only publishes settings and reads counters; it never
// waits on a sound thread.
#pragma once

#include <QObject>
#include <QStringList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "audio/chainamplifier.h"
#include "audio/inputfeed.h"
#include "audio/engine.h"

class Amp;
constexpr int AudioInputSlotCount = 8;
class QAction;
class QMenu;
class QTimer;
struct AudioData;

// The input that plays the virtual device by default: the first of the
// processor's inputs whose kind is Computer; -1 when it has none.
int amplifierSinkInput(const AudioData& data);

// --input's value "N=SOURCE" (N 0..7; SOURCE as chain::parseInputSource reads
// it, a file that can be played): false with a one-line error naming the
// value and what is wrong.
bool readInputBinding(const QString& text, int& input, chain::InputSource& source, QString& error);
// Every --input value, as readInputBinding checks them.
bool checkInputBindings(const QStringList& bindings, QString& error);
// The source as --input and the settings write it.
QString inputSourceText(const chain::InputSource& source);

class AmplifierControl : public QObject {
    Q_OBJECT

public:
    // How often the status looks at the output's state.
    static constexpr int StatusPeriodMs = 250;
    // The settings key that keeps input N's source.
    static QString keyOf(int input);

    enum class State : uint8_t {
        NoServer,  // no sound server (yet): the panel works, silent
        Silent,    // --audio-out none: the device exists, nothing is played
        Playing,   // the output stream is on the default device
    };
    struct Status {
        State state;
        int channels;
        uint64_t underruns;
        uint64_t gaps;  // the heard input's sound came too late for the output
        bool device;                  // the virtual device is on the server
        chain::Amplifier::Feed feed;  // what the selected input plays
        float toneHz;
    };

    // outputChannels: 2 or 6; play false: no output stream (--audio-out none).
    AmplifierControl(Amp* window, int outputChannels, bool play);
    ~AmplifierControl() override;

    // The Controller's audio model and stand-by state into the chain, and the
    // selected input's source; the window calls it after every frame.
    void publish();
    // Binds input 0..7 to a source for this run (not kept).
    void bindInput(int input, const chain::InputSource& source);
    // Binds input 0..7 as the Sound menu does and keeps it; nullopt: back to the default.
    void keepInput(int input, const std::optional<chain::InputSource>& source);
    // What input 0..7 plays now, in words ("the default: ...").
    QString inputText(int input) const;
    // Plays the recording input when an input plays it (it is always heard by
    // the spectrum); off at every start.
    void playRecording(bool on);

    // True when the spectrum hears the selected input's own source rather
    // than the Sound menu's choice; then inputLevels gives its levels.
    bool spectrumHearsInput() const { return hearsInput; }
    bool inputLevels(sound::Levels& out);
    // True while the amplifier hands the spectrum the input's sound.
    bool inputHeard();

    // Reads the output's state and says in the status bar when it changes
    // (a timer does it every StatusPeriodMs).
    void refreshStatus();
    Status status() const;
    // The status in words, for the device-state view.
    static QString stateText(const Status& status);
    // What the selected input plays, in words; changes count up feedChanges.
    QString hearsText() const { return hears; }
    uint32_t feedChanges() const { return changes; }
    // The last message the amplifier gave the status bar.
    QString lastMessage() const { return said; }

    // Asks for a sound file (empty: cancelled) and for a tone's frequency (0: cancelled).
    using FileAsker = std::function<QString(const QString& title, const QString& folder)>;
    using ToneAsker = std::function<int(int hz)>;
    void setAskers(FileAsker file, ToneAsker tone);
    // The Sound menu's Amplifier inputs submenu, the recording switch and the
    // four feature switches.
    QMenu* inputsMenu() const { return inputs; }
    QAction* recordingAction() const { return recording; }
    QAction* featureAction(int index) const { return features[index]; }
    static constexpr int FeatureCount = 4;  // loudness, surround, 3D, tone bypass

    chain::Amplifier& amplifier() { return *amp; }

private:
    struct Effective {
        QString key;  // tells one source from another
        std::optional<chain::InputSource> source;  // none: the Sound menu's choice
        bool byDefault = false;
    };
    Effective effective(int input) const;
    void apply(const Effective& e);
    void say(const QString& text);
    void watchFeeder();
    void buildMenu();
    void showMenu();
    void chooseFor(int input, int choice);

    Amp* window;
    std::unique_ptr<chain::Amplifier> amp;
    std::unique_ptr<sound::SoundEngine> tapEngine;
    QTimer* poll;
    bool statusShown = false;
    int pollsWaited = 0;
    State shownState = State::NoServer;
    QString said;
    std::optional<chain::InputSource> runBound[AudioInputSlotCount];
    std::optional<chain::InputSource> kept[AudioInputSlotCount];
    QString appliedKey;
    // The feeder's count at the last look, and looks since it last grew.
    size_t feederSeen = 0;
    int feederStill = 0;
    bool feederGone = false;
    bool hearsInput = false;
    QString hears;
    uint32_t changes = 0;
    FileAsker askFile;
    ToneAsker askTone;
    QMenu* inputs = nullptr;
    QAction* recording = nullptr;
    QAction* features[FeatureCount] = {};
};
