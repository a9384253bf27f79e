// "Show redrawn areas": every rectangle the Controller drew in a frame is
// outlined over the panel and fades out over about half a second. The
// outlines are painted by a transparent widget above the display widget; the
// framebuffer and every picture taken of the panel stay as the Controller drew.
#pragma once

#include <QRect>
#include <QWidget>

#include <unordered_map>
#include <vector>

class Panorin;

class RedrawOverlay : public QWidget {
    Q_OBJECT

public:
    // Frames an outline lasts, fading all the while (12 frames of 40 ms).
    static constexpr int Lifetime = 12;
    // Rectangles kept a frame; a frame that draws more shows the rest as one.
    static constexpr size_t MaxPerFrame = 16384;

    explicit RedrawOverlay(Panorin* display);
    ~RedrawOverlay() override;

    // Starts or stops recording and showing.
    void setActive(bool on);
    bool isActive() const { return active; }

    // The outlines now shown, in framebuffer coordinates, with their age in frames (0: the last frame).
    struct Outline {
        QRect rect;
        int age;
    };
    const std::vector<Outline>& outlines() const { return shown; }

private slots:
    void frameDrawn();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stopRecording();

    Panorin* display;
    bool active = false;
    std::vector<QRect> frame;  // filled by the display port while active
    std::vector<Outline> shown;
    std::unordered_map<uint64_t, size_t> places;  // of the outlines in shown, by rectangle
    QRect lastBounds;                             // of the outlines painted last
};
