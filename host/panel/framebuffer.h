// The emulated panel's pixels and every way of writing them: the framebuffer
// of 32-bit 0xAARRGGBB pixels that shows the panel at a zoom inside a black
// border, the fills and page-packed images the display port asks for, the
// brightness applied to their colours, and the account of what changed since
// the last repaint. No Qt: the desktop widget, the browser host, the
// benchmarks and the tests share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "panel/dirtyregion.h"
#include "panel/imagememo.h"
#include "panel/pixelrect.h"

class Framebuffer {
public:
    // The framebuffer pixels around the panel, at every zoom.
    static constexpr int Border = 10;
    // How many framebuffer pixels a panel pixel covers each way.
    static constexpr int MinZoom = 1;
    static constexpr int MaxZoom = 4;
    static constexpr int DefaultZoom = 2;

    Framebuffer();
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // The panel's size in its own pixels (positive) and its zoom
    // (MinZoom..MaxZoom); panel pixel (x, y) is the zoom x zoom block at
    // (Border + zoom * x, Border + zoom * y). Set before the first drawing.
    void setPanel(int width, int height, int zoom);
    int panelWidth() const { return panelW; }
    int panelHeight() const { return panelH; }
    int zoom() const { return scale; }
    // The size that fits the panel at its zoom inside the border.
    int fittingWidth() const { return panelW * scale + 2 * Border; }
    int fittingHeight() const { return panelH * scale + 2 * Border; }

    // Makes the framebuffer width x height pixels (0 x 0: none): what fits of
    // the old picture stays at the top left, the rest is black. Forgets what
    // changed and the images drawn. Pointers to the old pixels go stale.
    void resize(int width, int height);
    int width() const { return w; }
    int height() const { return h; }
    // Row r starts at pixels() + r * stride(); null while there is no framebuffer.
    uint32_t* pixels() { return bits; }
    const uint32_t* pixels() const { return bits; }
    int stride() const { return rowPixels; }
    uint32_t pixel(int x, int y) const { return bits[y * rowPixels + x]; }
    // The colour of panel pixel (x, y), inside the panel.
    uint32_t panelPixel(int x, int y) const { return pixel(Border + scale * x, Border + scale * y); }

    // The display port's drawing, in panel pixels and RGB565 colours. Nothing
    // is drawn for a width or height of 0 or less, or without a framebuffer;
    // what reaches past the framebuffer is clipped (and counted).
    void fillPanelRect(int x, int y, int width, int height, uint16_t colour);
    // data: the image's page-packed bits, (height + 7) / 8 pages of width
    // bytes, bit i of page p's byte for column c being row 8p + i; a set bit
    // is drawn in colour1, a clear one in colour2. Null data draws nothing.
    void drawPanelImage(const uint8_t* data, int width, int height, int x, int y, uint16_t colour1, uint16_t colour2);
    // The backlight level (1..32 from the Controller) applied to what is drawn
    // from now on; 32 leaves colours as they are.
    void setBrightnessLevel(int8_t level);
    int8_t brightness() const { return level; }
    // The colour a panel pixel of an RGB565 colour gets at a brightness level:
    // widened to 8 bits a channel, then QColor::lighter((level + 3) * 100 / 35).
    static uint32_t convertColour(uint16_t colour, int8_t level);

    // Whether changes are kept for the next repaint: a panel nobody sees keeps
    // no account and is painted whole when it is shown. Off at the start.
    void setKeepingChanges(bool on) { keepChanges = on; }
    bool hasChanges() const { return !dirty.isEmpty(); }
    // What changed since the last call, as rectangles of framebuffer pixels
    // (valid until the next call); then nothing is.
    const std::vector<PixelRect>& takeChanges() { return dirty.take(); }

    // The framebuffer rectangle that shows a rectangle of panel pixels.
    PixelRect framebufferRect(const PixelRect& panel) const
    {
        return {Border + scale * panel.x, Border + scale * panel.y, scale * panel.width, scale * panel.height};
    }

    // Drawing calls that reached past the framebuffer (clipped), and those that
    // reached past the panel (into the border or further, noted by the display
    // port); diagnostics for tests.
    int overflowCount() const { return overflows; }
    int outsidePanelCount() const { return outsidePanel; }
    void noteOutsidePanel() { ++outsidePanel; }
    // The heap the image memo's copies take (bounded; see ImageMemo::keptBytes).
    size_t memoBytes() const { return memo.keptBytes(); }

private:
    uint32_t colour(uint16_t c);
    void pixelsChanged(const PixelRect& r);
    void drawPanelImageClipped(const uint8_t* data, int width, int height, int x, int y, uint16_t colour1,
                               uint16_t colour2);
    const uint32_t* solidRow(uint32_t rgb, int length);

    int panelW = 0;
    int panelH = 0;
    int scale = DefaultZoom;
    uint32_t* bits = nullptr;  // huge-page aligned where the system gives it
    int w = 0;
    int h = 0;
    int rowPixels = 0;
    int8_t level = 32;
    bool keepChanges = false;
    int overflows = 0;
    int outsidePanel = 0;
    DirtyRegion dirty;  // changed since the last takeChanges
    ImageMemo memo;     // images the framebuffer shows as drawn

    // Recently converted colours at the current level.
    struct CacheSlot {
        uint32_t key;  // colour + 1, 0 = empty
        uint32_t rgb;
    };
    CacheSlot cache[256] = {};

    // A framebuffer row's worth of pixels, sized with the framebuffer: the
    // colour of the last wide fill (valid up to solidLength), and one row of
    // an image as it is drawn.
    std::vector<uint32_t> solid;
    uint32_t solidColour = 0;
    int solidLength = 0;
    std::vector<uint32_t> imageRow;
};
