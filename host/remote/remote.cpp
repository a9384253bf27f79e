// The virtual remote control: the function table, the keyboard map, and the
// receiver that sends the held key's frames to the Controller.
#include "remote/remote.h"

#include <QEvent>
#include <QKeyEvent>
#include <QStringList>

#include "app/amp.h"
#include "app/keyboard.h"
#include "core/hwhooks.h"
#include "core/params.h"
#include "core/texts/texts.h"
#include "panel/panelclock.h"

namespace remote {

// A row a function, in index order; a missing row makes the size differ
// from the header's.
const Function Functions[] = {
    /* 0 */ {"Stby", 0, false},
    /* 1 */ {"Mute", Qt::Key_M, false},
    /* 2 */ {"Vol +", Qt::Key_Plus, false},
    /* 3 */ {"Vol \u2212", Qt::Key_Minus, false},
    /* 4 */ {"Menu", 0, false},
    /* 5 */ {"Ch +", Qt::Key_PageUp, false},
    /* 6 */ {"Ch \u2212", Qt::Key_PageDown, false},
    /* 7 */ {"0", Qt::Key_0, true},
    /* 8 */ {"1", Qt::Key_1, true},
    /* 9 */ {"2", Qt::Key_2, true},
    /* 10 */ {"3", Qt::Key_3, true},
    /* 11 */ {"4", Qt::Key_4, true},
    /* 12 */ {"5", Qt::Key_5, true},
    /* 13 */ {"6", Qt::Key_6, true},
    /* 14 */ {"7", Qt::Key_7, true},
    /* 15 */ {"8", Qt::Key_8, true},
    /* 16 */ {"9", Qt::Key_9, true},
    /* 17 */ {"Input", Qt::Key_I, false},
    /* 18 */ {"OK", Qt::Key_Return, false},
    /* 19 */ {"Back", Qt::Key_Backspace, false},
    /* 20 */ {"\u25B6", Qt::Key_Right, false},
    /* 21 */ {"\u25B2", Qt::Key_Up, false},
    /* 22 */ {"\u25C0", Qt::Key_Left, false},
    /* 23 */ {"\u25BC", Qt::Key_Down, false},
    /* 24 */ {"Bass +", 0, false},
    /* 25 */ {"Bass \u2212", 0, false},
    /* 26 */ {"Mid +", 0, false},
    /* 27 */ {"Mid \u2212", 0, false},
    /* 28 */ {"Treb +", 0, false},
    /* 29 */ {"Treb \u2212", 0, false},
    /* 30 */ {"Loudness", 0, false},
    /* 31 */ {"Surround", 0, false},
    /* 32 */ {"3D", 0, false},
    /* 33 */ {"Bypass", 0, false},
    /* 34 */ {"Time", 0, false},
    /* 35 */ {"\u25A0", 0, false},
    /* 36 */ {"\u25B6", 0, false},
    /* 37 */ {"\u275A\u275A", 0, false},
    /* 38 */ {"\u25C0\u25C0", 0, false},
    /* 39 */ {"\u25B6\u25B6", 0, false},
    /* 40 */ {"Timer", Qt::Key_T, false},
};

uint16_t code(int index) { return static_cast<uint16_t>((Address << 8) | (FirstCommand + index)); }

QString codeText(uint16_t code)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
}

QString name(int index)
{
    if (index < 0 || index >= FunctionCount)
        return QString();
    return QString::fromUtf8(textEntry(Language::English, static_cast<uint16_t>(TextId::RemoteFunction + index)));
}

int indexOf(const QString& text)
{
    for (int i = 0; i < FunctionCount; ++i)
        if (text == name(i))
            return i;
    return -1;
}

QString names()
{
    QStringList list;
    for (int i = 0; i < FunctionCount; ++i)
        list << name(i);
    return list.join(QStringLiteral(", "));
}

QString keyText(int index)
{
    if (index < 0 || index >= FunctionCount || Functions[index].key == 0)
        return QString();
    const Function& f = Functions[index];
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
        return QString(QChar(f.key));
    }
}

int functionForKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::ControlModifier) || modifiers.testFlag(Qt::AltModifier) ||
        modifiers.testFlag(Qt::MetaModifier))
        return -1;
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    for (int i = 0; i < FunctionCount; ++i)
        if (Functions[i].key == key && (keypad || !Functions[i].keypad))
            return i;
    return -1;
}

QString echo(int index)
{
    if (index < 0 || index >= FunctionCount)
        return QString();
    return QStringLiteral("RC %1 (%2)").arg(name(index), codeText(code(index)));
}

}  // namespace remote

namespace {

void readWindows(RemoteFrame* out, uint8_t consume)
{
    RemoteControl* control = mainWindow ? mainWindow->remote() : nullptr;
    if (control && out)
        control->read(out, consume != 0);
}

uint16_t matchCode(const RemoteFrame* frame) { return frame ? RemoteControl::match(*frame) : RemoteNoMatch; }

const RemoteReceiver Receiver = {readWindows, matchCode};

}  // namespace

const RemoteReceiver* RemoteControl::windowReceiver() { return &Receiver; }

RemoteControl::RemoteControl(PanelClock* panelClock, QObject* parent) : QObject(parent), clock(panelClock) {}

quint64 RemoteControl::now() const { return clock ? clock->tickCount() : 0; }

// Presses and releases land on the tick they happen at: the ticks owed so far
// are run first, as for the panel buttons.
void RemoteControl::press(int index)
{
    if (index < 0 || index >= remote::FunctionCount)
        return;
    if (held && index == current)
        return;
    // Released and pressed again before any tick (an auto-repeat pair that
    // came as plain events): the hold goes on.
    const bool resumed = !held && index == current && releaseTick == now();
    if (clock)
        clock->buttonsChanging();
    held = true;
    if (resumed) {
        emit heldChanged(index);
        return;
    }
    current = index;
    pressTick = now();
    delivered = 0;
    emit heldChanged(index);
    emit pressed(index);
}

void RemoteControl::release(int index)
{
    if (!held || index != current)
        return;
    if (clock)
        clock->buttonsChanging();
    held = false;
    releaseTick = now();
    emit heldChanged(-1);
}

// Frames go out at the press and every RepeatMs after it while the key is
// held; one due at the very tick of the release is not sent.
quint64 RemoteControl::framesSent() const
{
    if (current < 0)
        return 0;
    const quint64 end = held ? now() : releaseTick;
    if (end <= pressTick)
        return 1;
    const quint64 last = held ? end : end - 1;
    return 1 + (last - pressTick) / remote::RepeatMs;
}

void RemoteControl::read(RemoteFrame* out, bool consume)
{
    if (current < 0)
        return;  // nothing was ever sent: the seam's empty frame
    out->address = remote::Address;
    out->command = static_cast<uint8_t>(remote::FirstCommand + current);
    const quint64 sent = framesSent();
    out->ready = sent > delivered ? 1 : 0;
    if (consume)
        delivered = sent;
}

uint16_t RemoteControl::match(const RemoteFrame& frame)
{
    const uint16_t received = static_cast<uint16_t>((static_cast<uint16_t>(frame.address) << 8) | frame.command);
    for (int i = 0; i < remote::FunctionCount; ++i) {
        const uint16_t learned = paramRead(static_cast<uint16_t>(ParamId::RemoteCode0 + i));
        if (learned != ParamNotStored && learned == received)
            return static_cast<uint16_t>(i);
    }
    return RemoteNoMatch;
}

void RemoteControl::programAll()
{
    for (int i = 0; i < remote::FunctionCount; ++i) {
        const uint16_t c = remote::code(i);
        rcCodeWrite(static_cast<uint8_t>(i), static_cast<int16_t>(c));
        paramWrite(static_cast<uint16_t>(ParamId::RemoteCode0 + i), c);
    }
    emit programmed();
}

bool RemoteControl::keyPress(QKeyEvent* event)
{
    const int index = remote::functionForKey(event->key(), event->modifiers());
    if (index < 0)
        return false;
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
    const bool ours = keyboardKey >= 0 && (scan != 0 ? scan == keyboardScan : index == keyboardKey);
    if (!ours)
        return index >= 0;
    if (event->isAutoRepeat() || keyHeldDown(scan))
        return true;
    const int key = keyboardKey;
    keyboardKey = -1;
    release(key);
    return true;
}

void RemoteControl::watch(QObject* window) { window->installEventFilter(this); }

bool RemoteControl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate && keyboardKey >= 0) {
        const int key = keyboardKey;
        keyboardKey = -1;
        release(key);
    }
    return QObject::eventFilter(watched, event);
}
