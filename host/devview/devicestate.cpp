/*
 * Turns the state of the Controller and the amplifier into rows of text and lamps. The constructor
 * lays out every row first, so the pointers that write() uses exist before any refresh. From then
 * on refresh() takes a flat snapshot, compares it with the last one written and passes it to
 * write() only if they differ. write() formats through the name tables and text helpers at the
 * top. value() and lampLit() look rows up by object name, so they give what is on screen, not what
 * the Controller holds at that moment.
 */
#include "devview/devicestate.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include <cstring>

#include "core/input.h"
#include "models/clock.h"
#include "models/stations.h"
#include "models/tuner.h"
#include "panel/panelclock.h"
#include "panel/panorin.h"
#include "panel/views.h"
#include "screens/manager.h"
#include "sound/amplifiercontrol.h"

namespace {

// Indexed by parameter number, so the order matters as much as the count; the assertion checks
// only the count.
const char* const ParamNames[] = {"Volume",  "Bass",   "Middle",    "Treble", "Front/rear",
                                  "Balance", "Centre", "Subwoofer", "Preamp", "Gain"};
static_assert(sizeof(ParamNames) / sizeof(ParamNames[0]) == AudioParamIndex::Count, "a name for every parameter");
// Object names of the value labels, in the same order as ParamNames. value() finds rows by them,
// so renaming one breaks its callers without a compile error.
const char* const ParamItems[] = {"volume",  "bass",   "middle",    "treble", "frontRear",
                                  "balance", "centre", "subwoofer", "preamp", "gain"};
static_assert(sizeof(ParamItems) / sizeof(ParamItems[0]) == AudioParamIndex::Count, "an item for every parameter");

const char* const KindNames[] = {"Tuner",  "Computer",   "TV set",   "Bluetooth", "DVD",       "USB",  "Microphone",
                                 "Guitar", "Turntables", "Cassette", "Projector", "Satellite", "Mixer"};
static_assert(sizeof(KindNames) / sizeof(KindNames[0]) == InputKind::Count, "a name for every input kind");

const char* const ProcessorNames[] = {"none", "TDA7439", "TDA7313", "PT232x", "TDA7418", "test processor"};
static_assert(sizeof(ProcessorNames) / sizeof(ProcessorNames[0]) == AudioProcessor::Count,
              "a name for every processor");

const char* const ModeNames[] = {"Grid", "Stations", "Scan"};
static_assert(sizeof(ModeNames) / sizeof(ModeNames[0]) == TunerMode::Count, "a name for every tuner mode");

// Covers hour to year only. Any larger field number means that nothing is being edited, and
// write() tests for that before it indexes.
const char* const FieldNames[] = {"hour", "minute", "second", "day", "month", "year"};
static_assert(sizeof(FieldNames) / sizeof(FieldNames[0]) == ClockField::Year + 1, "a name for every clock field");

// The media keys the Controller sends, by their codes.
struct MediaKey {
    uint8_t code;
    const char* name;
};
const MediaKey MediaKeys[] = {{72, "Pause"},       {232, "Play"},   {233, "Stop"},        {234, "Previous track"},
                              {235, "Next track"}, {241, "Rewind"}, {242, "Fast forward"}};

QString onOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

// N is deduced from the table, so the bounds check cannot drift from its size. An index outside it
// gives the fallback word and the number: 7 in ModeNames with "mode" reads "mode 7".
template <size_t N>
QString named(const char* const (&names)[N], long index, const char* unknown)
{
    if (index >= 0 && size_t(index) < N)
        return QString::fromLatin1(names[index]);
    return QStringLiteral("%1 %2").arg(QLatin1String(unknown)).arg(index);
}

// viewParam has two meanings here: in the parameter view it is an index into ParamNames, in the
// input view a number put after the title. Other views ignore it.
QString viewText(const DeviceSnapshot& s)
{
    if (s.view == uint8_t(ViewMode::AudioParam))
        return QStringLiteral("Parameter: ") + named(ParamNames, s.viewParam, "parameter");
    QString text =
        s.view < ViewModeCount ? QString::fromLatin1(ViewNames[s.view].title) : QStringLiteral("view %1").arg(s.view);
    if (s.view == uint8_t(ViewMode::Input))
        text += QStringLiteral(" %1").arg(s.viewParam);
    return text;
}

// In decibels as the panel shows them, then the value in its range.
QString paramText(const DeviceSnapshot::Param& p)
{
    if (!p.present)
        return QStringLiteral("\u2014");
    // step counts eighths of a decibel, so value 3 with step 10 is 3 * 10 / 8.0 = 3.75 dB.
    // Dividing by 8.0 rather than 8 keeps the fraction.
    return QStringLiteral("%1 dB (%2 in %3..%4)")
        .arg(QString::number(p.value * p.step / 8.0))
        .arg(p.value)
        .arg(p.min)
        .arg(p.max);
}

// A negative count means off. Hours appear only when there are some, and only then are the minutes
// padded to two digits: 3725 gives h 1, m 62 % 60 = 2, sec 5, so "1:02:05 left", while 125 gives
// "2:05 left".
QString sleepText(int32_t seconds)
{
    if (seconds < 0)
        return QStringLiteral("off");
    const int h = seconds / 3600, m = seconds / 60 % 60, sec = seconds % 60;
    const QString ms =
        QStringLiteral("%1:%2").arg(m, h ? 2 : 1, 10, QLatin1Char('0')).arg(sec, 2, 10, QLatin1Char('0'));
    return (h ? QStringLiteral("%1:").arg(h) + ms : ms) + QStringLiteral(" left");
}

QString pcKeyText(const HardwareOutputs& o)
{
    // With nothing sent yet, pcKey holds no key worth showing, so the count is tested first.
    if (o.pcKeysSent == 0)
        return QStringLiteral("none");
    // The bare code stays as the text when MediaKeys has no entry for it.
    QString key = QStringLiteral("code %1").arg(o.pcKey);
    for (const MediaKey& k : MediaKeys)
        if (k.code == o.pcKey)
            key = QStringLiteral("%1 (%2)").arg(QLatin1String(k.name)).arg(o.pcKey);
    return key + QStringLiteral(", %1 sent").arg(o.pcKeysSent);
}

}  // namespace

DeviceSnapshot DeviceSnapshot::take(const AmplifierControl* amplifier)
{
    DeviceSnapshot s;
    // operator== compares raw bytes, so the gaps between fields need a known value. The zeros also
    // serve as defaults for whatever is not filled in below: parameters without a range, the
    // amplifier fields and the end of stationName.
    std::memset(&s, 0, sizeof s);
    const ScreenState& screen = screenState();
    s.view = screen.view;
    s.viewParam = screen.viewParam;
    const AudioData& audio = audioState().data;
    s.processor = audio.processor;
    for (int i = 0; i < AudioParamIndex::Count; ++i) {
        const AudioParam& p = audio.params[i];
        s.params[i].value = p.value;
        // A parameter without a range keeps present at 0, and paramText() then shows a dash.
        if (p.range) {
            s.params[i].present = 1;
            s.params[i].min = p.range->min;
            s.params[i].max = p.range->max;
            s.params[i].step = p.range->step;
        }
    }
    s.input = audio.currentInput;
    s.inputCount = audio.inputCount;
    s.inputKind = audioCurrentInputKind();
    s.mute = audio.mute;
    s.loudness = audio.loudness;
    s.surround = audio.surround;
    s.effect3d = audio.effect3d;
    s.bypass = audio.bypass;
    const TunerState& tuner = tunerState();
    s.freq = tuner.status.freq;
    s.station = stationFind(s.freq);
    // The leading :: is needed because the field stationName hides the function of that name in
    // this scope. At most 31 characters are copied, so the last byte stays zero; strncpy also
    // fills the rest with zeros, which the byte comparison relies on.
    std::strncpy(s.stationName, ::stationName(s.station), sizeof s.stationName - 1);
    s.stereo = (tuner.status.flags & TunerFlag::Stereo) != 0;
    s.rds = tuner.settings.rds;
    s.tunerMode = tuner.settings.mode;
    s.editField = clockEditField();
    const int32_t sleep = countdownGet(CountdownId::Sleep);
    // The sign is tested before dividing, since -999 / 1000 would give 0 and look like a running
    // timer. Whole seconds also keep the countdown from making every frame's snapshot different.
    s.sleepSeconds = sleep < 0 ? -1 : sleep / 1000;
    s.outputs = hardwareOutputs();
    if (amplifier) {
        const AmplifierControl::Status a = amplifier->status();
        // Shifted by one so that 0 can stand for no amplifier; write() takes the one off again.
        s.amplifier = static_cast<uint8_t>(1 + static_cast<int>(a.state));
        s.ampChannels = static_cast<uint8_t>(a.channels);
        // What the amplifier hears is not copied as text. This counter stands in for it, so that a
        // change there makes the snapshots differ and write() asks for the text anew.
        s.ampFeedChanges = amplifier->feedChanges();
        s.ampUnderruns = a.underruns;
        s.ampGaps = a.gaps;
    }
    return s;
}

bool DeviceSnapshot::operator==(const DeviceSnapshot& other) const
{
    // Any field added to the snapshot is compared automatically, but it must hold its value
    // directly: a pointer would be compared by address, not by content.
    return std::memcmp(this, &other, sizeof other) == 0;
}

Lamp::Lamp(QWidget* parent) : QWidget(parent) { setFixedSize(sizeHint()); }

void Lamp::setLit(bool on)
{
    // Repaints only on a real change, since write() sets every lamp each time any part of the
    // snapshot changes.
    if (on != lit) {
        lit = on;
        update();
    }
}

void Lamp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(60, 60, 60));
    painter.setBrush(lit ? QColor(80, 230, 60) : QColor(45, 60, 45));
    // The inset keeps the smoothed outline inside the widget: the 14-pixel square leaves a circle
    // 11 across.
    painter.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
}

DeviceStateView::DeviceStateView(Panorin* panel, QWidget* parent) : QWidget(parent), display(panel)
{
    setObjectName(QStringLiteral("deviceState"));
    grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 4, 4);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(8);
    // These zeros are not a valid earlier state; shownOnce keeps refresh() from comparing against
    // them.
    std::memset(&last, 0, sizeof last);

    addHeading(tr("Panel"));
    view = addRow(tr("View"), QStringLiteral("view"));
    standby = addRow(tr("Stand-by"), QStringLiteral("standby"));
    addHeading(tr("Audio"));
    processor = addRow(tr("Processor"), QStringLiteral("processor"));
    for (int i = 0; i < AudioParamIndex::Count; ++i)
        params[i] = addRow(tr(ParamNames[i]), QLatin1String(ParamItems[i]));
    input = addRow(tr("Input"), QStringLiteral("input"));
    mute = addRow(tr("Mute"), QStringLiteral("mute"));
    loudness = addRow(tr("Loudness"), QStringLiteral("loudness"));
    surround = addRow(tr("Surround"), QStringLiteral("surround"));
    effect3d = addRow(tr("3D"), QStringLiteral("effect3d"));
    bypass = addRow(tr("Tone bypass"), QStringLiteral("bypass"));
    addHeading(tr("Tuner"));
    frequency = addRow(tr("Frequency"), QStringLiteral("frequency"));
    station = addRow(tr("Station"), QStringLiteral("station"));
    stereo = addRow(tr("Stereo"), QStringLiteral("stereo"));
    rds = addRow(tr("RDS"), QStringLiteral("rds"));
    tunerMode = addRow(tr("Mode"), QStringLiteral("tunerMode"));
    addHeading(tr("Clock"));
    editField = addRow(tr("Editing"), QStringLiteral("editField"));
    sleepTimer = addRow(tr("Sleep timer"), QStringLiteral("sleepTimer"));
    addHeading(tr("Hardware outputs"));
    standbyOutput = addLamp(tr("Stand-by output"), QStringLiteral("standbyOutput"));
    muteOutput = addLamp(tr("Mute output"), QStringLiteral("muteOutput"));
    powerReady = addLamp(tr("Power ready"), QStringLiteral("powerReady"));
    pcKey = addRow(tr("PC media key"), QStringLiteral("pcKey"));
    addHeading(tr("Amplifier"));
    ampOutput = addRow(tr("Output"), QStringLiteral("amplifierOutput"));
    ampOutput->setWordWrap(true);
    ampInput = addRow(tr("Hears"), QStringLiteral("amplifierInput"));
    ampNote = addRow(QString(), QStringLiteral("amplifierNote"));
    ampNote->setWordWrap(true);
    // rows now points one past the last row. That empty row takes all spare height, so the others
    // stay packed at the top.
    grid->setRowStretch(rows, 1);
    grid->setColumnStretch(1, 1);
    // Wide enough for the usual values; longer ones (station names) are cut
    // rather than widen the window.
    grid->setColumnMinimumWidth(1, fontMetrics().horizontalAdvance(QStringLiteral("Station-name editor")));
}

void DeviceStateView::addHeading(const QString& text)
{
    QLabel* heading = new QLabel(text, this);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    if (rows > 0)
        heading->setContentsMargins(0, 6, 0, 0);
    // Headings span both columns. The row counter moves on here, in addRow() and in addLamp(), so
    // the order of calls in the constructor is the order on screen.
    grid->addWidget(heading, rows++, 0, 1, 2);
}

QLabel* DeviceStateView::addRow(const QString& name, const QString& item)
{
    grid->addWidget(new QLabel(name, this), rows, 0);
    QLabel* value = new QLabel(this);
    value->setObjectName(item);
    // With the Ignored policy the text's own width does not count in the layout. The column gets
    // its width from the minimum set in the constructor and from the stretch.
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(value, rows++, 1);
    return value;
}

Lamp* DeviceStateView::addLamp(const QString& name, const QString& item)
{
    grid->addWidget(new QLabel(name, this), rows, 0);
    Lamp* lamp = new Lamp(this);
    lamp->setObjectName(item);
    grid->addWidget(lamp, rows++, 1, Qt::AlignLeft | Qt::AlignVCenter);
    return lamp;
}

QString DeviceStateView::value(const QString& item) const
{
    // Searches labels only, so a lamp's name gives an empty string here; lampLit() is the one for
    // lamps.
    const QLabel* label = findChild<QLabel*>(item);
    return label ? label->text() : QString();
}

bool DeviceStateView::lampLit(const QString& item) const
{
    const Lamp* lamp = findChild<Lamp*>(item);
    return lamp && lamp->isLit();
}

// Read while shown only: a hidden view costs the frames nothing.
void DeviceStateView::showEvent(QShowEvent* event)
{
    // A widget can get a show event again without having been hidden by the program, as when its
    // window is restored. UniqueConnection keeps that from adding a second refresh per frame.
    connect(&display->clock(), &PanelClock::frameDrawn, this, &DeviceStateView::refresh, Qt::UniqueConnection);
    // The labels may be out of date after a time hidden, and with the clock paused no frame would
    // come to correct them.
    refresh();
    QWidget::showEvent(event);
}

void DeviceStateView::hideEvent(QHideEvent* event)
{
    disconnect(&display->clock(), &PanelClock::frameDrawn, this, &DeviceStateView::refresh);
    QWidget::hideEvent(event);
}

void DeviceStateView::refresh()
{
    const DeviceSnapshot now = DeviceSnapshot::take(amplifier);
    // Without shownOnce, a first snapshot that happened to be all zeros would equal last and leave
    // the labels blank.
    if (shownOnce && now == last)
        return;
    write(now);
    last = now;
    shownOnce = true;
}

void DeviceStateView::write(const DeviceSnapshot& s)
{
    view->setText(viewText(s));
    // Derived from the current view. The stand-by lamp further down shows the level at the
    // hardware output, which is a separate reading.
    standby->setText(s.view == uint8_t(ViewMode::Standby) ? tr("yes") : tr("no"));
    processor->setText(named(ProcessorNames, s.processor, "processor"));
    for (int i = 0; i < AudioParamIndex::Count; ++i)
        params[i]->setText(paramText(s.params[i]));
    input->setText(QStringLiteral("%1 \u00b7 %2 (%3 inputs)")
                       .arg(s.input)
                       .arg(named(KindNames, s.inputKind, "kind"))
                       .arg(s.inputCount));
    mute->setText(onOff(s.mute));
    loudness->setText(onOff(s.loudness));
    surround->setText(onOff(s.surround));
    effect3d->setText(onOff(s.effect3d));
    bypass->setText(onOff(s.bypass));
    // freq counts hundredths of a megahertz. The padding keeps the zero in 8805, which reads
    // "88.05 MHz" and not "88.5 MHz".
    frequency->setText(QStringLiteral("%1.%2 MHz").arg(s.freq / 100).arg(s.freq % 100, 2, 10, QLatin1Char('0')));
    // A negative station number means that the frequency matches no stored station.
    station->setText(s.station < 0
                         ? tr("not stored")
                         : QStringLiteral("%1 \u00b7 %2").arg(s.station).arg(QString::fromUtf8(s.stationName)));
    stereo->setText(s.stereo ? tr("yes") : tr("no"));
    rds->setText(onOff(s.rds));
    tunerMode->setText(named(ModeNames, s.tunerMode, "mode"));
    editField->setText(s.editField <= ClockField::Year ? QString::fromLatin1(FieldNames[s.editField]) : tr("none"));
    sleepTimer->setText(sleepText(s.sleepSeconds));
    standbyOutput->setLit(s.outputs.standby);
    standbyOutput->setToolTip(tr("Level given to the stand-by output: %1").arg(s.outputs.standby));
    muteOutput->setLit(s.outputs.mute);
    muteOutput->setToolTip(tr("Level given to the mute output: %1").arg(s.outputs.mute));
    powerReady->setLit(s.outputs.powerReady);
    pcKey->setText(pcKeyText(s.outputs));
    if (s.amplifier == 0) {
        ampOutput->setText(tr("not started"));
        ampInput->setText(QStringLiteral("\u2014"));
        ampNote->clear();
    } else {
        // stateText() wants a Status, so one is put together again from the snapshot instead of
        // being read afresh; the text then agrees with the values that were compared.
        AmplifierControl::Status a;
        a.state = static_cast<AmplifierControl::State>(s.amplifier - 1);
        a.channels = s.ampChannels;
        a.underruns = s.ampUnderruns;
        a.gaps = s.ampGaps;
        a.device = false;
        ampOutput->setText(AmplifierControl::stateText(a));
        // Read live, unlike the rest. The pointer is tested again because s is only a copy and
        // does not prove that an amplifier is still set.
        ampInput->setText(amplifier != nullptr ? amplifier->hearsText() : QString());
        ampNote->setText(s.ampChannels == 6
                             ? QString()
                             : tr("Stereo output: front/rear, centre and subwoofer have no audible effect"));
    }
}
