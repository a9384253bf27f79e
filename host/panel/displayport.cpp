// The DisplayPort on the emulated panel: the Controller's drawing goes to the
// display widget's framebuffer, its button reads to the window.
#include "core/displayport.h"

#include "app/amp.h"
#include "devview/traffic.h"
#include "gfx/data/geometry.h"
#include "panel/panelsize.h"
#include "panel/panorin.h"

namespace {

Framebuffer* panel() { return displayWidget ? &displayWidget->framebuffer() : nullptr; }

// Drawing that reaches past the panel lands in the border or is clipped; the
// framebuffer counts it for the tests.
void checkInside(Framebuffer& fb, int x, int y, int w, int h)
{
    if (w > 0 && h > 0 && (x < 0 || y < 0 || x + w > fb.panelWidth() || y + h > fb.panelHeight()))
        fb.noteOutsidePanel();
}

}  // namespace

void dispInit() {}

void dispDrawPixel(int16_t x, int16_t y, uint16_t colour)
{
    portSent(x, y, 1, 1);
    Framebuffer* fb = panel();
    if (!fb)
        return;
    checkInside(*fb, x, y, 1, 1);
    fb->fillPanelRect(x, y, 1, 1, colour);
}

void dispFillRect(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t colour)
{
    portSent(x, y, w, h);
    Framebuffer* fb = panel();
    if (!fb)
        return;
    checkInside(*fb, x, y, w, h);
    fb->fillPanelRect(x, y, w, h, colour);
}

void dispDrawImage(const MonoImage* image, int16_t x, int16_t y, uint16_t colour1, uint16_t colour2)
{
    if (!image)
        return;
    portSent(x, y, image->width, image->height);
    Framebuffer* fb = panel();
    if (!fb)
        return;
    checkInside(*fb, x, y, image->width, image->height);
    fb->drawPanelImage(image->data, image->width, image->height, x, y, colour1, colour2);
}

uint8_t dispReadButtons() { return mainWindow ? mainWindow->buttons() : 0; }

void dispSetBrightness(int8_t level)
{
    if (Framebuffer* fb = panel())
        fb->setBrightnessLevel(level);
}

// The geometry set of the panel the widget shows (the default panel's before there is one).
const GeometrySet* dispGeometry()
{
    if (!displayWidget)
        return defaultPanelSize().geometry();
    const PanelSize* size = findPanelSize(displayWidget->panelSize());
    Q_ASSERT(size);  // the window shows only panels that have a geometry set
    return size ? size->geometry() : defaultPanelSize().geometry();
}
