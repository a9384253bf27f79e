// Writes a PNG of the panel for every scripted screen. Each screen is played
// in a process of its own, so that every journey starts from a fresh Controller.
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

#include "scenarios.h"

namespace {

// Runs in a child process: plays the scenario at index on a new panel and saves its image, whose
// format follows from the .png suffix. The result becomes the child's exit code, which the parent
// counts.
int playOne(int index, const QString& outDir)
{
    const panel::Scenario& s = panel::scenarios().at(static_cast<size_t>(index));
    panel::Panel p(s.settings);
    s.play(p);
    const QString path = QDir(outDir).filePath(s.name + QStringLiteral(".png"));
    if (!p.image().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed. The 0 keeps a
    // platform the caller has set, while UTC is forced.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TZ", "UTC", 1);
    QTemporaryDir config;
    // A child keeps the config folder its parent passed in.
    if (!getenv("PANORIN_GALLERY_CHILD"))
        setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString outDir = args.size() > 1 ? args.at(1) : QStringLiteral("gallery");
    if (args.size() > 3 && args.at(2) == QStringLiteral("--one"))
        return playOne(args.at(3).toInt(), outDir);

    QDir().mkpath(outDir);
    int failures = 0;
    const int count = static_cast<int>(panel::scenarios().size());
    for (int i = 0; i < count; ++i) {
        // Declared before the QProcess so that it is destroyed after it: a child still running is
        // killed before its folder goes.
        QTemporaryDir childConfig;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PANORIN_GALLERY_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), childConfig.path());
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), {outDir, QStringLiteral("--one"), QString::number(i)});
        // False after two minutes or when the child could not start; the loop goes on with the
        // next screen either way.
        if (!child.waitForFinished(120000) || child.exitCode() != 0)
            ++failures;
    }
    QTextStream(stdout) << count - failures << " of " << count << " screens written to " << outDir << "\n";
    return failures ? 1 : 0;
}
