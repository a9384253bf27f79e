/*
 * Turns the running pixel count into the status-bar figure. frameDone keeps a ring of per-frame
 * differences together with their sum, and refresh writes that sum as text and colours it.
 */
#include "devview/traffic.h"

PortTraffic portTraffic;

namespace {

QString rate(uint64_t pixels)
{
    if (pixels < 1000)
        return QStringLiteral("%1 px/s").arg(pixels);
    if (pixels < 1000000)
        return QStringLiteral("%1 kpx/s").arg(qRound(pixels / 1000.0));
    return QStringLiteral("%1 Mpx/s").arg(pixels / 1e6, 0, 'f', 1);
}

}  // namespace

QString trafficText(uint64_t pixelsPerSecond, double busMhz)
{
    // For example, 250000 pixels a second are 4 million bits, 10.0 % of 40 MHz. A clock of zero
    // gives a share of 0 instead of a division by zero.
    const double share = busMhz > 0 ? 100.0 * pixelsPerSecond * 16 / (busMhz * 1e6) : 0;
    const QString percent = share < 100 ? QString::number(share, 'f', 1) : QString::number(qRound64(share));
    return QStringLiteral("Panel %1 \u00b7 %2 % of SPI %3 MHz")
        .arg(rate(pixelsPerSecond), percent, QString::number(busMhz));
}

TrafficMeter::TrafficMeter(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("traffic"));
    setToolTip(
        tr("Panel pixels the Controller sent to the display in the last second (drawn, whether they "
           "changed or not), and the share of the device's panel bus that would take at 16 bits a pixel"));
    // Starts from the present count, so pixels sent earlier don't land in the first frame.
    seen = portTraffic.pixels;
    refresh();
}

void TrafficMeter::setBusMhz(double value)
{
    mhz = value;
    refresh();
}

void TrafficMeter::frameDone()
{
    const uint64_t now = portTraffic.pixels;
    // The slot at next holds the oldest frame, which must leave the sum before it is overwritten.
    sum -= frames[next];
    frames[next] = now - seen;
    sum += frames[next];
    seen = now;
    next = (next + 1) % FramesPerSecond;
    if (next == 0 || everyFrame)
        refresh();
}

// More than the bus can carry is shown in red: the real panel could not keep up.
void TrafficMeter::refresh()
{
    const bool over = sum * 16 > mhz * 1e6;
    setText(trafficText(sum, mhz));
    // Restyles only when the state flips, since setting a style sheet is costly.
    if (over != overloaded) {
        overloaded = over;
        setStyleSheet(over ? QStringLiteral("color: #c00000;") : QString());
    }
}
