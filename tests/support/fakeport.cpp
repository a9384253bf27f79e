/*
 * Stands in for the display, the buttons and the settings store, all in memory. Draws paint an
 * array of 16-bit pixels through put(), which counts what falls off it, and are logged as calls
 * while recording is on; parameters live in a map with their own log of writes. A test sets
 * buttons and stored values, runs the code under test, then reads back pixels, calls and counters
 * or saves the panel as a PNG. The state is global and carries over between tests until reset() or
 * resetAll().
 */
#include "tests/support/fakeport.h"

#include "core/controller.h"
#include "core/displayport.h"
#include "core/params.h"
#include "core/platform.h"
#include "core/remote.h"
#include "gfx/data/geometry.h"
#include "models/spectrum.h"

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
bool recording = true;

// Fills the panel with Unset on first use, so drawing and reading work even with no reset() before
// them.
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
    // A pixel up to five off an edge counts as border, a farther one as outside: x = -5 is border,
    // x = -6 outside. Neither is stored.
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
    // With the flag cleared, ensure() fills the panel again.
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

void resetAll()
{
    // reset() leaves the recording switch as it was, so it is turned on separately here.
    reset();
    recording = true;
    controllerReset();
    remoteAttach(nullptr);
    spectrumAttachSource(nullptr);
    platformSetTime(-1);
    platformSeed(1);
    platformSetClockKeeper(nullptr);
    platformSetClockOffset(0);
}

std::vector<Call>& calls() { return log; }
void setRecording(bool on) { recording = on; }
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
// Handed out by reference, so a test can preset a value without an entry in writes().
std::map<uint16_t, uint16_t>& store() { return settings; }
std::vector<std::pair<uint16_t, uint16_t>>& writes() { return writeLog; }

}  // namespace fake

using namespace fake;

void dispInit() {}

void dispDrawPixel(int16_t x, int16_t y, uint16_t colour)
{
    ensure();
    if (recording)
        log.push_back({Call::Pixel, x, y, 1, 1, colour, 0});
    put(x, y, colour);
}

void dispFillRect(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t colour)
{
    ensure();
    // The log keeps the rectangle as requested, before put() drops pixels off the panel.
    if (recording)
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
    if (recording)
        log.push_back({Call::Image, x, y, image->width, image->height, colour1, colour2});
    // Each byte holds eight rows of one column, lowest bit on top. A height of 12 takes two pages,
    // and the row check below skips the last four bits of the second.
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
    // The level travels in the field that holds x for draws.
    if (recording)
        log.push_back({Call::Brightness, l, 0, 0, 0, 0, 0});
    level = l;
}

const GeometrySet* dispGeometry() { return geometry480x320(); }

uint16_t paramRead(uint16_t id)
{
    auto it = settings.find(id);
    uint16_t raw = it == settings.end() ? ParamNotStored : it->second;
    // A stored ParamNotStored counts as absent too, and gives the default.
    if (raw != ParamNotStored)
        return raw;
    return paramDefault(id);
}

void paramWrite(uint16_t id, uint16_t value)
{
    settings[id] = value;
    if (recording)
        writeLog.emplace_back(id, value);
}

#include <algorithm>
#include <cstdio>
#include <string>

namespace fake {
namespace {
uint32_t crcTable[256];

uint32_t crc(const uint8_t* data, size_t n, uint32_t c = 0xFFFFFFFFu)
{
    // Entry 0 is zero even in a filled table, so entry 1 tells whether it has been built.
    if (!crcTable[1])
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t v = i;
            for (int k = 0; k < 8; ++k)
                v = v & 1 ? 0xEDB88320u ^ (v >> 1) : v >> 1;
            crcTable[i] = v;
        }
    for (size_t i = 0; i < n; ++i)
        c = crcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c;
}

void be32(std::string& s, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void chunk(std::string& out, const char* type, const std::string& data)
{
    be32(out, static_cast<uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length. crc() leaves out the final
    // inversion, which is applied below.
    std::string body = std::string(type, 4) + data;
    out += body;
    be32(out, crc(reinterpret_cast<const uint8_t*>(body.data()), body.size()) ^ 0xFFFFFFFFu);
}
}  // namespace

bool savePng(const char* path)
{
    ensure();
    std::string raw;
    for (int y = 0; y < PanelHeight; ++y) {
        // Each PNG row starts with its filter type; 0 means unfiltered.
        raw.push_back(0);
        for (int x = 0; x < PanelWidth; ++x) {
            uint16_t c = panel[y][x];
            int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
            // Repeating the top bits in the low ones stretches the range fully: 31 becomes 248 | 7
            // = 255, and 0 stays 0.
            raw.push_back(static_cast<char>((r << 3) | (r >> 2)));
            raw.push_back(static_cast<char>((g << 2) | (g >> 4)));
            raw.push_back(static_cast<char>((b << 3) | (b >> 2)));
        }
    }
    // zlib stream of stored (uncompressed) deflate blocks.
    std::string z = "\x78\x01";
    // Adler-32 of the uncompressed bytes, which ends the zlib stream.
    uint32_t a = 1, b = 0;
    for (unsigned char ch : raw) {
        a = (a + ch) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block has a 16-bit length, followed by its complement, low bytes first. 70000 bytes
    // would make blocks of 65535 and 4465, the second flagged as last.
    for (size_t pos = 0; pos < raw.size(); pos += 65535) {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        z.push_back(pos + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z += raw.substr(pos, n);
    }
    be32(z, (b << 16) | a);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    be32(ihdr, PanelWidth);
    be32(ihdr, PanelHeight);
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", "");
    FILE* f = fopen(path, "wb");
    if (!f)
        return false;
    bool ok = fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose() comes first so that the file is closed even after a short write; it can also report
    // a failed flush.
    return fclose(f) == 0 && ok;
}

}  // namespace fake
