#include <QApplication>
#include <QStatusBar>

#include <cstdio>

#include "app/amp.h"
#include "app/identity.h"
#include "cli/commandline.h"
#include "devview/devmenu.h"
#include "hooks.h"
#include "panel/panelclock.h"
#include "panel/panorin.h"
#include "quitsignals.h"
#include "scenario/scenariocommand.h"
#include "sound/amplifiercontrol.h"
#include "sound/soundcontrol.h"
#include "store/profile.h"
#include "store/settingsstore.h"

namespace {

QtMessageHandler qtHandler = nullptr;

// A run without a window has no use for a session's runtime folder: Qt's
// notice that there is none would only repeat itself for every scenario.
void withoutRuntimeNotice(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    qtHandler(type, context, message);
}

void print(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

}  // namespace

int main(int argc, char* argv[])
{
    // Help, the version and every error come before the application, which
    // would need a display.
    CommandLine options;
    QString error, warning;
    const bool parsed = options.parse(CommandLine::arguments(argc, argv), error);
    const bool windowed = parsed && options.run == CommandLine::Run::Window;
    if (!parsed || (windowed && !checkSoundOption(options.audio, error)) ||
        (windowed && !checkInputBindings(options.inputs, error)) ||
        (windowed && !checkProfileFiles(options, error, warning))) {
        print(stderr, QStringLiteral("panorin: %1\n").arg(error));
        return 2;
    }
    if (options.run == CommandLine::Run::Help) {
        print(stdout, CommandLine::helpText());
        return 0;
    }
    if (options.run == CommandLine::Run::Version) {
        print(stdout, CommandLine::versionText());
        return 0;
    }
    if (!warning.isEmpty())
        print(stderr, QStringLiteral("panorin: %1\n").arg(warning));

    // Scenarios show no window and need no display.
    if (options.headless()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qtHandler = qInstallMessageHandler(withoutRuntimeNotice);
    }
    identity::nameApplication();
    QApplication app(argc, argv);
    // A signal quits as closing the window does: the sound server's device goes, the settings stay.
    quitsignals::quitOnSignals();
    if (options.headless())
        return runScenarios(options);

    Amp window(openSettingsStore(options));
    window.setPanel(options.panel, options.zoom);
    window.developer()->setBusMhz(options.busMhz);
    if (!options.stationMemory.isEmpty())
        window.keepStationsIn(options.stationMemory);
    window.sound()->begin(options.audio);
    window.startAmplifier(options.outputChannels, options.audioOut);
    window.bindAmplifierInputs(options.inputs);
    attachHost(window.hostHooks());
    window.show();
    window.ui().panorin->clock().startController();
    const int result = app.exec();
    // For the long run (scripts/amplifier-long-run.sh): what the output met.
    if (qEnvironmentVariableIsSet("PANORIN_REPORT_UNDERRUNS") && window.amplifier() != nullptr) {
        print(stderr,
              QStringLiteral("panorin: amplifier output underruns: %1\n").arg(window.amplifier()->status().underruns));
        print(stderr,
              QStringLiteral("panorin: amplifier input gaps: %1\n").arg(window.amplifier()->amplifier().inputGaps()));
        QStringList at;
        for (double s : window.amplifier()->amplifier().underrunTimes())
            at << QString::number(s, 'f', 3);
        if (!at.isEmpty())
            print(stderr, QStringLiteral("panorin: underruns at (monotonic clock, s): %1\n").arg(at.join(' ')));
    }
    detachHost();
    return result;
}
