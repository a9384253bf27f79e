#include "screens/menu/menu.h"

namespace {
constexpr MenuItemKind Sub = MenuItemKind::Submenu;
constexpr MenuItemKind Bool = MenuItemKind::Bool;
constexpr MenuItemKind Num = MenuItemKind::Number;
constexpr MenuItemKind Enum = MenuItemKind::Enum;
constexpr MenuItemKind Code = MenuItemKind::RemoteCode;
}  // namespace

// Id = index. Parent, kind, ParamId (0: not stored).
constexpr MenuItem MenuItems[MenuItemCount] = {
    {0, Sub, 0},     // 0  Up menu
    {0, Sub, 0},     // 1  Settings
    {1, Enum, 128},  // 2  Language
    {1, Bool, 69},   // 3  Mute & Stby pins
    {1, Sub, 0},     // 4  Audio
    {1, Sub, 0},     // 5  Tuner
    {1, Sub, 0},     // 6  Spectrum
    {1, Sub, 0},     // 7  Display
    {1, Sub, 0},     // 8  Input
    {1, Sub, 0},     // 9  Remote
    {4, Enum, 1},    // 10 Audioproc
    {4, Enum, 16},   // 11 Input 0
    {4, Enum, 17},   // 12 Input 1
    {4, Enum, 18},   // 13 Input 2
    {4, Enum, 19},   // 14 Input 3
    {4, Enum, 20},   // 15 Input 4
    {4, Enum, 21},   // 16 Input 5
    {4, Enum, 22},   // 17 Input 6
    {4, Enum, 23},   // 18 Input 7
    {5, Enum, 48},   // 19 Tuner IC
    {5, Enum, 49},   // 20 Band
    {5, Enum, 50},   // 21 Scan step
    {5, Enum, 51},   // 22 Deemphasys
    {5, Enum, 52},   // 23 Control mode
    {5, Bool, 53},   // 24 Force mono
    {5, Bool, 54},   // 25 Enable RDS
    {5, Bool, 55},   // 26 Bass boost
    {5, Num, 56},    // 27 Volume
    {6, Enum, 67},   // 28 Display mode
    {7, Num, 64},    // 29 STBY brightness
    {7, Num, 65},    // 30 Brightness
    {7, Bool, 66},   // 31 Rotate
    {8, Num, 68},    // 32 Encoder resolution
    {9, Code, 129},  // 33 Switch standby
    {9, Code, 130},  // 34 Mute
    {9, Code, 131},  // 35 Volume up
    {9, Code, 132},  // 36 Volume down
    {9, Code, 133},  // 37 Menu
    {9, Code, 134},  // 38 Next chan
    {9, Code, 135},  // 39 Prev chan
    {9, Code, 136},  // 40 Digit 0
    {9, Code, 137},  // 41 Digit 1
    {9, Code, 138},  // 42 Digit 2
    {9, Code, 139},  // 43 Digit 3
    {9, Code, 140},  // 44 Digit 4
    {9, Code, 141},  // 45 Digit 5
    {9, Code, 142},  // 46 Digit 6
    {9, Code, 143},  // 47 Digit 7
    {9, Code, 144},  // 48 Digit 8
    {9, Code, 145},  // 49 Digit 9
    {9, Code, 146},  // 50 Next input
    {9, Code, 147},  // 51 OK
    {9, Code, 148},  // 52 Back
    {9, Code, 149},  // 53 Right
    {9, Code, 150},  // 54 Up
    {9, Code, 151},  // 55 Left
    {9, Code, 152},  // 56 Down
    {9, Code, 153},  // 57 Bass up
    {9, Code, 154},  // 58 Bass down
    {9, Code, 155},  // 59 Middle up
    {9, Code, 156},  // 60 Middle down
    {9, Code, 157},  // 61 Treble up
    {9, Code, 158},  // 62 Treble down
    {9, Code, 159},  // 63 Loudness
    {9, Code, 160},  // 64 Surround
    {9, Code, 161},  // 65 3D-effect
    {9, Code, 162},  // 66 Bypass tone
    {9, Code, 163},  // 67 Time
    {9, Code, 164},  // 68 Stop
    {9, Code, 165},  // 69 Play
    {9, Code, 166},  // 70 Pause
    {9, Code, 167},  // 71 Rewind
    {9, Code, 168},  // 72 Flash forward
    {9, Code, 169},  // 73 Timer
};
// The bound is the header's: a missing row would leave the last one empty.
static_assert(MenuItems[MenuItemCount - 1].parent != 0, "a row for every menu item");
