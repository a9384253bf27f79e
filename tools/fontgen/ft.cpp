/*
 * Opens font faces and turns glyph outlines into one-bit bitmaps through one shared FreeType
 * library. A caller opens a face, then asks for a glyph at a given size. Hinted glyphs are
 * rasterised in monochrome, the others as grey coverage cut at half, and both pixel layouts pass
 * through the same conversion. An outline built elsewhere takes the grey route too. FreeType
 * failures surface as exceptions.
 */
#include "ft.h"

#include FT_BITMAP_H
#include FT_OUTLINE_H

#include <cmath>
#include <stdexcept>
#include <vector>

FT_Library ftLibrary()
{
    // Created on the first call and kept for the whole run, because faces and strokers belong to
    // this library.
    static FT_Library library = nullptr;
    if (!library && FT_Init_FreeType(&library))
        throw std::runtime_error("FreeType does not start");
    return library;
}

FT_Face ftOpen(const std::string& path)
{
    FT_Face face = nullptr;
    if (FT_New_Face(ftLibrary(), path.c_str(), 0, &face))
        throw std::runtime_error("cannot open " + path);
    return face;
}

bool ftHasChar(FT_Face face, unsigned codepoint) { return FT_Get_Char_Index(face, codepoint) != 0; }

static Bitmap fromFtBitmap(const FT_Bitmap& b)
{
    Bitmap out(int(b.width), int(b.rows));
    for (int y = 0; y < int(b.rows); ++y) {
        const unsigned char* row = b.buffer + long(y) * b.pitch;
        for (int x = 0; x < int(b.width); ++x) {
            // Monochrome rows pack eight pixels per byte, leftmost in the top bit: x = 10 tests
            // mask 0x20 of byte 1.
            bool on = b.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] & (0x80 >> (x & 7))) != 0 : row[x] >= 128;
            out.set(x, y, on);
        }
    }
    return out;
}

Rendered ftRender(FT_Face face, unsigned codepoint, const RenderOptions& o)
{
    FT_Set_Transform(face, nullptr, nullptr);
    if (FT_Set_Char_Size(face, FT_F26Dot6(std::lround(o.xppem * 64)), FT_F26Dot6(std::lround(o.yppem * 64)), 72, 72))
        throw std::runtime_error("FT_Set_Char_Size");
    const FT_Int32 flags = o.hinted ? FT_LOAD_TARGET_MONO : (FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    if (FT_Load_Char(face, codepoint, flags | FT_LOAD_NO_BITMAP))
        throw std::runtime_error("FT_Load_Char");
    FT_GlyphSlot slot = face->glyph;
    // Must come before rendering, while the slot still holds an outline; FT_LOAD_NO_BITMAP ensures
    // that it does.
    if (o.emboldenX != 0 || o.emboldenY != 0)
        FT_Outline_EmboldenXY(&slot->outline, FT_Pos(std::lround(o.emboldenX * 64)),
                              FT_Pos(std::lround(o.emboldenY * 64)));
    if (FT_Render_Glyph(slot, o.hinted ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL))
        throw std::runtime_error("FT_Render_Glyph");
    Rendered r;
    r.bitmap = fromFtBitmap(slot->bitmap);
    r.left = slot->bitmap_left;
    r.top = slot->bitmap_top;
    return r;
}

Bitmap ftRenderOutline(FT_Outline* outline, int w, int h)
{
    std::vector<unsigned char> buffer(size_t(w) * size_t(h), 0);
    FT_Bitmap target;
    FT_Bitmap_Init(&target);
    target.width = unsigned(w);
    target.rows = unsigned(h);
    // A positive pitch makes FreeType store the top row first, as Bitmap expects.
    target.pitch = w;
    target.buffer = buffer.data();
    target.num_grays = 256;
    target.pixel_mode = FT_PIXEL_MODE_GRAY;
    if (FT_Outline_Get_Bitmap(ftLibrary(), outline, &target))
        throw std::runtime_error("FT_Outline_Get_Bitmap");
    return fromFtBitmap(target);
}
