/*
 * Keeps the panel's picture in a framebuffer image, which the drawing calls change at once and
 * paintEvent copies to the screen later. Panel coordinates are scaled and shifted by the border on
 * the way in, so framebuffer and widget share one pixel grid. The two timers that drive the
 * Controller are created idle and run only after startTimers().
 */
#include "referenceport.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

#include "core/controller.h"
#include "panel/framebuffer.h"
#include "panel/timing.h"

namespace {
constexpr int Border = Framebuffer::Border;
constexpr int Scale = Framebuffer::DefaultZoom;
}  // namespace

ReferencePanel::ReferencePanel(QWidget* parent) : QWidget(parent)
{
    // The panel covers its whole area; nothing under it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    frameTimer = new QTimer(this);
    connect(frameTimer, &QTimer::timeout, this, [] { controllerFrame(); });
    tickTimer = new QTimer(this);
    connect(tickTimer, &QTimer::timeout, this, [] { controllerTick(); });
}

void ReferencePanel::startTimers()
{
    frameTimer->start(timing::FrameMs);
    tickTimer->start(timing::TickMs);
}

QColor ReferencePanel::colour(uint16_t c) const
{
    const int r5 = (c >> 11) & 0x1F;
    const int g6 = (c >> 5) & 0x3F;
    const int b5 = c & 0x1F;
    // The top bits are repeated in the low ones so that full scale stays full: 31 becomes 248 | 7
    // = 255, and 0 stays 0.
    const QColor widened((r5 << 3) | (r5 >> 2), (g6 << 2) | (g6 >> 4), (b5 << 3) | (b5 >> 2));
    // Level 32 gives 100 %, the colour unchanged; level 0 gives 8 %, almost black. The level is
    // baked in while drawing, so a change shows only in what is drawn afterwards.
    return widened.lighter((brightnessLevel + 3) * 100 / 35);
}

void ReferencePanel::drawPixel(int x, int y, uint16_t c) { fillRect(x, y, 1, 1, c); }

void ReferencePanel::fillRect(int x, int y, int w, int h, uint16_t c)
{
    const QRect r(Border + Scale * x, Border + Scale * y, Scale * w, Scale * h);
    QPainter painter(&framebuffer);
    painter.fillRect(r, colour(c));
    painter.end();
    update(r);
}

void ReferencePanel::drawImage(const uint8_t* data, int width, int height, int x, int y, uint16_t colour1,
                               uint16_t colour2)
{
    const QColor set = colour(colour1);
    const QColor clear = colour(colour2);
    QPainter painter(&framebuffer);
    // Each byte holds eight rows of one column, lowest bit at the top, and the bytes run across
    // the width before the next band. A height of 12 takes two bands, the second stopped after
    // four rows.
    for (int p = 0; p < (height + 7) / 8; ++p)
        for (int c = 0; c < width; ++c) {
            const uint8_t bits = data[p * width + c];
            for (int i = 0; i < 8 && 8 * p + i < height; ++i)
                painter.fillRect(Border + Scale * (x + c), Border + Scale * (y + 8 * p + i), Scale, Scale,
                                 (bits >> i) & 1 ? set : clear);
        }
    painter.end();
    update(Border + Scale * x, Border + Scale * y, Scale * width, Scale * height);
}

void ReferencePanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), framebuffer, event->rect());
}

void ReferencePanel::resizeEvent(QResizeEvent* event)
{
    // What was drawn survives a resize, anchored at the top left; added area starts black and
    // anything beyond the new size is lost.
    if (framebuffer.size() != event->size()) {
        QImage next(event->size(), QImage::Format_RGB32);
        next.fill(Qt::black);
        QPainter painter(&next);
        painter.drawImage(0, 0, framebuffer);
        painter.end();
        framebuffer = next;
    }
    QWidget::resizeEvent(event);
}
