// The setup menu: a tree in one constant table, one value edited at a time,
// applied and stored when confirmed.
#pragma once
#include <cstdint>

enum class MenuItemKind : int32_t { Submenu = 0, Bool = 1, Number = 2, Enum = 3, RemoteCode = 4 };

struct MenuItem {
    int32_t parent;
    MenuItemKind kind;
    int32_t param;  // ParamId; 0 = not stored
};

constexpr int MenuItemCount = 74;
constexpr int MenuListSlots = 42;
extern const MenuItem MenuItems[MenuItemCount];

struct MenuState {
    uint8_t parent;
    uint8_t selected;
    uint8_t items[MenuListSlots];
    uint8_t itemCount;
    uint8_t editing;
    int16_t editValue;
    uint8_t lineCount;
    int8_t scroll;
};

// Power-on state: every field zero (the line count too, until the display starts).
void menuReset();
void menuSelect(uint8_t id);
void menuAdjust(int16_t delta);
int16_t menuValue(uint8_t id);
const char* menuItemName(uint8_t id);
const char* menuValueText(uint8_t id);
// Ends an edit without applying it; a brightness preview returns to the work level.
void menuAbandonEdit();
bool menuAtTop();
uint8_t menuSelectTarget();
MenuState& menuState();
void menuSetLineCount(uint8_t lines);
