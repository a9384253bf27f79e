// A sound server of a test's own: PulseAudio as a per-user daemon in a runtime
// folder the test chooses, with a null sink "speakers" as the default output
// and module-always-sink. Clients of the same process find it through
// XDG_RUNTIME_DIR, which start sets.
#pragma once
#include <functional>
#include <string>

namespace soundtest {

// Runs a shell command quietly; its exit status.
int run(const std::string& command);
// Whether the condition holds within ms milliseconds, looking every 10 ms.
bool eventually(const std::function<bool()>& condition, int ms = 10000);

class SoundServer {
public:
    // The runtime folder and the log go in folder.
    explicit SoundServer(std::string folder);
    ~SoundServer() { stop(); }
    // Starts the daemon and waits until it answers; false when it does not.
    bool start();
    // Stops it and waits until it has gone.
    void stop();
    // Where clients find it (XDG_RUNTIME_DIR).
    const std::string& runtimeFolder() const { return runtime; }

private:
    std::string folder;
    std::string runtime;
};

}  // namespace soundtest
