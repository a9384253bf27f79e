// The DisplayPort on the emulated panel widget.
#include "core/displayport.h"

#include "amp.h"
#include "gfx/data/geometry.h"
#include "panorin.h"
#include "traffic.h"

void dispInit() {}

void dispDrawPixel(int16_t x, int16_t y, uint16_t colour)
{
    // Counted before the widget is tested, so the traffic figure doesn't depend on a widget being
    // there.
    portSent(x, y, 1, 1);
    if (displayWidget)
        displayWidget->fillPanelRect(x, y, 1, 1, colour);
}

void dispFillRect(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t colour)
{
    // An empty or negative size adds nothing to the count, yet the call still goes on to the
    // widget.
    portSent(x, y, w, h);
    if (displayWidget)
        displayWidget->fillPanelRect(x, y, w, h, colour);
}

void dispDrawImage(const MonoImage* image, int16_t x, int16_t y, uint16_t colour1, uint16_t colour2)
{
    // Must come first, as the count below reads the image's size.
    if (!image)
        return;
    portSent(x, y, image->width, image->height);
    if (displayWidget)
        displayWidget->drawPanelImage(image->data, image->width, image->height, x, y, colour1, colour2);
}

uint8_t dispReadButtons()
{
    // Without a window no button bit is set.
    return mainWindow ? mainWindow->buttons() : 0;
}

void dispSetBrightness(int8_t level)
{
    if (displayWidget)
        displayWidget->setBrightnessLevel(level);
}

const GeometrySet* dispGeometry()
{
    return geometry480x320();
}
