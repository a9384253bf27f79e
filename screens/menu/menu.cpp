/*
 * Keeps the place in the setup menu and one draft value, and moves settings between the live
 * modules and the stored parameters. menuSelect with another id rebuilds the list around that
 * item; with the selected id it toggles editing, first copying the live value into menu.editValue,
 * then applying and storing it. menuAdjust moves the selection, or changes the draft during an
 * edit. menuSelectTarget turns the selection into an id for menuSelect, so that one action can go
 * up, enter a submenu or edit.
 */
#include "screens/menu/menu.h"

#include "core/displayport.h"
#include "core/hwhooks.h"
#include "core/input.h"
#include "core/params.h"
#include "core/remote.h"
#include "core/texts/texts.h"
#include "gfx/canvas.h"
#include "gfx/text.h"
#include "models/audio.h"
#include "models/spectrum.h"
#include "models/tuner.h"
#include "screens/manager.h"

namespace {

// Item ids the menu treats specially.
namespace Item {
// Values are row indices in MenuItems and must move with its rows. Input0..Input7 and the remote
// codes are handled as runs, so they have to stay consecutive.
enum : uint8_t {
    UpMenu = 0,
    Language = 2,
    Pins = 3,
    AudioProc = 10,
    Input0 = 11,
    Input7 = 18,
    TunerChip = 19,
    Band = 20,
    Step = 21,
    Deemphasis = 22,
    TunerMode = 23,
    ForceMono = 24,
    Rds = 25,
    BassBoost = 26,
    TunerVolume = 27,
    SpectrumMode = 28,
    BrightnessStandby = 29,
    BrightnessWork = 30,
    Rotate = 31,
    EncoderResolution = 32,
    RemoteFirst = 33,
};
}

// Range of a Number or Enum value and, for Enum and Bool, the text of value 0.
struct ValueRange {
    int16_t min;
    int16_t max;
    uint16_t text;
};

constexpr ValueRange None = {0, 0, 0};
constexpr ValueRange Switch = {0, 1, TextId::Switch};

// Ids 0..32; the remote codes (33..73) have no range.
const ValueRange Ranges[] = {
    None, None,                                         // 0, 1
    {0, 4, TextId::LanguageName}, Switch,               // 2, 3
    None, None, None, None, None, None,                 // 4..9
    {0, 5, TextId::AudioProc},                          // 10
    {0, 12, TextId::InputKind}, {0, 12, TextId::InputKind}, {0, 12, TextId::InputKind},
    {0, 12, TextId::InputKind}, {0, 12, TextId::InputKind}, {0, 12, TextId::InputKind},
    {0, 12, TextId::InputKind}, {0, 12, TextId::InputKind},  // 11..18
    {0, 4, TextId::TunerChip},                          // 19
    {0, 3, TextId::Band},                               // 20
    {0, 2, TextId::Step},                               // 21
    {0, 1, TextId::Deemphasis},                         // 22
    {0, 2, TextId::TunerMode},                          // 23
    Switch, Switch, Switch,                             // 24..26
    {0, 15, 0},                                         // 27
    {0, 2, TextId::SpectrumMode},                       // 28
    {1, 32, 0}, {1, 32, 0},                             // 29, 30
    Switch,                                             // 31
    {-64, 64, 0},                                       // 32
};
static_assert(sizeof(Ranges) / sizeof(Ranges[0]) == Item::RemoteFirst, "a range for every id below the remote codes");

// As 16 bits this is 0x8000, so that one code is displayed as unset.
constexpr int16_t NoRemoteCode = -32768;

MenuState menu;

bool validId(uint8_t id) { return id < MenuItemCount; }

MenuItemKind kindOf(uint8_t id) { return MenuItems[id].kind; }

const ValueRange& rangeOf(uint8_t id) { return id < Item::RemoteFirst ? Ranges[id] : None; }

// Applies a confirmed value to the module that owns the setting.
void apply(uint8_t id, int16_t value)
{
    AudioData& audio = audioState().data;
    TunerSettings& tuner = tunerState().settings;
    // Input ids map onto the array by offset: id 13 sets inputKind[2].
    if (id >= Item::Input0 && id <= Item::Input7) {
        audio.inputKind[id - Item::Input0] = static_cast<uint8_t>(value);
        return;
    }
    if (id >= Item::RemoteFirst) {
        rcCodeWrite(static_cast<uint8_t>(id - Item::RemoteFirst), value);
        return;
    }
    switch (id) {
    case Item::Language: textSetLanguage(value); break;
    case Item::Pins: pinsConfigWrite(value != 0); break;
    case Item::AudioProc: audio.processor = value; break;
    case Item::TunerChip: tuner.chip = value; break;
    case Item::Band: tuner.band = value; break;
    case Item::Step: tuner.stepSetting = value; break;
    case Item::Deemphasis: tuner.deemphasis = value; break;
    case Item::TunerMode: tuner.mode = value; break;
    case Item::ForceMono: tuner.forceMono = value != 0; break;
    case Item::Rds: tuner.rds = value != 0; break;
    case Item::BassBoost: tuner.bassBoost = value != 0; break;
    case Item::TunerVolume: tuner.volume = static_cast<uint8_t>(value); break;
    case Item::SpectrumMode: spectrumData().mode = value; break;
    case Item::BrightnessStandby: setBrightness(0, static_cast<int8_t>(value)); break;
    case Item::BrightnessWork: setBrightness(1, static_cast<int8_t>(value)); break;
    case Item::Rotate:
        gfxSetRotate(value != 0);
        // The old picture does not fit the new orientation, and the clear also makes the screens
        // forget what they drew.
        clearArea();
        break;
    case Item::EncoderResolution: setEncoderResolution(static_cast<int8_t>(value)); break;
    default: break;
    }
}

bool isBrightness(uint8_t id) { return id == Item::BrightnessStandby || id == Item::BrightnessWork; }

void startEdit()
{
    // The draft starts from the live value, so confirming without a change writes the same value
    // back.
    menu.editValue = menuValue(menu.selected);
    // Shows the level being edited: id 29 gives index 0, id 30 index 1.
    if (isBrightness(menu.selected))
        sendBrightness(getBrightness(static_cast<uint8_t>(menu.selected - Item::BrightnessStandby)));
}

void confirmEdit()
{
    uint8_t id = menu.selected;
    apply(id, menu.editValue);
    // Negative drafts are stored as 16 bits: -5 goes out as 65531.
    if (MenuItems[id].param != 0)
        paramWrite(static_cast<uint16_t>(MenuItems[id].param), static_cast<uint16_t>(menu.editValue));
    // Applying the stand-by level sent it to the display, so the work level is put back.
    if (isBrightness(id))
        sendBrightness(getBrightness(1));
}

void navigate(uint8_t id)
{
    menu.editing = 0;
    menu.scroll = 0;
    // Needs the parent of the list being left, so it must run before parent is overwritten.
    menu.selected = id != Item::UpMenu ? id : menu.parent;
    // The list shows the siblings of id: id 10 has parent 4, which gives the way up and then
    // 10..18.
    menu.parent = static_cast<uint8_t>(MenuItems[id].parent);

    for (uint8_t& entry : menu.items)
        entry = 0;
    uint8_t count = 0;
    if (menu.parent > 1) {
        menu.items[count++] = Item::UpMenu;
        // Inside a submenu the selection starts on the way up, whichever item was asked for.
        menu.selected = Item::UpMenu;
    }
    // The largest list is the remote menu: 41 codes and the way up fill exactly 42 slots. Starting
    // at 1 keeps row 0 from being listed as a child of 0.
    for (int i = 1; i < MenuItemCount && count < MenuListSlots; ++i) {
        if (MenuItems[i].parent == menu.parent)
            menu.items[count++] = static_cast<uint8_t>(i);
    }
    menu.itemCount = count;
}

void moveSelection(int c)
{
    int count = menu.itemCount;
    if (count == 0)
        return;
    int position = 0;
    for (int i = 0; i < count; ++i) {
        if (menu.items[i] == menu.selected) {
            position = i;
            break;
        }
    }
    // Adding count before the remainder keeps it from going negative: with 10 entries, position 0
    // and c = -1 give 9.
    position = (position + count + c) % count;
    menu.selected = menu.items[position];

    int lines = menu.lineCount;
    // Moves the window just enough to hold the selection: with 5 lines, position 9 sets scroll to
    // 5, and wrapping round to position 0 sets it back to 0.
    if (menu.scroll < position - lines + 1)
        menu.scroll = static_cast<int8_t>(position - lines + 1);
    else if (position < menu.scroll)
        menu.scroll = static_cast<int8_t>(position);
}

void adjustValue(int c)
{
    uint8_t id = menu.selected;
    switch (kindOf(id)) {
    case MenuItemKind::Bool:
        // Either direction flips the switch.
        if (c != 0)
            menu.editValue = menu.editValue == 0 ? 1 : 0;
        break;
    case MenuItemKind::RemoteCode: {
        // The direction is ignored; an adjustment takes what readRemoteFrame delivers. Address
        // 0x04 and command 0x08 make 0x0408, and a frame left unfilled makes 0.
        RemoteFrame frame = {};
        readRemoteFrame(&frame, 0);
        uint16_t code = static_cast<uint16_t>((static_cast<uint16_t>(frame.address) << 8) | frame.command);
        menu.editValue = static_cast<int16_t>(code);
        break;
    }
    case MenuItemKind::Number:
    case MenuItemKind::Enum: {
        const ValueRange& range = rangeOf(id);
        // Worked out in 32 bits before clamping. A value from outside the range returns to the
        // nearest bound, so 9 in 0..4 becomes 4 in either direction.
        int32_t value = menu.editValue + c;
        if (value > range.max)
            value = range.max;
        if (value < range.min)
            value = range.min;
        menu.editValue = static_cast<int16_t>(value);
        // Preview only: the level held by the screen manager stays as it was until the edit is
        // confirmed.
        if (isBrightness(id))
            sendBrightness(static_cast<int8_t>(menu.editValue));
        break;
    }
    default: break;
    }
}

}  // namespace

void menuReset() { menu = MenuState{}; }

void menuSelect(uint8_t id)
{
    if (!validId(id))
        return;
    // Choosing another item ends an open edit without applying it, because navigate clears
    // editing.
    if (id != menu.selected) {
        navigate(id);
        return;
    }
    menu.editing = menu.editing ? 0 : 1;
    if (menu.editing)
        startEdit();
    else
        confirmEdit();
}

void menuAdjust(int16_t delta)
{
    // Only the sign counts: a delta of 5 moves one step.
    int c = delta > 0 ? 1 : delta < 0 ? -1 : 0;
    if (menu.editing)
        adjustValue(c);
    else
        moveSelection(c);
}

int16_t menuValue(uint8_t id)
{
    if (!validId(id))
        return 0;
    const AudioData& audio = audioState().data;
    const TunerSettings& tuner = tunerState().settings;
    if (id >= Item::Input0 && id <= Item::Input7)
        return audio.inputKind[id - Item::Input0];
    if (id >= Item::RemoteFirst)
        return rcCodeRead(static_cast<uint8_t>(id - Item::RemoteFirst));
    // Must mirror the cases in apply: an item missing here reads 0, and one missing there ignores
    // its edit.
    switch (id) {
    case Item::Language: return static_cast<int16_t>(textLanguage());
    case Item::Pins: return pinsConfigRead();
    case Item::AudioProc: return static_cast<int16_t>(audio.processor);
    case Item::TunerChip: return static_cast<int16_t>(tuner.chip);
    case Item::Band: return static_cast<int16_t>(tuner.band);
    case Item::Step: return static_cast<int16_t>(tuner.stepSetting);
    case Item::Deemphasis: return static_cast<int16_t>(tuner.deemphasis);
    case Item::TunerMode: return static_cast<int16_t>(tuner.mode);
    case Item::ForceMono: return tuner.forceMono ? 1 : 0;
    case Item::Rds: return tuner.rds ? 1 : 0;
    case Item::BassBoost: return tuner.bassBoost ? 1 : 0;
    case Item::TunerVolume: return tuner.volume;
    case Item::SpectrumMode: return static_cast<int16_t>(spectrumData().mode);
    case Item::BrightnessStandby: return getBrightness(0);
    case Item::BrightnessWork: return getBrightness(1);
    case Item::Rotate: return gfxRotate() ? 1 : 0;
    case Item::EncoderResolution: return encoderResolution();
    default: return 0;
    }
}

const char* menuValueText(uint8_t id)
{
    if (!validId(id))
        return "";
    MenuItemKind kind = kindOf(id);
    if (kind == MenuItemKind::Submenu)
        return id == Item::UpMenu ? "" : ">";

    // The item being edited shows its draft, the others their live values.
    int16_t value = (id == menu.selected && menu.editing) ? menu.editValue : menuValue(id);
    const ValueRange& range = rangeOf(id);
    switch (kind) {
    case MenuItemKind::Bool: return textGet(static_cast<uint16_t>(TextId::Switch + (value != 0 ? 1 : 0)));
    case MenuItemKind::Number: return formatNumber(value, 5, ' ', 10);
    case MenuItemKind::RemoteCode:
        if (value == NoRemoteCode)
            return "--";
        // The cast keeps codes above 0x8000 from being formatted as negative numbers.
        return formatNumber(static_cast<uint16_t>(value), 4, '0', 16);
    case MenuItemKind::Enum:
        // A stored value outside the list has no text: show its number.
        if (value < range.min || value > range.max)
            return formatNumber(value, 5, ' ', 10);
        return textGet(static_cast<uint16_t>(range.text + value));
    default: return "";
    }
}

const char* menuItemName(uint8_t id)
{
    if (!validId(id))
        return "";
    return textGet(static_cast<uint16_t>(TextId::MenuItem + id));
}

// Parents 0 and 1 both count as the top, matching navigate, which adds no way up for them.
bool menuAtTop() { return menu.parent <= 1; }

uint8_t menuSelectTarget()
{
    // Tested first because rows 0 and 1 have parent 0, so the search below would stop at row 0.
    if (menu.selected == Item::UpMenu)
        return menu.parent;
    // The first child stands for its submenu: from 4 this returns 10, and navigate then lists 10
    // and its siblings. An item without children returns itself, which menuSelect takes as edit or
    // confirm.
    for (int i = 0; i < MenuItemCount; ++i) {
        if (MenuItems[i].parent == menu.selected)
            return static_cast<uint8_t>(i);
    }
    return menu.selected;
}

MenuState& menuState() { return menu; }

void menuAbandonEdit()
{
    if (!menu.editing)
        return;
    menu.editing = 0;
    if (menu.selected == Item::BrightnessStandby || menu.selected == Item::BrightnessWork)
        sendBrightness(getBrightness(1));
}

// moveSelection scrolls by this count; menuReset sets it to 0, so it has to be set again
// afterwards.
void menuSetLineCount(uint8_t lines) { menu.lineCount = lines; }
