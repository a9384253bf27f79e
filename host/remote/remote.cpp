// The virtual remote control on the desktop: the keyboard map, the status
// echo, and the receiver that sends the held key's frames to the Controller.
#include "remote/remote.h"

#include <QEvent>
#include <QKeyEvent>
#include <QStringList>

#include "app/amp.h"
#include "app/keyboard.h"
#include "panel/panelclock.h"

namespace remote {

// A row a function, in index order; a missing row makes the size differ
// from the header's.
const KeyboardKey KeyboardKeys[] = {
    /* 0 */ {0, false},
    /* 1 */ {Qt::Key_M, false},
    /* 2 */ {Qt::Key_Plus, false},
    /* 3 */ {Qt::Key_Minus, false},
    /* 4 */ {0, false},
    /* 5 */ {Qt::Key_PageUp, false},
    /* 6 */ {Qt::Key_PageDown, false},
    /* 7 */ {Qt::Key_0, true},
    /* 8 */ {Qt::Key_1, true},
    /* 9 */ {Qt::Key_2, true},
    /* 10 */ {Qt::Key_3, true},
    /* 11 */ {Qt::Key_4, true},
    /* 12 */ {Qt::Key_5, true},
    /* 13 */ {Qt::Key_6, true},
    /* 14 */ {Qt::Key_7, true},
    /* 15 */ {Qt::Key_8, true},
    /* 16 */ {Qt::Key_9, true},
    /* 17 */ {Qt::Key_I, false},
    /* 18 */ {Qt::Key_Return, false},
    /* 19 */ {Qt::Key_Backspace, false},
    /* 20 */ {Qt::Key_Right, false},
    /* 21 */ {Qt::Key_Up, false},
    /* 22 */ {Qt::Key_Left, false},
    /* 23 */ {Qt::Key_Down, false},
    /* 24 */ {0, false},
    /* 25 */ {0, false},
    /* 26 */ {0, false},
    /* 27 */ {0, false},
    /* 28 */ {0, false},
    /* 29 */ {0, false},
    /* 30 */ {0, false},
    /* 31 */ {0, false},
    /* 32 */ {0, false},
    /* 33 */ {0, false},
    /* 34 */ {0, false},
    /* 35 */ {0, false},
    /* 36 */ {0, false},
    /* 37 */ {0, false},
    /* 38 */ {0, false},
    /* 39 */ {0, false},
    /* 40 */ {Qt::Key_T, false},
};

// The temporary byte array lives until the whole call returns, so the pointer stays valid during
// the name comparison.
int indexOf(const QString& name) { return indexOf(name.toUtf8().constData()); }

QString codeText(uint16_t code)
{
    // Only the digits pass through toUpper, so the "x" stays small: function 10 has code 0x10 + 10
    // in the low byte and gives "0x011A".
    return QStringLiteral("0x") + QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
}

QString names()
{
    QStringList list;
    for (int i = 0; i < FunctionCount; ++i)
        list << QString::fromUtf8(name(i));
    return list.join(QStringLiteral(", "));
}

QString keyText(int index)
{
    // The range test has to come first: it keeps the table lookup after it within bounds.
    if (index < 0 || index >= FunctionCount || KeyboardKeys[index].key == 0)
        return QString();
    const KeyboardKey& f = KeyboardKeys[index];
    if (f.keypad)
        return QStringLiteral("Keypad %1").arg(f.key - Qt::Key_0);
    switch (f.key) {
    case Qt::Key_Up:
        return QStringLiteral("Up arrow");
    case Qt::Key_Down:
        return QStringLiteral("Down arrow");
    case Qt::Key_Left:
        return QStringLiteral("Left arrow");
    case Qt::Key_Right:
        return QStringLiteral("Right arrow");
    case Qt::Key_PageUp:
        return QStringLiteral("Page Up");
    case Qt::Key_PageDown:
        return QStringLiteral("Page Down");
    case Qt::Key_Return:
        return QStringLiteral("Return");
    case Qt::Key_Backspace:
        return QStringLiteral("Backspace");
    default:
        // Qt's codes for printable keys equal their characters, so Key_M gives "M" and Key_Plus
        // "+". A key without a character of its own needs a case above.
        return QString(QChar(f.key));
    }
}

namespace {

// "Digit 0..9": the first text, then the last's after what they share.
QString span(const QString& first, const QString& last)
{
    // Counts the common leading characters: "Keypad 0" and "Keypad 9" share seven, so the result
    // is "Keypad 0..9".
    int shared = 0;
    while (shared < first.size() && shared < last.size() && first[shared] == last[shared])
        ++shared;
    return first + QStringLiteral("..") + last.mid(shared);
}

}  // namespace

QList<KeyRow> keyMap()
{
    QList<KeyRow> rows;
    for (int i = 0; i < FunctionCount; ++i) {
        if (KeyboardKeys[i].key == 0)
            continue;
        int last = i;
        // Joins adjacent keypad rows into one. From i = 7 the run reaches last = 16, and setting i
        // to last makes the loop go on at 17. The digits must stay adjacent and in order in the
        // table for the joined text to be true.
        while (KeyboardKeys[i].keypad && last + 1 < FunctionCount && KeyboardKeys[last + 1].keypad)
            ++last;
        if (last == i)
            rows.append({keyText(i), QString::fromUtf8(name(i))});
        else
            rows.append(
                {span(keyText(i), keyText(last)), span(QString::fromUtf8(name(i)), QString::fromUtf8(name(last)))});
        i = last;
    }
    return rows;
}

int functionForKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Combinations with these modifiers are left to shortcuts. Shift is let through, because many
    // layouts need it to type "+".
    if (modifiers.testFlag(Qt::ControlModifier) || modifiers.testFlag(Qt::AltModifier) ||
        modifiers.testFlag(Qt::MetaModifier))
        return -1;
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // A keypad row matches only with the keypad modifier, so the digits above the letters give -1.
    // The other rows match with or without it: the keypad's "+" is volume up too.
    for (int i = 0; i < FunctionCount; ++i)
        if (KeyboardKeys[i].key == key && (keypad || !KeyboardKeys[i].keypad))
            return i;
    return -1;
}

QString echo(int index)
{
    // code() does not check its index, so the range is checked here.
    if (index < 0 || index >= FunctionCount)
        return QString();
    return QStringLiteral("RC %1 (%2)").arg(QString::fromUtf8(name(index)), codeText(code(index)));
}

}  // namespace remote

namespace {

void readWindows(RemoteFrame* out, uint8_t consume)
{
    // The window is looked up at each call, so the static table can outlast it. Without a window
    // or a remote the frame is left as the caller set it.
    RemoteControl* control = mainWindow ? mainWindow->remote() : nullptr;
    if (control && out)
        control->read(out, consume != 0);
}

uint16_t matchCode(const RemoteFrame* frame) { return frame ? RemoteHold::match(*frame) : RemoteNoMatch; }

const RemoteReceiver Receiver = {readWindows, matchCode};

}  // namespace

const RemoteReceiver* RemoteControl::windowReceiver() { return &Receiver; }

// holdClock must be declared before hold, which keeps a pointer to it from construction on.
RemoteControl::RemoteControl(PanelClock* panelClock, QObject* parent)
    : QObject(parent), holdClock(panelClock), hold(holdClock)
{
}

// Without a clock time stands still at 0: a held key then counts as one frame and never repeats.
uint64_t RemoteControl::HoldClock::ticks() const { return clock ? clock->tickCount() : 0; }

void RemoteControl::HoldClock::changing()
{
    if (clock)
        clock->buttonsChanging();
}

void RemoteControl::press(int index)
{
    // A resumed hold still emits heldChanged, because the release before it reported -1 and the
    // views must show the key down again. It does not emit pressed, so one long hold counts as one
    // press.
    switch (hold.press(index)) {
    case RemoteHold::Change::Pressed:
        emit heldChanged(index);
        emit pressed(index);
        break;
    case RemoteHold::Change::Resumed:
        emit heldChanged(index);
        break;
    default:
        break;
    }
}

void RemoteControl::release(int index)
{
    // A late release of an earlier key changes nothing: after press(2), press(3), release(2), key
    // 3 stays held and no signal goes out.
    if (hold.release(index) == RemoteHold::Change::Released)
        emit heldChanged(-1);
}

void RemoteControl::read(RemoteFrame* out, bool consume) { hold.read(out, consume); }

uint16_t RemoteControl::match(const RemoteFrame& frame) { return RemoteHold::match(frame); }

void RemoteControl::programAll()
{
    // The codes are stored before the signal, so its receivers already read the new ones.
    RemoteHold::programAll();
    emit programmed();
}

bool RemoteControl::keyPress(QKeyEvent* event)
{
    const int index = remote::functionForKey(event->key(), event->modifiers());
    if (index < 0)
        return false;
    // Repeats are used up without touching the hold. A second remote key pressed meanwhile
    // replaces the first as the keyboard's key, and the first one's release then no longer counts
    // as ours.
    if (!event->isAutoRepeat()) {
        keyboardKey = index;
        keyboardScan = event->nativeScanCode();
        press(index);
    }
    return true;
}

// The key that is released is told by its scan code where there is one: with
// Shift let go first, the release of "+" comes as "=".
bool RemoteControl::keyRelease(QKeyEvent* event)
{
    const int index = remote::functionForKey(event->key(), event->modifiers());
    const quint32 scan = event->nativeScanCode();
    // keyboardScan is not cleared after a release, so it means something only while keyboardKey is
    // 0 or more. Without a scan code the function index decides.
    const bool ours = keyboardKey >= 0 && (scan != 0 ? scan == keyboardScan : index == keyboardKey);
    // The release of another remote key is still used up, as its press was; other keys go back to
    // the caller.
    if (!ours)
        return index >= 0;
    // Such a release does not end the hold: the event is used up and keyboardKey stays set for the
    // real one.
    if (event->isAutoRepeat() || keyHeldDown(scan))
        return true;
    // Cleared before release() emits heldChanged, so anything that signal sets off finds no
    // keyboard key left to let go a second time.
    const int key = keyboardKey;
    keyboardKey = -1;
    release(key);
    return true;
}

void RemoteControl::watch(QObject* window) { window->installEventFilter(this); }

bool RemoteControl::eventFilter(QObject* watched, QEvent* event)
{
    // Once the window is inactive the key's release may go elsewhere, and the hold would never
    // end. A key held only by the mouse leaves keyboardKey at -1 and is not affected. The event
    // itself still goes on to the window.
    if (event->type() == QEvent::WindowDeactivate && keyboardKey >= 0) {
        const int key = keyboardKey;
        keyboardKey = -1;
        release(key);
    }
    return QObject::eventFilter(watched, event);
}
