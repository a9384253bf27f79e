// What the Controller sends to the panel: the pixels it asks the display port
// to write (counted always, at the cost of an addition), the rectangles
// themselves (recorded only while someone watches them), and the status-bar
// field that turns the count into the load on the device's panel bus.
#pragma once

#include <QLabel>
#include <QRect>

#include "devview/panelbus.h"

#include <cstdint>
#include <vector>

struct PortTraffic {
    // Panel pixels asked for since the program started: what was sent, not what differed.
    uint64_t pixels = 0;
    // While not null, every rectangle asked for, in panel pixels, in the order drawn.
    std::vector<QRect>* drawn = nullptr;
};

extern PortTraffic portTraffic;

// Called by the display port for every drawing call; empty rectangles send nothing.
inline void portSent(int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    portTraffic.pixels += uint64_t(w) * uint64_t(h);
    if (portTraffic.drawn)
        portTraffic.drawn->push_back(QRect(x, y, w, h));
}

// "Panel 84 kpx/s · 3.4 % of SPI 40 MHz": pixels a second at 16 bits a pixel
// as a share of a bus clocked at busMhz.
QString trafficText(uint64_t pixelsPerSecond, double busMhz);

// The status-bar field: the pixels of the last 25 frames (one second of the
// Controller's time), shown again once a second.
class TrafficMeter : public QLabel {
    Q_OBJECT

public:
    static constexpr double DefaultBusMhz = panelbus::DefaultMhz;
    static constexpr int FramesPerSecond = 25;

    explicit TrafficMeter(QWidget* parent = nullptr);

    void setBusMhz(double mhz);
    double busMhz() const { return mhz; }
    // Shows the figure after every frame rather than once a second (while
    // the Controller is paused and stepped frame by frame).
    void setEveryFrame(bool on) { everyFrame = on; }
    // Pixels asked for in the last FramesPerSecond frames.
    uint64_t pixelsPerSecond() const { return sum; }

public slots:
    // Counts the frame just drawn; every FramesPerSecond frames the text follows.
    void frameDone();
    void refresh();

private:
    double mhz = DefaultBusMhz;
    uint64_t seen = 0;  // portTraffic.pixels at the last frame
    uint64_t frames[FramesPerSecond] = {};
    uint64_t sum = 0;
    int next = 0;
    bool overloaded = false;
    bool everyFrame = false;
};
