#include "panorin.h"

#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QTimer>

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/controller.h"
#include "core/displayport.h"
#include "core/input.h"
#include "qtcompat.h"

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
    runOwedTicks();
    drawscreen();
}

void Panorin::ticksDue()
{
    runOwedTicks();
    const InputScanner* scan = inputScanner();
    if (dispReadButtons() == 0 && scan->lastButtons == 0 && scan->pressTicks == 0)
        tickTimer->stop();
}

void Panorin::buttonsChanging()
{
    if (!clockRunning)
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
    forget(r);
    if (isVisible())
        dirty.add(r);
}

// One repaint a frame, of everything its drawing changed.
void Panorin::flushRepaint()
{
    if (!dirty.isEmpty())
        update(dirty.take());
}

void Panorin::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    for (const QRect& r : event->region())
        painter.drawImage(r, framebuffer, r);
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
    return QImage(static_cast<uchar*>(memory), size.width(), size.height(), size.width() * 4, QImage::Format_RGB32,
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
        for (ImageMemo& m : memos)
            m.valid = false;
        validMemos = 0;
        memoBounds = QRect();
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

// Fills framebuffer pixels straight in memory, clipped to the framebuffer,
// and repaints only what changed.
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
    QRgb* bits = reinterpret_cast<QRgb*>(framebuffer.bits());
    // The rows lie a page apart and are cold after a frame's wait, so all of
    // them are fetched at once rather than one miss after another.
    for (int row = target.top(); row <= target.bottom(); ++row)
        __builtin_prefetch(bits + row * stride + target.left(), 1);
    // Rows that already show the colour are left alone.
    int top = -1, bottom = -1;
    for (int row = target.top(); row <= target.bottom(); ++row) {
        const QRgb* line = bits + row * stride;
        bool differs = false;
        for (int col = target.left(); col <= target.right(); ++col)
            differs |= line[col] != rgb;
        if (differs) {
            if (top < 0)
                top = row;
            bottom = row;
        }
    }
    if (top < 0)
        return;
    for (int row = top; row <= bottom; ++row)
        std::fill(bits + row * stride + target.left(), bits + row * stride + target.right() + 1, rgb);
    pixelsChanged(QRect(target.left(), top, target.width(), bottom - top + 1));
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
    const size_t bytes = size_t(width) * size_t((height + 7) / 8);
    auto shows = [&](const ImageMemo& m) {
        return m.valid && m.target == target && m.set == set && m.clear == clear && m.bytes.size() == bytes &&
               std::memcmp(m.bytes.data(), data, bytes) == 0;
    };
    const size_t bucket = memoBucket(target);
    const uint8_t recent = memoIndex[bucket];
    if (recent && shows(memos[recent - 1]))
        return;
    for (const ImageMemo& m : memos)
        if (shows(m))
            return;
    int left = width, right = -1, top = height, bottom = -1;
    auto changed = [&](int r, int c) {
        left = std::min(left, c);
        right = std::max(right, c);
        top = std::min(top, r);
        bottom = std::max(bottom, r);
    };
    const int stride = framebuffer.bytesPerLine();
    uchar* origin = framebuffer.bits() + target.top() * stride + target.left() * 4;
    if (zoom == 2) {
        // Row by row, two framebuffer pixels (one panel pixel) per 64-bit word
        // on both framebuffer rows; only words that differ are written.
        const uint64_t pairSet = (uint64_t(set) << 32) | set;
        const uint64_t pairClear = (uint64_t(clear) << 32) | clear;
        for (int r = 0; r < height; ++r) {
            const uint8_t* page = data + (r >> 3) * width;
            const int bit = r & 7;
            uchar* line0 = origin + 2 * r * stride;
            uchar* line1 = line0 + stride;
            for (int c = 0; c < width; ++c) {
                const uint64_t v = (page[c] >> bit) & 1 ? pairSet : pairClear;
                uint64_t a, b;
                std::memcpy(&a, line0 + 8 * c, 8);
                std::memcpy(&b, line1 + 8 * c, 8);
                if (a != v || b != v) {
                    std::memcpy(line0 + 8 * c, &v, 8);
                    std::memcpy(line1 + 8 * c, &v, 8);
                    changed(r, c);
                }
            }
        }
    } else {
        // Each panel pixel a zoom x zoom block; only blocks that differ are written.
        const int linePixels = stride / 4;
        for (int r = 0; r < height; ++r) {
            const uint8_t* page = data + (r >> 3) * width;
            const int bit = r & 7;
            QRgb* line = reinterpret_cast<QRgb*>(origin + zoom * r * stride);
            for (int c = 0; c < width; ++c) {
                const QRgb v = (page[c] >> bit) & 1 ? set : clear;
                QRgb* block = line + zoom * c;
                bool differs = false;
                for (int dy = 0; dy < zoom; ++dy)
                    for (int dx = 0; dx < zoom; ++dx)
                        differs |= block[dy * linePixels + dx] != v;
                if (!differs)
                    continue;
                for (int dy = 0; dy < zoom; ++dy)
                    std::fill(block + dy * linePixels, block + dy * linePixels + zoom, v);
                changed(r, c);
            }
        }
    }
    if (left <= right)
        pixelsChanged(QRect(target.left() + zoom * left, target.top() + zoom * top, zoom * (right - left + 1),
                            zoom * (bottom - top + 1)));
    ImageMemo& memo = memos[nextMemo];
    if (!memo.valid)
        ++validMemos;
    memo.target = target;
    memo.set = set;
    memo.clear = clear;
    memo.valid = true;
    memo.bytes.assign(data, data + bytes);
    memoIndex[bucket] = static_cast<uint8_t>(nextMemo + 1);
    memoBounds |= target;
    nextMemo = (nextMemo + 1) % MemoCount;
}

size_t Panorin::memoBucket(const QRect& target)
{
    const uint64_t key = uint64_t(uint32_t(target.left())) ^ (uint64_t(uint32_t(target.top())) << 16) ^
                         (uint64_t(uint32_t(target.width())) << 32) ^ (uint64_t(uint32_t(target.height())) << 48);
    return size_t((key * 0x9E3779B97F4A7C15ull) >> 54);
}

// Drawing that changed pixels ends what the memos of the images under it know.
void Panorin::forget(const QRect& changed)
{
    if (validMemos == 0 || !memoBounds.intersects(changed))
        return;
    memoBounds = QRect();
    for (ImageMemo& m : memos) {
        if (m.valid && m.target.intersects(changed)) {
            m.valid = false;
            --validMemos;
        }
        if (m.valid)
            memoBounds |= m.target;
    }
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
