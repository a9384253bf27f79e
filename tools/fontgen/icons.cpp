// Icon sets: pictures from Material Design Icons and pictures drawn here, on a
// 24-unit grid that is scaled to 24, 32, 48 and 64 pixels.
#include "icons.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "ft.h"

namespace {

// A path on the design grid (y grows downwards), flattened to straight segments.
struct Path {
    // The closed flag matters only to strokes; a fill closes the contour either way.
    struct Contour {
        std::vector<std::pair<double, double>> points;
        bool closed = true;
    };
    std::vector<Contour> contours;

    // Starts a new contour. It has to come before lineTo, arcTo or open, which work on the last
    // contour and would otherwise reach into an empty vector.
    Path& moveTo(double x, double y)
    {
        contours.push_back({});
        contours.back().points.push_back({x, y});
        return *this;
    }
    Path& lineTo(double x, double y)
    {
        contours.back().points.push_back({x, y});
        return *this;
    }
    // Circular arc around (cx, cy) from angle a0 to a1 (degrees, 0 = right, 90 = down).
    Path& arcTo(double cx, double cy, double r, double a0, double a1)
    {
        // Segments span about 4 degrees, but there are at least 8 of them: a full circle gets 90,
        // a quarter 22 and a 20-degree arc 8. Both end points are added, so a straight edge links
        // the previous point to the start of the arc.
        const int steps = std::max(8, int(std::fabs(a1 - a0) / 4));
        for (int i = 0; i <= steps; ++i) {
            const double a = (a0 + (a1 - a0) * i / steps) * M_PI / 180.0;
            contours.back().points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        return *this;
    }
    // Affects the latest contour only, so it is called after that contour has been started.
    Path& open()
    {
        contours.back().closed = false;
        return *this;
    }
    // Smooth curve through sample points of y = f(x).
    Path& curve(double x0, double x1, const std::function<double(double)>& f)
    {
        // Takes 65 samples and begins its own contour, which is closed until the caller says
        // open().
        for (int i = 0; i <= 64; ++i) {
            const double x = x0 + (x1 - x0) * i / 64;
            if (i == 0)
                moveTo(x, f(x));
            else
                contours.back().points.push_back({x, f(x)});
        }
        return *this;
    }
};

Path rect(double x, double y, double w, double h)
{
    Path p;
    p.moveTo(x, y).lineTo(x + w, y).lineTo(x + w, y + h).lineTo(x, y + h);
    return p;
}

// Only the corner arcs are listed; the straight sides appear as the edges joining the end of one
// arc to the start of the next.
Path roundRect(double x, double y, double w, double h, double r)
{
    Path p;
    p.moveTo(x + r, y);
    p.arcTo(x + w - r, y + r, r, -90, 0);
    p.arcTo(x + w - r, y + h - r, r, 0, 90);
    p.arcTo(x + r, y + h - r, r, 90, 180);
    p.arcTo(x + r, y + r, r, 180, 270);
    return p;
}

Path circle(double cx, double cy, double r)
{
    Path p;
    p.moveTo(cx + r, cy);
    p.arcTo(cx, cy, r, 0, 360);
    return p;
}

Path polygon(std::initializer_list<std::pair<double, double>> pts)
{
    Path p;
    bool first = true;
    for (auto [x, y] : pts) {
        if (first)
            p.moveTo(x, y);
        else
            p.lineTo(x, y);
        first = false;
    }
    return p;
}

Path line(double x0, double y0, double x1, double y1)
{
    Path p;
    p.moveTo(x0, y0).lineTo(x1, y1).open();
    return p;
}

// Coverage canvas of one icon; shapes are added or cut out, then thresholded.
class Canvas {
public:
    // The unit is the number of pixels per grid unit, for example 2 for a 48-pixel icon. Coverage
    // starts at 0, so nothing is lit until a shape is added.
    Canvas(int width, int height, double unit) : w_(width), h_(height), unit_(unit), cov_(size_t(width) * height, 0) {}

    void fill(const Path& p, bool cut = false) { combine(render(p, false, 0), cut); }
    void stroke(const Path& p, double width, bool cut = false, bool roundCaps = true)
    {
        combine(render(p, true, width, roundCaps), cut);
    }
    // A Material Design Icons glyph; its 24-unit grid lies on ours.
    void icon(FT_Face face, unsigned codepoint, bool cut = false, double dx = 0, double dy = 0, double scale = 1)
    {
        const FT_UInt index = FT_Get_Char_Index(face, codepoint);
        if (!index || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
            throw std::runtime_error("icon glyph missing");
        FT_Outline* o = &face->glyph->outline;
        // Font units: 512 per em, the grid from y = -64 to 448.
        const double s = unit_ * 24.0 / 512.0 * scale;
        for (int i = 0; i < o->n_points; ++i) {
            const double x = o->points[i].x * s + dx * unit_;
            // FreeType's y grows upwards, so dy is subtracted. The last term pins the top of the
            // grid to the top of the canvas at any scale: with 24 pixels and scale 1, y = 448
            // lands on 24 and y = -64 on 0; with scale 0.5 they land on 24 and 12.
            const double y = (o->points[i].y + 64) * s - dy * unit_ + (h_ - 24 * unit_ * scale);
            o->points[i].x = FT_Pos(std::lround(x * 64));
            o->points[i].y = FT_Pos(std::lround(y * 64));
        }
        combine(rasterise(o), cut);
    }
    // Overwrites coverage with full or no ink instead of merging it, so hinted letters keep their
    // exact pixels. Parts outside the canvas are dropped.
    void blitBits(const Bitmap& b, int x, int y, bool cut)
    {
        for (int yy = 0; yy < b.height; ++yy)
            for (int xx = 0; xx < b.width; ++xx)
                if (b.get(xx, yy) && x + xx >= 0 && y + yy >= 0 && x + xx < w_ && y + yy < h_)
                    cov_[size_t(y + yy) * w_ + x + xx] = cut ? 0 : 255;
    }
    // Thresholds once, after all shapes have been merged, so that edges keep their partial
    // coverage while the picture is being built.
    Bitmap bitmap() const
    {
        Bitmap b(w_, h_);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                b.set(x, y, cov_[size_t(y) * w_ + x] >= 128);
        return b;
    }
    double unit() const { return unit_; }

private:
    // Returns a separate canvas-sized layer, top row first, leaving the canvas unchanged until
    // combine() merges it.
    std::vector<unsigned char> rasterise(FT_Outline* outline) const
    {
        std::vector<unsigned char> buffer(size_t(w_) * h_, 0);
        FT_Bitmap target;
        target.width = unsigned(w_);
        target.rows = unsigned(h_);
        target.pitch = w_;
        target.buffer = buffer.data();
        target.num_grays = 256;
        target.pixel_mode = FT_PIXEL_MODE_GRAY;
        target.palette_mode = 0;
        target.palette = nullptr;
        if (FT_Outline_Get_Bitmap(ftLibrary(), outline, &target))
            throw std::runtime_error("FT_Outline_Get_Bitmap");
        return buffer;
    }

    std::vector<unsigned char> render(const Path& p, bool stroked, double width, bool roundCaps = true) const
    {
        std::vector<FT_Vector> points;
        std::vector<char> tags;
        std::vector<short> ends;
        for (const auto& c : p.contours) {
            for (auto [x, y] : c.points) {
                // Scales to 26.6 pixels and turns y upwards for FreeType. On a 48-pixel canvas
                // with unit 2, the point (3, 3) becomes x = 6 * 64 = 384 and y = (48 - 6) * 64 =
                // 2688.
                points.push_back({FT_Pos(std::lround(x * unit_ * 64)), FT_Pos(std::lround((h_ - y * unit_) * 64))});
                tags.push_back(FT_CURVE_TAG_ON);
            }
            // FreeType wants the index of the last point of each contour, not a count.
            ends.push_back(short(points.size() - 1));
        }
        FT_Outline outline;
        outline.n_points = short(points.size());
        outline.n_contours = short(ends.size());
        outline.points = points.data();
        outline.tags = tags.data();
        outline.contours = ends.data();
        // With even-odd filling the direction in which a path is drawn does not matter, but
        // overlapping contours within one path cancel each other.
        outline.flags = FT_OUTLINE_EVEN_ODD_FILL;
        if (!stroked)
            return rasterise(&outline);

        FT_Stroker stroker;
        FT_Stroker_New(ftLibrary(), &stroker);
        // The stroker takes a radius, hence 32 instead of 64: width 2 at unit 1 gives 64, a radius
        // of one pixel. The miter limit of 4 is in 16.16 fixed point.
        FT_Stroker_Set(stroker, FT_Fixed(std::lround(width * unit_ * 32)),
                       roundCaps ? FT_STROKER_LINECAP_ROUND : FT_STROKER_LINECAP_BUTT,
                       roundCaps ? FT_STROKER_LINEJOIN_ROUND : FT_STROKER_LINEJOIN_MITER_FIXED, 4 << 16);
        // Contours are merged by their maximum, so strokes that cross stay solid.
        std::vector<unsigned char> total(size_t(w_) * h_, 0);
        // One contour at a time: open and closed ones are parsed differently.
        size_t start = 0;
        for (size_t i = 0; i < ends.size(); ++i) {
            FT_Outline one = outline;
            one.n_contours = 1;
            one.points = points.data() + start;
            one.tags = tags.data() + start;
            // End indices must be relative to the shifted point array. With ends {3, 8}, the
            // second contour starts at 4, so its end is 4 and it has 5 points.
            short end = short(ends[i] - start);
            one.contours = &end;
            one.n_points = short(end + 1);
            one.flags = 0;
            // Clears the previous contour's borders but keeps the radius, caps and joins set
            // above.
            FT_Stroker_Rewind(stroker);
            FT_Stroker_ParseOutline(stroker, &one, !p.contours[i].closed);
            FT_UInt np = 0, nc = 0;
            // The counts size the arrays below, into which the export writes without allocating.
            FT_Stroker_GetCounts(stroker, &np, &nc);
            std::vector<FT_Vector> sp(np);
            std::vector<char> st(np);
            std::vector<short> sc(nc);
            FT_Outline out;
            // The export appends after the points and contours already counted, so both counts
            // must start at zero.
            out.n_points = 0;
            out.n_contours = 0;
            out.points = sp.data();
            out.tags = st.data();
            out.contours = sc.data();
            // No even-odd flag here: a stroke's borders may overlap themselves, and the non-zero
            // rule keeps those overlaps inked.
            out.flags = 0;
            FT_Stroker_Export(stroker, &out);
            std::vector<unsigned char> part = rasterise(&out);
            for (size_t k = 0; k < total.size(); ++k)
                total[k] = std::max(total[k], part[k]);
            start = size_t(ends[i]) + 1;
        }
        FT_Stroker_Done(stroker);
        return total;
    }

    // Adding keeps the larger coverage, and cutting limits it to what the shape leaves free. A cut
    // with coverage 255 clears the pixel, while one with 64 caps it at 191, which still passes the
    // threshold of 128. Later shapes act on the result of earlier ones, so the order of calls
    // matters.
    void combine(const std::vector<unsigned char>& shape, bool cut)
    {
        for (size_t i = 0; i < cov_.size(); ++i)
            cov_[i] = cut ? std::min<unsigned char>(cov_[i], 255 - shape[i]) : std::max(cov_[i], shape[i]);
    }

    int w_, h_;
    double unit_;
    std::vector<unsigned char> cov_;
};

// Material Design Icons code points.
namespace mdi {
constexpr unsigned VolumeHigh = 0xF57E, VolumeOff = 0xF581, Radio = 0xF439, DesktopMac = 0xF1C4,
                   Bluetooth = 0xF0AF, Usb = 0xF553, Microphone = 0xF36C, GuitarElectric = 0xF2C4,
                   Projector = 0xF42E, TuneVertical = 0xF66A, SurroundSound = 0xF5C5, Stop = 0xF4DB, Play = 0xF40A,
                   Pause = 0xF3E4, Rewind = 0xF45F, FastForward = 0xF211;
}

// ---- Drawn pictures ------------------------------------------------------

// Frequency-response picture: axes and a curve y = f(x) over x in 0..1, f in 0..1 (1 = top).
void toneCurve(Canvas& c, const std::function<double(double)>& f)
{
    c.stroke(line(3, 3, 3, 21), 2, false, false);
    c.stroke(line(2, 21, 22, 21), 2, false, false);
    Path p;
    // Maps x from 6..21 to 0..1 and f to a height: f = 0 gives y = 17.5 and f = 1 gives y = 5,
    // which keeps the curve clear of the axis at 21.
    p.curve(6, 21, [&](double x) { return 17.5 - 12.5 * f((x - 6) / 15); });
    // Without this the stroke would also draw a straight line from the last sample back to the
    // first.
    p.open();
    c.stroke(p, 2.5);
}

double smoothStep(double t)
{
    // The clamp lets callers pass a shifted and scaled t; outside 0..1 the result stays flat at 0
    // or 1.
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The outline of a loudspeaker (magnet and cone) pointing along (dx, dy), centred at (x, y).
Path speakerOutline(double x, double y, double dx, double dy, double s)
{
    // Turns local coordinates into grid ones, across being perpendicular to along. The direction
    // must have length 1, or the shape is scaled as well. For (0, 1), the point (2.5, -4.2) at s =
    // 1 lands 4.2 to the right and 2.5 below the centre.
    auto at = [&](double along, double across) {
        return std::make_pair(x + dx * along * s - dy * across * s, y + dy * along * s + dx * across * s);
    };
    Path p;
    auto a = at(-3.5, -2), b = at(-1, -2), d = at(2.5, -4.2), e = at(2.5, 4.2), f = at(-1, 2), g = at(-3.5, 2);
    p.moveTo(a.first, a.second).lineTo(b.first, b.second).lineTo(d.first, d.second).lineTo(e.first, e.second);
    p.lineTo(f.first, f.second).lineTo(g.first, g.second);
    return p;
}

// A solid loudspeaker.
void speaker(Canvas& c, double x, double y, double dx, double dy, double s = 1)
{
    c.fill(speakerOutline(x, y, dx, dy, s));
}

// Front/rear: the listener between a loudspeaker in front and one behind.
void frontRear(Canvas& c)
{
    // At scale 1.15 the upper loudspeaker spans y = 0.475 to 7.375, leaving a gap before the
    // circle, which begins at 9.2.
    speaker(c, 12, 4.5, 0, 1, 1.15);
    speaker(c, 12, 19.5, 0, -1, 1.15);
    c.fill(circle(12, 12, 2.8));
}

// Balance: the listener between a loudspeaker on the left and one on the right.
void balance(Canvas& c)
{
    speaker(c, 4.5, 12, 1, 0, 1.15);
    speaker(c, 19.5, 12, -1, 0, 1.15);
    c.fill(circle(12, 12, 2.8));
}

// Centre: the front row of loudspeakers seen from above, the left and right
// ones drawn hollow, the solid centre one aimed at the listener.
void centre(Canvas& c)
{
    speaker(c, 12, 6, 0, 1, 1.15);
    c.stroke(speakerOutline(3.2, 6.5, 0, 1, 0.68), 1.1);
    c.stroke(speakerOutline(20.8, 6.5, 0, 1, 0.68), 1.1);
    c.fill(circle(12, 18.5, 2.8));
}

// A subwoofer: a cubic cabinet with one big cone.
void subwoofer(Canvas& c)
{
    c.fill(roundRect(3, 3, 18, 18, 1.5));
    // The layers go from outside to inside: this cut opens the cabinet, and the ring and the
    // middle are then drawn into the hole. Made last, it would erase them.
    c.fill(circle(12, 12, 7), true);
    c.stroke(circle(12, 12, 4.5), 1.5);
    c.fill(circle(12, 12, 1.8));
}

// An amplifier stage: a triangle with its input and output lines.
void preamp(Canvas& c)
{
    Path t;
    // The contour stays closed, so the stroke supplies the third side from (6, 20) back to (6, 4).
    t.moveTo(6, 4).lineTo(19, 12).lineTo(6, 20);
    c.stroke(t, 2);
    c.stroke(line(1.5, 12, 6, 12), 2, false, false);
    c.stroke(line(19, 12, 22.5, 12), 2, false, false);
    c.stroke(line(8.5, 12, 12.5, 12), 1.6, false, false);
    c.stroke(line(10.5, 10, 10.5, 14), 1.6, false, false);
}

// A disc: clamping ring around the hole and a highlight on the data side.
void disc(Canvas& c)
{
    c.fill(circle(12, 12, 10));
    c.fill(circle(12, 12, 4.2), true);
    c.fill(circle(12, 12, 2.8));
    c.fill(circle(12, 12, 1.3), true);
    Path glint;
    // The point at (0, 0) exists only because arcTo needs a contour to append to. It is erased
    // below, or the glint would gain a line from the corner of the picture.
    glint.moveTo(0, 0).arcTo(12, 12, 7.2, -160, -105).open();
    glint.contours.back().points.erase(glint.contours.back().points.begin());
    c.stroke(glint, 1.3, true);
}

// A television set with its aerial.
void television(Canvas& c)
{
    c.fill(roundRect(1.5, 7, 21, 13.5, 2));
    // The cut leaves a frame 2.5 units thick on all four sides.
    c.fill(roundRect(4, 9.5, 16, 8.5, 1), true);
    c.stroke(line(12, 7, 7, 2), 1.6, false, true);
    c.stroke(line(12, 7, 17, 2), 1.6, false, true);
    c.fill(rect(5, 20, 3, 2));
    c.fill(rect(16, 20, 3, 2));
}

// A record player seen from above: plinth, platter, spindle and tone arm.
void turntable(Canvas& c)
{
    c.fill(roundRect(1, 3, 22, 18, 2));
    // Cutting 7.5 and refilling 6 leaves a dark ring 1.5 units wide that separates the platter
    // from the plinth.
    c.fill(circle(10, 12, 7.5), true);
    c.fill(circle(10, 12, 6));
    c.fill(circle(10, 12, 2.2), true);
    c.fill(circle(10, 12, 0.9));
    c.fill(circle(20, 6, 1.8), true);
    Path arm;
    arm.moveTo(20, 6).lineTo(20, 14).lineTo(16, 17.5).open();
    c.stroke(arm, 1.4, true, true);
    c.stroke(arm, 0.01, false);
}

// A compact cassette: shell, label window with two reels, the tape head opening.
void cassette(Canvas& c)
{
    c.fill(roundRect(1, 4, 22, 16, 1.5));
    c.fill(roundRect(4, 7, 16, 7, 1), true);
    c.fill(circle(8, 10.5, 2.2));
    c.fill(circle(16, 10.5, 2.2));
    c.fill(circle(8, 10.5, 0.9), true);
    c.fill(circle(16, 10.5, 0.9), true);
    // The opening reaches y = 20, the lower edge of the shell, so it is open at the bottom.
    c.fill(polygon({{6, 20}, {7.5, 16.5}, {16.5, 16.5}, {18, 20}}), true);
}

// A satellite dish: the reflector, its feed arm and a foot.
void satellite(Canvas& c)
{
    // The reflector: half a disc, its open side to the upper right.
    Path half;
    const double cx = 10, cy = 12, r = 8.5, tilt = -45;
    half.moveTo(cx + r * std::cos((tilt - 90) * M_PI / 180), cy + r * std::sin((tilt - 90) * M_PI / 180));
    // With a tilt of -45 the arc runs from 45 to 225 degrees, through the lower left. The start
    // point at -135 degrees is the same place as 225, so the edge from it to the arc's beginning
    // is the diameter.
    half.arcTo(cx, cy, r, tilt - 90 + 180, tilt + 90 + 180);
    c.fill(half);
    // Feed arm from the dish centre towards the upper right, with the receiver.
    c.stroke(line(cx, cy, 17, 5), 1.6, false, true);
    c.fill(circle(17.5, 4.5, 2));
    // Foot.
    c.stroke(line(cx - 1, cy + 3, 8, 21), 2, false, false);
    c.stroke(line(4, 21.5, 15, 21.5), 2, false, false);
}

// Loudness: the equal-loudness correction, lows and highs raised.
void loudness(Canvas& c)
{
    toneCurve(c, [](double t) {
        // Moves the middle of the range to u = 0, giving 0.12 there and 1 at both ends.
        const double u = 2 * t - 1;
        return 0.12 + 0.88 * std::pow(std::fabs(u), 2.2);
    });
}

// The position is the middle of the base, not the tip: the tip lies size units ahead and the base
// extends size units to either side. The direction must have length 1.
void arrowHead(Canvas& c, double x, double y, double dx, double dy, double size)
{
    Path p;
    p.moveTo(x + dx * size, y + dy * size).lineTo(x - dy * size, y + dx * size).lineTo(x + dy * size, y - dx * size);
    c.fill(p);
}

// Bypass: the signal line goes around a processing block.
void bypass(Canvas& c)
{
    c.stroke(rect(8, 12, 8, 8), 1.6, false, false);
    Path p;
    // Runs above the block at y = 6; the thinner lines below link the same signal line to the
    // block's two sides at y = 16.
    p.moveTo(1.5, 16).lineTo(4.5, 16).lineTo(4.5, 6).lineTo(19.5, 6).lineTo(19.5, 16).lineTo(20, 16).open();
    c.stroke(p, 2, false, false);
    c.stroke(line(4.5, 16, 8, 16), 1.2, false, false);
    c.stroke(line(16, 16, 19.5, 16), 1.2, false, false);
    arrowHead(c, 20.5, 16, 1, 0, 2.8);
}

}  // namespace

namespace {

// Letters filling the picture's width, centred.
void letters(Canvas& c, FT_Face face, const char* text)
{
    const int size = int(std::lround(24 * c.unit()));
    const int maxWidth = int(std::lround(20 * c.unit()));
    const int maxHeight = int(std::lround(15 * c.unit()));
    std::vector<Rendered> glyphs;
    int total = 0, height = 0, top = 0;
    // Tries sizes from large to small, so the first that fits is the largest. If none down to 5
    // fits, the canvas is left as it was.
    for (int ppem = 4 * size; ppem > 4; --ppem) {
        glyphs.clear();
        total = 0;
        top = 0;
        int bottom = 0;
        const int gap = std::max(1, ppem / 16);
        for (const char* p = text; *p; ++p) {
            RenderOptions o;
            o.xppem = ppem;
            o.yppem = ppem;
            glyphs.push_back(ftRender(face, static_cast<unsigned char>(*p), o));
            const Rendered& r = glyphs.back();
            // Widths count inked columns only, with a gap after each letter but the last. The text
            // needs at least one character, each with ink, since a blank glyph reports -1 for its
            // columns.
            total += r.bitmap.lastColumn() - r.bitmap.firstColumn() + 1 + (p[1] ? gap : 0);
            // Tracks the ink furthest above and below the baseline, so the letters are centred by
            // what is visible and still share one baseline.
            top = std::max(top, r.top - r.bitmap.firstRow());
            bottom = std::max(bottom, r.bitmap.lastRow() + 1 - r.top);
        }
        height = top + bottom;
        if (total <= maxWidth && height <= maxHeight) {
            int x = (size - total) / 2;
            const int baseline = (size - height) / 2 + top;
            for (const Rendered& r : glyphs) {
                const int first = r.bitmap.firstColumn();
                const int w = r.bitmap.lastColumn() - first + 1;
                c.blitBits(r.bitmap.columns(first, w), x, baseline - r.top, false);
                x += w + gap;
            }
            return;
        }
    }
}

// The number becomes the glyph code in the finished set.
struct IconDef {
    unsigned number;
    std::function<void(Canvas&)> draw;
};

// Lettering in a rounded box: the box is lit, the letters are cut out of it.
Bitmap letteredBox(FT_Face face, const char* text, int w, int h)
{
    Bitmap box(w, h);
    // With a unit of 1 the path coordinates are plain pixels.
    Canvas c(w, h, 1.0);
    const double r = h * 0.3;
    c.fill(roundRect(0, 0, w, h, r));
    Bitmap filled = c.bitmap();

    // Worked through for h = 10: the margin is 2, capitals may be 6 rows high and letters stand 1
    // pixel apart. For h = 24 the values are 5, 14 and 2.
    const int margin = std::max(2, int(std::lround(h * 0.2)));
    const int capHeight = h - 2 * margin;
    const int gap = std::max(1, h / 10);
    // Largest lettering that fits: cap height first, then squeezed to the box.
    Rendered probe;
    int yppem = 4;
    // Stops at the first size whose H is too tall and keeps the one before it; 4 remains if even
    // that is too tall.
    for (int y = 4; y < 4 * h; ++y) {
        RenderOptions o;
        o.xppem = y;
        o.yppem = y;
        Rendered hr = ftRender(face, 'H', o);
        if (hr.bitmap.lastRow() - hr.bitmap.firstRow() + 1 > capHeight)
            break;
        yppem = y;
    }
    std::vector<Rendered> letters;
    int total = 0;
    // Only the horizontal size shrinks, in half-pixel steps, so the letters become narrower but
    // keep their height. If nothing fits, the last and narrowest attempt is used.
    for (double x = yppem; x > 2; x -= 0.5) {
        letters.clear();
        total = 0;
        for (const char* p = text; *p; ++p) {
            RenderOptions o;
            o.xppem = x;
            o.yppem = yppem;
            letters.push_back(ftRender(face, static_cast<unsigned char>(*p), o));
            const Bitmap& b = letters.back().bitmap;
            total += b.lastColumn() - b.firstColumn() + 1 + (p[1] ? gap : 0);
        }
        if (total <= w - 2 * std::max(2, int(std::lround(r * 0.8))))
            break;
    }
    RenderOptions o;
    o.xppem = yppem;
    o.yppem = yppem;
    Rendered hr = ftRender(face, 'H', o);
    const int inkHeight = hr.bitmap.lastRow() - hr.bitmap.firstRow() + 1;
    // Every letter hangs from the baseline of the H. With h = 10 and an H of 6 rows whose top is
    // 6, the ink starts at row 2 and the baseline is row 8.
    const int baseline = (h - inkHeight + 1) / 2 + hr.top - hr.bitmap.firstRow();
    int x = (w - total + 1) / 2;
    for (const Rendered& l : letters) {
        const int first = l.bitmap.firstColumn();
        const int width = l.bitmap.lastColumn() - first + 1;
        // Clears the letters' pixels in the finished box bitmap, so their hinted shapes are not
        // softened by the coverage threshold.
        for (int yy = 0; yy < l.bitmap.height; ++yy)
            for (int xx = 0; xx < width; ++xx)
                if (l.bitmap.get(first + xx, yy))
                    filled.set(x + xx, baseline - l.top + yy, false);
        x += width + gap;
    }
    return filled;
}

}  // namespace

std::vector<FontSource> buildIconSets(const std::string& iconFontPath, const std::string& letteringFontPath)
{
    FT_Face icons = ftOpen(iconFontPath);
    FT_Face lettering = ftOpen(letteringFontPath);
    // The code point is captured by value because it is a parameter that is gone once the drawer
    // is returned. The face is captured by reference and outlives the table, being a local of this
    // function.
    auto glyph = [&](unsigned cp) { return [&, cp](Canvas& c) { c.icon(icons, cp); }; };
    auto tone = [](std::function<double(double)> f) { return [f](Canvas& c) { toneCurve(c, f); }; };

    // One table serves all sizes, since the drawers work in grid units. Its codes begin at 0x20,
    // clear of the codes 0x00 to 0x03 added separately for each set.
    const std::vector<IconDef> pictures = {
        {0x20, glyph(mdi::VolumeHigh)},
        {0x21, tone([](double t) { return 0.15 + 0.85 * (1 - smoothStep((t - 0.05) / 0.55)); })},
        {0x22, tone([](double t) { return 0.15 + 0.85 * std::exp(-std::pow((t - 0.5) / 0.17, 2)); })},
        {0x23, tone([](double t) { return 0.15 + 0.85 * smoothStep((t - 0.4) / 0.55); })},
        {0x24, frontRear},
        {0x25, balance},
        {0x26, centre},
        {0x27, subwoofer},
        {0x28, preamp},
        {0x40, glyph(mdi::Radio)},
        {0x41, glyph(mdi::DesktopMac)},
        {0x42, television},
        {0x43, glyph(mdi::Bluetooth)},
        {0x44, disc},
        {0x45, glyph(mdi::Usb)},
        {0x46, glyph(mdi::Microphone)},
        {0x47, glyph(mdi::GuitarElectric)},
        {0x48, turntable},
        {0x49, cassette},
        {0x4A, glyph(mdi::Projector)},
        {0x4B, satellite},
        {0x4C, glyph(mdi::TuneVertical)},
        {0x60, glyph(mdi::VolumeOff)},
        {0x61, loudness},
        {0x62, glyph(mdi::SurroundSound)},
        {0x63, [&](Canvas& c) { letters(c, lettering, "3D"); }},
        {0x64, bypass},
        {0x65, glyph(mdi::Stop)},
        {0x66, glyph(mdi::Play)},
        {0x67, glyph(mdi::Pause)},
        {0x68, glyph(mdi::Rewind)},
        {0x69, glyph(mdi::FastForward)},
    };

    struct SetSpec {
        const char* name;
        int size;
        // Box sizes in pixels; they are set per size and do not follow the 24-unit grid.
        int rdsWidth, labelWidth, labelHeight;
    };
    const SetSpec sets[] = {
        {"Icons24", 24, 21, 39, 10},
        {"Icons32", 32, 21, 39, 12},
        {"Icons48", 48, 32, 60, 16},
        {"Icons64", 64, 43, 82, 24},
    };
    std::vector<FontSource> out;
    for (const SetSpec& s : sets) {
        FontSource f;
        f.name = s.name;
        f.comment = std::string(s.name) + ": " + std::to_string(s.size) +
                    "-pixel icons from Material Design Icons and drawn by tools/fontgen.";
        f.compressed = true;
        Bitmap square(s.size, s.size);
        for (auto& b : square.bits)
            b = 1;
        f.glyphs.push_back({0x00, square});
        f.glyphs.push_back({0x01, letteredBox(lettering, "RDS", s.rdsWidth, s.labelHeight)});
        f.glyphs.push_back({0x02, letteredBox(lettering, "STEREO", s.labelWidth, s.labelHeight)});
        f.glyphs.push_back({0x03, letteredBox(lettering, "MONO", s.labelWidth, s.labelHeight)});
        for (const IconDef& d : pictures) {
            // Each picture gets a blank canvas, so cuts cannot affect another icon. At 32 pixels
            // the unit is 1.333, so a stroke 2 units wide covers about 2.7 pixels.
            Canvas c(s.size, s.size, s.size / 24.0);
            d.draw(c);
            f.glyphs.push_back({d.number, c.bitmap()});
        }
        out.push_back(f);
    }
    return out;
}
