#include "sound/amplifiercontrol.h"

#include <QStatusBar>
#include <QTimer>

#include "app/amp.h"
#include "audio/chainmodel.h"
#include "core/hwhooks.h"
#include "models/audio.h"

int amplifierSinkInput(const AudioData& data)
{
    const int count = data.inputCount < AudioInputSlots ? data.inputCount : AudioInputSlots;
    for (int i = 0; i < count; ++i)
        if (data.inputKind[i] == InputKind::Computer)
            return i;
    return -1;
}

static_assert(AudioInputSlotCount == AudioInputSlots, "a binding for every input");

bool readInputSource(const QString& text, InputSource& source)
{
    if (text == QLatin1String("sink")) {
        source = {chain::Amplifier::Feed::Device, 0};
        return true;
    }
    if (text == QLatin1String("none")) {
        source = {chain::Amplifier::Feed::Silence, 0};
        return true;
    }
    if (!text.startsWith(QLatin1String("tone:")))
        return false;
    bool ok = false;
    const QString number = text.mid(5);
    const double hz = number.toDouble(&ok);
    if (!ok || number.trimmed() != number || !(hz >= 20 && hz <= 20000))
        return false;
    source = {chain::Amplifier::Feed::Tone, static_cast<float>(hz)};
    return true;
}

AmplifierControl::AmplifierControl(Amp* amp, int outputChannels, bool play)
    : QObject(amp), window(amp), amp(std::make_unique<chain::Amplifier>(outputChannels, play))
{
    setObjectName(QStringLiteral("amplifierControl"));
    publish();
    poll = new QTimer(this);
    poll->setInterval(StatusPeriodMs);
    connect(poll, &QTimer::timeout, this, &AmplifierControl::refreshStatus);
    poll->start();
}

AmplifierControl::~AmplifierControl()
{
    // The output's thread stops and the virtual device goes before the window does.
    amp.reset();
}

void AmplifierControl::publish()
{
    const AudioData& data = audioState().data;
    // The stand-by output is low while the device sleeps (and before its first wake).
    amp->set(chain::settingsFromModel(data, hardwareOutputs().standby == 0));
    const int input = data.currentInput;
    if (input < AudioInputSlots && bound[input]) {
        amp->feed(sources[input].feed, sources[input].hz);
        return;
    }
    const int sink = amplifierSinkInput(data);
    amp->listen(sink >= 0 && input == sink);
}

void AmplifierControl::bindInput(int input, const InputSource& source)
{
    if (input < 0 || input >= AudioInputSlots)
        return;
    bound[input] = true;
    sources[input] = source;
    publish();
}

AmplifierControl::Status AmplifierControl::status() const
{
    Status s;
    const bool live = amp->devicePresent() || (amp->playing() && amp->outputState() == chain::LinkState::Live);
    s.state = !live ? State::NoServer : amp->playing() ? State::Playing : State::Silent;
    s.channels = amp->outputChannels();
    s.underruns = amp->underruns();
    s.device = amp->devicePresent();
    s.feed = amp->feeding();
    s.toneHz = amp->toneHz();
    return s;
}

QString AmplifierControl::stateText(const Status& s)
{
    switch (s.state) {
    case State::NoServer:
        return tr("no sound server; silent");
    case State::Silent:
        return tr("silent (--audio-out none)");
    case State::Playing:
        break;
    }
    return tr("playing on the default output, %1, %2 underruns")
        .arg(s.channels == 6 ? tr("5.1") : tr("stereo"))
        .arg(s.underruns);
}

void AmplifierControl::refreshStatus()
{
    const State now = status().state;
    if (statusShown && now == shownState)
        return;
    // The server gets a second to answer before the start says there is none.
    if (!statusShown && now == State::NoServer && ++pollsWaited < 1000 / StatusPeriodMs)
        return;
    statusShown = true;
    shownState = now;
    switch (now) {
    case State::NoServer:
        say(tr("Amplifier: no sound server; the panel works, silent"));
        break;
    case State::Silent:
        say(tr("Amplifier: \u201cSonorel amplifier\u201d is ready; nothing is played (--audio-out none)"));
        break;
    case State::Playing:
        say(tr("Amplifier: sound on; play to \u201cSonorel amplifier\u201d"));
        break;
    }
}

void AmplifierControl::say(const QString& text)
{
    said = text;
    window->statusBar()->showMessage(text, 10000);
}
