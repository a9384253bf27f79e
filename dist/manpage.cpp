// Writes the manual page made from the command line's option table and help
// text: panorin-manpage DOC_DIR OUTPUT.
#include <cstdio>

#include "cli/commandline.h"

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: panorin-manpage DOC_DIR OUTPUT\n");
        return 2;
    }
    const QByteArray page = CommandLine::manPage(QString::fromLocal8Bit(argv[1])).toUtf8();
    FILE* out = std::fopen(argv[2], "wb");
    if (!out || std::fwrite(page.constData(), 1, size_t(page.size()), out) != size_t(page.size()) ||
        std::fclose(out) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
