// fontgen: renders the fonts and icon sets into C++ sources.
// Usage: fontgen OUTPUT_DIR FONT_DIR ICON_FONT
//   FONT_DIR holds DejaVuSansCondensed.ttf and DejaVuSansCondensed-Bold.ttf;
//   ICON_FONT is materialdesignicons-webfont.ttf.
#include <cctype>
#include <cstdio>
#include <exception>
#include <string>

#include "icons.h"
#include "textfonts.h"

// "Text12" becomes "font_text12.cpp". Font names that differ only in case would share one file.
// The cast is needed because tolower is undefined for negative char values.
static std::string fileName(const std::string& fontName)
{
    std::string out = "font_";
    for (char c : fontName)
        out += char(std::tolower(static_cast<unsigned char>(c)));
    return out + ".cpp";
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR FONT_DIR ICON_FONT\n", argv[0]);
        // Wrong usage exits with 2; failures while rendering or writing exit with 1.
        return 2;
    }
    const std::string outDir = argv[1];
    const std::string fontDir = argv[2];
    try {
        // All fonts and icons are built before the first file is written, so an exception while
        // rendering leaves the output directory untouched. A write error stops the run but keeps
        // the files already written.
        std::vector<FontSource> all =
            buildTextFonts(fontDir + "/DejaVuSansCondensed.ttf", fontDir + "/DejaVuSansCondensed-Bold.ttf");
        for (FontSource& icons : buildIconSets(argv[3], fontDir + "/DejaVuSansCondensed-Bold.ttf"))
            all.push_back(icons);
        for (const FontSource& font : all) {
            const std::string path = outDir + "/" + fileName(font.name);
            if (!writeFontSource(path, font)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fontgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
