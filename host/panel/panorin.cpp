#include "panel/panorin.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cstring>

#include "panel/panelclock.h"
#include "panel/panelsize.h"

namespace {
// The rows of a repaint lie a page apart: each is fetched this many rows ahead.
constexpr int FetchAhead = 16;
}  // namespace

Panorin::Panorin(QWidget* parent) : QWidget(parent)
{
    // Every paint covers its region from the framebuffer: no background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    const PanelSize& panel = defaultPanelSize();
    fb.setPanel(panel.width, panel.height, Framebuffer::DefaultZoom);
    panelClock = new PanelClock(this);
    connect(panelClock, &PanelClock::drew, this, &Panorin::flushRepaint);
}

Panorin::~Panorin() = default;

void Panorin::setPanel(QSize size, int zoomFactor) { fb.setPanel(size.width(), size.height(), zoomFactor); }

// One repaint a frame, of everything its drawing changed.
void Panorin::flushRepaint()
{
    if (!fb.hasChanges())
        return;
    repaint.clear();
    for (const PixelRect& r : fb.takeChanges())
        repaint.emplace_back(r.x, r.y, r.width, r.height);
    QRegion region;
    region.setRects(repaint.data(), int(repaint.size()));
    update(region);
}

// A hidden panel keeps no account of its changes: it is painted whole when it
// is shown. (A minimised window stays visible and keeps it.)
void Panorin::showEvent(QShowEvent* event)
{
    fb.setKeepingChanges(isVisible());
    QWidget::showEvent(event);
}

void Panorin::hideEvent(QHideEvent* event)
{
    fb.setKeepingChanges(isVisible());
    QWidget::hideEvent(event);
}

// Paints the changed rectangles straight into the window's backing store when
// that is an image of 32-bit pixels: through the painter, every rectangle
// would be clipped against the whole region again, which costs more than
// copying it.
void Panorin::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!painter.isActive())
        return;
    QPaintDevice* device = painter.paintEngine()->paintDevice();
    const QTransform toDevice = painter.deviceTransform();
    QImage* target = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    const bool direct = target && target->isDetached() && toDevice.type() <= QTransform::TxTranslate &&
                        target->devicePixelRatio() == 1.0 &&
                        (target->format() == QImage::Format_RGB32 || target->format() == QImage::Format_ARGB32 ||
                         target->format() == QImage::Format_ARGB32_Premultiplied);
    if (!direct) {
        for (const QRect& r : event->region())
            painter.drawImage(r, picture, r);
        return;
    }
    const QPoint offset(qRound(toDevice.dx()), qRound(toDevice.dy()));
    const QRect inside = target->rect().translated(-offset) & picture.rect();
    const int toStride = target->bytesPerLine();
    const int fromStride = fb.stride() * 4;
    uchar* to = target->bits() + offset.y() * toStride + 4 * offset.x();
    const uchar* from = reinterpret_cast<const uchar*>(fb.pixels());
    for (const QRect& part : event->region()) {
        const QRect r = part & inside;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            if (y + FetchAhead <= r.bottom()) {
                __builtin_prefetch(from + (y + FetchAhead) * fromStride + 4 * r.left());
                __builtin_prefetch(to + (y + FetchAhead) * toStride + 4 * r.left(), 1);
            }
            std::memcpy(to + y * toStride + 4 * r.left(), from + y * fromStride + 4 * r.left(), size_t(r.width()) * 4);
        }
    }
}

void Panorin::resizeEvent(QResizeEvent* event)
{
    const QSize size = event->size();
    if (size != QSize(fb.width(), fb.height())) {
        picture = QImage();  // before its memory goes
        fb.resize(size.width(), size.height());
        if (fb.pixels())
            picture = QImage(reinterpret_cast<uchar*>(fb.pixels()), fb.width(), fb.height(), fb.stride() * 4,
                             QImage::Format_RGB32);
    }
    QWidget::resizeEvent(event);
}

QImage Panorin::panelImage() const
{
    QImage panel(panelSize(), QImage::Format_RGB32);
    if (!fb.pixels()) {
        panel.fill(Qt::black);
        return panel;
    }
    for (int y = 0; y < panel.height(); ++y)
        for (int x = 0; x < panel.width(); ++x)
            panel.setPixel(x, y, fb.panelPixel(x, y));
    return panel;
}

QRect Panorin::framebufferRect(const QRect& panel) const
{
    const PixelRect r = fb.framebufferRect({panel.x(), panel.y(), panel.width(), panel.height()});
    return QRect(r.x, r.y, r.width, r.height);
}
