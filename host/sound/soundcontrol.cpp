/*
 * Lets the user pick where the spectrum's levels come from, through menu entries, a start-up
 * option or a kept setting, and reports the state of that source in a status-bar field. Each pick
 * goes through choose, which hands it to the sound engine and then brings the menu, the settings,
 * the poll timer and the status text in line with the result. Levels leave by the static read
 * callback. When an amplifier is set and its selected input feeds the spectrum, both read and
 * refreshStatus turn to the amplifier instead of the engine, so the text and the levels follow the
 * same source.
 */
#include "sound/soundcontrol.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>

#include "app/amp.h"
#include "audio/soundfile.h"
#include "sound/amplifiercontrol.h"
#include "store/settingsstore.h"

// Written only by a successful choose with keep set, and read by begin when no choice is given for
// the run.
const QString SoundControl::ChoiceKey = QStringLiteral("host/audio");

namespace {

// The sound library side takes byte strings, so the path is converted to the encoding the system
// uses for file names; names outside ASCII depend on this.
std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Whatever is not exactly one of the three names is treated as a file path throughout, so there is
// no separate flag for "this is a file".
bool namedChoice(const QString& choice)
{
    return choice == QLatin1String(sound::TestChoice) || choice == QLatin1String(sound::DesktopChoice) ||
           choice == QLatin1String(sound::InputChoice);
}

// A status-bar field that never asks for more room than a short text needs
// and shows what does not fit with an ellipsis; the whole text is its tooltip.
class StatusField : public QLabel {
public:
    explicit StatusField(QWidget* parent) : QLabel(parent) {}
    QSize sizeHint() const override
    {
        // Text that wants 500 pixels asks for 320, text that wants 100 asks for 100; the height
        // stays the label's own.
        const QSize hint = QLabel::sizeHint();
        return {std::min(hint.width(), MaxWidth), hint.height()};
    }
    // Lets the status bar squeeze the field down to 60 pixels, whatever the length of the text.
    QSize minimumSizeHint() const override { return {MinWidth, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Draws in place of QLabel, which would clip long text; the elided form is worked out at
        // each paint from the current width, so it follows a resize.
        QPainter painter(this);
        const QRect r = contentsRect();
        painter.drawText(r, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    }

private:
    static constexpr int MaxWidth = 320;
    static constexpr int MinWidth = 60;
};

}  // namespace

// A file is really opened to test it and then dropped, so the running engine is not touched. The
// error is written only when the result is false.
bool checkSoundChoice(const QString& choice, QString& error)
{
    if (namedChoice(choice))
        return true;
    std::string why;
    if (sound::SoundFile::open(localPath(choice), &why))
        return true;
    error = QStringLiteral("cannot play %1: %2").arg(choice, QString::fromStdString(why));
    return false;
}

// Empty means the option was not given and passes; begin then falls back to the kept setting.
bool checkSoundOption(const QString& choice, QString& error)
{
    if (choice.isEmpty() || checkSoundChoice(choice, error))
        return true;
    error.prepend(QStringLiteral("--audio: "));
    return false;
}

// The source member carries a raw pointer to this object as the context for read, so whoever calls
// it must stop before this object is destroyed. The kept choice is not applied here but in begin.
SoundControl::SoundControl(Amp* amp)
    : QObject(amp), window(amp), sounds(std::make_unique<sound::SoundEngine>()), source{&SoundControl::read, this}
{
    setObjectName(QStringLiteral("soundControl"));
    QMenuBar* bar = window->menuBar();
    soundMenu = new QMenu(tr("&Sound"), window);
    soundMenu->setObjectName(QStringLiteral("soundMenu"));
    // Before Help, the menu bar's last.
    const QList<QAction*> menus = bar->actions();
    // With a null action insertMenu appends, which covers a menu bar that is still empty.
    bar->insertMenu(menus.isEmpty() ? nullptr : menus.last(), soundMenu);

    // An action group is exclusive by default, so checking one of the four entries unchecks the
    // others.
    group = new QActionGroup(this);
    const auto choiceAction = [this](const QString& text, const QString& tip, const char* name) {
        QAction* a = soundMenu->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(tip);
        a->setStatusTip(tip);
        a->setCheckable(true);
        group->addAction(a);
        return a;
    };
    testChoice = choiceAction(tr("&Test levels"), tr("The firmware's own pseudo-random levels"), "actionSoundTest");
    desktopChoice = choiceAction(tr("&Desktop"), tr("What the desktop plays: the monitor of the default output"),
                                 "actionSoundDesktop");
    inputChoice =
        choiceAction(tr("&Input"), tr("The default recording input: microphone, line-in"), "actionSoundInput");
    fileChoice = choiceAction(tr("&File\u2026"), tr("A sound file, played in a loop"), "actionSoundFile");
    testChoice->setChecked(true);
    // The entries are wired to triggered, not toggled: showChoice's setChecked calls do not emit
    // triggered, so updating the menu cannot call choose again.
    connect(testChoice, &QAction::triggered, this, [this] { choose(QLatin1String(sound::TestChoice), true); });
    connect(desktopChoice, &QAction::triggered, this, [this] { choose(QLatin1String(sound::DesktopChoice), true); });
    connect(inputChoice, &QAction::triggered, this, [this] { choose(QLatin1String(sound::InputChoice), true); });
    connect(fileChoice, &QAction::triggered, this, &SoundControl::chooseFile);

    field = new StatusField(window);
    field->setObjectName(QStringLiteral("soundStatus"));
    window->statusBar()->addPermanentWidget(field);
    poll = new QTimer(this);
    poll->setInterval(StatusPeriodMs);
    connect(poll, &QTimer::timeout, this, &SoundControl::refreshStatus);
    showStatus(sound::SourceState::Off, tr("Sound: test levels"));
}

SoundControl::~SoundControl() = default;

// Neither path stores anything: a choice passed in holds for this run only, and the kept one is
// already in the settings. A missing or blank setting means test levels.
void SoundControl::begin(const QString& choice)
{
    if (!choice.isEmpty()) {
        choose(choice, false);
        return;
    }
    const QString kept = window->settingsStore()->value(ChoiceKey).toString().trimmed();
    choose(kept.isEmpty() ? QLatin1String(sound::TestChoice) : kept, false);
}

QString SoundControl::choice() const { return QString::fromStdString(sounds->choice()); }

// Switches the engine and, if keep is set, remembers the choice. On failure it returns false and
// leaves the settings as they were, so a bad pick does not replace the last good one.
bool SoundControl::choose(const QString& choice, bool keep)
{
    const bool file = !namedChoice(choice);
    std::string why;
    const bool ok = sounds->select(file ? localPath(choice) : choice.toStdString(), &why);
    // Done before the result is looked at, because a click has already moved the check mark; the
    // menu must show what the engine now holds even after a failure.
    showChoice();
    if (!ok) {
        // Without a running timer no later tick replaces the failure text.
        poll->stop();
        const QString text = tr("Sound: cannot play %1: %2; test levels")
                                 .arg(QDir::toNativeSeparators(choice), QString::fromStdString(why));
        showStatus(sound::SourceState::Waiting, text);
        window->statusBar()->showMessage(text, 10000);
        return false;
    }
    // A file is kept as an absolute path, since a relative one depends on the working directory:
    // "a.wav" chosen in /music is stored as /music/a.wav and still resolves when started
    // elsewhere.
    if (keep)
        window->settingsStore()->setValue(ChoiceKey, file ? QFileInfo(choice).absoluteFilePath() : choice);
    if (choice == QLatin1String(sound::TestChoice))
        poll->stop();
    else
        poll->start();
    // Shows the new source at once instead of after the first timer period.
    refreshStatus();
    return true;
}

// Rebuilds the check marks and the File entry's text from the engine's choice, not from what was
// asked for, so it can be called after success, failure or cancel.
void SoundControl::showChoice()
{
    const QString now = choice();
    const bool file = !namedChoice(now);
    testChoice->setChecked(now == QLatin1String(sound::TestChoice));
    desktopChoice->setChecked(now == QLatin1String(sound::DesktopChoice));
    inputChoice->setChecked(now == QLatin1String(sound::InputChoice));
    fileChoice->setChecked(file);
    fileChoice->setText(file ? tr("&File: %1\u2026").arg(QFileInfo(now).fileName()) : tr("&File\u2026"));
}

void SoundControl::chooseFile()
{
    const QString now = choice();
    // The dialog opens beside the file now playing, or in the home folder when a named source is
    // active.
    const QString folder = namedChoice(now) ? QDir::homePath() : QFileInfo(now).absolutePath();
    QString file;
    // A set askFile stands in for the dialog and follows the same rule: an empty result means
    // cancelled.
    if (askFile)
        file = askFile(tr("Play a sound file"), folder);
    else
        file = QFileDialog::getOpenFileName(
            window, tr("Play a sound file"), folder,
            tr("Sound files (*.wav *.flac *.ogg *.oga *.opus *.mp3 *.aiff *.aif *.au);;All files (*)"));
    // Triggering the File entry has already checked it, so a cancel has to put the mark back.
    if (file.isEmpty()) {
        showChoice();  // cancelled: the choice stays
        return;
    }
    choose(file, true);
}

void SoundControl::refreshStatus()
{
    // The amplifier comes first and returns early, so the engine's state is not reported while the
    // spectrum follows the selected input.
    if (amplifier != nullptr && amplifier->spectrumHearsInput()) {
        if (amplifier->inputHeard())
            showStatus(sound::SourceState::Live, tr("Sound: the selected input: %1").arg(amplifier->hearsText()));
        else
            showStatus(sound::SourceState::Waiting,
                       tr("Sound: the selected input: %1: no sound from the amplifier; test levels")
                           .arg(amplifier->hearsText()));
        return;
    }
    const sound::SoundEngine::Status& status = sounds->status();
    const QString text = QString::fromUtf8(status.text);
    const QString now = choice();
    // Files are shown by name only, without their folder, to keep the field short.
    const QString what = namedChoice(now) ? now : QFileInfo(now).fileName();
    if (status.state == sound::SourceState::Off && shownState == sound::SourceState::Waiting)
        return;  // a file that could not be played stays said until the next choice
    switch (status.state) {
    case sound::SourceState::Off:
        showStatus(status.state, tr("Sound: test levels"));
        break;
    case sound::SourceState::Live:
        // A named source adds the engine's text in brackets; for a file the name alone is enough.
        showStatus(status.state, namedChoice(now) ? tr("Sound: %1 (%2)").arg(what, text) : tr("Sound: %1").arg(what));
        break;
    case sound::SourceState::Waiting:
        showStatus(status.state, tr("Sound: %1: %2; test levels").arg(what, text));
        break;
    }
}

void SoundControl::showStatus(sound::SourceState state, const QString& text)
{
    // The poll timer repeats the same status again and again; stopping here avoids needless
    // repaints and style changes.
    if (text == shown && state == shownState)
        return;
    // A source that stops being live says why in the message area too.
    if (state == sound::SourceState::Waiting && shownState == sound::SourceState::Live)
        window->statusBar()->showMessage(text, 10000);
    // Stored only after the Live to Waiting test above, which needs the previous state.
    shown = text;
    shownState = state;
    field->setText(text);
    field->setToolTip(text);
    // The empty style sheet takes the red away again once the source is no longer waiting.
    field->setStyleSheet(state == sound::SourceState::Waiting ? QStringLiteral("color: #a00000;") : QString());
}

// A plain function pointer cannot carry an object, so the context brings it back. The casts view
// the caller's array as sound::Levels, which relies on the asserted 2 channels and equal band
// counts. The result of whichever side was asked is passed on unchanged.
bool SoundControl::read(void* context, uint8_t levels[2][SpectrumBands])
{
    static_assert(sound::Bands == SpectrumBands && sound::Channels == 2, "the analyser fills the panel's bands");
    auto* self = static_cast<SoundControl*>(context);
    if (self->amplifier != nullptr && self->amplifier->spectrumHearsInput())
        return self->amplifier->inputLevels(*reinterpret_cast<sound::Levels*>(levels));
    return self->sounds->levels(*reinterpret_cast<sound::Levels*>(levels));
}
