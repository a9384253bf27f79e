#include "screens/menuscreen.h"

#include "gfx/canvas.h"
#include "gfx/data/geometry.h"
#include "gfx/text.h"
#include "screens/manager.h"
#include "screens/menu/menu.h"

namespace {

int16_t firstGlyphHeight(const Font* font)
{
    if (!font || font->glyphCount == 0 || !font->entries[0].glyph)
        return 0;
    return static_cast<int16_t>(font->entries[0].glyph->height);
}

}  // namespace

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

    // Title, with the rest of its line cleared.
    gfxSetFont(geometry->menuHeadFont);
    gfxSetForeground(text);
    gfxSetCursor(2, 0);
    gfxWriteCopy(menuItemName(menu.parent));
    gfxFillRect(canvas->cursorX, canvas->cursorY, static_cast<int16_t>(width - canvas->cursorX), th, back);

    // Separator halfway between the title and the first item line.
    int16_t separator = static_cast<int16_t>((height + th - lines * rh) / 2);
    gfxFillRect(0, separator, width, 1, canvas->foreground);

    // The window of item lines sits at the bottom of the area; a window that
    // starts before the list leaves its top rows empty.
    for (int i = menu.scroll < 0 ? 0 : menu.scroll; i < menu.itemCount && i < menu.scroll + lines; ++i) {
        uint8_t id = menu.items[i];
        bool selected = id == menu.selected;
        int16_t y = static_cast<int16_t>(height + (i - lines - menu.scroll) * rh);

        gfxDrawFrame(0, y, width, rh, 1, selected ? text : back);

        y = static_cast<int16_t>(y + 2);
        gfxSetFont(geometry->menuItemFont);
        gfxSetForeground(text);
        gfxSetCursor(4, y);
        gfxWriteString(id == 0 ? "< " : "  ");
        gfxWriteCopy(menuItemName(id));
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
