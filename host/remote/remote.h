// The virtual remote control on the desktop: the keyboard keys of its 41
// functions, and the receiver and code matcher it attaches to the Controller
// (the Qt-free remote keys with the window's clock).
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

#include "core/remote.h"
#include "remote/remotekeys.h"

class PanelClock;
class QKeyEvent;

namespace remote {

struct KeyboardKey {
    int key;      // the keyboard key (Qt::Key), 0 for none
    bool keypad;  // the key is on the numeric keypad
};
// By function index 0..40.
extern const KeyboardKey KeyboardKeys[FunctionCount];

// A code as the windows write it: "0x0138".
QString codeText(uint16_t code);
// The index of the function with this name (exact, case included), -1 for none.
int indexOf(const QString& name);
// Every name, in index order, separated by ", ".
QString names();
// The keyboard key of a function as a person reads it ("Page Up", "Keypad 7"), empty for none.
QString keyText(int index);
// A keyboard key of the remote and the function it holds, for help texts.
struct KeyRow {
    QString key;       // "Page Up"; a run of keypad digits as "Keypad 0..9"
    QString function;  // "Next chan"; the run as "Digit 0..9"
};
// Every function that has a keyboard key, in index order.
QList<KeyRow> keyMap();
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
    int heldKey() const { return hold.heldKey(); }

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
    // The window's clock as the receiver sees it.
    class HoldClock : public RemoteHold::Clock {
    public:
        explicit HoldClock(PanelClock* clock) : clock(clock) {}
        uint64_t ticks() const override;
        void changing() override;

    private:
        PanelClock* clock;
    };

    HoldClock holdClock;
    RemoteHold hold;
    int keyboardKey = -1;  // held from the keyboard
    quint32 keyboardScan = 0;
};
