#include <QApplication>

#include <cstdio>

#include "amp.h"
#include "commandline.h"
#include "panorin.h"
#include "scenariocommand.h"

int main(int argc, char* argv[])
{
    // Scenarios show no window and need no display.
    if (CommandLine::wantsHeadless(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
