/*
 * Starts a PulseAudio daemon in a private runtime folder and stops it through the pid file it
 * leaves there, polling after both steps because the daemon comes up and exits in its own time.
 */
#include "soundserver.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace soundtest {

int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

bool eventually(const std::function<bool()>& condition, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last look after the deadline, so a condition that came true during the final sleep still
    // counts and ms = 0 tests once.
    return condition();
}

SoundServer::SoundServer(std::string f) : folder(std::move(f)), runtime(folder + "/runtime") {}

bool SoundServer::start()
{
    run("mkdir -p '" + runtime + "'");
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // A PULSE_SERVER value would send clients elsewhere, past the socket under XDG_RUNTIME_DIR.
    unsetenv("PULSE_SERVER");
    const int rc =
        run("pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes"
            " --log-target=file:'" +
            folder +
            "/pulse.log' -L module-native-protocol-unix"
            " -L 'module-null-sink sink_name=speakers rate=48000 channels=2'"
            " -L module-always-sink");
    return rc == 0 && eventually([] { return run("pactl info") == 0; });
}

void SoundServer::stop()
{
    std::ifstream pidFile(runtime + "/pulse/pid");
    int pid = 0;
    if (pidFile >> pid && pid > 0) {
        kill(pid, SIGTERM);
        // Signal 0 delivers nothing; it only asks whether the process still exists.
        eventually([pid] { return kill(pid, 0) != 0; });
    }
}

}  // namespace soundtest
