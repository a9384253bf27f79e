// The program's command line. Without options the program opens its window;
// --panel, --zoom, --settings, --factory, --station-memory, --bus-mhz,
// --audio, --audio-out, --output-channels and --input set the window up; --scenario
// plays scenario files without a window and exits; --help and --version print
// and exit. It is read before the application exists, so that
// help, the version and errors need no display.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include "devview/panelbus.h"
#include "panel/framebuffer.h"
#include "panel/panelsize.h"

struct CommandLine {
    enum class Run { Window, Scenarios, Help, Version };
    Run run = Run::Window;

    // The window's.
    QSize panel = defaultPanelSize().size();  // one with a geometry set
    int zoom = Framebuffer::DefaultZoom;      // Framebuffer::MinZoom..MaxZoom
    QString settingsFile;                     // empty: the desktop settings store
    bool factory = false;                     // the factory settings in memory; nothing stored
    QString stationMemory;                    // empty: the station list in memory only
    QString audio;                            // test, desktop, input or a file; empty: the kept choice
    bool audioOut = true;                     // --audio-out: default (true) or none (false)
    int outputChannels = 2;                   // --output-channels: 2 or 6
    QStringList inputs;                       // --input N=SOURCE, N 0..7 (the source is read by readInputBinding)

    // The scenario command's.
    QStringList scenarios;  // --scenario FILE and the files after it
    QSize scenarioPanel;    // --panel: play each file on that panel only; empty: on each of its panels
    QString output = QStringLiteral(".");
    QString junit;
    bool update = false;
    // Clock of the device's panel bus, for the traffic field: --bus-mhz.
    double busMhz = panelbus::DefaultMhz;

    bool headless() const { return run == Run::Scenarios; }

    // Reads the arguments (the program's name first). Qt's own options
    // (-platform, -style ...) are left for the application. False, with a
    // one-line error naming the option and what it accepts, on a bad one.
    bool parse(const QStringList& arguments, QString& error);

    // The arguments as text, before the application exists.
    static QStringList arguments(int argc, char** argv);
    // --help: every option on a line of its own, then the panel's buttons and keys.
    static QString helpText();
    // --version: "panorin 1.2.0", then licenceLine().
    static QString versionText();
    // The copyright and the licence in one line.
    static QString licenceLine();
    // The manual page panorin.1 in roff: the help text's usage, options (from
    // the option table), buttons and keys, then the files, exit codes and
    // licence. docDir is where the documentation is installed.
    static QString manPage(const QString& docDir);

private:
    static bool readPanel(const QString& name, QSize& size, QString& error);
    bool readBusMhz(const QString& text, QString& error);
};
