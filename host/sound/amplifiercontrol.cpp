/*
 * Decides what the selected input feeds the amplifier and tells the user about it. A binding for
 * this run comes first, then a kept one, then the virtual device for the computer input, then the
 * Sound menu's choice. publish() passes on the Controller's settings and calls apply() when the
 * text key of the effective source has changed; the menu and the binding methods change the
 * bindings and go through publish() too. A timer polls the amplifier and reports changes of state
 * and recording sources that stop delivering. The free functions read, check and print the sources
 * as text.
 */
#include "sound/amplifiercontrol.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

#include "app/amp.h"
#include "audio/chainmodel.h"
#include "core/hwhooks.h"
#include "core/params.h"
#include "core/texts/texts.h"
#include "models/audio.h"
#include "sound/soundcontrol.h"
#include "store/settingsstore.h"

static_assert(AudioInputSlotCount == AudioInputSlots, "a binding for every input");

namespace {

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The names lie one after another from TextId::InputKind on, in the order of the kinds, so the
// kind is simply added as an offset. A text that is not there gives an empty name.
QString kindName(int input)
{
    const AudioData& data = audioState().data;
    const char* name = textEntry(Language::English, static_cast<uint16_t>(TextId::InputKind + data.inputKind[input]));
    return QString::fromUtf8(name != nullptr ? name : "");
}

// On failure it returns false and writes the reason only if error is given; the constructor passes
// null because it just skips such a source.
bool parse(const QString& text, chain::InputSource& source, QString* error)
{
    std::string why;
    if (!chain::parseInputSource(localPath(text), source, &why)) {
        if (error)
            *error = QString::fromStdString(why);
        return false;
    }
    // A file is kept by its absolute path, so a binding that is stored now still names the same
    // file when the program is next started from another folder.
    if (source.kind == chain::InputSource::Kind::File)
        source.path = localPath(QFileInfo(text).absoluteFilePath());
    return true;
}

// The sources of the Sound menu's input submenus, in their order.
enum Choice { DefaultChoice, SinkChoice, NoneChoice, ToneChoice, FileChoice, InputChoice, DesktopChoice, ChoiceCount };

}  // namespace

// Gives the lowest input in use whose kind is Computer, or -1 if there is none. The count is
// capped at the number of slots, so inputKind is not read beyond them.
int amplifierSinkInput(const AudioData& data)
{
    const int count = data.inputCount < AudioInputSlots ? data.inputCount : AudioInputSlots;
    for (int i = 0; i < count; ++i)
        if (data.inputKind[i] == InputKind::Computer)
            return i;
    return -1;
}

bool readInputBinding(const QString& text, int& input, chain::InputSource& source, QString& error)
{
    const int eq = text.indexOf(QLatin1Char('='));
    // Without an equals sign eq is -1 and left() returns the whole text; the test of eq below
    // rejects that case.
    const QString number = text.left(eq);
    bool ok = false;
    input = number.toInt(&ok);
    // One character is required, so "03" and "+3" are refused although toInt() would accept them.
    // "3=tone:440" gives input 3 and the source text "tone:440".
    if (eq < 0 || !ok || number.size() != 1 || input < 0 || input >= AudioInputSlots) {
        error = QStringLiteral("--input needs N=SOURCE with N 0..7, found '%1'").arg(text);
        return false;
    }
    QString why;
    // The text is split at the first equals sign only, so a file name may contain others:
    // "2=a=b.wav" binds input 2 to "a=b.wav".
    if (!parse(text.mid(eq + 1), source, &why)) {
        error = QStringLiteral("--input: '%1': %2").arg(text, why);
        return false;
    }
    if (source.kind == chain::InputSource::Kind::File) {
        std::string reason;
        // The file is opened just to learn whether it can be played, and the feed is dropped at
        // once; apply() opens it again when the input is selected.
        if (!chain::FileFeed::open(source.path, &reason)) {
            error = QStringLiteral("--input: cannot play %1: %2").arg(text.mid(eq + 1), QString::fromStdString(reason));
            return false;
        }
    }
    return true;
}

// Checks the whole list without binding anything and stops at the first bad entry, whose reason is
// left in error.
bool checkInputBindings(const QStringList& bindings, QString& error)
{
    for (const QString& binding : bindings) {
        int input = 0;
        chain::InputSource source;
        if (!readInputBinding(binding, input, source, error))
            return false;
    }
    return true;
}

// The text form of a source, used in the settings store, in the keys of effective() and in the
// menu's texts. The constructor reads stored texts back with parse(), so the two have to agree on
// the words.
QString inputSourceText(const chain::InputSource& source)
{
    using Kind = chain::InputSource::Kind;
    switch (source.kind) {
    case Kind::Sink:
        return QStringLiteral("sink");
    case Kind::None:
        return QStringLiteral("none");
    case Kind::Tone:
        return QStringLiteral("tone:%1").arg(source.hz);
    case Kind::Input:
        return QStringLiteral("input");
    case Kind::Desktop:
        return QStringLiteral("desktop");
    case Kind::File:
        break;
    }
    // The path is held in the file system's encoding, so it is decoded here; localPath() does the
    // opposite.
    return QFile::decodeName(source.path.c_str());
}

QString AmplifierControl::keyOf(int input) { return QStringLiteral("host/input%1").arg(input); }

// Within this constructor amp names the parameter, the window, and hides the member of the same
// name; the code below therefore goes through window. The window's settings store and sound
// control have to exist already, because the kept sources, the menu and publish() use them.
AmplifierControl::AmplifierControl(Amp* amp, int outputChannels, bool play)
    : QObject(amp),
      window(amp),
      amp(std::make_unique<chain::Amplifier>(outputChannels, play)),
      tapEngine(std::make_unique<sound::SoundEngine>())
{
    setObjectName(QStringLiteral("amplifierControl"));
    // The kept sources; one that names nothing playable is left out.
    for (int i = 0; i < AudioInputSlots; ++i) {
        const QString text = window->settingsStore()->value(keyOf(i)).toString();
        chain::InputSource source;
        if (!text.isEmpty() && parse(text, source, nullptr))
            kept[i] = source;
    }
    // The menu comes after the kept sources are read and before the first publish(), which already
    // chooses a feed. The timer starts last, so no poll finds the control half built.
    buildMenu();
    publish();
    poll = new QTimer(this);
    poll->setInterval(StatusPeriodMs);
    connect(poll, &QTimer::timeout, this, &AmplifierControl::refreshStatus);
    poll->start();
}

AmplifierControl::~AmplifierControl()
{
    // The analyser's thread, then the output's, stop and the virtual device
    // goes before the window does.
    tapEngine.reset();
    amp.reset();
}

// Finds the source in force for an input, and a key that tells it from others. An input outside
// the slots is treated as input 0. Without a source of its own, e.source stays empty and apply()
// follows the Sound menu.
AmplifierControl::Effective AmplifierControl::effective(int input) const
{
    Effective e;
    if (input < 0 || input >= AudioInputSlots)
        input = 0;
    if (runBound[input]) {
        e.source = runBound[input];
        // The key holds the input's number, so changing between two inputs bound to the same tone
        // still applies the source anew. The prefix also tells "run 2 tone:440" from "kept 2
        // tone:440".
        e.key = QStringLiteral("run %1 %2").arg(input).arg(inputSourceText(*e.source));
    } else if (kept[input]) {
        e.source = kept[input];
        e.key = QStringLiteral("kept %1 %2").arg(input).arg(inputSourceText(*e.source));
    } else if (input == amplifierSinkInput(audioState().data)) {
        e.source = chain::InputSource{chain::InputSource::Kind::Sink, 0, {}};
        e.byDefault = true;
        e.key = QStringLiteral("default sink");
    } else {
        e.byDefault = true;
        // There is no input number in this key: changing between two inputs that both follow the
        // Sound menu leaves the feed running, while another choice in that menu changes the key.
        e.key = QStringLiteral("choice ") + window->sound()->choice();
    }
    return e;
}

// May be called as often as wanted: the settings are passed on each time, but a feed is only
// switched when the key differs, so a file that plays is not started again for nothing.
void AmplifierControl::publish()
{
    const AudioData& data = audioState().data;
    // The stand-by output is low while the device sleeps (and before its first wake).
    amp->set(chain::settingsFromModel(data, hardwareOutputs().standby == 0));
    amp->collect();
    const Effective e = effective(data.currentInput);
    if (e.key != appliedKey) {
        // The key is stored before apply() runs and whatever comes of it, so a file that cannot be
        // played is not tried again, nor reported again, at each call.
        appliedKey = e.key;
        apply(e);
    }
}

// Switches the feed, words hears for the user, and starts or stops the analyser. Called from
// publish(), it reads the same selected input that e was worked out for.
void AmplifierControl::apply(const Effective& e)
{
    using Feed = chain::Amplifier::Feed;
    using Kind = chain::InputSource::Kind;
    const int input = audioState().data.currentInput;
    ++changes;
    std::string why;
    QString file;
    if (e.source) {
        const chain::InputSource& s = *e.source;
        switch (s.kind) {
        case Kind::Sink:
            amp->feed(Feed::Device);
            hears = tr("\u201cSonorel amplifier\u201d");
            break;
        case Kind::None:
            amp->feed(Feed::Silence);
            hears = tr("silence");
            break;
        case Kind::Tone:
            amp->feed(Feed::Tone, static_cast<float>(s.hz));
            hears = tr("a %1 Hz tone").arg(s.hz);
            break;
        case Kind::Input:
            amp->feedServer(Feed::Input);
            hears = tr("the recording input");
            break;
        case Kind::Desktop:
            amp->feedServer(Feed::Desktop);
            hears = tr("the desktop (heard by the spectrum, never played back)");
            break;
        case Kind::File:
            file = QFile::decodeName(s.path.c_str());
            hears = QFileInfo(file).fileName();
            // hears already holds the file's name and is replaced only when the file cannot be
            // played. The reason goes to the status bar, as the fault lies in a binding the user
            // made.
            if (!amp->feedFile(s.path, &why)) {
                hears = tr("silence (%1 cannot be played)").arg(QFileInfo(file).fileName());
                say(tr("Amplifier: input %1 cannot play %2: %3; silent")
                        .arg(input)
                        .arg(QDir::toNativeSeparators(file), QString::fromStdString(why)));
            }
            break;
        }
    } else {
        // The Sound menu's source: a file or the recording input plays; the
        // desktop is never played back; the test levels are silent.
        const QString choice = window->sound()->choice();
        // Anything that is not one of the named choices is taken for a file's path in the last
        // branch. A file that cannot be played gives silence there, without a message from here.
        if (choice == QLatin1String(sound::TestChoice) || choice == QLatin1String(sound::DesktopChoice)) {
            amp->feed(Feed::Silence);
            hears = tr("silence");
        } else if (choice == QLatin1String(sound::InputChoice)) {
            amp->feedServer(Feed::Input);
            hears = tr("the recording input");
        } else if (amp->feedFile(localPath(choice), &why)) {
            hears = QFileInfo(choice).fileName();
        } else {
            hears = tr("silence");
        }
    }
    // Asked after the switch above, so feeding() speaks of the new source. The note covers both
    // ways to the recording input, a binding and the Sound menu.
    if (amp->feeding() == Feed::Input && !amp->playingRecording())
        hears += tr(" (not played: Sound \u203a Play the recording input)");
    const bool before = hearsInput;
    hearsInput = e.source.has_value();
    // The analyser is started or stopped only when the input gains or loses a source of its own.
    // Going from one bound source to another, say from a tone to a file, leaves the tap as it is.
    if (hearsInput && !before)
        tapEngine->listenTo(amp->makeTapSource(), "amplifier");
    else if (!hearsInput && before)
        tapEngine->select(sound::TestChoice, nullptr);
    window->sound()->refreshStatus();
}

bool AmplifierControl::inputLevels(sound::Levels& out) { return tapEngine->levels(out); }

// Both are needed: the input has a source of its own, and the analyser is live on it.
bool AmplifierControl::inputHeard() { return hearsInput && tapEngine->status().state == sound::SourceState::Live; }

void AmplifierControl::bindInput(int input, const chain::InputSource& source)
{
    if (input < 0 || input >= AudioInputSlots)
        return;
    // Lasts for this run only, as nothing is stored. It hides a kept source for the same input
    // until keepInput() clears it.
    runBound[input] = source;
    publish();
}

void AmplifierControl::keepInput(int input, const std::optional<chain::InputSource>& source)
{
    if (input < 0 || input >= AudioInputSlots)
        return;
    // The run's binding is cleared first, because effective() looks at it before the kept one and
    // the new choice would have no effect.
    runBound[input].reset();
    kept[input] = source;
    // An empty source means the default and is stored as no key at all, which the constructor
    // reads as nothing kept.
    if (source)
        window->settingsStore()->setValue(keyOf(input), inputSourceText(*source));
    else
        window->settingsStore()->remove(keyOf(input));
    publish();
}

QString AmplifierControl::inputText(int input) const
{
    const Effective e = effective(input);
    if (!e.source)
        return tr("the default: the Sound menu's source (%1)").arg(window->sound()->choice());
    const QString text = inputSourceText(*e.source);
    return e.byDefault ? tr("the default: %1").arg(text) : text;
}

void AmplifierControl::playRecording(bool on)
{
    amp->playRecording(on);
    // The amplifier is told before the menu entry is ticked: setChecked() emits toggled, and the
    // handler in buildMenu() finds both equal and does not call back here.
    if (recording)
        recording->setChecked(on);
    // The source itself has not changed, so its key would be equal and publish() would skip
    // apply(); an empty key forces it.
    appliedKey.clear();  // says anew what the input plays
    publish();
}

AmplifierControl::Status AmplifierControl::status() const
{
    Status s;
    // The virtual device alone is enough to count as live, so with no output played the state is
    // Silent, not NoServer. An output counts only while it plays and its link is live.
    const bool live = amp->devicePresent() || (amp->playing() && amp->outputState() == chain::LinkState::Live);
    s.state = !live ? State::NoServer : amp->playing() ? State::Playing : State::Silent;
    s.channels = amp->outputChannels();
    s.underruns = amp->underruns();
    s.gaps = amp->inputGaps();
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
    // Only a playing state gets here. Six channels are called 5.1 and any other count stereo.
    return tr("playing on the default output, %1, %2 underruns, %3 gaps in the input")
        .arg(s.channels == 6 ? tr("5.1") : tr("stereo"))
        .arg(s.underruns)
        .arg(s.gaps);
}

void AmplifierControl::refreshStatus()
{
    if (hearsInput)
        window->sound()->refreshStatus();
    // Comes before the early returns below, since it counts polls and has to see each of them even
    // when the state stays the same.
    watchFeeder();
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

void AmplifierControl::watchFeeder()
{
    // A recording source or monitor delivers all the time, silence too: a
    // second without frames means it is gone (or there is no server).
    using Feed = chain::Amplifier::Feed;
    const Feed feed = amp->feeding();
    const size_t now = amp->feederFrames();
    const bool watched = feed == Feed::Input || feed == Feed::Desktop;
    // Counts polls in a row that brought no new frame; a new frame, or a feed that is not watched,
    // sets it back to 0. With a period of 250 ms, four such polls make the second.
    feederStill = watched && now == feederSeen ? feederStill + 1 : 0;
    feederSeen = now;
    const int input = audioState().data.currentInput;
    const QString what = feed == Feed::Input ? tr("the recording input") : tr("the desktop");
    if (!feederGone && feederStill == 1000 / StatusPeriodMs && amp->devicePresent()) {
        // Remembers that the loss was reported, so the message comes once and the return can be
        // told from an ordinary start.
        feederGone = true;
        if (amp->feederRefused())
            say(tr("Amplifier: input %1 hears nothing: the default recording source is the monitor of an output, "
                   "which would feed back; choose a microphone or line-in as the default")
                    .arg(input));
        else
            say(tr("Amplifier: input %1 hears nothing from %2 (the device is gone or busy); silent until it comes "
                   "back")
                    .arg(input)
                    .arg(what));
    } else if (feederGone && (feederStill == 0 || !watched)) {
        // Also reached when another kind of feed has been chosen. The mark is then cleared without
        // a message, because the lost source is not back but simply no longer used.
        feederGone = false;
        if (watched)
            say(tr("Amplifier: input %1 hears %2 again").arg(input).arg(what));
    }
}

void AmplifierControl::say(const QString& text)
{
    // The text is kept as well as shown, since the status bar drops it after 10 seconds.
    said = text;
    window->statusBar()->showMessage(text, 10000);
}

void AmplifierControl::setAskers(FileAsker file, ToneAsker tone)
{
    // A function given here answers in place of the file or tone dialog; an empty one leaves the
    // dialog in use.
    askFile = std::move(file);
    askTone = std::move(tone);
}

void AmplifierControl::buildMenu()
{
    QMenu* sound = window->sound()->menu();
    sound->addSeparator();
    inputs = sound->addMenu(tr("Amplifier &inputs"));
    inputs->setObjectName(QStringLiteral("amplifierInputsMenu"));
    static const char* const names[ChoiceCount] = {
        QT_TR_NOOP("&Default"), QT_TR_NOOP("\u201cSonorel amplifier\u201d (&virtual device)"), QT_TR_NOOP("&Silence"),
        QT_TR_NOOP("&Tone\u2026"), QT_TR_NOOP("&File\u2026"), QT_TR_NOOP("&Recording input"),
        QT_TR_NOOP("D&esktop (spectrum only)")};
    for (int i = 0; i < AudioInputSlots; ++i) {
        QMenu* one = inputs->addMenu(QString::number(i));
        // showMenu() finds the submenu again by this name, so the two have to be changed together.
        one->setObjectName(QStringLiteral("amplifierInput%1").arg(i));
        auto* group = new QActionGroup(one);
        for (int c = 0; c < ChoiceCount; ++c) {
            QAction* a = one->addAction(tr(names[c]));
            a->setObjectName(QStringLiteral("amplifierInput%1Choice%2").arg(i).arg(c));
            a->setCheckable(true);
            group->addAction(a);
            // triggered comes from the user's choice and not from setChecked(), so showMenu() can
            // set the ticks without binding anything. The input and the choice are captured by
            // value, as the loops go on.
            connect(a, &QAction::triggered, this, [this, i, c] { chooseFor(i, c); });
        }
    }
    recording = sound->addAction(tr("&Play the recording input"));
    recording->setObjectName(QStringLiteral("actionPlayRecording"));
    recording->setCheckable(true);
    recording->setStatusTip(tr("An input bound to the recording input is played (beware of feedback)"));
    // toggled, unlike triggered, is also emitted by setChecked(). The comparison lets through only
    // a change that the amplifier does not have yet, which ends the round trip with
    // playRecording().
    connect(recording, &QAction::toggled, this, [this](bool on) {
        if (on != amp->playingRecording())
            playRecording(on);
    });
    sound->addSeparator();
    struct Feature {
        const char* text;
        const char* name;
        uint16_t param;
        void (*set)(bool);
    };
    // The order has to match the array on[] in showMenu(), which ticks these entries by index.
    static const Feature list[FeatureCount] = {
        {QT_TR_NOOP("&Loudness"), "actionLoudness", ParamId::Loudness, &audioSetLoudness},
        {QT_TR_NOOP("S&urround"), "actionSurround", ParamId::Surround, &audioSetSurround},
        {QT_TR_NOOP("&3D"), "action3d", ParamId::Effect3d, &audioSetEffect3d},
        {QT_TR_NOOP("Tone &bypass"), "actionToneBypass", ParamId::ToneBypass, &audioSetBypass},
    };
    for (int f = 0; f < FeatureCount; ++f) {
        QAction* a = sound->addAction(tr(list[f].text));
        a->setObjectName(QLatin1String(list[f].name));
        a->setCheckable(true);
        const Feature feature = list[f];
        // Switched as the device would, and stored where it stores them.
        connect(a, &QAction::triggered, this, [feature](bool on) {
            // Two steps: the setter changes the sound now, and paramWrite() stores the value as 1
            // or 0.
            feature.set(on);
            paramWrite(feature.param, on ? 1 : 0);
        });
        features[f] = a;
    }
    // The entries are brought up to date each time the menu opens, so changes made on the panel
    // need not be followed while it is closed.
    connect(sound, &QMenu::aboutToShow, this, &AmplifierControl::showMenu);
}

void AmplifierControl::showMenu()
{
    const AudioData& data = audioState().data;
    using Kind = chain::InputSource::Kind;
    for (int i = 0; i < AudioInputSlots; ++i) {
        QMenu* one = inputs->findChild<QMenu*>(QStringLiteral("amplifierInput%1").arg(i));
        if (one == nullptr)
            continue;
        // Slots beyond the inputs in use keep their binding for when they are.
        one->menuAction()->setVisible(i < data.inputCount);
        one->setTitle(QStringLiteral("&%1 %2%3")
                          .arg(i)
                          .arg(kindName(i))
                          .arg(i == data.currentInput ? tr(" (selected)") : QString()));
        const Effective e = effective(i);
        // A source that holds by default ticks Default even though it has a kind: the computer
        // input without a binding shows Default, not the virtual device.
        int checked = DefaultChoice;
        if (e.source && !e.byDefault) {
            // Indexed by the number of the source's kind, so its entries have to follow the order
            // in which the kinds are declared, which is not that of Choice.
            static const int byKind[] = {SinkChoice, NoneChoice, ToneChoice, InputChoice, DesktopChoice, FileChoice};
            checked = byKind[static_cast<int>(e.source->kind)];
        }
        const QList<QAction*> actions = one->actions();
        for (int c = 0; c < actions.size(); ++c)
            actions[c]->setChecked(c == checked);
        actions[DefaultChoice]->setText(
            i == amplifierSinkInput(data) ? tr("&Default (\u201cSonorel amplifier\u201d)")
                                          : tr("&Default (the spectrum's source: %1)").arg(window->sound()->choice()));
        // The tone and file entries show the bound value only while it is in force, and otherwise
        // go back to their plain text, so an old frequency or name does not linger.
        if (e.source && !e.byDefault && e.source->kind == Kind::Tone)
            actions[ToneChoice]->setText(tr("&Tone: %1 Hz\u2026").arg(e.source->hz));
        else
            actions[ToneChoice]->setText(tr("&Tone\u2026"));
        if (e.source && !e.byDefault && e.source->kind == Kind::File)
            actions[FileChoice]->setText(
                tr("&File: %1\u2026").arg(QFileInfo(QFile::decodeName(e.source->path.c_str())).fileName()));
        else
            actions[FileChoice]->setText(tr("&File\u2026"));
    }
    recording->setChecked(amp->playingRecording());
    const bool on[FeatureCount] = {data.loudness, data.surround, data.effect3d, data.bypass};
    for (int f = 0; f < FeatureCount; ++f)
        features[f]->setChecked(on[f]);
}

// Turns a menu entry into a source and keeps it. Default drops the binding instead. The paths that
// give up leave the old binding and call showMenu(), because the click has already moved the tick
// to the new entry.
void AmplifierControl::chooseFor(int input, int choice)
{
    using Kind = chain::InputSource::Kind;
    chain::InputSource source;
    switch (choice) {
    case DefaultChoice:
        keepInput(input, std::nullopt);
        return;
    case SinkChoice:
        source.kind = Kind::Sink;
        break;
    case NoneChoice:
        source.kind = Kind::None;
        break;
    case ToneChoice: {
        const Effective e = effective(input);
        // Starts from the tone in force, or from 1000 Hz when the input has another source.
        const int now = e.source && e.source->kind == Kind::Tone ? static_cast<int>(e.source->hz) : 1000;
        const int hz = askTone ? askTone(now)
                               : QInputDialog::getInt(window, tr("Tone"), tr("Frequency of the tone (Hz):"), now, 20,
                                                      20000, 1);
        // A function given through setAskers() may return any number, so the range is checked here
        // too; a value outside 20 to 20000 binds nothing.
        if (hz < 20 || hz > 20000) {
            showMenu();
            return;
        }
        source.kind = Kind::Tone;
        source.hz = hz;
        break;
    }
    case FileChoice: {
        const QString title = tr("Play a sound file on input %1").arg(input);
        const QString folder = QDir::homePath();
        const QString file =
            askFile ? askFile(title, folder)
                    : QFileDialog::getOpenFileName(
                          window, title, folder,
                          tr("Sound files (*.wav *.flac *.ogg *.oga *.opus *.mp3 *.aiff *.aif *.au);;All files (*)"));
        if (file.isEmpty()) {
            showMenu();
            return;
        }
        std::string why;
        // Tried before it is kept, so a file that cannot be played leaves the stored binding as it
        // was and the reason is shown at once.
        if (!chain::FileFeed::open(localPath(file), &why)) {
            say(tr("Amplifier: cannot play %1: %2").arg(QDir::toNativeSeparators(file), QString::fromStdString(why)));
            showMenu();
            return;
        }
        source.kind = Kind::File;
        source.path = localPath(QFileInfo(file).absoluteFilePath());
        break;
    }
    case InputChoice:
        source.kind = Kind::Input;
        break;
    case DesktopChoice:
        source.kind = Kind::Desktop;
        break;
    default:
        return;
    }
    // The remaining choices meet here: the binding is stored, replaces one made for this run, and
    // is applied at once if the input is the selected one.
    keepInput(input, source);
}
