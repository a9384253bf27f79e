/*
 * Builds the menus, the device-state dock and the status-bar fields of the main window, and
 * carries out their actions. Most actions come from the shared shortcut table through action().
 * Pausing runs in a loop: togglePause() only asks the panel clock, and the clock's pausedChanged
 * signal then updates menu, Step and status bar. The picture actions take their image first, ask
 * for a file name where needed, and end in save(), which reports the outcome. The main window has
 * a fixed size, so each change of the dock must be followed by a new fit.
 */
#include "devview/devmenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include "app/amp.h"
#include "app/identity.h"
#include "app/panelbuttons.h"
#include "app/shortcuts.h"
#include "cli/commandline.h"
#include "devview/devicestate.h"
#include "devview/picturefile.h"
#include "devview/redrawoverlay.h"
#include "devview/traffic.h"
#include "panel/panelclock.h"
#include "panel/panorin.h"
#include "remote/remote.h"

#ifndef PANORIN_VERSION
// The build may define the version; this fallback keeps showAbout() compiling when it does not.
#define PANORIN_VERSION ""
#endif

DevMenu::DevMenu(Amp* amp) : QObject(amp), window(amp), display(amp->ui().panorin)
{
    setObjectName(QStringLiteral("devMenu"));
    QMenuBar* bar = window->menuBar();

    QMenu* file = bar->addMenu(tr("&File"));
    savePanel = action(file, ShortcutId::SavePanel);
    savePanel->setToolTip(tr("Save the panel, one pixel per panel pixel, in the Pictures folder"));
    savePanelAs = action(file, ShortcutId::SavePanelAs);
    copyPanel = action(file, ShortcutId::CopyPanel);
    file->addSeparator();
    saveWindow = file->addAction(tr("Save &window picture\u2026"));
    saveWindow->setObjectName(QStringLiteral("actionSaveWindow"));
    file->addSeparator();
    quit = action(file, ShortcutId::Quit);
    connect(savePanel, &QAction::triggered, this, &DevMenu::savePanelPicture);
    connect(savePanelAs, &QAction::triggered, this, &DevMenu::savePanelPictureAs);
    connect(copyPanel, &QAction::triggered, this, &DevMenu::copyPanelPicture);
    connect(saveWindow, &QAction::triggered, this, &DevMenu::saveWindowPicture);
    // Closes the window instead of quitting the application directly, so the window's own close
    // handling runs as it does for its close button.
    connect(quit, &QAction::triggered, window, &QWidget::close);

    QMenu* view = bar->addMenu(tr("&View"));
    // The remote window's own action: one F2 for the whole program.
    view->addAction(window->remoteControlAction());
    state = new DeviceStateView(display);
    dock = new QDockWidget(shortcutMenuText(ShortcutId::DeviceState), window);
    dock->setObjectName(QStringLiteral("deviceStateDock"));
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // Scrolls rather than make the window taller than the panel needs.
    QScrollArea* scroll = new QScrollArea(dock);
    // The view was made without a parent; the scroll area takes ownership of it here.
    scroll->setWidget(state);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // There is no horizontal scroll bar, so the width must hold the whole view plus the vertical
    // bar, or the right edge of the values could not be reached.
    scroll->setMinimumWidth(state->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    dock->setWidget(scroll);
    window->addDockWidget(Qt::RightDockWidgetArea, dock);
    // Hidden before the visibility signal is connected, so this queues no fit; the constructor
    // ends with one of its own.
    dock->hide();
    // The dock's own action: its check mark follows the dock even when that is closed by its
    // title-bar button.
    QAction* toggleState = dock->toggleViewAction();
    applyShortcut(toggleState, ShortcutId::DeviceState);
    view->addAction(toggleState);
    // The window keeps its fixed size around the panel, the dock beside it.
    connect(dock, &QDockWidget::visibilityChanged, this, &DevMenu::fitWindowLater);
    // A floating dock no longer takes room in the window, so floating and docking change the
    // needed size as showing and hiding do.
    connect(dock, &QDockWidget::topLevelChanged, this, &DevMenu::fitWindowLater);
    redrawnAreas = action(view, ShortcutId::RedrawnAreas);
    redrawnAreas->setCheckable(true);
    redrawOverlay = new RedrawOverlay(display);
    // toggled rather than triggered, so that setting the check mark from code switches the overlay
    // too.
    connect(redrawnAreas, &QAction::toggled, this, &DevMenu::showRedrawnAreas);

    QMenu* run = bar->addMenu(tr("&Run"));
    pauseResume = action(run, ShortcutId::Pause);
    stepFrame = action(run, ShortcutId::Step);
    // Matches a running clock; pausedChanged() enables it once the clock has stopped.
    stepFrame->setEnabled(false);
    connect(pauseResume, &QAction::triggered, this, &DevMenu::togglePause);
    connect(stepFrame, &QAction::triggered, &display->clock(), &PanelClock::step);
    // The slot uses meter and paused, which are created further down, so nothing in between may
    // pause the clock.
    connect(&display->clock(), &PanelClock::pausedChanged, this, &DevMenu::pausedChanged);

    QMenu* help = bar->addMenu(tr("&Help"));
    keys = help->addAction(tr("&Keys and buttons"));
    keys->setObjectName(QStringLiteral("actionKeys"));
    about = help->addAction(tr("&About"));
    about->setObjectName(QStringLiteral("actionAbout"));
    connect(keys, &QAction::triggered, this, &DevMenu::showKeys);
    connect(about, &QAction::triggered, this, &DevMenu::showAbout);

    // Permanent fields beside the unsaved-settings one; messages pass over them.
    meter = new TrafficMeter(window);
    connect(&display->clock(), &PanelClock::frameDrawn, meter, &TrafficMeter::frameDone);
    window->statusBar()->addPermanentWidget(meter);
    paused = new QLabel(tr("Paused"), window);
    paused->setObjectName(QStringLiteral("paused"));
    paused->setStyleSheet(QStringLiteral("font-weight: bold;"));
    paused->hide();
    window->statusBar()->addPermanentWidget(paused);

    fitWindow();
}

// As F2: the keys work from the remote's window too.
QAction* DevMenu::action(QMenu* menu, ShortcutId id)
{
    // Made without a text: applyShortcut() gets the action and the id, so the shortcut table stays
    // the one place to change an entry.
    QAction* a = menu->addAction(QString());
    applyShortcut(a, id);
    return a;
}

QAction* DevMenu::deviceStateAction() const { return dock->toggleViewAction(); }

void DevMenu::setBusMhz(double mhz) { meter->setBusMhz(mhz); }

// The size hint covers the panel, the bars and a docked, visible dock. Fixing the size to it stops
// the user from resizing, and is also why the window does not follow its contents by itself.
void DevMenu::fitWindow() { window->setFixedSize(window->sizeHint()); }

// Once the dock's own layout has settled.
void DevMenu::fitWindowLater() { QTimer::singleShot(0, this, &DevMenu::fitWindow); }

bool DevMenu::save(const QImage& image, const QString& file, const QString& what)
{
    QString error;
    if (savePicture(image, file, error)) {
        // Both values go into one arg() call, which replaces the markers in a single pass. With
        // chained calls, a file name containing "%2" would be taken for a marker.
        window->statusBar()->showMessage(tr("Saved %1 %2").arg(what, QDir::toNativeSeparators(file)), 5000);
        return true;
    }
    // The folder and the reason fit beside the permanent fields; the log has the file.
    const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    // Callers pass the phrase in lower case for use inside a sentence; here it starts one, so
    // "panel picture" becomes "Panel picture".
    const QString subject = what.left(1).toUpper() + what.mid(1);
    window->statusBar()->showMessage(tr("%1 not saved: cannot write in %2: %3").arg(subject, folder, error), 10000);
    qWarning().noquote() << tr("%1 not saved: cannot write %2: %3").arg(subject, QDir::toNativeSeparators(file), error);
    return false;
}

// An empty result means that the user cancelled, and the callers then write nothing.
QString DevMenu::ask(const QString& title, const QString& suggested)
{
    // When set, this function replaces the dialog, and its answer is used as it stands, with no
    // suffix added.
    if (askFile)
        return askFile(title, suggested);
    QFileDialog dialog(window, title, suggested, tr("PNG pictures (*.png)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an ending gets one: "shot" becomes "shot.png".
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(suggested);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

// Saves without asking and returns the file's name, or an empty string if writing failed. The menu
// action ignores the result; it serves callers in code.
QString DevMenu::savePanelPicture()
{
    const QString file = pictureFileName(pictureFolder(), QStringLiteral("panorin"), QDateTime::currentDateTime());
    return save(display->panelImage(), file, tr("panel picture")) ? file : QString();
}

void DevMenu::savePanelPictureAs()
{
    const QImage picture = display->panelImage();  // the panel as it was when asked
    const QString file = ask(tr("Save panel picture"),
                             pictureFileName(pictureFolder(), QStringLiteral("panorin"), QDateTime::currentDateTime()));
    if (!file.isEmpty())
        save(picture, file, tr("panel picture"));
}

void DevMenu::copyPanelPicture()
{
    QApplication::clipboard()->setImage(display->panelImage());
    window->statusBar()->showMessage(tr("Panel picture copied"), 3000);
}

void DevMenu::saveWindowPicture()
{
    // Grabbed before the dialog opens, because the panel may go on drawing while the user picks a
    // name.
    const QImage picture = window->grab().toImage();
    const QString file =
        ask(tr("Save window picture"),
            pictureFileName(pictureFolder(), QStringLiteral("panorin-window"), QDateTime::currentDateTime()));
    if (!file.isEmpty())
        save(picture, file, tr("window picture"));
}

void DevMenu::showRedrawnAreas(bool on) { redrawOverlay->setActive(on); }

void DevMenu::togglePause()
{
    // Only the clock is told. Label, Step and status bar wait for its signal, so they stay right
    // when something else pauses it.
    if (display->clock().isPaused())
        display->clock().resume();
    else
        display->clock().pause();
}

void DevMenu::pausedChanged(bool on)
{
    // The one entry serves both directions, so its text has to change with the state.
    pauseResume->setText(shortcutMenuText(ShortcutId::Pause, on));
    stepFrame->setEnabled(on);
    paused->setVisible(on);
    meter->setEveryFrame(on);
}

// A window beside the panel (not modal): the keys keep working in the main window.
void DevMenu::showKeys()
{
    // Built on the first call and kept; closing the dialog only hides it, and later calls show the
    // same one.
    if (!keysWindow) {
        QString rows;
        auto row = [&rows](const QString& key, const QString& what) {
            // Escaped because a key or a description may hold a character such as "<", which the
            // label would read as markup.
            rows +=
                QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(key.toHtmlEscaped(), what.toHtmlEscaped());
        };
        for (int n = 0; n < PanelButtonCount; ++n)
            row(panelButtonKeyText(n),
                tr("%1 button, held as long as the key").arg(QLatin1String(PanelButtons[n].label)));
        row(tr("Dial"), tr("Mouse wheel, click or drag: one encoder step a move"));
        // Buttons, remote keys and shortcuts are read from the tables that define them, so a new
        // entry there appears here without a change.
        for (const remote::KeyRow& key : remote::keyMap())
            row(key.key, tr("Remote: %1").arg(key.function));
        for (const Shortcut& s : Shortcuts)
            row(shortcutKey(s.id).toString(QKeySequence::NativeText), shortcutDialogText(s.id));
        QDialog* dialog = new QDialog(window);
        dialog->setObjectName(QStringLiteral("keysWindow"));
        dialog->setWindowTitle(tr("Keys and buttons"));
        QLabel* text = new QLabel(QStringLiteral("<table cellspacing=\"4\">%1</table>").arg(rows), dialog);
        text->setObjectName(QStringLiteral("keysText"));
        (new QVBoxLayout(dialog))->addWidget(text);
        keysWindow = dialog;
    }
    // raise() matters when the window is already open but covered by another; show() alone would
    // then do nothing.
    keysWindow->show();
    keysWindow->raise();
}

void DevMenu::showAbout()
{
    if (!aboutWindow) {
        QDialog* dialog = new QDialog(window);
        dialog->setObjectName(QStringLiteral("aboutWindow"));
        dialog->setWindowTitle(tr("About the %1").arg(QLatin1String(identity::Title)));
        // The markers follow the order of the arg() list, not of the text: the title comes first
        // in the sentence but is %5. QT_VERSION_STR is the Qt used for building, qVersion() the
        // one loaded now, and the two can differ.
        QLabel* text = new QLabel(
            tr("<p><b>%5</b> %1</p>"
               "<p>Runs the firmware of the Sonorel amplifier controller in a window: its panel, "
               "buttons and encoder.</p><p>Built with Qt %2, running on Qt %3.</p>"
               "<p>%4<br>The <a href=\"licence\">licence</a>; the fonts, icons and libraries others made, and "
               "their licences: <a href=\"notices\">third-party notices</a>.</p>")
                .arg(QLatin1String(PANORIN_VERSION), QLatin1String(QT_VERSION_STR), QLatin1String(qVersion()),
                     CommandLine::licenceLine().toHtmlEscaped(), QLatin1String(identity::Title)),
            dialog);
        text->setObjectName(QStringLiteral("aboutText"));
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextBrowserInteraction);
        // The link targets are plain words, not addresses. The label leaves opening external links
        // off, so a click arrives here as a signal with the word.
        connect(text, &QLabel::linkActivated, this, &DevMenu::showNotice);
        QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
        connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QVBoxLayout* layout = new QVBoxLayout(dialog);
        layout->addWidget(text);
        layout->addWidget(buttons);
        dialog->setMinimumWidth(440);
        aboutWindow = dialog;
    }
    aboutWindow->show();
    aboutWindow->raise();
}

// The licence ("licence") or the third-party notices ("notices"), from the
// texts built into the program, in a window of their own.
void DevMenu::showNotice(const QString& link)
{
    // Any word other than "licence" leads to the notices, so a new link in the about text needs a
    // case of its own here.
    const bool licence = link == QLatin1String("licence");
    QFile file(licence ? QStringLiteral(":/notices/LICENSE") : QStringLiteral(":/notices/third-party.md"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(file.readAll());
    QDialog* dialog = new QDialog(aboutWindow);
    // No pointer to this window is kept, unlike the keys and about windows. Each click builds a
    // new one, and closing must delete it or they would pile up under their parent.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(licence ? QStringLiteral("licenceWindow") : QStringLiteral("noticesWindow"));
    dialog->setWindowTitle(licence ? tr("Licence") : tr("Third-party notices"));
    QTextBrowser* browser = new QTextBrowser(dialog);
    // Links inside the notices open in the user's own browser instead of replacing the text shown
    // here.
    browser->setOpenExternalLinks(true);
    // The licence is shown as plain text to keep its line breaks; Markdown would join the lines of
    // a paragraph.
    if (licence)
        browser->setPlainText(text);
    else
        browser->setMarkdown(text);
    (new QVBoxLayout(dialog))->addWidget(browser);
    dialog->resize(licence ? 600 : 900, 560);
    dialog->show();
}
