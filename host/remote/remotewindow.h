// The remote control's window: the 41 keys laid out as on a real remote, held
// with the mouse, and a button that programs all keys at once. It opens beside
// the main window, from its "Remote control" action (F2).
#pragma once

#include <QWidget>

#include "remote/remote.h"

class QAction;
class QPushButton;

class RemoteWindow : public QWidget {
    Q_OBJECT

public:
    // The action that shows and hides the window goes to mainWindow, so that
    // F2 works there; the window's keys go there too.
    RemoteWindow(RemoteControl& remote, QWidget* mainWindow);

    // Checkable "Remote control", F2 in any of the program's windows.
    QAction* toggleAction() const { return action; }
    // The key of function 0..40.
    QPushButton* key(int index) const { return keys[index]; }
    QPushButton* programButton() const { return program; }

    // The key's tooltip: the full name, and its keyboard key where it has one.
    static QString toolTip(int index);
    // Where a window of this size opens beside the main window's frame: right
    // of it, else left of it, else at the screen's right edge; top edges level.
    static QPoint placeBeside(const QRect& mainFrame, const QSize& size, const QRect& screen);

public slots:
    // Asks first, then programs all keys.
    void askProgramAll();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void showHeld(int index);

    RemoteControl& remote;
    QWidget* main;
    QAction* action = nullptr;
    QPushButton* keys[remote::FunctionCount] = {};
    QPushButton* program = nullptr;
    bool placed = false;
};
