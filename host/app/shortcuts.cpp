/*
 * Keeps the key, action name and texts of the shortcuts in one table, so that whatever is built
 * from it agrees. The build checks that each row stands at its id, which lets shortcut() index the
 * table without a search. The key and text functions read their row through it, and applyShortcut
 * puts the results on an action.
 */
#include "app/shortcuts.h"

#include <QAction>
#include <QCoreApplication>

namespace {
// Modifiers as plain bits, which Qt 5 and Qt 6 both take in a key's int.
constexpr int Ctrl = static_cast<int>(Qt::CTRL);
constexpr int Shift = static_cast<int>(Qt::SHIFT);
}  // namespace

// clang-format off
constexpr Shortcut Shortcuts[ShortcutCount] = {
    {ShortcutId::RemoteControl, "remoteControlAction", Qt::Key_F2, QT_TRANSLATE_NOOP("Shortcuts", "Remote control"), nullptr, "remote control"},
    {ShortcutId::DeviceState, "actionDeviceState", Qt::Key_F3, QT_TRANSLATE_NOOP("Shortcuts", "Device state"), nullptr, "device state"},
    {ShortcutId::RedrawnAreas, "actionRedrawnAreas", Qt::Key_F4, QT_TRANSLATE_NOOP("Shortcuts", "Show &redrawn areas"), nullptr, "redrawn areas"},
    {ShortcutId::Pause, "actionPause", Qt::Key_F5, QT_TRANSLATE_NOOP("Shortcuts", "&Pause"), QT_TRANSLATE_NOOP("Shortcuts", "&Resume"), "pause / resume"},
    {ShortcutId::Step, "actionStep", Qt::Key_F6, QT_TRANSLATE_NOOP("Shortcuts", "&Step one frame"), nullptr, "step one frame"},
    {ShortcutId::SavePanel, "actionSavePanel", Ctrl | Qt::Key_S, QT_TRANSLATE_NOOP("Shortcuts", "&Save panel picture"), nullptr, "save the panel picture"},
    {ShortcutId::SavePanelAs, "actionSavePanelAs", Ctrl | Shift | Qt::Key_S, QT_TRANSLATE_NOOP("Shortcuts", "Save panel picture &as\u2026"), nullptr, "save it as..."},
    {ShortcutId::CopyPanel, "actionCopyPanel", Ctrl | Qt::Key_C, QT_TRANSLATE_NOOP("Shortcuts", "&Copy panel picture"), nullptr, "copy it"},
    {ShortcutId::Quit, "actionQuit", Ctrl | Qt::Key_Q, QT_TRANSLATE_NOOP("Shortcuts", "&Quit"), nullptr, "quit"},
};
// clang-format on

namespace {

// Without the Pause row, Step would stand at index 3 with id 4 and fail here.
constexpr bool rowsInOrder()
{
    for (int i = 0; i < ShortcutCount; ++i)
        if (static_cast<int>(Shortcuts[i].id) != i || !Shortcuts[i].action)
            return false;
    return true;
}
static_assert(rowsInOrder(), "a row for every shortcut, each at its id");

}  // namespace

const Shortcut& shortcut(ShortcutId id)
{
    const Shortcut& row = Shortcuts[static_cast<int>(id)];
    Q_ASSERT(row.id == id);
    return row;
}

QKeySequence shortcutKey(ShortcutId id) { return QKeySequence(shortcut(id).key); }

QString shortcutKeyText(ShortcutId id) { return shortcutKey(id).toString(QKeySequence::PortableText); }

// The table holds untranslated source texts; the translation is looked up on each call, under the
// context they were marked with. A row without a second text gives its first one when on is true
// as well.
QString shortcutMenuText(ShortcutId id, bool on)
{
    const Shortcut& row = shortcut(id);
    return QCoreApplication::translate("Shortcuts", on && row.menuOn ? row.menuOn : row.menu);
}

namespace {

// A menu text without its accelerator mark and ellipsis.
QString plain(QString text)
{
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QChar(0x2026)))
        text.chop(1);
    return text;
}

}  // namespace

// Pause gives "Pause / Resume"; a row with one text, such as "&Step one frame", gives just "Step
// one frame".
QString shortcutDialogText(ShortcutId id)
{
    QString text = plain(shortcutMenuText(id));
    if (shortcut(id).menuOn)
        text += QStringLiteral(" / ") + plain(shortcutMenuText(id, true));
    return text;
}

// Sets the first text only: an action that toggles needs shortcutMenuText(id, true) once its state
// turns on.
void applyShortcut(QAction* action, ShortcutId id)
{
    action->setObjectName(QLatin1String(shortcut(id).action));
    action->setText(shortcutMenuText(id));
    action->setShortcut(shortcutKey(id));
    // The key works whichever window of the application is active.
    action->setShortcutContext(Qt::ApplicationShortcut);
}
