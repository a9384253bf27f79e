// The device-state view: what the Controller holds (view, audio, tuner, clock
// editing, sleep timer, the outputs of the hardware layer), read through the
// Controller's accessors once a frame while the view is shown, and written
// out only when it changed.
#pragma once

#include <QWidget>

#include <cstdint>

#include "core/hwhooks.h"
#include "models/audio.h"

class Panorin;
class QLabel;
class QGridLayout;

// The Controller's state as the view shows it; compared whole, byte for byte.
class AmplifierControl;

struct DeviceSnapshot {
    uint8_t view;
    uint8_t viewParam;
    int32_t processor;
    struct Param {
        int8_t value;
        int8_t min;
        int8_t max;
        uint8_t step;
        uint8_t present;
    } params[AudioParamIndex::Count];
    uint8_t input;
    uint8_t inputCount;
    uint8_t inputKind;
    uint8_t mute, loudness, surround, effect3d, bypass;
    uint16_t freq;
    int8_t station;
    char stationName[32];
    uint8_t stereo, rds;
    int32_t tunerMode;
    uint8_t editField;
    int32_t sleepSeconds;  // -1: the sleep timer is off
    HardwareOutputs outputs;
    // The window's amplifier: 0 none, else 1 + AmplifierControl::State.
    uint8_t amplifier;
    uint8_t ampChannels;
    uint32_t ampFeedChanges;  // AmplifierControl::feedChanges: what it hears changed
    uint64_t ampUnderruns;
    uint64_t ampGaps;

    // Zeroed first, so that padding compares equal too.
    // amplifier: the window's, or null when it has none.
    static DeviceSnapshot take(const AmplifierControl* amplifier = nullptr);
    bool operator==(const DeviceSnapshot& other) const;
    bool operator!=(const DeviceSnapshot& other) const { return !(*this == other); }
};

// A round lamp, lit or dark.
class Lamp : public QWidget {
    Q_OBJECT

public:
    explicit Lamp(QWidget* parent = nullptr);
    void setLit(bool on);
    bool isLit() const { return lit; }
    QSize sizeHint() const override { return QSize(14, 14); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool lit = false;
};

class DeviceStateView : public QWidget {
    Q_OBJECT

public:
    explicit DeviceStateView(Panorin* display, QWidget* parent = nullptr);

    // The value shown for an item, by its object name ("volume", "frequency",
    // "sleepTimer" ...); empty if there is no such item.
    QString value(const QString& item) const;
    bool lampLit(const QString& item) const;
    // The amplifier whose state the view shows; null for none.
    void setAmplifier(const AmplifierControl* a) { amplifier = a; }

public slots:
    // Reads the Controller and shows what changed.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* addRow(const QString& name, const QString& item);
    Lamp* addLamp(const QString& name, const QString& item);
    void addHeading(const QString& text);
    void write(const DeviceSnapshot& s);

    Panorin* display;
    const AmplifierControl* amplifier = nullptr;
    QGridLayout* grid;
    int rows = 0;
    bool shownOnce = false;
    DeviceSnapshot last;

    QLabel* view;
    QLabel* standby;
    QLabel* processor;
    QLabel* params[AudioParamIndex::Count];
    QLabel* input;
    QLabel* mute;
    QLabel* loudness;
    QLabel* surround;
    QLabel* effect3d;
    QLabel* bypass;
    QLabel* frequency;
    QLabel* station;
    QLabel* stereo;
    QLabel* rds;
    QLabel* tunerMode;
    QLabel* editField;
    QLabel* sleepTimer;
    Lamp* standbyOutput;
    Lamp* muteOutput;
    Lamp* powerReady;
    QLabel* pcKey;
    QLabel* ampOutput;
    QLabel* ampInput;
    QLabel* ampNote;
};
