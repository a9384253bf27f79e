// The remote control's window: its keys, where they sit, and how it opens.
#include "remote/remotewindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/shortcuts.h"

namespace {

// Groups of keys, top to bottom, each a grid of equal columns.
enum Section { Top, Digits, Cross, Rockers, Tone, Effects, Media, Sleep, SectionCount };
// In the order of Section: a new section needs its column count at the same position.
constexpr int Columns[SectionCount] = {3, 3, 3, 3, 3, 2, 5, 3};

// Row and column count from 0 within the section's own grid, not within the window. The index also
// selects the label in Names and the button in keys.
struct Place {
    int index;  // the function
    Section section;
    int row;
    int column;
};

// One row a key; every function has one (checked when the window is built).
// clang-format off
constexpr Place Places[remote::FunctionCount] = {
    {0, Top, 0, 0},                         {1, Top, 0, 2},          // Stby           Mute
    {8, Digits, 0, 0},  {9, Digits, 0, 1},  {10, Digits, 0, 2},      // 1     2        3
    {11, Digits, 1, 0}, {12, Digits, 1, 1}, {13, Digits, 1, 2},      // 4     5        6
    {14, Digits, 2, 0}, {15, Digits, 2, 1}, {16, Digits, 2, 2},      // 7     8        9
    {34, Digits, 3, 0}, {7, Digits, 3, 1},  {17, Digits, 3, 2},      // Time  0        Input
    {4, Cross, 0, 0},   {21, Cross, 0, 1},  {19, Cross, 0, 2},       // Menu  Up       Back
    {22, Cross, 1, 0},  {18, Cross, 1, 1},  {20, Cross, 1, 2},       // Left  OK       Right
                        {23, Cross, 2, 1},                           //       Down
    {2, Rockers, 0, 0},                     {5, Rockers, 0, 2},      // Vol +          Ch +
    {3, Rockers, 1, 0},                     {6, Rockers, 1, 2},      // Vol -          Ch -
    {24, Tone, 0, 0},   {26, Tone, 0, 1},   {28, Tone, 0, 2},        // Bass +  Mid +  Treb +
    {25, Tone, 1, 0},   {27, Tone, 1, 1},   {29, Tone, 1, 2},        // Bass -  Mid -  Treb -
    {30, Effects, 0, 0},                    {31, Effects, 0, 1},     // Loudness  Surround
    {32, Effects, 1, 0},                    {33, Effects, 1, 1},     // 3D        Bypass
    {38, Media, 0, 0}, {35, Media, 0, 1}, {36, Media, 0, 2}, {37, Media, 0, 3}, {39, Media, 0, 4},
                        {40, Sleep, 0, 1},                           //       Timer
};
// clang-format on

const char* const Style = R"(
RemoteWindow { background-color: #2e3033; }
RemoteWindow > QPushButton {
    color: #f2f2f2; background-color: #53565c; border: 1px solid #1b1c1e; border-radius: 7px;
    min-height: 26px; min-width: 34px; padding: 0 2px; font-weight: bold;
}
RemoteWindow > QPushButton:pressed { background-color: #9aa0a8; color: #101010; }
QPushButton#remoteKey0 { background-color: #b03a2e; }
QPushButton#remoteKey0:pressed { background-color: #e8705f; }
QPushButton#remoteKey18 { background-color: #3b6ea5; }
QPushButton#remoteKey18:pressed { background-color: #7fb0e0; }
QPushButton#remoteProgram { font-weight: normal; background-color: #3c3f44; border-color: #6a6e75; }
)";

}  // namespace

// Builds the window in the order its parts depend on: grids, buttons, fixed size, then the
// connections and the action. The main window is the parent and so deletes this one, while
// Qt::Window still makes it a window of its own. The control is held by reference and must outlive
// it. Inside the class, remote is that member, but remote:: still finds the namespace, because a
// name before :: is never looked up as a variable.
RemoteWindow::RemoteWindow(RemoteControl& control, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), remote(control), main(mainWindow)
{
    setObjectName(QStringLiteral("remoteWindow"));
    setWindowTitle(tr("Remote control"));
    // A plain QWidget subclass paints the background colour of its style sheet only with this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);  // the main window keeps the keyboard
    setStyleSheet(QString::fromLatin1(Style));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    QGridLayout* grids[SectionCount];
    for (int s = 0; s < SectionCount; ++s) {
        grids[s] = new QGridLayout();
        grids[s]->setSpacing(5);
        // Equal stretch also keeps room for columns without a key: Timer, alone in column 1 of
        // three, stays in the middle.
        for (int c = 0; c < Columns[s]; ++c)
            grids[s]->setColumnStretch(c, 1);
        column->addLayout(grids[s]);
    }
    for (const Place& p : Places) {
        // Places has as many rows as there are functions, so a function listed twice means another
        // is missing. This assertion finds the first case and the loop below the second, in debug
        // builds.
        Q_ASSERT(!keys[p.index]);
        auto* b = new QPushButton(QString::fromUtf8(remote::Names[p.index].label), this);
        b->setObjectName(QStringLiteral("remoteKey%1").arg(p.index));
        // No button takes the focus, so Space and the arrow keys reach this window's key handlers
        // instead of working the buttons.
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(toolTip(p.index));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const int index = p.index;
        // Connected to pressed and released rather than clicked, so the remote key is held as long
        // as the mouse button and its frames repeat.
        connect(b, &QPushButton::pressed, this, [this, index] { remote.press(index); });
        connect(b, &QPushButton::released, this, [this, index] { remote.release(index); });
        grids[p.section]->addWidget(b, p.row, p.column);
        keys[p.index] = b;
    }
    for (QPushButton* b : keys)
        Q_ASSERT(b);

    program = new QPushButton(tr("Program all keys\u2026"), this);
    program->setObjectName(QStringLiteral("remoteProgram"));
    program->setFocusPolicy(Qt::NoFocus);
    program->setToolTip(tr("Store the codes of all %1 keys as learned codes, as learning each in the "
                           "setup menu's Remote list would")
                            .arg(remote::FunctionCount));
    connect(program, &QPushButton::clicked, this, &RemoteWindow::askProgramAll);
    column->addWidget(program);
    // Must follow the last widget added, since the size hint comes from the finished layout.
    setFixedSize(sizeHint());

    connect(&remote, &RemoteControl::heldChanged, this, &RemoteWindow::showHeld);
    // Keys typed here can start a hold as well, so it must also end when this window is
    // deactivated.
    remote.watch(this);

    action = new QAction(mainWindow);
    applyShortcut(action, ShortcutId::RemoteControl);
    action->setCheckable(true);
    const QString key = shortcutKey(ShortcutId::RemoteControl).toString(QKeySequence::NativeText);
    action->setToolTip(tr("Show or hide the remote control (%1)").arg(key));
    action->setStatusTip(tr("Show or hide the remote control window (%1); its keys are also on the keyboard").arg(key));
    // The action and the window follow each other: toggling shows or hides the window, and the
    // show and hide events set the check mark. This ends by itself, because toggled is emitted
    // only when the state changes.
    connect(action, &QAction::toggled, this, &QWidget::setVisible);
    // Registers the shortcut with the main window, even where no menu or button shows the action.
    mainWindow->addAction(action);
}

QString RemoteWindow::toolTip(int index)
{
    const QString name = QString::fromUtf8(remote::name(index));
    const QString key = remote::keyText(index);
    // With a keyboard key the tip ends in, for example, "(key: Page Up)" for function 5; function
    // 4 has none and shows its name alone.
    return key.isEmpty() ? name : tr("%1 (key: %2)").arg(name, key);
}

// A key held from the keyboard or a scenario shows pressed, as under the mouse.
void RemoteWindow::showHeld(int index)
{
    // An index of -1 equals no i, so all buttons come up. setDown does not emit pressed, so
    // showing a hold does not start another one.
    for (int i = 0; i < remote::FunctionCount; ++i)
        if (keys[i]->isDown() != (i == index))
            keys[i]->setDown(i == index);
}

void RemoteWindow::askProgramAll()
{
    // Cancel is the default button, so a stray Return does not replace learned codes. The range
    // shown runs from 0x0110 to 0x0138, as 0x10 + 40 is 0x38.
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, tr("Program all keys"),
        tr("Store the codes of all %1 keys (%2 .. %3) as the learned remote codes? "
           "Codes learned in the setup menu are replaced.")
            .arg(remote::FunctionCount)
            .arg(remote::codeText(remote::code(0)), remote::codeText(remote::code(remote::FunctionCount - 1))),
        QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        remote.programAll();
}

void RemoteWindow::showEvent(QShowEvent* event)
{
    // Placed at the first show only, so that later the window reappears where the user left it.
    // The constructor would be too early: the main window's frame may not have its final place
    // yet.
    if (!placed) {
        move(placeBeside(main->frameGeometry(), size(), main->screen()->availableGeometry()));
        placed = true;
    }
    // Keeps the check mark right when the window is shown by other means than the action.
    action->setChecked(true);
    QWidget::showEvent(event);
}

void RemoteWindow::hideEvent(QHideEvent* event)
{
    // Closing the window hides it too, so the action is unchecked and its next use opens the
    // window again.
    action->setChecked(false);
    QWidget::hideEvent(event);
}

// Tries the right side of the main window, then the left, then the screen's right edge, where it
// may cover the main window. QRect::right() is the last column inside, hence each + 1. On a screen
// 0..1279 with a main frame 150..1129 and a width of 200: 1138 + 200 is past 1280, 150 - 8 - 200 =
// -58 is off the left, so x = 1080. The top is taken over unchecked against the screen.
QPoint RemoteWindow::placeBeside(const QRect& mainFrame, const QSize& size, const QRect& screen)
{
    constexpr int Gap = 8;
    int x = mainFrame.right() + 1 + Gap;
    if (x + size.width() > screen.right() + 1) {
        x = mainFrame.left() - Gap - size.width();
        if (x < screen.left())
            x = screen.right() + 1 - size.width();
    }
    return QPoint(x, mainFrame.top());
}

// Keys typed here work as in the main window.
void RemoteWindow::keyPressEvent(QKeyEvent* event) { QCoreApplication::sendEvent(main, event); }
// Releases must take the same way as presses, or a hold begun from this window would not see its
// end. sendEvent delivers at once and leaves the event with its owner.
void RemoteWindow::keyReleaseEvent(QKeyEvent* event) { QCoreApplication::sendEvent(main, event); }
