/*
 * Makes the sound files the tests play, all in one temporary folder. The first call of folder()
 * creates it, and the other helpers build their paths on it, so no set-up call is needed. The
 * folder and its contents are deleted when the static object is destroyed at normal program exit.
 * The helpers answer the path even when making the file failed; sox() and toOpus() record such a
 * failure as a test failure.
 */
#include "soundfiles.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace soundtest {

namespace {
struct Folder {
    std::string path;
    Folder()
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // string literal.
        char name[] = "/tmp/panorin-sound-XXXXXX";
        path = mkdtemp(name);
    }
    ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
};
}  // namespace

const std::string& folder()
{
    static Folder f;
    return f.path;
}

std::string sox(const std::string& name, const std::string& format, const std::string& effects)
{
    const std::string path = folder() + "/" + name;
    // With -D sox adds no dither, which would otherwise put random noise into the files.
    const std::string command = "sox -D -n " + format + " '" + path + "' " + effects + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

std::string toOpus(const std::string& from, const std::string& name)
{
    const std::string path = folder() + "/" + name;
    SF_INFO in{};
    SNDFILE* src = sf_open(from.c_str(), SFM_READ, &in);
    EXPECT_TRUE(src) << from;
    if (!src)
        return path;
    SF_INFO out{};
    out.samplerate = in.samplerate;
    out.channels = in.channels;
    out.format = SF_FORMAT_OGG | SF_FORMAT_OPUS;
    SNDFILE* dst = sf_open(path.c_str(), SFM_WRITE, &out);
    EXPECT_TRUE(dst) << sf_strerror(nullptr);
    std::vector<float> buf(4096 * in.channels);
    sf_count_t n;
    while (dst && (n = sf_readf_float(src, buf.data(), 4096)) > 0)
        sf_writef_float(dst, buf.data(), n);
    sf_close(src);
    if (dst)
        sf_close(dst);
    return path;
}

std::string writeFile(const std::string& name, const std::string& bytes)
{
    const std::string path = folder() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace soundtest
