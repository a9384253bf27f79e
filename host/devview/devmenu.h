// The developer's side of the window: the menu bar (pictures, views, pause
// and step, help), the device-state dock, the redrawn-areas overlay and the
// panel-traffic and pause fields of the status bar.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class Amp;
enum class ShortcutId;
class Panorin;
class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class DeviceStateView;
class RedrawOverlay;
class TrafficMeter;

class DevMenu : public QObject {
    Q_OBJECT

public:
    explicit DevMenu(Amp* window);

    // Asks for a file to save into: title, suggested file; empty when cancelled.
    using FileAsker = std::function<QString(const QString& title, const QString& suggested)>;
    void setFileAsker(FileAsker asker) { askFile = std::move(asker); }

    void setBusMhz(double mhz);

    QAction* savePanelAction() const { return savePanel; }
    QAction* savePanelAsAction() const { return savePanelAs; }
    QAction* copyPanelAction() const { return copyPanel; }
    QAction* saveWindowAction() const { return saveWindow; }
    QAction* quitAction() const { return quit; }
    QAction* deviceStateAction() const;
    QAction* redrawnAreasAction() const { return redrawnAreas; }
    QAction* pauseAction() const { return pauseResume; }
    QAction* stepAction() const { return stepFrame; }
    QAction* keysAction() const { return keys; }
    QAction* aboutAction() const { return about; }

    QDockWidget* deviceStateDock() const { return dock; }
    DeviceStateView* deviceState() const { return state; }
    RedrawOverlay* overlay() const { return redrawOverlay; }
    TrafficMeter* traffic() const { return meter; }
    QLabel* pausedField() const { return paused; }

    // Saves the panel picture without asking, into the Pictures folder; the
    // file's name, or empty if it failed (the status bar says which).
    QString savePanelPicture();

private slots:
    void savePanelPictureAs();
    void copyPanelPicture();
    void saveWindowPicture();
    void showRedrawnAreas(bool on);
    void togglePause();
    void pausedChanged(bool on);
    void showKeys();
    void showAbout();
    void showNotice(const QString& link);
    void fitWindow();
    void fitWindowLater();

private:
    QAction* action(QMenu* menu, ShortcutId id);
    bool save(const QImage& image, const QString& file, const QString& what);
    QString ask(const QString& title, const QString& suggested);

    Amp* window;
    Panorin* display;
    FileAsker askFile;
    QAction* savePanel;
    QAction* savePanelAs;
    QAction* copyPanel;
    QAction* saveWindow;
    QAction* quit;
    QAction* redrawnAreas;
    QAction* pauseResume;
    QAction* stepFrame;
    QAction* keys;
    QAction* about;
    QDockWidget* dock;
    DeviceStateView* state;
    RedrawOverlay* redrawOverlay;
    TrafficMeter* meter;
    QLabel* paused;
    QWidget* keysWindow = nullptr;
    QWidget* aboutWindow = nullptr;
};
