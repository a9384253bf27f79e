#include "fuzz/qtcommon.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {
// Warnings about what an input names (a missing picture ...) would flood the log; fatal
// messages still end the run.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "Qt: %s\n", message.toLocal8Bit().constData());
        std::abort();
    }
}
}  // namespace

void startQt()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    qInstallMessageHandler(quiet);
    static int argc = 1;
    static char name[] = "panorin-fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

}  // namespace fuzz
