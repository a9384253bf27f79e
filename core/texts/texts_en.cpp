/*
 * Supplies the English texts, which textGet uses when the current language is English, is out of
 * range or has a null entry. A string is found by its position alone, which must equal its TextId
 * value. Ids after the last string are filled with null by the language, and textGet turns those
 * into an empty string.
 */
#include "core/texts/tables.h"

// Callers add a value to the first id of a group: Band 24 + 2 is 26, "Worldwide FM". Dropping a
// string shifts all later ones and still compiles, because the end is padded with null; the unused
// ids 50..57 therefore need their explicit nulls. The declaration in tables.h gives this const
// array external linkage.
const char* const TextsEnglish[TextId::Count] = {
    // 0: weekdays
    "SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY",
    // 7: audio parameters
    "Volume", "Bass", "Middle", "Treble", "Front/rear", "Balance", "Center", "Subwoofer", "Preamp",
    // 16: switch values
    "OFF", "ON",
    // 18: station-name editor
    "FM station name",
    // 19: tuner chips
    "No", "RDA5807", "Si4703", "TEA5767", "TEST",
    // 24: FM bands
    "US/Europe FM", "Japan FM", "Worldwide FM", "East Europe FM",
    // 28: tuning steps
    "50kHz", "100kHz", "200kHz",
    // 31: de-emphasis
    "50us", "75us",
    // 33: tuner control modes
    "Grid", "Stations", "Scan",
    // 36: spectrum modes
    "Stereo", "Mixed", "Waterfall",
    // 39: audio processors
    "No", "TDA7439", "TDA7313", "PT232x", "TDA7418", "TEST",
    // 45: languages, each in its own
    "English", "Беларуская", "Русский", "Türkçe", "Українська",
    // 50: unused
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    // 58: input kinds
    "Tuner", "Computer", "TV set", "Bluetooth", "DVD", "USB", "Microphone", "Guitar", "Turntables",
    "Cassete", "Projector", "Satellite", "Mixer",
    // 71: setup menu
    "Up menu", "Settings", "Language", "Mute & Stby pins", "Audio", "Tuner", "Spectrum", "Display",
    "Input", "Remote", "Audioproc",
    // 82
    "Input 0", "Input 1", "Input 2", "Input 3", "Input 4", "Input 5", "Input 6", "Input 7",
    // 90
    "Tuner IC", "Band", "Scan step", "Deemphasys", "Control mode", "Force mono", "Enable RDS",
    "Bass boost", "Volume", "Display mode", "STBY brightness", "Brightness", "Rotate",
    "Encoder resolution",
    // 104: remote-control functions
    "Switch standby", "Mute", "Volume up", "Volume down", "Menu", "Next chan", "Prev chan",
    // 111
    "Digit 0", "Digit 1", "Digit 2", "Digit 3", "Digit 4", "Digit 5", "Digit 6", "Digit 7",
    "Digit 8", "Digit 9",
    // 121
    "Next input", "OK", "Back", "Right", "Up", "Left", "Down",
    // 128
    "Bass up", "Bass down", "Middle up", "Middle down", "Treble up", "Treble down",
    // 134
    "Loudness", "Surround", "3D-effect", "Bypass tone", "Time", "Stop", "Play", "Pause", "Rewind",
    "Flash forward", "Timer",
    // 145..159: unused
};
