/*
 * Draws one audio parameter, repeating only what changed: title and icon on a full redraw, bar and
 * number when the value differs from the last one, a spectrum channel when new data is flagged.
 * lastValue is shared by all parameters, so a caller that switches parameter must ask for a full
 * redraw, as showScreen does.
 */
#include "screens/audioscreen.h"

#include "core/texts/texts.h"
#include "gfx/canvas.h"
#include "gfx/data/geometry.h"
#include "gfx/text.h"
#include "models/audio.h"
#include "models/spectrum.h"
#include "screens/manager.h"

namespace {

int16_t lastValue;

uint16_t colour(uint8_t index) { return gfxContext()->colors->color[index]; }

// The first glyph stands for the width of the whole icon font, which places an icon flush right
// only if the icons are equally wide.
int16_t firstGlyphWidth(const Font* font)
{
    if (!font || font->glyphCount == 0 || !font->entries[0].glyph)
        return 0;
    return static_cast<int16_t>(font->entries[0].glyph->width);
}

void drawTitle(const GeometrySet* g, uint8_t index)
{
    // Titles and icons are found by offset, so both id blocks must keep the order of
    // AudioParamIndex.
    uint16_t text = static_cast<uint16_t>(TextId::AudioParam + index);
    uint8_t icon = static_cast<uint8_t>(IconId::AudioParam + index);
    if (index == AudioParamIndex::Gain) {
        // A corrupted kind names nothing: no title text, no icon.
        const uint8_t kind = audioCurrentInputKind();
        if (kind >= InputKind::Count)
            return;
        text = static_cast<uint16_t>(TextId::InputKind + kind);
        icon = static_cast<uint8_t>(IconId::InputKind + kind);
    }
    const uint16_t fore = colour(Colour::Foreground);
    gfxSetFont(g->titleFont);
    gfxSetForeground(fore);
    gfxSetCursor(0, 0);
    gfxWriteCopy(textGet(text));
    gfxSetCursor(static_cast<int16_t>(g->area.width - firstGlyphWidth(g->icons)), 0);
    gfxDrawGlyph(fontFindGlyph(icon, g->icons), fore, colour(Colour::Background));
}

}  // namespace

void audioScreenReset() { lastValue = 0; }

void drawAudioParamScreen(bool fullRedraw, uint8_t index)
{
    const GeometrySet* g = screenGeometry();
    if (!g || index >= AudioParamIndex::Count)
        return;
    const AudioParam& param = audioState().data.params[index];
    const ParamRange none = {0, 0, 0};
    // A parameter with no range gets zeros: the bar spans 0..0 and the number reads 0.
    const ParamRange& range = param.range ? *param.range : none;
    const int16_t value = param.value;

    if (fullRedraw)
        drawTitle(g, index);
    if (fullRedraw || value != lastValue) {
        drawScaleBar(g->audioBar, value, range.min, range.max);
        gfxSetCursor(g->area.width, g->valueRow);
        gfxSetAlign(TextAlign::Right);
        gfxSetFont(g->valueFont);
        // The step is in eighths: value -3 with step 10 gives -30 / 8, shown as -3 because integer
        // division drops the fraction.
        gfxWriteNumber(value * range.step / 8, 3, ' ', 10);
    }
    lastValue = value;

    SpectrumData& spectrum = spectrumData();
    if (spectrum.newData) {
        spectrumDrawChannel(1);
        spectrum.fullRedraw = false;
        spectrum.newData = false;
    }
}
