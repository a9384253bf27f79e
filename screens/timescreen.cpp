#include "screens/timescreen.h"

#include "core/texts/texts.h"
#include "gfx/canvas.h"
#include "gfx/data/geometry.h"
#include "gfx/text.h"
#include "models/clock.h"
#include "models/spectrum.h"
#include "screens/manager.h"

namespace {

constexpr uint8_t YearField = ClockField::Year;
constexpr uint8_t Unknown = 255;  // forces a field to be drawn

// One row of the clock as drawn: its three fields with a separator between
// each two, five parts from left to right, each ending where the next begins.
constexpr int RowParts = 5;
struct ClockRow {
    int8_t value[3];
    bool inverted[3];
    int16_t start[RowParts];
    int16_t end[RowParts];
};

// What the time screen drew: a part is drawn again only when it changed or
// moved, and everything when the panel no longer shows what was drawn
// (`shown` false) or the colours changed.
struct TimeScreenState {
    bool shown;
    uint16_t foreground;
    uint16_t background;
    ClockRow rows[2];  // time, date
    uint8_t weekday;   // the last weekday drawn; a new one clears its row first
    const char* weekdayName;
};

TimeScreenState drawn;

uint8_t lastHours;
uint8_t lastMinutes;
uint8_t lastSeconds;

uint16_t colour(uint8_t index) { return gfxContext()->colors->color[index]; }

int16_t fontHeight(const Font* font)
{
    if (!font || font->glyphCount == 0 || !font->entries[0].glyph)
        return 0;
    return static_cast<int16_t>(font->entries[0].glyph->height);
}

// A separator with its narrow spaces.
void writeSeparator(CharCode code)
{
    gfxWriteChar(CodeSpacing);
    gfxWriteChar(code);
    gfxWriteChar(CodeSpacing);
}

struct Widths {
    int16_t digit;
    int16_t space;
};

Widths measure(const Font* font)
{
    gfxSetFont(font);
    return {static_cast<int16_t>(gfxGlyphWidth('0')), static_cast<int16_t>(gfxGlyphWidth(CodeSpacing))};
}

// Draws the row's fields first..first+2 with the separator between them,
// starting at (x, y), but only the parts that changed or moved since the row
// was last drawn, unless everything is to be drawn. Glyphs lie side by side
// without overlapping, so the row ends up as if drawn whole.
void drawRow(ClockRow& row, const ClockView& view, uint8_t first, CharCode separator, int16_t x, int16_t y,
             bool everything)
{
    const Canvas* canvas = gfxContext()->canvas;
    for (int part = 0; part < RowParts; ++part) {
        bool draw = everything || row.start[part] != x;
        if (part % 2 == 0) {
            const int k = part / 2;
            const uint8_t index = static_cast<uint8_t>(first + k);
            const int8_t value = view.field[index];
            const bool inverted = index == view.editField;
            draw = draw || value != row.value[k] || inverted != row.inverted[k];
            row.value[k] = value;
            row.inverted[k] = inverted;
            if (draw) {
                gfxSetCursor(x, y);
                drawClockField(view, index);
            }
        } else if (draw) {
            gfxSetCursor(x, y);
            writeSeparator(separator);
        }
        row.start[part] = x;
        if (draw)
            row.end[part] = canvas->cursorX;
        x = row.end[part];
    }
}

}  // namespace

void timeScreenReset()
{
    drawn = TimeScreenState{};
    lastHours = lastMinutes = lastSeconds = 0;
}

void timeScreenForget() { drawn.shown = false; }

void drawClockField(const ClockView& fields, uint8_t index)
{
    if (index > ClockField::Weekday)
        return;
    const uint16_t fore = colour(Colour::Foreground);
    const uint16_t back = colour(Colour::Background);
    const bool edited = index == fields.editField;
    gfxSetForeground(edited ? back : fore);
    gfxSetBackground(edited ? fore : back);
    gfxWriteChar(CodeSpacing);
    if (index == YearField) {
        gfxWriteString("20");
        gfxWriteChar(CodeSpacing);
    }
    const int8_t value = fields.field[index];
    if (value < 0)
        gfxWriteString("--");
    else
        gfxWriteNumber(value, 2, '0', 10);
    gfxWriteChar(CodeSpacing);
    gfxSetForeground(fore);
    gfxSetBackground(back);
}

void drawTimeScreen()
{
    const GeometrySet* g = screenGeometry();
    if (!g)
        return;
    ClockFields now;
    clockRead(now);
    const ClockView view = {
        {now.hour, now.minute, now.second, now.day, now.month, now.year, now.weekday},
        static_cast<int8_t>(clockEditField()),
    };
    const int16_t width = g->area.width;
    const uint16_t fore = colour(Colour::Foreground);
    const uint16_t back = colour(Colour::Background);
    const bool everything = !drawn.shown || fore != drawn.foreground || back != drawn.background;
    drawn.shown = true;
    drawn.foreground = fore;
    drawn.background = back;
    // The colours the separators and the weekday are drawn in, whichever fields are drawn.
    gfxSetForeground(fore);
    gfxSetBackground(back);

    Widths w = measure(g->timeFont);
    drawRow(drawn.rows[0], view, ClockField::Hour, ':',
            static_cast<int16_t>((width - (15 * w.space + 6 * w.digit)) / 2), g->timeRow, everything);
    w = measure(g->dateFont);
    drawRow(drawn.rows[1], view, ClockField::Day, '.', static_cast<int16_t>((width - (17 * w.space + 8 * w.digit)) / 2),
            g->dateRow, everything);

    gfxSetFont(g->weekdayFont);
    gfxSetForeground(fore);
    const uint8_t weekday = static_cast<uint8_t>(now.weekday);
    const char* name = weekday < 7 ? textGet(static_cast<uint16_t>(TextId::Weekday + weekday)) : "";
    const bool newDay = weekday != drawn.weekday;
    if (newDay)
        gfxFillRect(0, g->weekdayRow, width, fontHeight(g->weekdayFont), back);
    if (everything || newDay || name != drawn.weekdayName) {
        gfxSetCursor(static_cast<int16_t>(width / 2), g->weekdayRow);
        gfxSetAlign(TextAlign::Center);
        gfxWriteCopy(name);
    }
    drawn.weekday = weekday;
    drawn.weekdayName = name;
}

void drawTimerScreen(bool fullRedraw, int32_t remainingMs)
{
    const GeometrySet* g = screenGeometry();
    if (!g)
        return;
    if (fullRedraw)
        lastHours = lastMinutes = lastSeconds = Unknown;

    ClockView view = {{0, 0, 0, 0, 0, 0, 0}, static_cast<int8_t>(ClockField::None)};
    if (remainingMs < 0) {
        view.field[0] = view.field[1] = view.field[2] = static_cast<int8_t>(Unknown);
    } else {
        const int32_t hours = remainingMs / 3600000;
        view.field[0] = static_cast<int8_t>(hours);
        view.field[1] = static_cast<int8_t>(remainingMs / 60000 - 60 * hours);
        view.field[2] = static_cast<int8_t>(remainingMs / 1000 - 60 * (remainingMs / 60000));
    }
    const uint8_t hours = static_cast<uint8_t>(view.field[0]);
    const uint8_t minutes = static_cast<uint8_t>(view.field[1]);
    const uint8_t seconds = static_cast<uint8_t>(view.field[2]);

    const Widths w = measure(g->timeFont);
    const int16_t x0 = static_cast<int16_t>((g->area.width - 6 * w.digit - 15 * w.space) / 2);
    const int16_t x1 = static_cast<int16_t>(x0 + 6 * w.space + 2 * w.digit);
    const int16_t x2 = static_cast<int16_t>(x0 + 12 * w.space + 4 * w.digit);

    if (fullRedraw) {
        gfxSetCursor(x0, g->timeRow);
        drawClockField(view, ClockField::Hour);
        writeSeparator(':');
        gfxSetCursorX(x1);
        drawClockField(view, ClockField::Minute);
        writeSeparator(':');
        gfxSetCursorX(x2);
        drawClockField(view, ClockField::Second);
    } else {
        if (hours != lastHours) {
            gfxSetCursor(x0, g->timeRow);
            drawClockField(view, ClockField::Hour);
        }
        if (minutes != lastMinutes) {
            gfxSetCursorX(x1);
            drawClockField(view, ClockField::Minute);
        }
        if (seconds != lastSeconds) {
            gfxSetCursorX(x2);
            drawClockField(view, ClockField::Second);
        }
    }
    lastHours = hours;
    lastMinutes = minutes;
    lastSeconds = seconds;

    SpectrumData& spectrum = spectrumData();
    if (spectrum.newData) {
        spectrumDrawChannel(1);
        spectrum.fullRedraw = false;
        spectrum.newData = false;
    }
}
