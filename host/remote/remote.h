// The virtual remote control: its 41 functions with their names, codes and
// keyboard keys, and the receiver and code matcher it attaches to the
// Controller. Frames are timed by the Controller's tick count, so virtual
// time sees them exactly as the real window does.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

#include "core/remote.h"

class PanelClock;
class QKeyEvent;

namespace remote {

constexpr int FunctionCount = RemoteFunction::Count;
// An NEC-style remote: one address, the key of function i sends command FirstCommand + i.
constexpr uint8_t Address = 0x01;
constexpr uint8_t FirstCommand = 0x10;
// While a key is held, a frame every RepeatMs milliseconds from the press.
constexpr int RepeatMs = 108;

struct Function {
    const char* label;  // the short label on the remote window's key (UTF-8)
    int key;            // the keyboard key (Qt::Key), 0 for none
    bool keypad;        // the key is on the numeric keypad
};
// By function index 0..40.
extern const Function Functions[FunctionCount];

// (Address << 8) | (FirstCommand + index): 0x0110 .. 0x0138.
uint16_t code(int index);
// A code as the windows write it: "0x0138".
QString codeText(uint16_t code);
// The function's name: the Controller's English text for it, as the setup
// menu's Remote list shows it ("Volume up"); empty outside 0..40.
QString name(int index);
// The index of the function with this name (exact, case included), -1 for none.
int indexOf(const QString& name);
// Every name, in index order, separated by ", ".
QString names();
// The keyboard key of a function as a person reads it ("Page Up", "Keypad 7"), empty for none.
QString keyText(int index);
// The function a key event stands for, -1 for none. Keys 1..6 stay the panel's.
int functionForKey(int key, Qt::KeyboardModifiers modifiers);
// The status bar's echo of a press: "RC Timer (0x0138)".
QString echo(int index);

}  // namespace remote

// The remote's receiver: holds one key at a time, sends its frames while it is
// held and answers the Controller's reads and code matches.
class RemoteControl : public QObject {
    Q_OBJECT

public:
    // The Controller's tick count is the remote's clock.
    explicit RemoteControl(PanelClock* clock, QObject* parent = nullptr);

    // The receiver table the host attaches (Amp::hostHooks): it serves the
    // remote control of the window (mainWindow), and sends nothing while
    // there is none.
    static const RemoteReceiver* windowReceiver();

    // A key goes down or up (mouse, keyboard, scenario); indices outside 0..40
    // are ignored, and so is the release of a key that is not the one held.
    void press(int index);
    void release(int index);
    // The key held now, -1 for none.
    int heldKey() const { return held ? current : -1; }

    // Key events of the windows: true when the key is a remote key (then the
    // event is used up). The desktop's auto-repeat changes nothing.
    bool keyPress(QKeyEvent* event);
    bool keyRelease(QKeyEvent* event);

    // Stores every function's code as its learned code, as learning each in
    // the setup menu would.
    void programAll();

    // Lets a key held from the keyboard go when this window loses the keyboard.
    void watch(QObject* window);

    // The receiver's two operations, as the Controller calls them.
    // read: the last frame sent, ready when it was not read yet with consume.
    void read(RemoteFrame* out, bool consume);
    // match: the index whose learned code (ParamId 129 + index) the frame
    // carries, RemoteNoMatch when none does; unlearned codes never match.
    static uint16_t match(const RemoteFrame& frame);

signals:
    // A new press (not the continuation of a hold after an auto-repeat pair).
    void pressed(int index);
    // The key held changed: its index, -1 for none.
    void heldChanged(int index);
    void programmed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    quint64 now() const;
    quint64 framesSent() const;

    PanelClock* clock;
    int current = -1;  // the key of the last press
    bool held = false;
    quint64 pressTick = 0;
    quint64 releaseTick = 0;
    quint64 delivered = 0;  // frames of this press read so far
    int keyboardKey = -1;   // held from the keyboard
    quint32 keyboardScan = 0;
};
