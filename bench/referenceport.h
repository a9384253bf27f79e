// The reference panel for the benchmarks: the display port built the
// straightforward way. Every call opens a painter on the framebuffer, fills
// with QPainter::fillRect (a block per image pixel, both colours), converts
// its colours with QColor afresh and asks for a repaint of what it covered;
// the ticks run on a free 1 ms timer.
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>

class QTimer;

class ReferencePanel : public QWidget {
    Q_OBJECT

public:
    explicit ReferencePanel(QWidget* parent = nullptr);

    void drawPixel(int x, int y, uint16_t colour);
    void fillRect(int x, int y, int w, int h, uint16_t colour);
    void drawImage(const uint8_t* data, int width, int height, int x, int y, uint16_t colour1, uint16_t colour2);
    void setBrightness(int8_t level) { brightnessLevel = level; }

    const QImage& image() const { return framebuffer; }
    // Starts the 1 ms tick and the 40 ms frame, each calling the Controller.
    void startTimers();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor colour(uint16_t c) const;

    QImage framebuffer;
    QTimer* frameTimer;
    QTimer* tickTimer;
    int8_t brightnessLevel = 32;
};
