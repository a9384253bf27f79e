// Composes a station name from the characters of the current (editor) font.
#pragma once
#include <cstdint>

#include "gfx/font.h"

constexpr int NameEditTextSize = 64;
constexpr int NameEditCodeSlots = 32;

struct NameEditor {
    char text[NameEditTextSize];
    CharCode codes[NameEditCodeSlots];
    uint16_t length;
    int16_t selected;
    int16_t maxSelected;
    uint8_t maxBytes;
    uint8_t maxChars;
};

// Power-on state: an empty editor.
void nameEditReset();
void nameEditOpen(const char* source, uint8_t maxBytes, uint8_t maxChars);
void nameEditAdjust(int8_t delta);
void nameEditAdd();
void nameEditDelete();
const char* nameEditText();
const NameEditor& nameEditor();
