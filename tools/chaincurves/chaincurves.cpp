// chaincurves: draws the frequency response of each control of the processor
// chain at a few settings into one PNG. Every curve is measured on the chain
// itself: an impulse goes through a Processor and its response is read off
// at each frequency of the plot.
// Usage: chaincurves OUTPUT.png
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <vector>

#include "audio/chain.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
// Length of the measured response. Whatever still rings after this many frames is cut off and
// missing from the curve.
constexpr int ImpulseFrames = 16384;
constexpr double LowHz = 20, HighHz = 20000;
constexpr int Points = 240;

// Response in dB of one output channel to a mono impulse, at Points frequencies.
std::vector<double> response(const chain::Settings& settings, int outputChannels, int channel)
{
    // A new processor for each curve, so no filter state carries over from the one before.
    chain::Processor p(outputChannels);
    p.reset(settings);
    // Samples are interleaved: two per input frame and outputChannels per output frame, so a
    // six-channel run needs 6 * 16384 output values.
    std::vector<float> in(2 * ImpulseFrames, 0.0f), out(static_cast<size_t>(outputChannels) * ImpulseFrames);
    // The same unit impulse on left and right makes the input mono. A chain that passes it
    // unchanged measures 0 dB at each frequency.
    in[0] = in[1] = 1.0f;
    p.process(in.data(), out.data(), ImpulseFrames);
    std::vector<double> db;
    for (int k = 0; k < Points; ++k) {
        // Logarithmic spacing, each point about 2.9% above the last. Dividing by Points - 1 puts k
        // = 0 on 20 Hz and k = 239 exactly on 20 kHz.
        const double hz = LowHz * std::pow(HighHz / LowHz, static_cast<double>(k) / (Points - 1));
        // The rotation for one sample at this frequency. Multiplying z by it on each frame
        // evaluates the Fourier sum at one frequency without calling sine and cosine per sample.
        const std::complex<double> turn = std::polar(1.0, -2.0 * Pi * hz / chain::SampleRate);
        std::complex<double> z = 1.0, sum = 0.0;
        for (int n = 0; n < ImpulseFrames; ++n) {
            sum += static_cast<double>(out[static_cast<size_t>(n) * outputChannels + channel]) * z;
            z *= turn;
        }
        // The floor turns silence into -240 dB; the logarithm of zero would give minus infinity
        // and an unusable plot point.
        db.push_back(20.0 * std::log10(std::max(std::abs(sum), 1e-12)));
    }
    return db;
}

struct Curve {
    // Holds Points values at the frequencies response() uses, since drawPanel indexes it by the
    // same k.
    std::vector<double> db;
    QColor colour;
    QString label;
};

struct Panel {
    QString title;
    // The range must not be empty, as it is a divisor, and gridDb must be above zero or the grid
    // loop would not end.
    double lowDb, highDb, gridDb;
    std::vector<Curve> curves;
    bool legendLeft = false;
};

// Blue for cuts, grey for flat, red for lifts.
QColor shade(double value, double range)
{
    // Anything beyond the range gets the full colour. At -1 the result is (0.10, 0.35, 0.95), at
    // +1 it is (0.95, 0.20, 0.10), and both branches meet in an even 0.55 grey at 0.
    const double t = std::clamp(value / range, -1.0, 1.0);
    if (t < 0) {
        return QColor::fromRgbF(0.55 + 0.45 * t, 0.55 + 0.2 * t, 0.55 + 0.4 * -t);
    }
    return QColor::fromRgbF(0.55 + 0.4 * t, 0.55 - 0.35 * t, 0.55 - 0.45 * t);
}

// The member pointer selects the control to vary; the other settings keep their defaults.
Panel tonePanel(const QString& title, float chain::Settings::*field)
{
    Panel panel{title, -16, 16, 4, {}};
    for (int db = -14; db <= 14; db += 4) {
        // The loop yields -2 but no 0, so -2 is replaced to get a flat curve.
        const int value = db == -2 ? 0 : db == 2 ? 2 : db;  // -14 -10 -6 0 2 6 10 14
        chain::Settings s;
        s.*field = static_cast<float>(value);
        panel.curves.push_back({response(s, 2, 0), shade(value, 14), QString("%1 dB").arg(value)});
    }
    return panel;
}

void drawPanel(QPainter& g, const QRectF& box, const Panel& panel)
{
    // Margins for the title above and the labels to the left and below. A box of 520 by 380 leaves
    // a plot of 446 by 306.
    const QRectF plot = box.adjusted(58, 34, -16, -40);
    // Equal frequency ratios get equal widths: 200 Hz is one of the three decades from 20 Hz, so
    // it lies a third of the way across.
    auto x = [&](double hz) { return plot.left() + plot.width() * std::log(hz / LowHz) / std::log(HighHz / LowHz); };
    // Pixel rows grow downwards, so the height is subtracted from the bottom edge.
    auto y = [&](double db) {
        return plot.bottom() - plot.height() * (db - panel.lowDb) / (panel.highDb - panel.lowDb);
    };

    g.setPen(QColor(20, 20, 20));
    QFont title("DejaVu Sans", 13, QFont::Bold);
    g.setFont(title);
    g.drawText(QRectF(box.left(), box.top() + 4, box.width(), 26), Qt::AlignCenter, panel.title);
    QFont small("DejaVu Sans", 9);
    g.setFont(small);

    for (double hz : {20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0}) {
        g.setPen(QPen(QColor(220, 220, 220), 1));
        g.drawLine(QPointF(x(hz), plot.top()), QPointF(x(hz), plot.bottom()));
        g.setPen(QColor(80, 80, 80));
        const QString text = hz >= 1000 ? QString("%1k").arg(hz / 1000) : QString::number(hz);
        g.drawText(QRectF(x(hz) - 30, plot.bottom() + 4, 60, 16), Qt::AlignHCenter | Qt::AlignTop, text);
    }
    g.drawText(QRectF(plot.left(), plot.bottom() + 20, plot.width(), 16), Qt::AlignCenter, "Hz");
    // The small allowance keeps the top line if adding steps rounds slightly up. The exact test
    // for 0 works because the panels use whole numbers that reach it, as -16 does after four steps
    // of 4.
    for (double db = panel.lowDb; db <= panel.highDb + 1e-9; db += panel.gridDb) {
        g.setPen(QPen(db == 0 ? QColor(150, 150, 150) : QColor(220, 220, 220), 1));
        g.drawLine(QPointF(plot.left(), y(db)), QPointF(plot.right(), y(db)));
        g.setPen(QColor(80, 80, 80));
        g.drawText(QRectF(box.left(), y(db) - 8, 52, 16), Qt::AlignRight | Qt::AlignVCenter, QString("%1 dB").arg(db));
    }
    g.setPen(QPen(QColor(120, 120, 120), 1));
    g.drawRect(plot);

    g.setRenderHint(QPainter::Antialiasing, true);
    // Keeps curves that leave the dB range from running over the labels and neighbouring panels.
    g.setClipRect(plot);
    for (const Curve& c : panel.curves) {
        QPainterPath path;
        for (int k = 0; k < Points; ++k) {
            // Must stay the same formula as in response(), or the values would be drawn at the
            // wrong frequencies.
            const double hz = LowHz * std::pow(HighHz / LowHz, static_cast<double>(k) / (Points - 1));
            const QPointF p(x(hz), y(c.db[k]));
            if (k == 0) {
                path.moveTo(p);
            } else {
                path.lineTo(p);
            }
        }
        g.setPen(QPen(c.colour, 2));
        g.drawPath(path);
    }
    // The painter is shared by all panels, so a clip left on would hide the next panel's title and
    // labels.
    g.setClipping(false);
    g.setRenderHint(QPainter::Antialiasing, false);

    // The legend, in an upper corner of the plot.
    const double lx = panel.legendLeft ? plot.left() + 8 : plot.right() - 180;
    double ly = plot.top() + 6;
    for (const Curve& c : panel.curves) {
        g.setPen(QPen(c.colour, 3));
        g.drawLine(QPointF(lx, ly + 7), QPointF(lx + 20, ly + 7));
        g.setPen(QColor(40, 40, 40));
        g.drawText(QRectF(lx + 24, ly, 154, 14), Qt::AlignLeft | Qt::AlignVCenter, c.label);
        ly += 14;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Drawing text with Qt needs this object first. It also removes Qt's own options from argc,
    // which is why the count is checked afterwards.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: chaincurves OUTPUT.png\n");
        return 2;
    }

    std::vector<Panel> panels;
    panels.push_back(tonePanel("Bass (low shelf, 100 Hz)", &chain::Settings::bassDb));
    panels.push_back(tonePanel("Middle (peak, 1 kHz, Q 0.7)", &chain::Settings::middleDb));
    panels.back().legendLeft = true;
    panels.push_back(tonePanel("Treble (high shelf, 6 kHz)", &chain::Settings::trebleDb));
    panels.back().legendLeft = true;

    Panel loudness{"Loudness: lift at each volume", -2, 16, 2, {}};
    for (int volume = 0; volume >= -40; volume -= 8) {
        chain::Settings s;
        s.loudness = true;
        s.volumeDb = static_cast<float>(volume);
        std::vector<double> db = response(s, 2, 0);
        for (double& v : db) {
            // Takes the plain volume change back out so that the lift alone remains: at volume -40
            // this adds 40 dB.
            v -= volume;
        }
        loudness.curves.push_back({db, shade(-volume, 40), QString("volume %1").arg(volume)});
    }
    panels.push_back(loudness);

    Panel together{"Together: bass 8, middle -6, treble 10", -12, 24, 4, {}};
    // One settings object serves all three curves, so each change below carries over to the next
    // one.
    chain::Settings tone;
    tone.bassDb = 8;
    tone.middleDb = -6;
    tone.trebleDb = 10;
    together.curves.push_back({response(tone, 2, 0), QColor(200, 60, 40), "tone"});
    tone.loudness = true;
    tone.volumeDb = -30;
    std::vector<double> withLoudness = response(tone, 2, 0);
    for (double& v : withLoudness) {
        v += 30;
    }
    together.curves.push_back({withLoudness, QColor(120, 40, 160), "with loudness at -30 dB"});
    // The tone values stay set, so this curve shows that the bypass takes them out. Loudness and
    // volume are put back to avoid affecting it.
    tone.toneBypass = true;
    tone.loudness = false;
    tone.volumeDb = 0;
    together.curves.push_back({response(tone, 2, 0), QColor(60, 60, 60), "tone bypass"});
    panels.push_back(together);

    Panel fiveOne{"5.1: subwoofer (below 120 Hz) and centre", -40, 4, 4, {}};
    for (int level : {0, -6, -15}) {
        chain::Settings s;
        s.subwooferDb = static_cast<float>(level);
        // Channel 3 is the subwoofer and channel 2, used below, the centre. The offset of 8 keeps
        // all three curves blue: level 0 shades as -0.4, -6 as -0.7, and -15 is clamped to -1.
        fiveOne.curves.push_back({response(s, 6, 3), shade(level - 8, 20), QString("sub %1 dB").arg(level)});
    }
    chain::Settings centre;
    centre.centerDb = -6;
    fiveOne.curves.push_back({response(centre, 6, 2), QColor(40, 140, 60), "centre -6 dB"});
    panels.push_back(fiveOne);

    constexpr int Columns = 3, PanelWidth = 520, PanelHeight = 380;
    // Rounds up so that a part-filled row still gets space; six panels give two rows and an image
    // of 1560 by 760.
    const int rows = static_cast<int>((panels.size() + Columns - 1) / Columns);
    QImage image(Columns * PanelWidth, rows * PanelHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter g(&image);
    for (size_t i = 0; i < panels.size(); ++i) {
        // Integer remainder and division give column and row: panel 4 goes to column 1, row 1.
        const QRectF box((i % Columns) * PanelWidth, (i / Columns) * PanelHeight, PanelWidth, PanelHeight);
        drawPanel(g, box, panels[i]);
    }
    // Ends painting before the image is saved.
    g.end();
    // The image format follows from the suffix of the file name.
    if (!image.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "chaincurves: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
