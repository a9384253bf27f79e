// The developer's side of the window: the menus and their shortcuts, the
// window's size around the panel and the dock, pictures of the panel, the
// redrawn-areas overlay, the panel-traffic field and --bus-mhz.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDial>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "app/amp.h"
#include "cli/commandline.h"
#include "core/displayport.h"
#include "devview/devmenu.h"
#include "devview/picturefile.h"
#include "devview/redrawoverlay.h"
#include "devview/traffic.h"
#include "panel.h"
#include "panel/panelclock.h"
#include "panel/panorin.h"
#include "program.h"
#include "remote/remotewindow.h"
#include "screens/manager.h"

namespace {

using panel::Panel;

// The returned object belongs to the window inside p, so the reference must not be used after that
// Panel is gone.
DevMenu& dev(Panel& p) { return *p.window().developer(); }

// The window's menus, item by item, with their shortcuts.
TEST(DevMenu, MenusHoldTheirItemsWithTheirShortcuts)
{
    Panel p;
    struct Item {
        const char* menu;
        const char* action;
        QKeySequence key;
    };
    // An empty QKeySequence states that the action must have no shortcut: the test compares it
    // like the others, so giving such an action a key fails until its row here is changed as well.
    const Item items[] = {
        {"File", "actionSavePanel", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"File", "actionSavePanelAs", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"File", "actionCopyPanel", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"File", "actionSaveWindow", QKeySequence()},
        {"File", "actionQuit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"View", "remoteControlAction", QKeySequence(Qt::Key_F2)},
        {"View", "actionDeviceState", QKeySequence(Qt::Key_F3)},
        {"View", "actionRedrawnAreas", QKeySequence(Qt::Key_F4)},
        {"Run", "actionPause", QKeySequence(Qt::Key_F5)},
        {"Run", "actionStep", QKeySequence(Qt::Key_F6)},
        {"Sound", "actionSoundTest", QKeySequence()},
        {"Sound", "actionSoundDesktop", QKeySequence()},
        {"Sound", "actionSoundInput", QKeySequence()},
        {"Sound", "actionSoundFile", QKeySequence()},
        {"Help", "actionKeys", QKeySequence()},
        {"Help", "actionAbout", QKeySequence()},
    };
    // Titles carry an ampersand that marks the mnemonic letter, so it is stripped before
    // comparing. The list is compared in order, which fixes the sequence of the menus as well as
    // their names.
    QStringList menus;
    for (QAction* m : p.window().menuBar()->actions())
        menus << m->text().remove(QLatin1Char('&'));
    EXPECT_EQ(menus, QStringList({"File", "View", "Run", "Sound", "Help"}));
    for (const Item& item : items) {
        QAction* a = p.window().findChild<QAction*>(QLatin1String(item.action));
        ASSERT_TRUE(a) << item.action;
        EXPECT_EQ(a->shortcut(), item.key) << item.action;
        // Stays false if no menu has the title in the row, so a renamed menu fails here as well as
        // in the title check above.
        bool inMenu = false;
        for (QAction* m : p.window().menuBar()->actions())
            if (m->text().remove(QLatin1Char('&')) == QLatin1String(item.menu))
                inMenu = m->menu()->actions().contains(a);
        EXPECT_TRUE(inMenu) << item.action << " in " << item.menu;
    }
    // No key is bound twice, whichever window it is pressed in.
    QList<QAction*> all = p.window().findChildren<QAction*>();
    all += p.window().remoteWindow()->findChildren<QAction*>();
    QMap<QString, QString> bound;
    for (QAction* a : all) {
        for (const QKeySequence& key : a->shortcuts()) {
            // A clash is the same key under a different object name. Meeting one action twice,
            // once from each search, is therefore no failure.
            if (bound.contains(key.toString()) && bound[key.toString()] != a->objectName())
                ADD_FAILURE() << key.toString().toStdString() << " bound to " << bound[key.toString()].toStdString()
                              << " and " << a->objectName().toStdString();
            bound[key.toString()] = a->objectName();
        }
    }
    // The map is keyed by the key's text, so repeats collapse into one entry: four Ctrl
    // combinations and F2 to F6 make nine. A new shortcut must be added to the table and to this
    // count.
    EXPECT_EQ(bound.size(), 9);  // the nine above
}

// Help -> Keys and buttons lists each panel button and each window key with
// what the window's own buttons and menus say.
TEST(DevMenu, KeysDialogListsTheButtonsAndEveryShortcut)
{
    Panel p;
    // Triggering the action comes first, as the label with the text is looked up only once the
    // dialog has been asked for.
    dev(p).keysAction()->trigger();
    QLabel* text = p.window().findChild<QLabel*>(QStringLiteral("keysText"));
    ASSERT_TRUE(text);
    const QString html = text->text();
    // Builds the exact table row the dialog must contain. Both cells are escaped as the HTML
    // needs, and the two-argument arg() fills both places in one pass, so a percent sign in a
    // label cannot be taken for a placeholder.
    const auto row = [](const QString& key, const QString& what) {
        return QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(key.toHtmlEscaped(), what.toHtmlEscaped());
    };
    // Buttons are numbered from 0 and their keys from 1: btn2 must be listed under key 3, with the
    // text the button itself shows.
    for (int n = 0; n < 6; ++n) {
        QPushButton* button = p.window().findChild<QPushButton*>(QStringLiteral("btn%1").arg(n));
        ASSERT_TRUE(button);
        EXPECT_TRUE(html.contains(row(QString::number(n + 1), button->text() + " button, held as long as the key")))
            << n;
    }
    int shortcuts = 0;
    for (QAction* a : p.window().findChildren<QAction*>())
        if (!a->shortcut().isEmpty()) {
            ++shortcuts;
            // The pause action's own text switches between Pause and Resume, so the dialog names
            // both. Other labels are compared without the mnemonic ampersand and without the
            // ellipsis (U+2026) that ends a label opening a dialog.
            const QString what = a == dev(p).pauseAction() ? QStringLiteral("Pause / Resume")
                                                           : a->text().remove('&').remove(QChar(0x2026));
            EXPECT_TRUE(html.contains(row(a->shortcut().toString(QKeySequence::NativeText), what)))
                << a->objectName().toStdString();
        }
    // Guards the loop above: without a count, it would pass just as well if no action had a
    // shortcut.
    EXPECT_EQ(shortcuts, 9);
}

TEST(DevMenu, FunctionKeysReachTheirActionsFromTheWindow)
{
    Panel p;
    Amp& w = p.window();
    w.activateWindow();
    // Qt matches window shortcuts only in the active window, so nothing below can work before
    // activation has come through. That is why this is an ASSERT and not an EXPECT.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    DevMenu& d = dev(p);

    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_TRUE(d.deviceStateDock()->isVisible());
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_TRUE(d.overlay()->isActive());
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_TRUE(p.clock().isPaused());
    EXPECT_EQ(d.pauseAction()->text().remove(QLatin1Char('&')), QStringLiteral("Resume"));
    // The spy starts after the pause, so what it counts comes from stepping: one frame for the
    // first F6, still one after F6 while running, and two after the step from the remote's window.
    QSignalSpy frames(&p.clock(), &PanelClock::frameDrawn);
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_EQ(frames.count(), 1);
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_FALSE(p.clock().isPaused());
    QTest::keyClick(&w, Qt::Key_F6);  // no stepping while running
    EXPECT_EQ(frames.count(), 1);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_FALSE(d.overlay()->isActive());
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_FALSE(d.deviceStateDock()->isVisible());
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(w.remoteWindow()->isVisible());
    // From the remote's window as well.
    QTest::keyClick(w.remoteWindow(), Qt::Key_F5);
    EXPECT_TRUE(p.clock().isPaused());
    QTest::keyClick(w.remoteWindow(), Qt::Key_F6);
    EXPECT_EQ(frames.count(), 2);
    QTest::keyClick(w.remoteWindow(), Qt::Key_F5);
    EXPECT_FALSE(p.clock().isPaused());
    QTest::keyClick(w.remoteWindow(), Qt::Key_F2);
    EXPECT_FALSE(w.remoteWindow()->isVisible());
    // The digit keys still hold the panel buttons.
    QTest::keyPress(&w, Qt::Key_1);
    // The state is read between press and release, since a keyClick would already have let the
    // button go. Key 1 is button 0, which is bit 0 of the mask.
    EXPECT_EQ(w.buttons(), 0x01);
    QTest::keyRelease(&w, Qt::Key_1);
}

// Where the panel, its buttons and the dial sit, relative to the panel.
struct Places {
    QSize panel;
    QPoint buttons[6];
    QPoint dial;
    int statusHeight;
    bool operator==(const Places& o) const
    {
        // The button positions are a plain array, whose own == would compare addresses, so
        // std::equal goes through the six pairs.
        return panel == o.panel && std::equal(buttons, buttons + 6, o.buttons) && dial == o.dial &&
               statusHeight == o.statusHeight;
    }
};

Places places(Amp& w)
{
    QWidget* panel = w.ui().panorin;
    QPushButton* b[6] = {w.ui().btn0, w.ui().btn1, w.ui().btn2, w.ui().btn3, w.ui().btn4, w.ui().btn5};
    Places p;
    p.panel = panel->size();
    // Both origins are mapped to window coordinates and subtracted. With the panel at (0, 30) and
    // a button at (500, 40) the entry is (500, 10), and it stays so if the two move together; only
    // a shift between them counts as a difference.
    for (int n = 0; n < 6; ++n)
        p.buttons[n] = b[n]->mapTo(&w, QPoint()) - panel->mapTo(&w, QPoint());
    p.dial = w.ui().dial->mapTo(&w, QPoint()) - panel->mapTo(&w, QPoint());
    p.statusHeight = w.statusBar()->height();
    return p;
}

// Help → About says the licence and opens the licence and the third-party
// notices, both built into the program.
TEST(DevMenu, AboutSaysTheLicenceAndOpensItAndTheNotices)
{
    Panel p;
    dev(p).aboutAction()->trigger();
    QDialog* about = p.window().findChild<QDialog*>("aboutWindow");
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
    QLabel* text = about->findChild<QLabel*>("aboutText");
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->text().contains(CommandLine::licenceLine().toHtmlEscaped())) << text->text().toStdString();
    // The licence is read from the source tree, not from the program, so the test notices when the
    // text built in no longer matches the file.
    const QString licence = QString::fromUtf8(program::contents(QStringLiteral(PANORIN_SOURCE_DIR "/LICENSE")));
    struct Case {
        const char* link;
        const char* window;
        QString says;
    };
    const Case cases[] = {
        {"licence", "licenceWindow", licence.trimmed()},
        {"notices", "noticesWindow", "Bitstream Vera Fonts licence"},
        {"notices", "noticesWindow", "Material Design Icons by Austin Andrews and Google"},
        {"notices", "noticesWindow", "yaml-cpp"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(text->text().contains(QStringLiteral("href=\"%1\"").arg(c.link))) << c.link;
        // Emitting the label's signal stands in for a click on the link, so the test needs no
        // position of the link within the text.
        emit text->linkActivated(c.link);
        QDialog* window = about->findChild<QDialog*>(c.window);
        ASSERT_TRUE(window) << c.link;
        EXPECT_TRUE(window->isVisible());
        QTextBrowser* browser = window->findChild<QTextBrowser*>();
        ASSERT_TRUE(browser);
        EXPECT_TRUE(browser->toPlainText().contains(c.says)) << c.link << ": " << c.says.toStdString();
        window->close();  // deleted on close
        // Deletion on close is only posted to the event queue. Sending it now removes the old
        // window, so that the next case, which may use the same window name, finds a newly opened
        // one and not the one just closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(DevMenu, TheWindowFitsTheDockAndKeepsThePanelInPlace)
{
    Panel p;
    Amp& w = p.window();
    QDockWidget* dock = dev(p).deviceStateDock();
    const Places alone = places(w);
    const QSize size = w.size();
    EXPECT_EQ(alone.panel, QSize(980, 660));
    // Equal minimum and maximum mean the user cannot resize the window. The window must therefore
    // change both limits itself whenever the dock comes or goes, which the same check below
    // confirms with the dock open.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_GT(w.menuBar()->height(), 0);

    dock->show();
    // The event loop has to run for a moment so that the new layout and window size take effect
    // before they are measured.
    QTest::qWait(20);
    EXPECT_EQ(w.height(), size.height());
    // At least, not exactly: the main window may also put a separator between the dock and the
    // panel.
    EXPECT_GE(w.width(), size.width() + dock->width());
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_TRUE(places(w) == alone);
    EXPECT_EQ(w.ui().panorin->visibleRegion().boundingRect().size(), QSize(980, 660));

    // A floating dock is a window of its own and takes no room here, so the size must return to
    // what it was without the dock, just as when it is hidden.
    dock->setFloating(true);
    QTest::qWait(20);
    EXPECT_EQ(w.size(), size);
    EXPECT_TRUE(places(w) == alone);
    dock->setFloating(false);
    dock->hide();
    QTest::qWait(20);
    EXPECT_EQ(w.size(), size);
    EXPECT_TRUE(places(w) == alone);
}

// Pictures go to a fresh home folder for these tests.
struct Pictures : ::testing::Test {
    QTemporaryDir home;
    // Read while the fixture is being constructed, before SetUp() replaces HOME, so it holds the
    // real value for TearDown() to put back.
    QByteArray oldHome = qgetenv("HOME");
    void SetUp() override { qputenv("HOME", home.path().toLocal8Bit()); }
    void TearDown() override { qputenv("HOME", oldHome); }
    // QImage comparison also looks at the format, and a PNG may load in another one than it was
    // saved from. Converting makes the comparison one of pixels.
    static QImage read(const QString& file) { return QImage(file).convertToFormat(QImage::Format_RGB32); }
};

TEST_F(Pictures, FileNamesCarryTheTimeAndNeverOverwrite)
{
    const QDateTime when(QDate(2026, 3, 14), QTime(9, 41, 7));
    const QString first = pictureFileName(home.path(), QStringLiteral("panorin"), when);
    EXPECT_EQ(first, home.filePath(QStringLiteral("panorin-20260314-094107.png")));
    // Opening for writing creates an empty file, which is enough to make the name taken; the same
    // second then yields the name with -2.
    QFile(first).open(QIODevice::WriteOnly);
    EXPECT_EQ(pictureFileName(home.path(), QStringLiteral("panorin"), when),
              home.filePath(QStringLiteral("panorin-20260314-094107-2.png")));
}

TEST_F(Pictures, ControlSSavesThePanelInPicturesOrHomeAndNamesTheFile)
{
    Panel p;
    p.wake();
    DevMenu& d = dev(p);
    const QImage panel = p.display().panelImage();
    ASSERT_EQ(panel.size(), QSize(480, 320));

    // No Pictures folder: the home folder.
    const QString inHome = d.savePanelPicture();
    EXPECT_EQ(QFileInfo(inHome).absolutePath(), QFileInfo(home.path()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(inHome).fileName().startsWith(QStringLiteral("panorin-")));
    EXPECT_EQ(read(inHome), panel);
    EXPECT_TRUE(p.window().statusBar()->currentMessage().contains(inHome));

    // Once a Pictures folder exists it is preferred to the home folder. The folder is made after
    // the first save, so the single file found in it comes from the second.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Pictures")));
    d.savePanelAction()->trigger();
    const QStringList saved = QDir(home.filePath(QStringLiteral("Pictures"))).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(read(home.filePath(QStringLiteral("Pictures/") + saved.first())), panel);
    EXPECT_TRUE(p.window().statusBar()->currentMessage().contains(saved.first()));
}

TEST_F(Pictures, AFailedSaveSaysSoAndWritesNothing)
{
    Panel p;
    const QString missing = home.filePath(QStringLiteral("gone"));
    // HOME now names a folder that does not exist. The save must report this with an empty name
    // and a message, and must not create the folder.
    qputenv("HOME", missing.toLocal8Bit());
    EXPECT_EQ(dev(p).savePanelPicture(), QString());
    const QString message = p.window().statusBar()->currentMessage();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Panel picture not saved: cannot write in ") + missing))
        << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(Pictures, SaveAsAsksWhereAndCancelSavesNothing)
{
    Panel p;
    p.wake();
    DevMenu& d = dev(p);
    QString asked;
    QString answer = home.filePath(QStringLiteral("volume.png"));
    // Replaces the file dialog. Both locals are captured by reference, so assigning answer before
    // a trigger chooses the next reply, and asked shows the name that was suggested.
    d.setFileAsker([&](const QString&, const QString& suggested) {
        asked = suggested;
        return answer;
    });
    d.savePanelAsAction()->trigger();
    EXPECT_TRUE(QFileInfo(asked).fileName().startsWith(QStringLiteral("panorin-")));
    EXPECT_EQ(read(answer), p.display().panelImage());

    answer = home.filePath(QStringLiteral("window.png"));
    d.saveWindowAction()->trigger();
    EXPECT_EQ(QImage(answer).size(), p.window().size());

    answer.clear();  // cancelled
    d.savePanelAsAction()->trigger();
    // Two files are those of the earlier saves, volume.png and window.png; the cancelled one adds
    // none.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), 2);

    answer = home.filePath(QStringLiteral("no/such/folder.png"));
    d.savePanelAsAction()->trigger();
    EXPECT_TRUE(p.window().statusBar()->currentMessage().startsWith(QStringLiteral("Panel picture not saved")));
}

TEST(DevMenu, CopyPutsThePanelOnTheClipboard)
{
    Panel p;
    p.wake();
    dev(p).copyPanelAction()->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), p.display().panelImage());
}

// The same journey twice, with and without the outlines: the framebuffer is
// the same; only what the widget shows has them.
TEST(RedrawnAreas, OutlinesLeaveTheFramebufferAsDrawn)
{
    QImage plain, outlined, shown;
    for (bool on : {false, true}) {
        Panel p;
        // Set before wake(), so the drawing of the whole journey is recorded. Each pass has a new
        // Panel, so both start from the same state.
        dev(p).redrawnAreasAction()->setChecked(on);
        p.wake();
        p.dial(-1);
        (on ? outlined : plain) = p.display().image().copy();
        if (on) {
            EXPECT_FALSE(dev(p).overlay()->outlines().empty());
            shown = p.display().grab().toImage().convertToFormat(QImage::Format_RGB32);
        }
    }
    EXPECT_EQ(plain, outlined);
    EXPECT_NE(shown, outlined);  // the outlines are on screen
}

TEST(RedrawnAreas, EachDrawnRectangleIsOutlinedAndFades)
{
    Panel p;
    p.frames(2);
    RedrawOverlay& overlay = *dev(p).overlay();
    dev(p).redrawnAreasAction()->setChecked(true);
    EXPECT_TRUE(overlay.isVisible());
    // Gives the age in frames of the outline with exactly this rectangle, or -1 if there is none.
    auto age = [&](const QRect& r) {
        for (const RedrawOverlay::Outline& o : overlay.outlines())
            if (o.rect == r)
                return o.age;
        return -1;
    };
    // Panel pixels are shown doubled, inside a margin of 10: x is 2 * 10 + 10 = 30, y is 2 * 20 +
    // 10 = 50, and 3 x 2 becomes 6 x 4. Likewise the last pixel (479, 319) lands at (968, 648).
    const QRect fill(30, 50, 6, 4);  // panel (10, 20), 3 x 2
    const QRect pixel(968, 648, 2, 2);
    dispFillRect(10, 20, 3, 2, 0xFFFF);
    dispDrawPixel(479, 319, 0xF800);
    p.frames(1);
    EXPECT_EQ(age(fill), 0);
    EXPECT_EQ(age(pixel), 0);
    // The fill is drawn once and grows a frame older each time, up to Lifetime - 1 in this loop.
    // The frame after the loop brings it to Lifetime, and the outline is gone.
    for (int frame = 1; frame < RedrawOverlay::Lifetime; ++frame) {
        dispDrawPixel(479, 319, 0xF800);  // drawn again every frame: it stays fresh
        p.frames(1);
        EXPECT_EQ(age(fill), frame);
        EXPECT_EQ(age(pixel), 0);
    }
    p.frames(1);
    EXPECT_EQ(age(fill), -1);

    dev(p).redrawnAreasAction()->setChecked(false);
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_TRUE(overlay.outlines().empty());
    EXPECT_EQ(portTraffic.drawn, nullptr);  // nothing is recorded while off
}

TEST(PanelTraffic, TextGivesPixelsAndTheBusShare)
{
    struct Case {
        uint64_t pixels;
        double mhz;
        const char* text;
    } cases[] = {
        {0, 40, "Panel 0 px/s \u00b7 0.0 % of SPI 40 MHz"},
        {999, 40, "Panel 999 px/s \u00b7 0.0 % of SPI 40 MHz"},
        {84000, 40, "Panel 84 kpx/s \u00b7 3.4 % of SPI 40 MHz"},
        {84000, 12.5, "Panel 84 kpx/s \u00b7 10.8 % of SPI 12.5 MHz"},
        {1500000, 40, "Panel 1.5 Mpx/s \u00b7 60.0 % of SPI 40 MHz"},
        {3072000, 40, "Panel 3.1 Mpx/s \u00b7 123 % of SPI 40 MHz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trafficText(c.pixels, c.mhz), QString::fromUtf8(c.text)) << c.pixels;
}

// A frame that asks for a 10 x 20 fill, a pixel and a 5 x 10 image (and an
// empty fill): 251 pixels, for one second of frames.
TEST(PanelTraffic, AFrameCountsThePixelsItAskedForForOneSecond)
{
    TrafficMeter meter;
    // Closes off whatever was drawn before, so the next frameDone() measures only the four calls
    // in between.
    meter.frameDone();
    static const uint8_t bits[10] = {};
    const MonoImage image = {bits, 5, 10};
    dispFillRect(0, 0, 10, 20, 0xFFFF);
    dispDrawPixel(3, 3, 0);
    dispDrawImage(&image, 7, 7, 0xFFFF, 0);
    dispFillRect(0, 0, 0, 20, 0xFFFF);
    meter.frameDone();
    // 200 for the fill, 1 for the pixel, 50 for the image and 0 for the empty fill. The image
    // counts in full although none of its bits is set, as its background is drawn too.
    EXPECT_EQ(meter.pixelsPerSecond(), 251u);
    // With these empty frames the drawn one is the oldest of FramesPerSecond frames and still
    // counts; the one frame after them pushes it out, and the figure falls to 0.
    for (int i = 1; i < TrafficMeter::FramesPerSecond; ++i)
        meter.frameDone();
    EXPECT_EQ(meter.pixelsPerSecond(), 251u);
    EXPECT_TRUE(meter.text().startsWith(QStringLiteral("Panel 251 px/s")));
    meter.frameDone();
    EXPECT_EQ(meter.pixelsPerSecond(), 0u);
}

// Running, the field shows the figure once a second; paused and stepped,
// after every frame.
TEST(PanelTraffic, TheFieldFollowsTheFramesBesideTheOtherFields)
{
    Panel p;
    TrafficMeter& meter = *dev(p).traffic();
    QStatusBar& bar = *p.window().statusBar();
    EXPECT_TRUE(meter.isVisible());
    p.wake();
    QString text = meter.text();
    int changes = 0;
    // Two seconds of frames must change the text exactly twice, wherever in the second the loop
    // begins.
    for (int frame = 0; frame < 2 * TrafficMeter::FramesPerSecond; ++frame) {
        p.frames(1);
        if (meter.text() != text) {
            ++changes;
            text = meter.text();
            EXPECT_EQ(text, trafficText(meter.pixelsPerSecond(), 40));
        }
    }
    EXPECT_EQ(changes, 2);
    EXPECT_GT(meter.pixelsPerSecond(), 0u);

    // A new clock shows in the text at once, without waiting for a frame or for the next second.
    dev(p).setBusMhz(12.5);
    EXPECT_EQ(meter.text(), trafficText(meter.pixelsPerSecond(), 12.5));
    dev(p).pauseAction()->trigger();
    const uint64_t before = meter.pixelsPerSecond();
    dev(p).stepAction()->trigger();
    EXPECT_NE(meter.pixelsPerSecond(), before);  // the spectrum moved on
    EXPECT_EQ(meter.text(), trafficText(meter.pixelsPerSecond(), 12.5));
    EXPECT_TRUE(dev(p).pausedField()->isVisible());

    // A message passes over the fields and leaves them standing.
    QTest::keyPress(&p.window(), Qt::Key_3);
    // The message counts buttons from 0, so key 3 reports BTN_D2.
    EXPECT_EQ(bar.currentMessage(), QStringLiteral("BTN_D2 pressed"));
    EXPECT_TRUE(meter.isVisible());
    EXPECT_TRUE(dev(p).pausedField()->isVisible());
    QTest::keyRelease(&p.window(), Qt::Key_3);
}

TEST(BusOption, AcceptsAClockAndRefusesNonsense)
{
    CommandLine plain;
    QString error;
    ASSERT_TRUE(plain.parse({"panorin"}, error));
    EXPECT_EQ(plain.busMhz, 40);
    CommandLine slow;
    ASSERT_TRUE(slow.parse({"panorin", "--bus-mhz", "12.5"}, error));
    EXPECT_EQ(slow.busMhz, 12.5);
    // Besides plain nonsense these cover the limits, 0 and 1001, and nan and inf, which a number
    // parser may accept. The value is joined with an equals sign so that -5 is not read as an
    // option and the empty value still arrives as one.
    for (const char* bad : {"abc", "0", "-5", "1001", "nan", "inf", ""}) {
        CommandLine c;
        error.clear();
        EXPECT_FALSE(c.parse({"panorin", QStringLiteral("--bus-mhz=%1").arg(QLatin1String(bad))}, error)) << bad;
        EXPECT_TRUE(error.startsWith(QStringLiteral("--bus-mhz "))) << error.toStdString();
    }
    QProcess program;
    // Runs the built program itself, to check that the refusal reaches the exit code and standard
    // error and not just the parser's result.
    program.start(QStringLiteral(PANORIN_BINARY), {"--bus-mhz", "fast"});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 2);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(
        err.contains(QStringLiteral("panorin: --bus-mhz needs a clock in MHz above 0 and up to 1000, found 'fast'\n")))
        << err.toStdString();
}

}  // namespace
