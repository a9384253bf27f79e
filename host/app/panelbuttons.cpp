/*
 * Ties each panel button to its key, and answers which button a key holds and how that key is
 * written, both from one table indexed by button number.
 */
#include "app/panelbuttons.h"

#include <QKeySequence>

#include "core/input.h"

// A count of six gives 1 << 5, which must equal the last mask bit; the order of the rows is not
// checked.
static_assert(1 << (PanelButtonCount - 1) == ButtonMask::More, "one row a button bit, Stby to More");

const PanelButton PanelButtons[PanelButtonCount] = {
    {"Stby", Qt::Key_1, "stand-by on / off", nullptr},
    {"In", Qt::Key_2, "show / switch the input", "edit the clock"},
    {"Back", Qt::Key_3, "back to the default view, cancel", "rename the tuned station, delete it in the editor"},
    {"<<", Qt::Key_4, "previous station, clock field or menu line; remove a character in the editor", nullptr},
    {">>", Qt::Key_5, "next station, clock field or menu line; add the selected character in the editor", nullptr},
    {"...", Qt::Key_6, "next audio parameter, confirm", "the setup menu (in stand-by), save a station name"},
};

int panelButtonForKey(int key)
{
    for (int n = 0; n < PanelButtonCount; ++n)
        if (PanelButtons[n].key == key)
            return n;
    return -1;
}

QString panelButtonKeyText(int n) { return QKeySequence(PanelButtons[n].key).toString(QKeySequence::PortableText); }
