#include <QApplication>

#include <cstdio>

#include "amp.h"
#include "commandline.h"
#include "panorin.h"
#include "scenariocommand.h"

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

}  // namespace

int main(int argc, char* argv[])
{
    // Scenarios show no window and need no display.
    if (CommandLine::wantsHeadless(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qtHandler = qInstallMessageHandler(withoutRuntimeNotice);
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Tovrak"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tovrak.example"));
    QCoreApplication::setApplicationName(QStringLiteral("Panorin"));
    QApplication app(argc, argv);

    CommandLine options;
    QString error;
    if (!options.parse(QCoreApplication::arguments(), error)) {
        std::fprintf(stderr, "panorin: %s\n", error.toUtf8().constData());
        return 2;
    }
    if (options.headless())
        return runScenarios(options);

    Amp window;
    window.show();
    displayWidget->startController();
    return app.exec();
}
