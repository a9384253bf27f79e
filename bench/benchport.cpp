/*
 * Implements the display port by forwarding each drawing call to the widget's framebuffer, the
 * reference panel or both. The selection kept here decides: widget() and reference() return null
 * for a target that is not selected or not there, and the drawing functions skip it. Brightness
 * bypasses that choice; buttons and geometry do not depend on it.
 */
#include "benchport.h"

#include "app/amp.h"
#include "core/displayport.h"
#include "gfx/data/geometry.h"
#include "panel/panorin.h"
#include "referenceport.h"

namespace {
BenchPort selected = BenchPort::Panorin;
ReferencePanel* referencePanel = nullptr;

Framebuffer* widget()
{
    return selected != BenchPort::Reference && displayWidget ? &displayWidget->framebuffer() : nullptr;
}

ReferencePanel* reference() { return selected != BenchPort::Panorin ? referencePanel : nullptr; }
}  // namespace

void benchPortSelect(BenchPort port, ReferencePanel* panel)
{
    selected = port;
    // Null keeps the panel given earlier, so later calls can switch ports without passing it
    // again.
    if (panel)
        referencePanel = panel;
}

void dispInit() {}

void dispDrawPixel(int16_t x, int16_t y, uint16_t colour)
{
    if (Framebuffer* w = widget())
        w->fillPanelRect(x, y, 1, 1, colour);
    if (ReferencePanel* r = reference())
        r->drawPixel(x, y, colour);
}

void dispFillRect(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t colour)
{
    if (Framebuffer* p = widget())
        p->fillPanelRect(x, y, w, h, colour);
    if (ReferencePanel* r = reference())
        r->fillRect(x, y, w, h, colour);
}

void dispDrawImage(const MonoImage* image, int16_t x, int16_t y, uint16_t colour1, uint16_t colour2)
{
    // Checked before either branch, as both read the image's fields.
    if (!image)
        return;
    if (Framebuffer* p = widget())
        p->drawPanelImage(image->data, image->width, image->height, x, y, colour1, colour2);
    if (ReferencePanel* r = reference())
        r->drawImage(image->data, image->width, image->height, x, y, colour1, colour2);
}

uint8_t dispReadButtons() { return mainWindow ? mainWindow->buttons() : 0; }

// Both keep the level, so that either can take over.
void dispSetBrightness(int8_t level)
{
    // Not widget(), which is null while only the reference panel is selected.
    if (displayWidget)
        displayWidget->framebuffer().setBrightnessLevel(level);
    if (referencePanel)
        referencePanel->setBrightness(level);
}

const GeometrySet* dispGeometry() { return geometry480x320(); }
