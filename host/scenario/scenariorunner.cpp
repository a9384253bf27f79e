// Playing a scenario: a window in memory, its settings store seeded from the
// file, the Controller driven in virtual time, expectations checked as they come.
#include "scenario/scenariorunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QResizeEvent>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "app/amp.h"
#include "audio/chainmodel.h"
#include "audio/timedamplifier.h"
#include "audio/timedfile.h"
#include "core/hwhooks.h"
#include "core/params.h"
#include "devview/traffic.h"
#include "hooks.h"
#include "models/audio.h"
#include "panel/panelclock.h"
#include "panel/panelsize.h"
#include "panel/panorin.h"
#include "panel/timing.h"
#include "quitsignals.h"
#include "scenario/paneldriver.h"
#include "scenario/picturecompare.h"
#include "scenario/scenario.h"
#include "screens/manager.h"
#include "store/settingsstore.h"

namespace {

constexpr int PressMs = 100;   // how long a press holds its button down
constexpr int ReleaseMs = 80;  // after a release: the frame that reads it, the one that shows it
// After a remote key's release: the frame that reads its last frame, and the
// Controller's 200 ms without frames that end the hold.
constexpr int RemoteReleaseMs = 240;

// Only the low 24 bits are printed, as six digits padded with zeros, so an alpha byte does not
// show: 0xFF00FF80 becomes #00ff80.
QString colourName(QRgb rgb) { return QStringLiteral("#%1").arg(rgb & 0xFFFFFFu, 6, 16, QLatin1Char('0')); }

// The panel of a window that is never shown: its framebuffer is sized here,
// as showing it would, and nothing asks for repaints of it.
void prepareHidden(Amp& window)
{
    Panorin* panel = window.ui().panorin;
    // The old size is an invalid one, as at a first showing. sendEvent() delivers before it
    // returns, so the panel has handled the resize by the time play() goes on.
    QResizeEvent resize(panel->size(), QSize());
    QCoreApplication::sendEvent(panel, &resize);
}

bool saveImage(const QImage& image, const QString& path)
{
    const QFileInfo info(path);
    // mkpath() also succeeds when the folder is already there, so just a folder that cannot be
    // made stops the save. The format stays PNG whatever suffix the path has.
    return QDir().mkpath(info.absolutePath()) && image.save(path, "PNG");
}

// Plays one scenario on a window of its own. play() opens the sound sources, attaches the host and
// runs the steps in order; step() acts or hands over to an expectation, and failed() and broken()
// record the outcome and return false, which ends the run. The scenario is held by reference and
// its steps are pointed at, so it has to outlive the player. The driver is declared after the
// window it is given, so it is built later and destroyed earlier.
class Player {
public:
    Player(const Scenario& s, const QString& outputDir, bool updating)
        : scenario(s),
          output(outputDir),
          updating(updating),
          window(SettingsStore::memory()),
          driver(window, s.time, s.seed)
    {
        // Set here because prepareHidden() later sizes the framebuffer from the panel's size as it
        // finds it.
        window.setPanel(s.panel, Framebuffer::DefaultZoom);
    }
    // The body of a destructor runs before the members go, so the host is detached while
    // soundSource, and this player behind it, still exist.
    ~Player() { detachHost(); }

    ScenarioOutcome play();

private:
    bool step(int n, const ScenarioStep& s);
    bool expectScreen(int n, const ScenarioStep& s);
    bool expectTraffic(int n, const ScenarioStep& s);
    bool inside(int n, const ScenarioStep& s);
    bool failed(int n, const ScenarioStep& s, const QString& expected, const QString& found);
    bool broken(const ScenarioStep& s, const QString& what);
    bool broken(int line, int column, const QString& what);
    bool bindInputs();
    bool startAmplifier();
    void renderSound();
    QImage panel() { return window.ui().panorin->panelImage(); }

    // The scenario's sound, heard in virtual time.
    static bool readSound(void* context, uint8_t levels[2][SpectrumBands]);

    const Scenario& scenario;
    QString output;
    bool updating;
    Amp window;
    PanelDriver driver;
    // The scenario's audio file, for inputs without a binding of their own; null when the scenario
    // names none.
    std::unique_ptr<sound::TimedFile> heard;
    // What each input the file binds sounds like to the spectrum; null: not bound.
    std::unique_ptr<sound::TimedFile> inputHeard[chain::TimedAmplifier::Inputs];
    // The amplifier's output, rendered up to renderedMs; null without audio-out.
    std::unique_ptr<chain::TimedAmplifier> amplifier;
    QString amplifierPath;
    // Virtual time up to which the sound has been handed on; renderSound() moves it to the present
    // at each call.
    int64_t renderedMs = 0;
    // The first error in writing the sound. Once it is set nothing more is rendered, and play()
    // reports it after the last step.
    QString renderError;
    SpectrumSource soundSource{&Player::readSound, this};
    ScenarioOutcome outcome;

    // The panel traffic of the step that lets time pass as it plays, and of
    // the last one played.
    struct StepTraffic {
        // Points into scenario.steps; null as long as no step that takes time has been played.
        const ScenarioStep* step = nullptr;
        int64_t startMs = 0;
        uint64_t startPixels = 0;
        uint64_t frameStart = 0;  // pixels sent before the frame under way
        uint64_t busiestFrame = 0;
        int frames = 0;
        int64_t ms = 0;
        uint64_t pixels = 0;
    };
    // Filled while a step plays and copied to played only when that step and the drawing check
    // after it have passed, so expectTraffic() reads figures of a finished step.
    StepTraffic playing;
    StepTraffic played;
};

// Settings are written before the driver starts, and sources are opened before the host is
// attached, so a sound that cannot be played ends the run before its first step. The status begins
// as Passed and changes only through a failure or a break.
ScenarioOutcome Player::play()
{
    prepareHidden(window);
    for (const auto& setting : scenario.settings)
        paramWrite(setting.first, setting.second);
    HostHooks hooks = window.hostHooks();
    if (!scenario.audio.isEmpty()) {
        std::string why;
        heard = sound::TimedFile::open(QFile::encodeName(scenario.audio).toStdString(), &why);
        if (!heard) {
            outcome.status = ScenarioOutcome::Broken;
            outcome.messages << QStringLiteral("%1: audio: cannot play %2: %3")
                                    .arg(scenario.file, scenario.audio, QString::fromStdString(why));
            return outcome;
        }
        // Without an audio file and without bound inputs, hooks.sound stays as the window's own
        // hooks have it.
        hooks.sound = &soundSource;
    }
    if (!bindInputs())
        return outcome;
    if (!scenario.inputs.empty())
        hooks.sound = &soundSource;
    if (!startAmplifier())
        return outcome;
    // The hooks have to be complete here: soundSource is chosen and the files behind it are open,
    // because the driver starts right after.
    attachHost(hooks);
    driver.start();
    // The direct call gives the amplifier its first settings without waiting for a frame. After
    // that each frame drawn renders the time since the call before it.
    if (amplifier) {
        // The settings as the window's amplifier takes them after every frame.
        renderSound();
        QObject::connect(&window.ui().panorin->clock(), &PanelClock::frameDrawn, [this] { renderSound(); });
    }
    QObject::connect(&window.ui().panorin->clock(), &PanelClock::frameDrawn, [this] {
        // The pixel count is a running total, so a frame's cost is the growth since the frame
        // before. From a start of 1000, totals of 1400 and 2000 mean frames of 400 and 600 pixels:
        // busiestFrame is 600 and frames is 2.
        const uint64_t sent = portTraffic.pixels;
        playing.busiestFrame = std::max(playing.busiestFrame, sent - playing.frameStart);
        playing.frameStart = sent;
        ++playing.frames;
    });
    for (size_t i = 0; i < scenario.steps.size(); ++i) {
        const ScenarioStep& s = scenario.steps[i];
        // Signals are looked at between steps, so a step under way plays to its end. The loop is
        // left with break, not return, so that the amplifier's file is still finished below.
        if (const int signal = quitsignals::caught()) {
            outcome.status = ScenarioOutcome::Broken;
            outcome.messages << QStringLiteral("%1:%2: stopped by signal %3 before step %4")
                                    .arg(scenario.file)
                                    .arg(s.line)
                                    .arg(signal)
                                    .arg(i + 1);
            break;
        }
        const bool timed = stepTakesTime(s.kind);
        // Both pixel marks start at the present total and the other counts at zero, so what was
        // sent before this step does not count towards it.
        if (timed)
            playing = {&s, driver.elapsedMs(), portTraffic.pixels, portTraffic.pixels};
        // The drawing check runs only when the step itself passed, so a step that stops the run
        // gives one message, not two. Steps are numbered from 1 in messages.
        if (!step(static_cast<int>(i) + 1, s) || !inside(static_cast<int>(i) + 1, s))
            break;
        // Steps that take no time leave played alone, so several expect-traffic steps in a row all
        // measure the same earlier step.
        if (timed) {
            playing.ms = driver.elapsedMs() - playing.startMs;
            playing.pixels = portTraffic.pixels - playing.startPixels;
            played = playing;
        }
    }
    outcome.virtualMs = driver.elapsedMs();
    // Time may have passed since the last frame, so that rest is rendered before the file is
    // finished. After a render error finish() is skipped and the first error is the one reported.
    // broken() then replaces even a status of Failed, while the failed step's message stays in the
    // list.
    if (amplifier) {
        renderSound();
        std::string why;
        if (renderError.isEmpty() && !amplifier->finish(&why))
            renderError = QString::fromStdString(why);
        if (!renderError.isEmpty())
            broken(scenario.audioOutLine, scenario.audioOutColumn, QStringLiteral("audio-out: ") + renderError);
    }
    return outcome;
}

namespace {

// Null for silence, or when a file no longer plays (why says so).
std::unique_ptr<chain::Feed> feedOf(const chain::InputSource& source, std::string& why)
{
    // Tones and files get a feed; the other kinds end in the default branch and count as silence.
    // As null stands for both silence and failure, a caller has to look at why to tell them apart.
    switch (source.kind) {
    case chain::InputSource::Kind::Tone:
        return std::make_unique<chain::ToneFeed>(source.hz);
    case chain::InputSource::Kind::File:
        return chain::FileFeed::open(source.path, &why);
    default:
        return nullptr;
    }
}

}  // namespace

// Opens what the spectrum hears for each bound input and stops at the first source that cannot be
// played, reporting the place of that binding in the file. It has to run before startAmplifier(),
// which opens the same sources without looking at their errors.
bool Player::bindInputs()
{
    for (const ScenarioInput& bound : scenario.inputs) {
        std::string why;
        std::unique_ptr<chain::Feed> feed = feedOf(bound.source, why);
        if (!why.empty())
            return broken(bound.line, bound.column,
                          QStringLiteral("input %1: cannot play %2: %3")
                              .arg(bound.input)
                              .arg(QFile::decodeName(bound.source.path.c_str()), QString::fromStdString(why)));
        // A silent binding gets a feed of its own rather than staying null, because readSound()
        // takes null for "not bound" and would play the audio file on that input.
        if (!feed)
            feed = std::make_unique<chain::SilentFeed>();
        inputHeard[bound.input] = sound::TimedFile::of(std::move(feed));
    }
    return true;
}

// The output file, before anything is played; each input's feed plays from time 0.
bool Player::startAmplifier()
{
    if (scenario.audioOut.isEmpty())
        return true;
    amplifier = std::make_unique<chain::TimedAmplifier>(scenario.outputChannels);
    for (const ScenarioInput& bound : scenario.inputs) {
        std::string why;
        // The feeds are made anew, since those of bindInputs() were moved into inputHeard and
        // serve the spectrum. The reason is not read because bindInputs() has already opened these
        // sources.
        amplifier->bind(bound.input, feedOf(bound.source, why));
    }
    // The same audio file that readSound() falls back to, so an input without a binding has one
    // source for both the spectrum and the output.
    if (!scenario.audio.isEmpty())
        amplifier->bindUnbound(chain::FileFeed::open(QFile::encodeName(scenario.audio).toStdString(), nullptr));
    amplifierPath = QDir(output).filePath(scenario.audioOut);
    // mkpath() gives no reason of its own. When it fails, writeTo() is not called and this text
    // goes into the message as it stands.
    std::string why = "cannot make its folder";
    if (!QDir().mkpath(QFileInfo(amplifierPath).absolutePath()) ||
        !amplifier->writeTo(QFile::encodeName(amplifierPath).toStdString(), &why)) {
        amplifier.reset();
        return broken(scenario.audioOutLine, scenario.audioOutColumn,
                      QStringLiteral("audio-out: cannot write %1: %2").arg(amplifierPath, QString::fromStdString(why)));
    }
    return true;
}

// The sound since the last call with the settings and input of then; then
// the Controller's settings and stand-by as they are now.
void Player::renderSound()
{
    const int64_t now = driver.elapsedMs();
    const AudioData& data = audioState().data;
    // Two calls at the same virtual time render nothing the second time and only pass on the
    // settings, so play() may call this after a frame has just done so.
    if (now > renderedMs && renderError.isEmpty()) {
        std::string why;
        // Milliseconds become sample frames: at a rate of 48000, for instance, 25 ms would be 25 ×
        // 48 = 1200 frames. The division is a whole-number one, so the count is exact for rates
        // that are multiples of 1000.
        if (!amplifier->render(static_cast<int>((now - renderedMs) * (chain::SampleRate / 1000)), data.currentInput,
                               &why))
            renderError = QString::fromStdString(why);
    }
    renderedMs = now;
    // Set after rendering, not before: the stretch just rendered belongs to the settings that were
    // in force during it, and the new ones hold from now on.
    amplifier->set(chain::settingsFromModel(data, hardwareOutputs().standby == 0));
}

// The selected input's sound, before the volume: its binding, else the audio
// file, else nothing (the pseudo-random levels).
bool Player::readSound(void* context, uint8_t levels[2][SpectrumBands])
{
    auto* self = static_cast<Player*>(context);
    const int input = audioState().data.currentInput;
    // The range is checked before the array is read. A bound input uses its own sound even if that
    // is silence; the audio file serves the others, and stays null if there is none.
    sound::TimedFile* sound = input < chain::TimedAmplifier::Inputs && self->inputHeard[input]
                                  ? self->inputHeard[input].get()
                                  : self->heard.get();
    if (!sound)
        return false;
    // Levels are asked for by virtual time, so they do not depend on how fast the scenario really
    // plays. The cast relies on sound::Levels being the same two rows of SpectrumBands bytes.
    sound->levelsAt(self->driver.elapsedMs(), *reinterpret_cast<sound::Levels*>(levels));
    return true;
}

// For an expectation that does not hold. It returns false so that a check can end with "return
// failed(...)" and play() stops. The last four texts go in with a single arg() call, so a per cent
// sign and digit inside one of them are not taken for a placeholder.
bool Player::failed(int n, const ScenarioStep& s, const QString& expected, const QString& found)
{
    outcome.status = ScenarioOutcome::Failed;
    outcome.messages << QStringLiteral("%1:%2: step %3 (%4)%5: expected %6, found %7")
                            .arg(scenario.file)
                            .arg(s.line)
                            .arg(n)
                            .arg(QLatin1String(stepKindName(s.kind)), scenario.onPanel(), expected, found);
    return false;
}

bool Player::broken(const ScenarioStep& s, const QString& what) { return broken(s.line, s.column, what); }

// For what cannot be carried out, such as a file that cannot be read or written, as opposed to an
// expectation that fails. The message gives the column too, and names the panel only when the
// scenario has several.
bool Player::broken(int line, int column, const QString& what)
{
    outcome.status = ScenarioOutcome::Broken;
    const QString on = scenario.panels.size() > 1 ? scenario.onPanel() + QLatin1Char(':') : QString();
    outcome.messages << QStringLiteral("%1:%2:%3:%4 %5").arg(scenario.file).arg(line).arg(column).arg(on, what);
    return false;
}

bool Player::step(int n, const ScenarioStep& s)
{
    switch (s.kind) {
    case StepKind::Press:
    case StepKind::Hold:
        // The button is let go and the frames after it are played within the same step, so the
        // next step finds the effect on the panel. A press takes 100 + 80 = 180 ms of virtual
        // time, a hold s.ms + 80.
        driver.setButton(s.button, true);
        driver.run(s.kind == StepKind::Press ? PressMs : s.ms);
        driver.setButton(s.button, false);
        driver.run(ReleaseMs);
        return true;
    case StepKind::Turn:
        // One notch a frame; after the last, one more frame shows its effect.
        for (int i = 0; i < std::abs(s.turns); ++i) {
            driver.dialStep(s.turns);
            driver.run(timing::FrameMs);
        }
        // A turn of -3 makes three calls of dialStep(), each followed by a frame, and this one
        // more: four frames in all. A turn of 0 lets no time pass.
        if (s.turns != 0)
            driver.run(timing::FrameMs);
        return true;
    case StepKind::Wait:
        driver.run(s.ms);
        return true;
    case StepKind::Remote:
        driver.setRemoteKey(s.key, true);
        driver.run(s.ms);
        driver.setRemoteKey(s.key, false);
        // A remote step lasts s.ms + 240 ms in all, and expect-traffic counts that tail as part of
        // the step.
        driver.run(RemoteReleaseMs);
        return true;
    case StepKind::RemoteProgram:
        driver.programRemote();
        return true;
    case StepKind::Screenshot: {
        // filePath() puts a relative path below the output folder and leaves an absolute one as it
        // is.
        const QString path = QDir(output).filePath(s.path);
        if (!saveImage(panel(), path))
            return broken(s, QStringLiteral("cannot write %1").arg(path));
        return true;
    }
    case StepKind::ExpectScreen:
        return expectScreen(n, s);
    case StepKind::ExpectPixel: {
        // pixel() carries alpha in its top byte. It is masked off here, so s.rgb has to be a plain
        // 24-bit colour for the two to be equal.
        const QRgb found = panel().pixel(s.x, s.y) & 0xFFFFFFu;
        if (found == s.rgb)
            return true;
        return failed(n, s, QStringLiteral("%1 at (%2, %3)").arg(colourName(s.rgb)).arg(s.x).arg(s.y),
                      colourName(found));
    }
    case StepKind::ExpectSetting: {
        const SettingsStore& store = *window.settingsStore();
        const QString key = paramKey(s.id);
        // A key that is not stored reads as -1, so a step whose value is -1 expects the setting to
        // be absent; text() prints negative values as "none".
        const int32_t found = store.contains(key) ? static_cast<int32_t>(store.value(key).toLongLong()) : -1;
        if (found == s.value)
            return true;
        auto text = [](int32_t v) { return v < 0 ? QStringLiteral("none") : QString::number(v); };
        return failed(n, s, QStringLiteral("%1 = %2").arg(key, text(s.value)), text(found));
    }
    case StepKind::ExpectTraffic:
        return expectTraffic(n, s);
    case StepKind::ExpectView: {
        const int found = static_cast<int>(getView());
        if (found == s.view)
            return true;
        return failed(n, s, QLatin1String(viewName(s.view)), QLatin1String(viewName(found)));
    }
    }
    return true;
}

// Whatever a step plays, the Controller draws only inside its panel.
bool Player::inside(int n, const ScenarioStep& s)
{
    const int outside = window.ui().panorin->framebuffer().outsidePanelCount();
    if (outside == 0)
        return true;
    const QSize size = scenario.panel;
    return failed(n, s, QStringLiteral("drawing inside the %1 × %2 panel").arg(size.width()).arg(size.height()),
                  QStringLiteral("%1 drawing calls past its edge").arg(outside));
}

// The traffic of the last step that let time pass (the reader makes sure
// there is one).
bool Player::expectTraffic(int n, const ScenarioStep& s)
{
    TrafficFigure f;
    f.line = s.line;
    if (played.step) {
        f.measuredLine = played.step->line;
        f.measured = stepKindName(played.step->kind);
    }
    f.ms = played.ms;
    f.pixels = played.pixels;
    f.busiestFrame = played.busiestFrame;
    f.frames = played.frames;
    f.busMhz = scenario.busMhz;
    // Kept before the limits are checked, so a step that fails still leaves its figure in the
    // outcome.
    outcome.traffic.push_back(f);
    const QString during =
        QStringLiteral("during the %1 at line %2").arg(QLatin1String(f.measured)).arg(f.measuredLine);
    // A negative limit means none was given, and a share equal to the limit passes. For example,
    // 1000000 pixels in 1000 ms are 16 million bits a second, which is 20 % of an 80 MHz bus.
    if (s.maxShare >= 0 && f.share() > s.maxShare)
        return failed(n, s,
                      QStringLiteral("panel traffic %1 of at most %2 % of a %3 MHz bus")
                          .arg(during, QString::number(s.maxShare), QString::number(f.busMhz)),
                      QStringLiteral("%1 % (%2 pixels a second, %3 pixels in %4 ms)")
                          .arg(QString::number(f.share(), 'g', 4))
                          .arg(qRound64(f.pixelsPerSecond()))
                          .arg(f.pixels)
                          .arg(f.ms));
    if (s.frameMax >= 0 && f.busiestFrame > uint64_t(s.frameMax))
        return failed(n, s, QStringLiteral("no frame %1 above %2 pixels").arg(during).arg(s.frameMax),
                      QStringLiteral("a frame of %1 pixels").arg(f.busiestFrame));
    return true;
}

bool Player::expectScreen(int n, const ScenarioStep& s)
{
    const QImage actual = panel();
    // An update never fails on a difference: a picture that is absent or not the same is written
    // to s.path and listed. An equal one is left untouched, so its file does not change.
    if (updating) {
        if (!s.expected.isNull() && comparePictures(s.expected, actual).same())
            return true;
        if (!saveImage(actual, s.path))
            return broken(s, QStringLiteral("cannot write %1").arg(s.path));
        outcome.updated << s.path;
        return true;
    }
    // The pictures of a file of several panels go to a folder a panel.
    const QString folder =
        scenario.panels.size() > 1 ? QDir(output).filePath(findPanelSize(scenario.panel)->name()) : output;
    const PictureComparison c = comparePictures(s.expected, actual, folder, QFileInfo(s.path).completeBaseName());
    if (c.same())
        return true;
    // An error here means the comparison could not be made, which breaks the run; a picture that
    // merely differs is a failed expectation.
    if (!c.error.isEmpty())
        return broken(s, c.error);
    return failed(n, s, QStringLiteral("the panel to equal %1").arg(s.written),
                  QStringLiteral("%1 pixels differing within x %2..%3, y %4..%5 (see %6 and %7)")
                      .arg(c.differing)
                      .arg(c.box.left())
                      .arg(c.box.right())
                      .arg(c.box.top())
                      .arg(c.box.bottom())
                      .arg(c.actualPath, c.diffPath));
}

}  // namespace

ScenarioOutcome playScenario(const Scenario& scenario, const QString& outputDir, bool updating)
{
    // The file's time is the panel's local time, whatever the machine's zone.
    qputenv("TZ", "UTC");
    // The C library takes up the new TZ at this call. It comes before the Player is built, whose
    // driver is given the scenario's time, and it holds for the whole process.
    tzset();
    Player player(scenario, outputDir, updating);
    return player.play();
}
