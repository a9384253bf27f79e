/*
 * Shows over the panel widget what each frame drew. While active, the global portTraffic points at
 * this object's frame vector, which the drawing calls fill. The clock's frameDrawn signal then
 * ages the outlines in shown, merges the new rectangles into them and asks for a repaint.
 * Switching off or destroying the widget takes the pointer back.
 */
#include "devview/redrawoverlay.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Packs the four values into 16 bits each, so rectangles within that range get distinct keys: x 1,
// y 2, width 3, height 4 give 0x0004000300020001.
uint64_t key(const QRect& r)
{
    return uint64_t(uint16_t(r.x())) | uint64_t(uint16_t(r.y())) << 16 | uint64_t(uint16_t(r.width())) << 32 |
           uint64_t(uint16_t(r.height())) << 48;
}

}  // namespace

#include "devview/traffic.h"
#include "panel/panelclock.h"
#include "panel/panorin.h"

RedrawOverlay::RedrawOverlay(Panorin* panel) : QWidget(panel), display(panel)
{
    setObjectName(QStringLiteral("redrawOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(panel->rect());
    panel->installEventFilter(this);
    hide();
}

RedrawOverlay::~RedrawOverlay() { stopRecording(); }

void RedrawOverlay::stopRecording()
{
    // Lets go only of its own vector, so a recorder set by someone else stays attached.
    if (portTraffic.drawn == &frame)
        portTraffic.drawn = nullptr;
}

void RedrawOverlay::setActive(bool on)
{
    if (on == active)
        return;
    active = on;
    frame.clear();
    shown.clear();
    if (on) {
        frame.reserve(1024);
        portTraffic.drawn = &frame;
        connect(&display->clock(), &PanelClock::frameDrawn, this, &RedrawOverlay::frameDrawn);
        setGeometry(display->rect());
        raise();
        show();
    } else {
        stopRecording();
        disconnect(&display->clock(), &PanelClock::frameDrawn, this, &RedrawOverlay::frameDrawn);
        hide();
    }
    lastBounds = QRect();
}

// Each frame the outlines age by one and the frame's own rectangles join
// them; a rectangle drawn again starts afresh rather than pile up, so what a
// screen redraws every frame stays bright and what it drew once fades.
void RedrawOverlay::frameDrawn()
{
    // Ages before testing: an outline added at age 0 is painted at ages 0 to 11 and dropped on the
    // twelfth frame after.
    shown.erase(std::remove_if(shown.begin(), shown.end(), [](Outline& o) { return ++o.age >= Lifetime; }),
                shown.end());
    // Erasing has moved the outlines, so the old indexes no longer hold and the map is rebuilt.
    places.clear();
    for (size_t i = 0; i < shown.size(); ++i)
        places[key(shown[i].rect)] = i;
    const QRect bounds = rect();
    QRect extra;  // what lies beyond MaxPerFrame, as one rectangle
    for (size_t i = 0; i < frame.size(); ++i) {
        const QRect r = display->framebufferRect(frame[i]).intersected(bounds);
        if (r.isEmpty())
            continue;
        if (i >= MaxPerFrame) {
            extra |= r;
            continue;
        }
        const auto place = places.find(key(r));
        if (place != places.end()) {
            shown[place->second].age = 0;
            continue;
        }
        places.emplace(key(r), shown.size());
        shown.push_back({r, 0});
    }
    if (!extra.isEmpty())
        shown.push_back({extra, 0});
    frame.clear();

    QRect now;
    for (const Outline& o : shown)
        now |= o.rect;
    // Includes the area painted last time, otherwise outlines that have just expired would stay on
    // screen.
    const QRect changed = now | lastBounds;
    lastBounds = now;
    if (!changed.isEmpty())
        update(changed);
}

// In the order drawn, so that the latest lie on top.
void RedrawOverlay::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    for (const Outline& o : shown) {
        if (!o.rect.intersects(area))
            continue;
        // Age 0 gives 255, age 6 gives 127 and age 11 gives 21; the fill uses an eighth of that.
        const int strength = 255 * (Lifetime - o.age) / Lifetime;
        painter.fillRect(o.rect, QColor(255, 0, 255, strength / 8));
        painter.setPen(QColor(255, 64, 255, strength));
        // A one-pixel pen draws one column and row beyond the given size, hence the shrinking.
        painter.drawRect(o.rect.adjusted(0, 0, -1, -1));
    }
}

bool RedrawOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == display && event->type() == QEvent::Resize)
        setGeometry(display->rect());
    return QWidget::eventFilter(watched, event);
}
