/*
 * Gives the process one scratch folder and ends the run with abort when making it, writing a file
 * or a check fails. The path is kept in made, which scratch fills on first use and removeScratch
 * reads at exit.
 */
#include "fuzz/common.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzz {

namespace {
std::string made;

void removeScratch()
{
    std::error_code ignored;
    if (!made.empty())
        std::filesystem::remove_all(made, ignored);
}
}  // namespace

const std::string& scratch()
{
    if (made.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/panorin-fuzz-XXXXXX";
        // mkdtemp replaces the X's in place, so it needs the string's own buffer.
        if (!mkdtemp(pattern.data())) {
            std::perror("panorin fuzz: cannot make a scratch folder");
            std::abort();
        }
        made = pattern;
        // Exit handlers do not run on abort, so the folder then remains.
        std::atexit(removeScratch);
    }
    return made;
}

std::string writeScratch(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = scratch() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
    return path;
}

void check(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "panorin fuzz: %s\n", what);
    std::abort();
}

}  // namespace fuzz
