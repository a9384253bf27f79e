// The window's keyboard shortcuts: the menu action each triggers, its menu
// text and what --help says it does. The menus, --help and the Help dialog
// are made from this one table.
#pragma once

#include <QKeySequence>
#include <QString>

class QAction;

enum class ShortcutId {
    RemoteControl,
    DeviceState,
    RedrawnAreas,
    Pause,
    Step,
    SavePanel,
    SavePanelAs,
    CopyPanel,
    Quit
};
constexpr int ShortcutCount = static_cast<int>(ShortcutId::Quit) + 1;

struct Shortcut {
    ShortcutId id;       // the row's own index
    const char* action;  // the action's object name
    int key;             // a key with its modifiers (Qt::CTRL | Qt::Key_S)
    const char* menu;    // the menu text, with its accelerator mark
    const char* menuOn;  // the menu text while the action is on (paused); null when it stays
    const char* help;    // what it does, as --help says it
};

// In the order --help lists them.
extern const Shortcut Shortcuts[ShortcutCount];

const Shortcut& shortcut(ShortcutId id);
QKeySequence shortcutKey(ShortcutId id);
// The key as --help writes it ("Ctrl+Shift+S").
QString shortcutKeyText(ShortcutId id);
// The menu text, translated; on: the text while the action is on.
QString shortcutMenuText(ShortcutId id, bool on = false);
// What the Help dialog says it does: the menu text without its marks ("Pause / Resume").
QString shortcutDialogText(ShortcutId id);
// Gives the action its object name, menu text and key, working in every
// window of the program.
void applyShortcut(QAction* action, ShortcutId id);
