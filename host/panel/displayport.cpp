// The DisplayPort on the emulated panel widget.
#include "core/displayport.h"

#include "app/amp.h"
#include "gfx/data/geometry.h"
#include "panel/panelsize.h"
#include "panel/panorin.h"
#include "devview/traffic.h"

namespace {

// Drawing that reaches past the panel lands in the border or is clipped; the
// widget counts it for the tests.
void checkInside(int x, int y, int w, int h)
{
    const QSize panel = displayWidget->panelSize();
    if (w > 0 && h > 0 && (x < 0 || y < 0 || x + w > panel.width() || y + h > panel.height()))
        displayWidget->noteOutsidePanel();
}

}  // namespace

void dispInit() {}

void dispDrawPixel(int16_t x, int16_t y, uint16_t colour)
{
    portSent(x, y, 1, 1);
    if (!displayWidget)
        return;
    checkInside(x, y, 1, 1);
    displayWidget->fillPanelRect(x, y, 1, 1, colour);
}

void dispFillRect(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t colour)
{
    portSent(x, y, w, h);
    if (!displayWidget)
        return;
    checkInside(x, y, w, h);
    displayWidget->fillPanelRect(x, y, w, h, colour);
}

void dispDrawImage(const MonoImage* image, int16_t x, int16_t y, uint16_t colour1, uint16_t colour2)
{
    if (!image)
        return;
    portSent(x, y, image->width, image->height);
    if (!displayWidget)
        return;
    checkInside(x, y, image->width, image->height);
    displayWidget->drawPanelImage(image->data, image->width, image->height, x, y, colour1, colour2);
}

uint8_t dispReadButtons()
{
    return mainWindow ? mainWindow->buttons() : 0;
}

void dispSetBrightness(int8_t level)
{
    if (displayWidget)
        displayWidget->setBrightnessLevel(level);
}

// The geometry set of the panel the widget shows (480 x 320 before there is one).
const GeometrySet* dispGeometry()
{
    if (!displayWidget)
        return defaultPanelSize().geometry();
    const PanelSize* panel = findPanelSize(displayWidget->panelSize());
    Q_ASSERT(panel);  // the window shows only panels that have a geometry set
    return panel ? panel->geometry() : defaultPanelSize().geometry();
}
