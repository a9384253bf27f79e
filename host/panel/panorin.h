// The emulated colour panel: a framebuffer of the panel (480 x 320 unless set
// otherwise) drawn at a zoom (2 unless set otherwise) inside a 10-pixel
// border, and the two timers that drive the Controller.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <vector>

#include "panel/dirtyregion.h"
#include "panel/imagememo.h"

class QTimer;

class Panorin : public QWidget {
    Q_OBJECT

public:
    // Panel pixel (x, y) is the zoom x zoom block of framebuffer pixels at
    // (Border + zoom * x, Border + zoom * y). Unless set otherwise the panel is
    // PanelWidth x PanelHeight at zoom Scale.
    static constexpr int PanelWidth = 480;
    static constexpr int PanelHeight = 320;
    static constexpr int Scale = 2;
    // The framebuffer pixels around the panel, at every zoom.
    static constexpr int Border = 10;

    explicit Panorin(QWidget* parent = nullptr);
    ~Panorin() override;

    // The Controller's start-up; starts the timers unless told not to (tests
    // and tools drive systick and drawscreen themselves).
    void startController(bool startTimers = true);

    // The panel's size in its own pixels, and how many framebuffer pixels a
    // panel pixel covers each way (1..4). Set before the widget is first sized.
    void setPanel(QSize size, int zoomFactor);
    QSize panelSize() const { return panel; }
    int panelZoom() const { return zoom; }
    // The framebuffer's size: the panel at its zoom inside the border.
    QSize framebufferSize() const { return panel * zoom + QSize(2 * Border, 2 * Border); }

    // DisplayPort back end, in panel coordinates.
    void fillPanelRect(int x, int y, int w, int h, uint16_t colour);
    void drawPanelImage(const uint8_t* data, int width, int height, int x, int y, uint16_t colour1, uint16_t colour2);
    void setBrightnessLevel(int8_t level);
    int8_t brightness() const { return brightnessLevel; }

    const QImage& image() const { return framebuffer; }
    // The panel as drawn (one pixel per panel pixel).
    QImage panelImage() const;
    QTimer* frameTimerObject() const { return frameTimer; }
    QTimer* tickTimerObject() const { return tickTimer; }

    // Drawing calls that reached past the framebuffer (clipped), and those that
    // reached past the panel (into the border or further); diagnostics for tests.
    int overflowCount() const { return overflows; }
    int outsidePanelCount() const { return outsidePanel; }
    void noteOutsidePanel() { ++outsidePanel; }

    // Called before the held panel buttons change: runs the ticks owed so far
    // and scans at 1 ms until the buttons are released and settled.
    void buttonsChanging();
    // Ticks run so far (every systick counts).
    quint64 tickCount() const { return ticks; }

    // The monotonic clock the ticks follow, in milliseconds; the host's unless
    // a test gives its own (before startController).
    using Clock = qint64 (*)();
    void setClock(Clock clock) { testClock = clock; }

    // Asks for one repaint of everything drawn since the last call.
    void flushRepaint();

    // The colour a panel pixel of RGB565 colour gets at a brightness level.
    static QRgb convertColour(uint16_t colour, int8_t level);

    // The framebuffer rectangle that shows a rectangle of panel pixels.
    QRect framebufferRect(const QRect& panel) const;

    // Pause and step, for a developer. Paused, the Controller's time stands:
    // no ticks, no frames, and held buttons wait unscanned. A step runs 40
    // ticks and one frame; resuming goes on from there, owing nothing for the
    // time the pause lasted.
    void pause();
    void resume();
    void step();
    bool isPaused() const { return paused; }

signals:
    // After every frame, once its drawing is done.
    void frameDrawn();
    void pausedChanged(bool paused);

public slots:
    void systick();
    void drawscreen();

private slots:
    void frameDue();
    void ticksDue();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRgb colour(uint16_t c);
    static QImage framebufferImage(QSize size);
    void runOwedTicks();
    void pixelsChanged(const QRect& r);
    void drawPanelImageClipped(const uint8_t* data, int width, int height, int x, int y, uint16_t colour1,
                               uint16_t colour2);
    const QRgb* solidRow(QRgb rgb, int length);

    QSize panel{PanelWidth, PanelHeight};
    int zoom = Scale;
    QImage framebuffer;
    QSize frameSize;  // the framebuffer's, at hand for every image drawn
    QTimer* frameTimer = nullptr;
    QTimer* tickTimer = nullptr;
    int8_t brightnessLevel = 32;
    qint64 elapsedMs() const;
    QElapsedTimer clock;  // started with the timers
    Clock testClock = nullptr;
    qint64 clockStart = 0;
    bool clockRunning = false;
    qint64 ticksRun = 0;  // by the clock since the timers started
    bool paused = false;
    quint64 ticks = 0;
    static constexpr qint64 MaxOwedTicks = 10000;
    int overflows = 0;
    int outsidePanel = 0;
    DirtyRegion dirty;  // changed since the last repaint request

    ImageMemo memo;  // images the framebuffer shows as drawn

    // Recently converted colours at the current level.
    struct CacheSlot {
        uint32_t key;  // colour + 1, 0 = empty
        QRgb rgb;
    };
    CacheSlot cache[256] = {};

    // A framebuffer row's worth of pixels, sized with the framebuffer: the
    // colour of the last wide fill (valid up to solidLength), and one row of
    // an image as it is drawn.
    std::vector<QRgb> solid;
    QRgb solidColour = 0;
    int solidLength = 0;
    std::vector<QRgb> imageRow;
};
