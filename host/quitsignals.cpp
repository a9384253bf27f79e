// The self-pipe between the signal handler and the event loop.
#include "quitsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace quitsignals {

namespace {

int pipeEnds[2] = {-1, -1};
int last = 0;

void handler(int signal)
{
    const int saved = errno;
    const char number = static_cast<char>(signal);
    // Nothing to do when the pipe is full: a signal is already waiting there.
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &number, 1);
    errno = saved;
}

void drain()
{
    char numbers[16];
    ssize_t n;
    while ((n = read(pipeEnds[0], numbers, sizeof numbers)) > 0)
        last = numbers[n - 1];
}

}  // namespace

bool quitOnSignals()
{
    if (pipeEnds[0] >= 0)
        return true;
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return false;
    }
    auto* notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        drain();
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = &handler;
    sigemptyset(&action.sa_mask);
    // The first signal quits gently; the handler then is gone, so another one
    // ends a program whose teardown hangs.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    bool ok = true;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ok = sigaction(signal, &action, nullptr) == 0 && ok;
    return ok;
}

int caught()
{
    if (pipeEnds[0] >= 0)
        drain();
    return last;
}

}  // namespace quitsignals
