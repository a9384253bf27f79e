/*
 * Edits a short name as character codes and mirrors it as UTF-8 text. nameEditOpen loads a text
 * and its limits, nameEditAdjust moves the selected glyph, and nameEditAdd and nameEditDelete
 * change the codes and encode them again. All of it works on one shared editor, so one name is
 * edited at a time.
 */
#include "models/nameedit.h"

#include "gfx/text.h"

namespace {

constexpr CharCode LetterR = 0x52;
// codes keeps one slot for its terminating 0.
constexpr uint8_t MaxChars = NameEditCodeSlots - 1;

NameEditor editor;

int byteLength(const char* text)
{
    int n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

void encode() { codesToUtf8(editor.codes, editor.text, NameEditTextSize); }

}  // namespace

void nameEditReset() { editor = NameEditor{}; }

void nameEditOpen(const char* source, uint8_t maxBytes, uint8_t maxChars)
{
    int n = 0;
    if (source) {
        int limit = maxBytes < NameEditTextSize - 1 ? maxBytes : NameEditTextSize - 1;
        while (n < limit && source[n] != 0) {
            editor.text[n] = source[n];
            ++n;
        }
    }
    editor.text[n] = 0;

    editor.length = static_cast<uint16_t>(utf8ToCodes(editor.text, editor.codes, NameEditCodeSlots));
    // The selection starts at the name's last character, or at R for an empty name.
    CharCode last = editor.length > 0 ? editor.codes[editor.length - 1] : LetterR;
    editor.selected = static_cast<int16_t>(gfxGlyphIndex(last));
    editor.maxSelected = static_cast<int16_t>(gfxGlyphIndex(CodeSpacing) - 1);
    editor.maxBytes = maxBytes;
    editor.maxChars = maxChars < MaxChars ? maxChars : MaxChars;
}

void nameEditAdjust(int8_t delta)
{
    int selected = editor.selected + delta;
    if (selected < 0)
        selected = 0;
    if (selected > editor.maxSelected)
        selected = editor.maxSelected;
    editor.selected = static_cast<int16_t>(selected);
}

void nameEditAdd()
{
    if (editor.length >= editor.maxChars)
        return;
    editor.codes[editor.length] = gfxGlyphCode(editor.selected);
    ++editor.length;
    editor.codes[editor.length] = 0;
    encode();
    // A code can take several UTF-8 bytes, so the byte limit is tested after encoding; a text that
    // reaches maxBytes loses the new character again.
    if (byteLength(editor.text) >= editor.maxBytes)
        nameEditDelete();
}

void nameEditDelete()
{
    if (editor.length > 0)
        --editor.length;
    editor.codes[editor.length] = 0;
    encode();
}

const char* nameEditText() { return editor.text; }

const NameEditor& nameEditor() { return editor; }
