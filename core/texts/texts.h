// Every text of the panel, in five languages, with English as the fallback.
#pragma once
#include <cstdint>

namespace Language {
enum : int32_t { English = 0, Belarusian = 1, Russian = 2, Turkish = 3, Ukrainian = 4, Count = 5 };
}

// First id of each group; code adds the value within the group.
namespace TextId {
enum : uint16_t {
    Weekday = 0,       // 0 = Sunday
    AudioParam = 7,    // + AudioParamIndex 0..8
    Switch = 16,       // "OFF", "ON"
    EditorTitle = 18,
    TunerChip = 19,
    Band = 24,
    Step = 28,
    Deemphasis = 31,
    TunerMode = 33,
    SpectrumMode = 36,
    AudioProc = 39,
    LanguageName = 45,
    InputKind = 58,
    MenuItem = 71,     // + menu item id 0..73
    RemoteFunction = MenuItem + 33,  // + remote function 0..40: the menu's Remote list
    Count = 160,
};
}

void textLoadLanguage();
// Power-on state: English until the stored language is loaded.
void textReset();
void textSetLanguage(int32_t language);
int32_t textLanguage();
// Never null: an id outside the tables or without any text gives "".
const char* textGet(uint16_t id);

// Raw table entry of one language (null where it has none); for tests and tools.
const char* textEntry(int32_t language, uint16_t id);
