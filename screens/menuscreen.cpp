#include "screens/menuscreen.h"

#include "gfx/canvas.h"
#include "gfx/data/geometry.h"
#include "gfx/text.h"
#include "screens/manager.h"
#include "screens/menu/menu.h"

namespace {

// Lines remembered; a window of more lines draws the rest every frame.
constexpr int RememberedLines = 16;

// A line of the window as drawn.
struct MenuLine {
    bool present;
    uint8_t id;
    bool selected;
    bool editing;
    const char* name;
    char value[TextBufferSize + 1];
};

// What the menu screen drew: a line is drawn again only when what it shows
// changed, and everything when the panel no longer shows what was drawn
// (`shown` false), or the colours, the title or the window's size changed.
struct MenuScreenState {
    bool shown;
    uint16_t text;
    uint16_t back;
    const char* title;
    int lines;
    MenuLine line[RememberedLines];
};

MenuScreenState drawn;

int16_t firstGlyphHeight(const Font* font)
{
    if (!font || font->glyphCount == 0 || !font->entries[0].glyph)
        return 0;
    return static_cast<int16_t>(font->entries[0].glyph->height);
}

bool sameText(const char* a, const char* b)
{
    int i = 0;
    while (i < TextBufferSize && a[i] && a[i] == b[i])
        ++i;
    return i == TextBufferSize || a[i] == b[i];
}

void copyText(char* to, const char* from)
{
    int i = 0;
    for (; i < TextBufferSize && from[i]; ++i)
        to[i] = from[i];
    to[i] = 0;
}

// Whether the line at the window's slot must be drawn, remembering what it shows.
bool lineChanged(int slot, bool everything, uint8_t id, bool selected, bool editing, const char* name,
                 const char* value)
{
    if (slot >= RememberedLines)
        return true;
    MenuLine& l = drawn.line[slot];
    const bool changed = everything || !l.present || l.id != id || l.selected != selected || l.editing != editing ||
                         l.name != name || !sameText(l.value, value);
    l.present = true;
    l.id = id;
    l.selected = selected;
    l.editing = editing;
    l.name = name;
    copyText(l.value, value);
    return changed;
}

}  // namespace

void menuScreenReset() { drawn = MenuScreenState{}; }

void menuScreenForget() { drawn.shown = false; }

void drawMenuScreen()
{
    const GeometrySet* geometry = screenGeometry();
    const GfxContext* gfx = gfxContext();
    const Canvas* canvas = gfx->canvas;
    const uint16_t text = gfx->colors->color[Colour::Foreground];
    const uint16_t back = gfx->colors->color[Colour::Background];
    const MenuState& menu = menuState();

    const int16_t width = geometry->area.width;
    const int16_t height = geometry->area.height;
    const int16_t th = firstGlyphHeight(geometry->menuHeadFont);
    const int16_t ih = firstGlyphHeight(geometry->menuItemFont);
    const uint8_t rh = static_cast<uint8_t>(ih + 4);
    const int lines = menu.lineCount;
    const char* title = menuItemName(menu.parent);

    const bool everything =
        !drawn.shown || drawn.text != text || drawn.back != back || drawn.title != title || drawn.lines != lines;
    drawn.shown = true;
    drawn.text = text;
    drawn.back = back;
    drawn.title = title;
    drawn.lines = lines;

    gfxSetFont(geometry->menuHeadFont);
    gfxSetForeground(text);
    if (everything) {
        // Title, with the rest of its line cleared.
        gfxSetCursor(2, 0);
        gfxWriteCopy(title);
        gfxFillRect(canvas->cursorX, canvas->cursorY, static_cast<int16_t>(width - canvas->cursorX), th, back);

        // Separator halfway between the title and the first item line.
        int16_t separator = static_cast<int16_t>((height + th - lines * rh) / 2);
        gfxFillRect(0, separator, width, 1, canvas->foreground);
    }

    // The window of item lines sits at the bottom of the area; a window that
    // starts before the list leaves its top rows empty. Lines do not overlap:
    // one drawn again leaves the others as they are.
    for (int slot = 0; slot < lines && slot < RememberedLines; ++slot) {
        const int i = menu.scroll + slot;
        if (i < 0 || i >= menu.itemCount)
            drawn.line[slot].present = false;
    }
    for (int i = menu.scroll < 0 ? 0 : menu.scroll; i < menu.itemCount && i < menu.scroll + lines; ++i) {
        uint8_t id = menu.items[i];
        bool selected = id == menu.selected;
        int16_t y = static_cast<int16_t>(height + (i - lines - menu.scroll) * rh);
        const char* name = menuItemName(id);
        const char* value = menuValueText(id);

        gfxSetFont(geometry->menuItemFont);
        gfxSetForeground(text);
        if (!lineChanged(i - menu.scroll, everything, id, selected, selected && menu.editing, name, value))
            continue;

        gfxDrawFrame(0, y, width, rh, 1, selected ? text : back);

        y = static_cast<int16_t>(y + 2);
        gfxSetCursor(4, y);
        gfxWriteString(id == 0 ? "< " : "  ");
        gfxWriteCopy(name);
        int16_t nameEnd = canvas->cursorX;

        gfxSetCursor(static_cast<int16_t>(width - 2), y);
        gfxSetAlign(TextAlign::Right);
        uint16_t fore = canvas->foreground;
        uint16_t background = canvas->background;
        if (selected && menu.editing) {
            gfxSetForeground(background);
            gfxSetBackground(fore);
        }
        gfxSetMargins(true);
        int valueWidth = gfxWriteCopy(menuValueText(id));
        gfxSetMargins(false);
        gfxSetForeground(fore);
        gfxSetBackground(background);

        gfxFillRect(nameEnd, y, static_cast<int16_t>((width - 2) - nameEnd - valueWidth), ih, back);
    }
}
