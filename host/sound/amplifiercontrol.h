// The emulated amplifier in the window: what players send to the virtual
// output device "Sonorel amplifier" goes through the processor chain, set
// from the Controller's audio model every frame, and out of the sound
// server's default output. The window only publishes settings and reads
// counters; it never waits on a sound thread.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

#include "audio/chainamplifier.h"

class Amp;
constexpr int AudioInputSlotCount = 8;
class QTimer;
struct AudioData;

// The input that plays the virtual device: the first of the processor's
// inputs whose kind is Computer; -1 when it has none. The others play silence.
int amplifierSinkInput(const AudioData& data);

// What an input plays when --input binds it: "sink" (the virtual device),
// "none" (silence) or "tone:HZ" (a sine at -12 dBFS, 20..20000 Hz).
struct InputSource {
    chain::Amplifier::Feed feed = chain::Amplifier::Feed::Silence;
    float hz = 0;
};
// False for text that names no source.
bool readInputSource(const QString& text, InputSource& source);

class AmplifierControl : public QObject {
    Q_OBJECT

public:
    // How often the status looks at the output's state.
    static constexpr int StatusPeriodMs = 250;

    enum class State : uint8_t {
        NoServer,  // no sound server (yet): the panel works, silent
        Silent,    // --audio-out none: the device exists, nothing is played
        Playing,   // the output stream is on the default device
    };
    struct Status {
        State state;
        int channels;
        uint64_t underruns;
        bool device;                  // the virtual device is on the server
        chain::Amplifier::Feed feed;  // what the selected input plays
        float toneHz;
    };

    // outputChannels: 2 or 6; play false: no output stream (--audio-out none).
    AmplifierControl(Amp* window, int outputChannels, bool play);
    ~AmplifierControl() override;

    // The Controller's audio model and stand-by state into the chain; the
    // window calls it after every frame.
    void publish();
    // Binds input 0..7 to a source for this run; the inputs not bound play
    // the device when they are the first Computer input, silence otherwise.
    void bindInput(int input, const InputSource& source);
    // Reads the output's state and says in the status bar when it changes
    // (a timer does it every StatusPeriodMs).
    void refreshStatus();
    Status status() const;
    // The status in words, for the device-state view.
    static QString stateText(const Status& status);
    // The last message the amplifier gave the status bar.
    QString lastMessage() const { return said; }

    chain::Amplifier& amplifier() { return *amp; }


private:
    void say(const QString& text);

    Amp* window;
    std::unique_ptr<chain::Amplifier> amp;
    QTimer* poll;
    bool statusShown = false;
    int pollsWaited = 0;
    State shownState = State::NoServer;
    QString said;
    bool bound[AudioInputSlotCount] = {};
    InputSource sources[AudioInputSlotCount];
};
