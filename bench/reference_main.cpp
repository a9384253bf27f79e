// The emulator with the reference panel in place of the display port, for
// comparing what the idle program costs (scripts/idle-cpu.sh).
#include <QApplication>

#include "app/amp.h"
#include "app/identity.h"
#include "benchport.h"
#include "core/controller.h"
#include "panel/panorin.h"
#include "referenceport.h"

int main(int argc, char* argv[])
{
    identity::nameApplication();
    QApplication app(argc, argv);
    Amp window;
    window.show();
    auto* panel = new ReferencePanel(displayWidget);
    panel->setGeometry(displayWidget->rect());
    panel->show();
    benchPortSelect(BenchPort::Reference, panel);
    controllerStart();
    panel->startTimers();
    return app.exec();
}
