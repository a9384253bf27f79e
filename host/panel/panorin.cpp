#include "panel/panorin.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/controller.h"
#include "core/displayport.h"
#include "core/input.h"
#include "app/qtcompat.h"

namespace {
// Fills up to this many framebuffer pixels wide are compared and written with
// code made for their width; wider ones a row at a time with the C library.
constexpr int NarrowFill = 16;
// The rows of a fill lie a page apart and are cold after a frame's wait: each
// row is fetched this many rows ahead, so that the misses overlap.
constexpr int FetchAhead = 16;

// Fills rows of Width pixels that differ from rgb, comparing and writing two
// pixels a word; returns the first and last row written in top and bottom
// (top stays -1 when none differed).
template <int Width>
void fillNarrow(QRgb* line, int stride, int rows, QRgb rgb, int& top, int& bottom)
{
    const uint64_t pair = uint64_t(rgb) << 32 | rgb;
    int first = -1, last = -1;
    for (int r = 0; r < rows; ++r, line += stride) {
        if (r + FetchAhead < rows)
            __builtin_prefetch(line + FetchAhead * stride, 1);
        uint64_t differs = 0;
        for (int i = 0; i + 1 < Width; i += 2) {
            uint64_t word;
            std::memcpy(&word, line + i, sizeof word);
            differs |= word ^ pair;
        }
        if (Width % 2)
            differs |= line[Width - 1] ^ rgb;
        if (differs) {
            for (int i = 0; i + 1 < Width; i += 2)
                std::memcpy(line + i, &pair, sizeof pair);
            if (Width % 2)
                line[Width - 1] = rgb;
            first = first < 0 ? r : first;
            last = r;
        }
    }
    top = first;
    bottom = last;
}

using NarrowFiller = void (*)(QRgb*, int, int, QRgb, int&, int&);

template <size_t... Widths>
constexpr std::array<NarrowFiller, sizeof...(Widths)> narrowFillers(std::index_sequence<Widths...>)
{
    return {{&fillNarrow<int(Widths) + 1>...}};
}

// fillers[w - 1] fills rows w pixels wide.
constexpr auto fillers = narrowFillers(std::make_index_sequence<NarrowFill>());
}  // namespace

Panorin::Panorin(QWidget* parent) : QWidget(parent)
{
    // Every paint covers its region from the framebuffer: no background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    frameTimer = new QTimer(this);
    connect(frameTimer, &QTimer::timeout, this, &Panorin::frameDue);
    tickTimer = new QTimer(this);
    tickTimer->setTimerType(Qt::PreciseTimer);
    connect(tickTimer, &QTimer::timeout, this, &Panorin::ticksDue);
}

Panorin::~Panorin() = default;

void Panorin::setPanel(QSize size, int zoomFactor)
{
    Q_ASSERT(!size.isEmpty() && zoomFactor >= 1 && zoomFactor <= 4);
    panel = size;
    zoom = zoomFactor;
}

void Panorin::startController(bool startTimers)
{
    controllerStart();
    flushRepaint();
    if (startTimers) {
        clock.start();
        clockStart = testClock ? testClock() : 0;
        clockRunning = true;
        ticksRun = 0;
        frameTimer->start(40);
    }
}

qint64 Panorin::elapsedMs() const { return testClock ? testClock() - clockStart : clock.elapsed(); }

// The Controller's millisecond ticks follow the host's monotonic clock. While a
// panel button is held (or its release is still being scanned) a 1 ms timer
// runs them as they fall due; otherwise they only count countdowns down, which
// nothing reads between frames, so the frame runs the ticks it is owed first.
// Either way every frame sees the same state as with a tick every millisecond,
// and the idle program is not woken a thousand times a second.
void Panorin::runOwedTicks()
{
    qint64 owed = elapsedMs() - ticksRun;
    if (owed > MaxOwedTicks) {  // after a suspend: time does not race
        ticksRun += owed - MaxOwedTicks;
        owed = MaxOwedTicks;
    }
    for (; owed > 0; --owed, ++ticksRun)
        systick();
}

void Panorin::frameDue()
{
    if (paused)
        return;
    runOwedTicks();
    drawscreen();
}

void Panorin::ticksDue()
{
    if (paused) {
        tickTimer->stop();
        return;
    }
    runOwedTicks();
    const InputScanner* scan = inputScanner();
    if (dispReadButtons() == 0 && scan->lastButtons == 0 && scan->pressTicks == 0)
        tickTimer->stop();
}

void Panorin::buttonsChanging()
{
    if (!clockRunning || paused)
        return;
    runOwedTicks();
    if (!tickTimer->isActive())
        tickTimer->start(1);
}

void Panorin::systick()
{
    controllerTick();
    ++ticks;
}

void Panorin::drawscreen()
{
    controllerFrame();
    flushRepaint();
    emit frameDrawn();
}

// Pixels in r changed: images drawn under them are no longer shown as they
// were, and r is repainted with the frame. A hidden panel keeps no account:
// it is painted whole when it is shown.
void Panorin::pixelsChanged(const QRect& r)
{
    memo.changed(r);
    if (isVisible())
        dirty.add(r);
}

// One repaint a frame, of everything its drawing changed.
void Panorin::flushRepaint()
{
    if (!dirty.isEmpty())
        update(dirty.take());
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
            painter.drawImage(r, framebuffer, r);
        return;
    }
    const QPoint offset(qRound(toDevice.dx()), qRound(toDevice.dy()));
    const QRect inside = target->rect().translated(-offset) & framebuffer.rect();
    const int toStride = target->bytesPerLine();
    const int fromStride = framebuffer.bytesPerLine();
    uchar* to = target->bits() + offset.y() * toStride + 4 * offset.x();
    const uchar* from = framebuffer.constBits();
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

// The framebuffer's memory, in huge pages where the system gives them: its
// rows lie a page apart, and a spectrum column touches dozens of them a frame.
QImage Panorin::framebufferImage(QSize size)
{
    constexpr size_t HugePage = size_t(2) << 20;
    const size_t bytes = size_t(size.width()) * size_t(size.height()) * 4;
    const size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
    void* memory = rounded ? std::aligned_alloc(HugePage, rounded) : nullptr;
    if (!memory)
        return QImage(size, QImage::Format_RGB32);
#ifdef MADV_HUGEPAGE
    madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return QImage(
        static_cast<uchar*>(memory), size.width(), size.height(), size.width() * 4, QImage::Format_RGB32,
        [](void* m) { std::free(m); }, memory);
}

void Panorin::resizeEvent(QResizeEvent* event)
{
    if (framebuffer.size() != event->size()) {
        QImage next = framebufferImage(event->size());
        next.fill(Qt::black);
        if (!framebuffer.isNull()) {
            QPainter painter(&next);
            painter.drawImage(0, 0, framebuffer);
        }
        framebuffer = next;
        frameSize = framebuffer.size();
        dirty.reset(framebuffer.size());
        solid.assign(size_t(framebuffer.width()), 0);
        solidLength = 0;
        imageRow.assign(size_t(framebuffer.width()), 0);
        memo.reset(framebuffer.size());
    }
    QWidget::resizeEvent(event);
}

QRgb Panorin::convertColour(uint16_t c, int8_t level)
{
    const int r5 = (c >> 11) & 0x1F;
    const int g6 = (c >> 5) & 0x3F;
    const int b5 = c & 0x1F;
    const QRgb widened = qRgb((r5 << 3) | (r5 >> 2), (g6 << 2) | (g6 >> 4), (b5 << 3) | (b5 >> 2));
    const int factor = (level + 3) * 100 / 35;
    return lighterRgb(widened, factor);
}

QRgb Panorin::colour(uint16_t c)
{
    // A multiplicative hash: a colour and its complement (white text on black)
    // must not share a slot.
    CacheSlot& slot = cache[(c * 0x9E3779B1u) >> 24];
    if (slot.key != c + 1u) {
        slot.key = c + 1u;
        slot.rgb = convertColour(c, brightnessLevel);
    }
    return slot.rgb;
}

void Panorin::setBrightnessLevel(int8_t level)
{
    if (level != brightnessLevel) {
        brightnessLevel = level;
        for (CacheSlot& slot : cache)
            slot.key = 0;
    }
}

// Fills framebuffer pixels straight in memory, clipped to the framebuffer. Rows
// that already show the colour are left alone, so that only what changed is
// repainted; the others are written whole.
void Panorin::fillPanelRect(int x, int y, int w, int h, uint16_t c)
{
    if (w <= 0 || h <= 0 || framebuffer.isNull())
        return;
    const QRect full(Border + zoom * x, Border + zoom * y, zoom * w, zoom * h);
    const QRect target = full.intersected(framebuffer.rect());
    if (target != full)
        ++overflows;
    if (target.isEmpty())
        return;
    const QRgb rgb = colour(c);
    const int stride = framebuffer.bytesPerLine() / 4;
    const int width = target.width();
    const int rows = target.height();
    QRgb* first = reinterpret_cast<QRgb*>(framebuffer.bits()) + target.top() * stride + target.left();
    for (int r = 0; r < rows && r < FetchAhead; ++r)
        __builtin_prefetch(first + r * stride, 1);
    int top = -1, bottom = -1;
    QRgb* line = first;
    if (width <= NarrowFill) {
        fillers[size_t(width - 1)](line, stride, rows, rgb, top, bottom);
    } else {
        const QRgb* row = solidRow(rgb, width);
        const size_t bytes = size_t(width) * sizeof(QRgb);
        for (int r = 0; r < rows; ++r, line += stride) {
            if (r + FetchAhead < rows)
                __builtin_prefetch(line + FetchAhead * stride, 1);
            if (line[0] != rgb || std::memcmp(line, row, bytes) != 0) {
                std::memcpy(line, row, bytes);
                top = top < 0 ? r : top;
                bottom = r;
            }
        }
    }
    if (top >= 0)
        pixelsChanged(QRect(target.left(), target.top() + top, width, bottom - top + 1));
}

// A row of length pixels in one colour, kept for the next fill in that colour.
const QRgb* Panorin::solidRow(QRgb rgb, int length)
{
    if (rgb != solidColour) {
        solidColour = rgb;
        solidLength = 0;
    }
    if (solidLength < length) {
        std::fill(solid.begin() + solidLength, solid.begin() + length, rgb);
        solidLength = length;
    }
    return solid.data();
}

void Panorin::drawPanelImage(const uint8_t* data, int width, int height, int x, int y, uint16_t colour1,
                             uint16_t colour2)
{
    if (!data || width <= 0 || height <= 0 || frameSize.isEmpty())
        return;
    const QRect target(Border + zoom * x, Border + zoom * y, zoom * width, zoom * height);
    if (target.left() < 0 || target.top() < 0 || target.right() >= frameSize.width() ||
        target.bottom() >= frameSize.height()) {
        ++overflows;
        drawPanelImageClipped(data, width, height, x, y, colour1, colour2);
        return;
    }
    const QRgb set = colour(colour1);
    const QRgb clear = colour(colour2);
    // The same image in the same colours at the same place, with nothing drawn
    // over it since: the framebuffer already shows it.
    const ImageMemo::Image image{target, data, size_t(width) * size_t((height + 7) / 8), set, clear};
    if (memo.shows(image))
        return;
    // Each image row is laid out once as a framebuffer row, then compared with
    // the framebuffer rows of its blocks; only the span from the first to the
    // last differing pixel is written.
    const int stride = framebuffer.bytesPerLine() / 4;
    QRgb* origin = reinterpret_cast<QRgb*>(framebuffer.bits()) + target.top() * stride + target.left();
    const int span = target.width();
    const size_t bytes = size_t(span) * sizeof(QRgb);
    QRgb* row = imageRow.data();
    int left = span, right = -1, top = -1, bottom = -1;
    for (int r = 0; r < height; ++r) {
        const uint8_t* page = data + (r >> 3) * width;
        const int bit = r & 7;
        for (int c = 0; c < width; ++c) {
            const QRgb v = (page[c] >> bit) & 1 ? set : clear;
            for (int k = 0; k < zoom; ++k)
                row[zoom * c + k] = v;
        }
        for (int k = 0; k < zoom; ++k) {
            const int fy = zoom * r + k;
            QRgb* line = origin + fy * stride;
            if (std::memcmp(line, row, bytes) == 0)
                continue;
            int from = 0, to = span - 1;
            while (line[from] == row[from])
                ++from;
            while (line[to] == row[to])
                --to;
            std::memcpy(line + from, row + from, size_t(to - from + 1) * sizeof(QRgb));
            left = std::min(left, from);
            right = std::max(right, to);
            top = top < 0 ? fy : top;
            bottom = fy;
        }
    }
    if (top >= 0)
        pixelsChanged(QRect(target.left() + left, target.top() + top, right - left + 1, bottom - top + 1));
    memo.drawn(image);
}

// Images that reach past the framebuffer: pixel by pixel, clipped.
void Panorin::drawPanelImageClipped(const uint8_t* data, int width, int height, int x, int y, uint16_t colour1,
                                    uint16_t colour2)
{
    const QRgb set = colour(colour1);
    const QRgb clear = colour(colour2);
    const QRect bounds = framebuffer.rect();
    const int stride = framebuffer.bytesPerLine() / 4;
    QRgb* bits = reinterpret_cast<QRgb*>(framebuffer.bits());
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    const int pages = (height + 7) / 8;
    for (int p = 0; p < pages; ++p) {
        for (int c = 0; c < width; ++c) {
            const uint8_t b = data[p * width + c];
            const int fx = Border + zoom * (x + c);
            if (fx + zoom - 1 < bounds.left() || fx > bounds.right())
                continue;
            for (int i = 0; i < 8 && 8 * p + i < height; ++i) {
                const int fy = Border + zoom * (y + 8 * p + i);
                if (fy + zoom - 1 < bounds.top() || fy > bounds.bottom())
                    continue;
                const QRgb rgb = (b >> i) & 1 ? set : clear;
                for (int dy = 0; dy < zoom; ++dy) {
                    const int row = fy + dy;
                    if (row < bounds.top() || row > bounds.bottom())
                        continue;
                    QRgb* line = bits + row * stride;
                    for (int dx = 0; dx < zoom; ++dx) {
                        const int col = fx + dx;
                        if (col < bounds.left() || col > bounds.right() || line[col] == rgb)
                            continue;
                        line[col] = rgb;
                        left = std::min(left, col);
                        right = std::max(right, col);
                        top = std::min(top, row);
                        bottom = std::max(bottom, row);
                    }
                }
            }
        }
    }
    if (left <= right)
        pixelsChanged(QRect(QPoint(left, top), QPoint(right, bottom)));
}

QImage Panorin::panelImage() const
{
    QImage picture(panel, QImage::Format_RGB32);
    for (int y = 0; y < panel.height(); ++y)
        for (int x = 0; x < panel.width(); ++x)
            picture.setPixel(x, y, framebuffer.pixel(Border + zoom * x, Border + zoom * y));
    return picture;
}

QRect Panorin::framebufferRect(const QRect& panel) const
{
    return QRect(Border + zoom * panel.x(), Border + zoom * panel.y(), zoom * panel.width(), zoom * panel.height());
}

// Pausing first runs the ticks owed so far: the Controller stops where the
// host's time stands.
void Panorin::pause()
{
    if (paused)
        return;
    if (clockRunning)
        runOwedTicks();
    paused = true;
    frameTimer->stop();
    tickTimer->stop();
    emit pausedChanged(true);
}

void Panorin::resume()
{
    if (!paused)
        return;
    paused = false;
    if (clockRunning) {
        ticksRun = elapsedMs();
        frameTimer->start(40);
        // Buttons held or released meanwhile are scanned at 1 ms until they settle.
        tickTimer->start(1);
    }
    emit pausedChanged(false);
}

void Panorin::step()
{
    if (!paused)
        return;
    for (int i = 0; i < 40; ++i)
        systick();
    drawscreen();
}
