// The real window in virtual time, for tests: the scenario player's driver
// runs the Controller, with a fixed platform clock and random seed.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class Amp;
class PanelClock;
class PanelDriver;
class Panorin;
class SettingsStore;

namespace panel {

// 2026-03-14 (a Saturday) 09:41:07 UTC.
constexpr int64_t FixedTime = 1773481267;

enum Button { Stby = 0, In = 1, Back = 2, Prev = 3, Next = 4, More = 5 };

// Puts the Controller back in its power-on state with no host attached, so that
// the tests of one binary do not see each other's panels.
void resetController();

class Panel {
public:
    using Settings = std::vector<std::pair<uint16_t, int>>;
    // Resets the Controller, empties the settings store (unless keepStore),
    // stores the settings, then runs the Controller's start-up.
    explicit Panel(Settings settings = {}, int64_t time = FixedTime, unsigned seed = 1, bool keepStore = false);
    // The same with the window's values in the given store, used as it is.
    explicit Panel(std::unique_ptr<SettingsStore> store);
    // The same on a panel of another size (one with a geometry set) at a zoom 1..4.
    Panel(QSize panelSize, int zoom, Settings settings = {}, unsigned seed = 1);
    // The same with the station list kept in a file, as --station-memory does.
    enum KeepStations { StationsIn };
    Panel(KeepStations, const QString& stationFile);
    ~Panel();

    Amp& window() { return *amp; }
    Panorin& display();
    PanelClock& clock();

    // Runs the Controller for ms milliseconds: a tick every millisecond and a
    // frame every 40th; the platform clock follows.
    void run(int ms);
    void frames(int n) { run(40 * n); }
    // Holds a button for ms milliseconds (as a mouse press does).
    void hold(int button, int ms);
    void shortPress(int button)
    {
        hold(button, 120);
        frames(2);
    }
    void longPress(int button)
    {
        hold(button, 700);
        frames(2);
    }
    // Turns the dial by one signal in the given direction and lets a frame pass.
    void dial(int direction);
    // Posts a remote key's command straight into the Controller's mailbox,
    // past the receiver, and lets two frames pass.
    void remoteKey(int index);
    // Holds remote key 0..40 for ms milliseconds on the window's remote control.
    void holdRemote(int index, int ms);
    // Leaves stand-by and waits until the power sequence and the time view are over.
    void wake();

    QImage image() const;
    int64_t elapsedMs() const;

private:
    void start(std::unique_ptr<SettingsStore> store, const Settings& settings, unsigned seed, bool keepStore,
               QSize panelSize = QSize(), int zoom = 0, const QString& stationFile = QString());

    std::unique_ptr<Amp> amp;
    std::unique_ptr<PanelDriver> driver;
    int64_t startTime;
};

}  // namespace panel
