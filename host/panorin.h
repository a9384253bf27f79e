// The emulated colour panel: a framebuffer of the 480 x 320 panel drawn at
// twice the size inside a 10-pixel border, and the two timers that drive the
// Controller.
#pragma once

#include <QImage>
#include <QWidget>

class QTimer;

class Panorin : public QWidget {
    Q_OBJECT

public:
    explicit Panorin(QWidget* parent = nullptr);
    ~Panorin() override;

    // The Controller's start-up; starts the timers unless told not to (tests
    // and tools drive systick and drawscreen themselves).
    void startController(bool startTimers = true);

    // DisplayPort back end, in panel coordinates.
    void fillPanelRect(int x, int y, int w, int h, uint16_t colour);
    void drawPanelImage(const uint8_t* data, int width, int height, int x, int y, uint16_t colour1,
                        uint16_t colour2);
    void setBrightnessLevel(int8_t level);
    int8_t brightness() const { return brightnessLevel; }

    const QImage& image() const { return framebuffer; }
    // The 480 x 320 panel as drawn (one pixel per panel pixel).
    QImage panelImage() const;
    QTimer* frameTimerObject() const { return frameTimer; }
    QTimer* tickTimerObject() const { return tickTimer; }

    // Drawing calls that reached past the framebuffer (clipped); a diagnostic for tests.
    int overflowCount() const { return overflows; }

    // The colour a panel pixel of RGB565 colour gets at a brightness level.
    static QRgb convertColour(uint16_t colour, int8_t level);

public slots:
    void systick();
    void drawscreen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRgb colour(uint16_t c);
    void drawPanelImageClipped(const uint8_t* data, int width, int height, int x, int y, uint16_t colour1,
                               uint16_t colour2);

    QImage framebuffer;
    QTimer* frameTimer = nullptr;
    QTimer* tickTimer = nullptr;
    int8_t brightnessLevel = 32;
    int overflows = 0;

    // Recently converted colours at the current level.
    struct CacheSlot {
        uint32_t key;  // colour + 1, 0 = empty
        QRgb rgb;
    };
    CacheSlot cache[256] = {};
};
