// The file source: a sound file played in a loop in real time, 10 ms at a time.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/soundfile.h"
#include "audio/source.h"

namespace sound {

namespace {

class FileSource : public Source {
public:
    FileSource(std::unique_ptr<SoundFile> f, std::string n) : file(std::move(f)), name(std::move(n)) {}
    ~FileSource() override { stop(); }

    void start(FrameSink& s) override
    {
        stop();
        sink = &s;
        stopping = false;
        thread = std::thread([this] { run(); });
    }

    void stop() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
    }

private:
    void run()
    {
        using Clock = std::chrono::steady_clock;
        const size_t block = static_cast<size_t>(file->rate() / 100);  // 10 ms
        std::vector<float> frames(2 * block);
        sink->started(file->rate());
        sink->status(SourceState::Live, name.c_str());
        auto due = Clock::now();
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopping) {
            lock.unlock();
            file->read(frames.data(), block);
            sink->frames(frames.data(), block);
            lock.lock();
            // Paced by the clock, not by the wait: a late wake-up is made up for by the next.
            due += std::chrono::microseconds(static_cast<int64_t>(block * 1e6 / file->rate()));
            if (Clock::now() - due > std::chrono::milliseconds(200))
                due = Clock::now();  // after a long stall, go on from now rather than race
            wake.wait_until(lock, due, [this] { return stopping.load(); });
        }
    }

    std::unique_ptr<SoundFile> file;
    std::string name;
    FrameSink* sink = nullptr;
    std::thread thread;
    std::mutex mutex;  // only between this thread and stop()
    std::condition_variable wake;
    std::atomic<bool> stopping{false};
};

}  // namespace

std::unique_ptr<Source> makeFileSource(const std::string& path, std::string* error)
{
    std::unique_ptr<SoundFile> file = SoundFile::open(path, error);
    if (!file)
        return nullptr;
    const size_t slash = path.find_last_of('/');
    return std::make_unique<FileSource>(std::move(file), slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace sound
