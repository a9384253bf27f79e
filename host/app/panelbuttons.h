// The panel's six buttons: the label each carries, the key that holds it and
// what it does. The window, --help, the Help dialog and the README's table
// show this one table.
#pragma once

#include <QString>

struct PanelButton {
    const char* label;  // on the button
    int key;            // the Qt::Key that holds it
    const char* press;  // what a short press does
    const char* hold;   // what a long press does; null when it does nothing more
};

// Button n is bit n of the Controller's button bits (Stby is bit 0).
constexpr int PanelButtonCount = 6;
extern const PanelButton PanelButtons[PanelButtonCount];

// The button a key (Qt::Key) holds, -1 for none.
int panelButtonForKey(int key);
// The key of button n as a person reads it ("1"); n is 0..5.
QString panelButtonKeyText(int n);
