/*
 * Renders a run of frames on demand: render() reads the feeds, fades to the chosen input,
 * processes the result and, if a file is open, writes it there as float samples. Work goes in
 * chunks that fit the buffers sized in the constructor, while the feeds and the fade carry on from
 * chunk to chunk. For the sound to be recorded, writeTo() comes before render(); finish() then
 * closes the file and reports a failure that the destructor would not.
 */
#include "audio/timedamplifier.h"

#include <sndfile.h>

#include <algorithm>

namespace chain {

namespace {

SNDFILE* handle(void* p) { return static_cast<SNDFILE*>(p); }

}  // namespace

TimedAmplifier::TimedAmplifier(int outputChannels)
    : processor(outputChannels),
      blocks(static_cast<size_t>(Inputs + 1) * Chunk * InputChannels),
      heard(static_cast<size_t>(Chunk) * InputChannels),
      out(static_cast<size_t>(Chunk) * MaxOutputChannels)
{
}

TimedAmplifier::~TimedAmplifier()
{
    if (file)
        sf_close(handle(file));
}

void TimedAmplifier::bind(int input, std::unique_ptr<Feed> feed)
{
    if (input < 0 || input >= Inputs)
        return;
    feeds[input] = std::move(feed);
    // Set for a null feed too: such an input is silent, while one not bound at all gets the shared
    // unbound feed.
    bound[input] = true;
}

void TimedAmplifier::bindUnbound(std::unique_ptr<Feed> feed) { unbound = std::move(feed); }

bool TimedAmplifier::writeTo(const std::string& to, std::string* error)
{
    SF_INFO info{};
    info.samplerate = SampleRate;
    info.channels = processor.outputChannels();
    // The extensible header names the speakers: front left, front right, centre, LFE, rear left, rear right.
    info.format = SF_FORMAT_WAVEX | SF_FORMAT_FLOAT;
    SNDFILE* sf = sf_open(to.c_str(), SFM_WRITE, &info);
    if (!sf) {
        if (error)
            *error = sf_strerror(nullptr);
        return false;
    }
    // No PEAK chunk: it holds the time of writing.
    sf_command(sf, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    if (info.channels == 6) {
        int map[6] = {SF_CHANNEL_MAP_FRONT_LEFT, SF_CHANNEL_MAP_FRONT_RIGHT, SF_CHANNEL_MAP_FRONT_CENTER,
                      SF_CHANNEL_MAP_LFE,        SF_CHANNEL_MAP_REAR_LEFT,   SF_CHANNEL_MAP_REAR_RIGHT};
        sf_command(sf, SFC_SET_CHANNEL_MAP_INFO, map, sizeof map);
    }
    file = sf;
    path = to;
    return true;
}

void TimedAmplifier::set(const Settings& settings)
{
    if (started) {
        processor.set(settings);
        return;
    }
    // The first settings are the starting state, so they go through reset(); later ones are
    // changes made during the run.
    processor.reset(settings);
    started = true;
}

bool TimedAmplifier::render(int frames, int input, std::string* error)
{
    const float* sources[Inputs];
    // The last block, after those of the inputs, holds the shared feed; reading it once per chunk
    // gives the unbound inputs the same frames.
    float* others = blocks.data() + static_cast<size_t>(Inputs) * Chunk * InputChannels;
    while (frames > 0) {
        const int n = std::min(frames, Chunk);
        // Every feed plays on whether it is heard or not, as sources do.
        if (unbound)
            unbound->read(others, n);
        for (int i = 0; i < Inputs; ++i) {
            float* block = blocks.data() + static_cast<size_t>(i) * Chunk * InputChannels;
            if (bound[i] && feeds[i])
                feeds[i]->read(block, n);
            sources[i] = bound[i] ? (feeds[i] ? block : nullptr) : (unbound ? others : nullptr);
        }
        fade.mix(sources, input >= 0 && input < Inputs ? input : InputFade::Nothing, heard.data(), n);
        processor.process(heard.data(), out.data(), n);
        // A short write, such as on a full disk, ends the run; the feeds have already moved past
        // this chunk by then.
        if (file && sf_writef_float(handle(file), out.data(), n) != n) {
            if (error)
                *error = "cannot write " + path + ": " + sf_strerror(handle(file));
            return false;
        }
        frames -= n;
    }
    return true;
}

bool TimedAmplifier::finish(std::string* error)
{
    if (!file)
        return true;
    const int closed = sf_close(handle(file));
    // Cleared even on failure, since the handle is gone and the destructor would close it again;
    // the message therefore comes from the error number.
    file = nullptr;
    if (closed != 0) {
        if (error)
            *error = "cannot write " + path + ": " + sf_error_number(closed);
        return false;
    }
    return true;
}

}  // namespace chain
