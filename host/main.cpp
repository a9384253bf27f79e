#include <QApplication>

#include "amp.h"
#include "panorin.h"

int main(int argc, char* argv[])
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tovrak"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tovrak.example"));
    QCoreApplication::setApplicationName(QStringLiteral("Panorin"));
    QApplication app(argc, argv);
    Amp window;
    window.show();
    displayWidget->startController();
    return app.exec();
}
