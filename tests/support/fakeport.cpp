#include "tests/support/fakeport.h"

#include "core/displayport.h"
#include "core/params.h"
#include "gfx/data/geometry.h"

namespace fake {
namespace {
uint16_t panel[PanelHeight][PanelWidth];
std::vector<Call> log;
int outside = 0;
int border = 0;
int8_t level = 32;
uint8_t buttons = 0;
std::map<uint16_t, uint16_t> settings;
std::vector<std::pair<uint16_t, uint16_t>> writeLog;
bool initialised = false;

void ensure()
{
    if (!initialised) {
        initialised = true;
        for (auto& row : panel)
            for (auto& p : row)
                p = Unset;
    }
}

void put(int x, int y, uint16_t c)
{
    if (x < -5 || y < -5 || x >= PanelWidth + 5 || y >= PanelHeight + 5) {
        ++outside;
        return;
    }
    if (x < 0 || y < 0 || x >= PanelWidth || y >= PanelHeight) {
        ++border;
        return;
    }
    panel[y][x] = c;
}
}  // namespace

void reset()
{
    initialised = false;
    ensure();
    log.clear();
    outside = 0;
    border = 0;
    level = 32;
    buttons = 0;
    settings.clear();
    writeLog.clear();
}

std::vector<Call>& calls() { return log; }
void clearCalls() { log.clear(); }

uint16_t pixel(int x, int y)
{
    ensure();
    if (x < 0 || y < 0 || x >= PanelWidth || y >= PanelHeight)
        return Unset;
    return panel[y][x];
}

int outsideDraws() { return outside; }
int borderPixels() { return border; }
int8_t brightness() { return level; }
void setButtons(uint8_t mask) { buttons = mask; }
std::map<uint16_t, uint16_t>& store() { return settings; }
std::vector<std::pair<uint16_t, uint16_t>>& writes() { return writeLog; }

}  // namespace fake

using namespace fake;

void dispInit() {}

void dispDrawPixel(int16_t x, int16_t y, uint16_t colour)
{
    ensure();
    log.push_back({Call::Pixel, x, y, 1, 1, colour, 0});
    put(x, y, colour);
}

void dispFillRect(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t colour)
{
    ensure();
    log.push_back({Call::Rect, x, y, w, h, colour, 0});
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            put(x + i, y + j, colour);
}

void dispDrawImage(const MonoImage* image, int16_t x, int16_t y, uint16_t colour1, uint16_t colour2)
{
    ensure();
    if (!image)
        return;
    log.push_back({Call::Image, x, y, image->width, image->height, colour1, colour2});
    int pages = (image->height + 7) / 8;
    for (int p = 0; p < pages; ++p)
        for (int c = 0; c < image->width; ++c) {
            uint8_t b = image->data[p * image->width + c];
            for (int i = 0; i < 8; ++i)
                if (8 * p + i < image->height)
                    put(x + c, y + 8 * p + i, (b >> i) & 1 ? colour1 : colour2);
        }
}

uint8_t dispReadButtons() { return buttons; }

void dispSetBrightness(int8_t l)
{
    log.push_back({Call::Brightness, l, 0, 0, 0, 0, 0});
    level = l;
}

const GeometrySet* dispGeometry() { return geometry480x320(); }

uint16_t paramRead(uint16_t id)
{
    auto it = settings.find(id);
    uint16_t raw = it == settings.end() ? ParamNotStored : it->second;
    if (raw != ParamNotStored)
        return raw;
    return paramDefault(id);
}

void paramWrite(uint16_t id, uint16_t value)
{
    settings[id] = value;
    writeLog.emplace_back(id, value);
}
