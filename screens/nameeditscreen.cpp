#include "screens/nameeditscreen.h"

#include "core/texts/texts.h"
#include "gfx/canvas.h"
#include "gfx/data/geometry.h"
#include "gfx/text.h"
#include "models/nameedit.h"
#include "screens/manager.h"

namespace {

constexpr CharCode Space = 0x20;

// What the editor screen drew: the name and the selector are drawn again
// only when they changed, and everything after a full redraw or when the
// panel no longer shows what was drawn (`shown` false).
struct NameEditScreenState {
    bool shown;
    uint16_t foreground;  // the text colours the name was drawn in
    uint16_t background;
    uint16_t length;
    CharCode codes[NameEditCodeSlots];
    int16_t selected;
    int16_t maxSelected;
};

NameEditScreenState drawn;

// Whether the name or the colours it is drawn in differ from those drawn,
// remembering them.
bool nameChanged(const NameEditor& editor, const Canvas& canvas)
{
    const int length = editor.length < NameEditCodeSlots ? editor.length : NameEditCodeSlots;
    bool changed =
        editor.length != drawn.length || canvas.foreground != drawn.foreground || canvas.background != drawn.background;
    drawn.foreground = canvas.foreground;
    drawn.background = canvas.background;
    for (int i = 0; i < length; ++i) {
        changed = changed || editor.codes[i] != drawn.codes[i];
        drawn.codes[i] = editor.codes[i];
    }
    drawn.length = editor.length;
    return changed;
}

const Glyph* firstGlyph(const Font* font)
{
    if (!font || font->glyphCount == 0)
        return nullptr;
    return font->entries[0].glyph;
}

}  // namespace

void nameEditScreenReset() { drawn = NameEditScreenState{}; }

void nameEditScreenForget() { drawn.shown = false; }

void drawNameEditScreen(bool fullRedraw)
{
    const GeometrySet* geometry = screenGeometry();
    const GfxContext* gfx = gfxContext();
    const Canvas* canvas = gfx->canvas;
    const uint16_t* colour = gfx->colors->color;
    const NameEditor& editor = nameEditor();

    const Glyph* first = firstGlyph(geometry->editorFont);
    const int16_t c = first ? static_cast<int16_t>(first->width) : 0;
    const int16_t b = first ? static_cast<int16_t>(first->height) : 0;
    const int16_t width = geometry->editorArea.width;
    const int16_t height = geometry->editorArea.height;
    const int16_t f = static_cast<int16_t>((height - b) / 2);
    const int16_t e = static_cast<int16_t>(width - (3 * c) / 2);

    gfxSetFont(geometry->editorFont);

    if (fullRedraw) {
        gfxSetCursor(0, 0);
        gfxSetBackground(colour[Colour::Panel]);
        gfxSetMargins(true);
        gfxWriteCopy(textGet(TextId::EditorTitle));
        gfxSetMargins(false);
    }

    // The name is drawn in the text colours as they stand: after the title in
    // its background, so the next frame draws it again. Its row reaches into
    // the stripe, and a long name past it into the selector: what follows a
    // name drawn again is drawn again after it.
    const bool everything = fullRedraw || !drawn.shown;
    const bool name = nameChanged(editor, *canvas) || everything;
    const bool selector = name || editor.selected != drawn.selected || editor.maxSelected != drawn.maxSelected;
    drawn.shown = true;
    drawn.selected = editor.selected;
    drawn.maxSelected = editor.maxSelected;
    if (!selector)
        return;

    if (name) {
        // The name, the cursor block, and the row cleared up to the selector.
        // A name too long for the row ends where the area does.
        const int32_t spacing = gfxGlyphWidth(CodeSpacing);
        gfxSetCursor(0, f);
        for (int i = 0; i < editor.length; ++i) {
            if (canvas->cursorX + gfxGlyphWidth(editor.codes[i]) + spacing > width)
                break;
            gfxWriteChar(editor.codes[i]);
            gfxWriteChar(CodeSpacing);
        }
        if (canvas->cursorX + spacing <= width) {
            gfxSetBackground(colour[Colour::Foreground]);
            gfxWriteChar(CodeSpacing);
        }
        gfxSetBackground(colour[Colour::Background]);
        gfxFillRect(canvas->cursorX, f, static_cast<int16_t>(e - canvas->cursorX), b, colour[Colour::Background]);

        gfxFillRect(static_cast<int16_t>(e - c / 4), 0, static_cast<int16_t>(c / 4), height, colour[Colour::Panel]);
    }

    // Selector: two characters either side of the selected one.
    for (int i = -2; i <= 2; ++i) {
        int16_t y = static_cast<int16_t>(f + i * b);
        gfxSetCursor(e, y);
        int k = editor.selected + i;
        CharCode code = (k < 0 || k > editor.maxSelected) ? Space : gfxGlyphCode(static_cast<int16_t>(k));
        gfxSetBackground(colour[Colour::Panel]);
        gfxSetForeground(i == 0 ? colour[Colour::Foreground] : colour[Colour::Dimmed]);
        gfxWriteChar(CodeSpacing);
        gfxWriteChar(code);
        gfxWriteChar(CodeSpacing);
        gfxSetForeground(colour[Colour::Foreground]);
        gfxSetBackground(colour[Colour::Background]);
        gfxFillRect(canvas->cursorX, canvas->cursorY, static_cast<int16_t>(width - canvas->cursorX), b,
                    colour[Colour::Panel]);
    }
}
