/*
 * Turns a source's text into a kind with its parameters, and produces the frames for silence, a
 * sine or a looped sound file. A file either passes straight through or goes by way of
 * libsamplerate's callback mode, where read() asks the converter for output and the converter
 * calls pull() for file frames when it runs short. SoundFile wraps at the end, so that supply does
 * not run out. Seeking moves the position that the next read() continues from.
 */
#include "audio/inputfeed.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/soundfile.h"

namespace chain {

namespace {

constexpr int PullFrames = 1024;
constexpr double MinToneHz = 20, MaxToneHz = 20000;
constexpr double Pi = 3.14159265358979323846;

SRC_STATE* converterOf(void* p) { return static_cast<SRC_STATE*>(p); }

// Digits with at most one decimal point among them, nothing else.
bool plainNumber(const std::string& s)
{
    bool digit = false, point = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

}  // namespace

bool parseInputSource(const std::string& text, InputSource& source, std::string* error)
{
    // The source is reset whole, so no hz or path from an earlier parse survives; as this runs
    // after the checks, a refused text leaves source untouched.
    auto named = [&](InputSource::Kind kind) {
        source = InputSource{};
        source.kind = kind;
        return true;
    };
    if (text == "sink")
        return named(InputSource::Kind::Sink);
    if (text == "none")
        return named(InputSource::Kind::None);
    if (text == "input")
        return named(InputSource::Kind::Input);
    if (text == "desktop")
        return named(InputSource::Kind::Desktop);
    if (text.empty()) {
        if (error)
            *error = "an empty source; use sink, none, input, desktop, tone:HZ or a sound file";
        return false;
    }
    const std::string tone = "tone:";
    if (text.compare(0, tone.size(), tone) == 0) {
        const std::string number = text.substr(tone.size());
        // strtod alone would also take "1e3", "0x10" or "inf"; text that is not plain digits
        // becomes -1 and fails the range check, as does the empty number in "tone:".
        const double hz = plainNumber(number) ? std::strtod(number.c_str(), nullptr) : -1;
        if (!(hz >= MinToneHz && hz <= MaxToneHz)) {
            if (error)
                *error = "tone:HZ needs a frequency from 20 to 20000 Hz, such as tone:1000, found \"" + number + "\"";
            return false;
        }
        named(InputSource::Kind::Tone);
        source.hz = hz;
        return true;
    }
    named(InputSource::Kind::File);
    source.path = text;
    return true;
}

void SilentFeed::read(float* out, int frames) { std::fill(out, out + 2 * frames, 0.0f); }

void ToneFeed::read(float* out, int frames)
{
    // At 1000 Hz, frame 12 is 12000 / 48000 = 0.25 of a cycle, the peak, and frame 48 is back at
    // zero.
    for (int i = 0; i < frames; ++i) {
        // The phase from the frame count keeps a long run as exact as its start.
        const double cycles = std::fmod(hz * static_cast<double>(position++), SampleRate) / SampleRate;
        const float v = static_cast<float>(Amplitude * std::sin(2 * Pi * cycles));
        out[2 * i] = out[2 * i + 1] = v;
    }
}

void ToneFeed::seek(int64_t frame) { position = frame < 0 ? 0 : frame; }

std::unique_ptr<FileFeed> FileFeed::open(const std::string& path, std::string* error)
{
    std::unique_ptr<sound::SoundFile> file = sound::SoundFile::open(path, error);
    if (!file)
        return nullptr;
    std::unique_ptr<FileFeed> f(new FileFeed);
    f->file = std::move(file);
    f->ratio = SampleRate / f->file->rate();
    if (f->file->rate() != SampleRate) {
        int why = 0;
        // The converter keeps this raw pointer for its callbacks, so the FileFeed must stay at one
        // address; moving the unique_ptr does not move it.
        f->converter = src_callback_new(&FileFeed::pull, SRC_SINC_MEDIUM_QUALITY, InputChannels, &why, f.get());
        if (!f->converter) {
            if (error)
                *error = std::string("cannot resample: ") + src_strerror(why);
            return nullptr;
        }
        f->block.assign(static_cast<size_t>(PullFrames) * InputChannels, 0.0f);
    }
    return f;
}

FileFeed::~FileFeed()
{
    if (converter)
        src_delete(converterOf(converter));
}

double FileFeed::fileRate() const { return file->rate(); }
int64_t FileFeed::fileFrames() const { return file->frames(); }

long FileFeed::pull(void* self, float** data)
{
    FileFeed& f = *static_cast<FileFeed*>(self);
    f.file->read(f.block.data(), PullFrames);
    *data = f.block.data();
    return PullFrames;
}

void FileFeed::read(float* out, int frames)
{
    if (!converter) {
        file->read(out, static_cast<size_t>(frames));
        return;
    }
    while (frames > 0) {
        const long got = src_callback_read(converterOf(converter), ratio, frames, out);
        if (got <= 0) {  // cannot happen with a looping file; silence rather than a hang
            for (int i = 0; i < 2 * frames; ++i)
                out[i] = 0.0f;
            return;
        }
        out += 2 * got;
        frames -= static_cast<int>(got);
    }
}

void FileFeed::seek(int64_t frame)
{
    if (frame < 0)
        frame = 0;
    // Resetting drops input the converter still holds from the old place, which would otherwise
    // sound first after the jump.
    if (converter)
        src_reset(converterOf(converter));
    // The 48 kHz frame becomes a file frame, rounded down: at 24000 Hz the ratio is 2, so frame
    // 48001 gives 24000. SoundFile::seek wraps it to the length.
    file->seek(static_cast<int64_t>(std::floor(static_cast<double>(frame) / ratio)));
}

}  // namespace chain
