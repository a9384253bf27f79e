/*
 * Draws the tuner view piece by piece, redrawing only what differs from the last frame.
 * drawTunerScreen compares the tuner's state with the last values kept here, hands a new frequency
 * to drawFrequency and draws the two indicators itself. A full redraw overrides every comparison.
 * The spectrum follows its own newData flag instead.
 */
#include "screens/tunerscreen.h"

#include "gfx/canvas.h"
#include "gfx/data/geometry.h"
#include "gfx/text.h"
#include "models/spectrum.h"
#include "models/stations.h"
#include "models/tuner.h"
#include "screens/manager.h"

namespace {

uint16_t lastFreq;
bool lastStereo;
bool lastForceMono;
bool lastRds;

uint16_t colour(uint8_t index) { return gfxContext()->colors->color[index]; }

int16_t fontHeight(const Font* font)
{
    // The first glyph's height stands for the whole font; without one the height is 0.
    if (!font || font->glyphCount == 0 || !font->entries[0].glyph)
        return 0;
    return static_cast<int16_t>(font->entries[0].glyph->height);
}

// Station number and name are looked up only here, so a station table changed at the same
// frequency shows after the next full redraw.
void drawFrequency(const GeometrySet* g, const TunerSettings& settings, uint16_t freq)
{
    gfxSetFont(g->titleFont);
    gfxSetForeground(colour(Colour::Foreground));
    gfxSetCursor(0, 0);
    gfxWriteString("FM ");
    drawScaleBar(g->tunerBar, static_cast<int16_t>(freq), static_cast<int16_t>(settings.freqMin),
                 static_cast<int16_t>(settings.freqMax));
    // The digits go on from where "FM " ended: 8750 gives 87 and 50, shown as " 87.50".
    gfxWriteNumber(freq / 100, 3, ' ', 10);
    gfxWriteChar(CodeSpacing);
    gfxWriteChar('.');
    gfxWriteChar(CodeSpacing);
    gfxWriteNumber(freq % 100, 2, '0', 10);

    const int8_t station = stationFind(freq);
    gfxSetFont(g->stationNumberFont);
    gfxSetCursor(g->area.width, g->valueRow);
    gfxSetAlign(TextAlign::Right);
    if (station < 0)
        gfxWriteString("--");
    else
        gfxWriteNumber(station, 2, ' ', 10);

    const ScaleBar& bar = g->tunerBar;
    gfxSetFont(g->stationNameFont);
    gfxSetCursor(0, static_cast<int16_t>(bar.y + 2 * bar.sideHeight + bar.middleHeight));
    // Clears the rest of the bar's length, or a longer previous name would show through: length
    // 200 and a name 80 wide leave 120 to fill.
    const int drawn = gfxWriteString(stationName(station));
    const Canvas* canvas = gfxContext()->canvas;
    gfxFillRect(canvas->cursorX, canvas->cursorY, static_cast<int16_t>(bar.length - drawn),
                fontHeight(g->stationNameFont), colour(Colour::Background));
}

}  // namespace

// Indicators that are off match these values, so the first frame after this needs fullRedraw to
// show them.
void tunerScreenReset()
{
    lastFreq = 0;
    lastStereo = false;
    lastForceMono = false;
    lastRds = false;
}

void drawTunerScreen(bool fullRedraw)
{
    const GeometrySet* g = screenGeometry();
    // Leaves before any last value is touched, so changes stay pending.
    if (!g)
        return;
    const TunerState& tuner = tunerState();
    const uint16_t freq = tuner.status.freq;
    const bool stereo = (tuner.status.flags & TunerFlag::Stereo) != 0;
    const bool forceMono = tuner.settings.forceMono;
    const bool rds = tuner.settings.rds;
    const uint16_t off = colour(Colour::Panel);
    const uint16_t on = colour(Colour::IndicatorOn);
    const uint16_t back = colour(Colour::Background);

    if (fullRedraw || freq != lastFreq) {
        drawFrequency(g, tuner.settings, freq);
        lastFreq = freq;
    }

    // The stereo (or mono) indicator sits in the top right corner, the RDS
    // indicator right under it, also when it changes on its own.
    if (fullRedraw || stereo != lastStereo || forceMono != lastForceMono) {
        if (const Glyph* glyph = fontFindGlyph(forceMono ? IconId::Mono : IconId::Stereo, g->icons)) {
            gfxSetCursor(static_cast<int16_t>(g->area.width - glyph->width), 0);
            // Forced mono is lit whatever the stereo flag says.
            gfxDrawGlyph(glyph, forceMono || stereo ? on : off, back);
        }
        lastStereo = stereo;
        lastForceMono = forceMono;
    }
    if (fullRedraw || rds != lastRds) {
        if (const Glyph* glyph = fontFindGlyph(IconId::Rds, g->icons)) {
            gfxSetCursor(static_cast<int16_t>(g->area.width - glyph->width),
                         static_cast<int16_t>(glyph->height + g->iconGap));
            gfxDrawGlyph(glyph, rds ? on : off, back);
        }
        lastRds = rds;
    }

    SpectrumData& spectrum = spectrumData();
    // Without new data, a pending spectrum.fullRedraw stays set for a later frame.
    if (spectrum.newData) {
        spectrumDrawChannel(1);
        spectrum.fullRedraw = false;
        spectrum.newData = false;
    }
}
