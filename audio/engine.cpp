/*
 * Runs one sound source at a time and turns its frames into levels for a reader on another thread.
 * Choosing a source stops the old one, publishes a waiting status and starts the new one, which
 * then calls back with its rate, its state and its frames. Levels and status cross threads through
 * two handovers: the writer fills the back and publishes, the reader takes and looks at the front.
 */
#include "audio/engine.h"

#include <cstdio>
#include <cstring>

namespace sound {

SoundEngine::SoundEngine() { setStatus(SourceState::Off, "test levels"); }

SoundEngine::~SoundEngine()
{
    // Members die in reverse order, so the handovers would go before the source whose thread still
    // writes to them.
    if (source)
        source->stop();
}

bool SoundEngine::select(const std::string& choice, std::string* error)
{
    if (source) {
        source->stop();
        source.reset();
    }
    state = SourceState::Off;
    current = TestChoice;
    if (choice == TestChoice) {
        setStatus(SourceState::Off, "test levels");
        return true;
    }
    if (choice == DesktopChoice || choice == InputChoice) {
        source = makeServerSource(choice == DesktopChoice ? ServerDevice::Monitor : ServerDevice::Input);
        setStatus(SourceState::Waiting, "connecting to the sound server");
    } else {
        std::string why;
        source = makeFileSource(choice, &why);
        if (!source) {
            const std::string text = choice + ": " + why;
            setStatus(SourceState::Off, text.c_str());
            if (error)
                *error = why;
            return false;
        }
    }
    current = choice;
    // Started last: from here the source's callbacks may publish statuses too, through the same
    // back slot as the lines above.
    source->start(*this);
    return true;
}

void SoundEngine::listenTo(std::unique_ptr<Source> other, const std::string& name)
{
    if (source)
        source->stop();
    source = std::move(other);
    state = SourceState::Off;
    current = name;
    setStatus(SourceState::Waiting, "starting");
    source->start(*this);
}

bool SoundEngine::levels(Levels& out)
{
    if (state.load(std::memory_order_acquire) != SourceState::Live)
        return false;
    levelHandover.take();
    std::memcpy(out, levelHandover.front().levels, sizeof(Levels));
    return true;
}

const SoundEngine::Status& SoundEngine::status()
{
    statusHandover.take();
    return statusHandover.front();
}

void SoundEngine::started(double rate)
{
    if (!analyser || analyser->rate() != rate)
        analyser = std::make_unique<Analyser>(rate);
    else
        analyser->clear();
    // In frames: 48000 Hz gives 960.
    period = static_cast<size_t>(rate * AnalysisPeriodMs / 1000);
    sinceAnalysis = 0;
    // Nothing heard yet on this stream: the levels start from silence.
    std::memset(levelHandover.back().levels, 0, sizeof(Levels));
    // Published before the source reports Live, so levels() can't show the previous stream's last
    // analysis.
    levelHandover.publish();
}

void SoundEngine::frames(const float* interleaved, size_t count)
{
    received.fetch_add(count, std::memory_order_relaxed);
    if (!analyser)
        return;
    while (count > 0) {
        // Stops at the period's end: with 960 and 700 already in, a block of 480 is split into
        // 260, an analysis, then 220.
        const size_t n = count < period - sinceAnalysis ? count : period - sinceAnalysis;
        analyser->push(interleaved, n);
        interleaved += 2 * n;
        count -= n;
        sinceAnalysis += n;
        if (sinceAnalysis == period) {
            sinceAnalysis = 0;
            analyser->analyse(levelHandover.back().levels);
            levelHandover.publish();
        }
    }
}

void SoundEngine::status(SourceState s, const char* text)
{
    setStatus(s, text);
    state.store(s, std::memory_order_release);
}

void SoundEngine::setStatus(SourceState s, const char* text)
{
    Status& st = statusHandover.back();
    st.state = s;
    std::snprintf(st.text, sizeof st.text, "%s", text);
    statusHandover.publish();
}

}  // namespace sound
