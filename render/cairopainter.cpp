/*
 * Paints the pages that the ESC/P interpreter makes of a print job, into a PDF or into one PNG
 * file per page. The three entry points first take the shared fonts, loaded once per process, and
 * then pass RenderEscp a callback that sets up a cairo context for the page and calls DrawPage.
 * DrawPage sorts a page's characters into frame lines, shaded areas and runs of glyphs, and paints
 * them in that order. Coordinates are in 1/360 inch, scaled to points. Cairo keeps the first error
 * in its objects, so the status is read after drawing rather than after each call.
 */
#include "render/cairopainter.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/cp866.h"
#include "core/safesave.h"
#include "render/escp.h"

namespace render {

namespace escp {
namespace {

// Sizes in the renderer's units of 1/360 inch; cairo draws in them through a scale.
constexpr double kPointsPerUnit = 72.0 / kUnitsPerInch;
constexpr double kFontSize = 50;       // 10 pt: the height of a dot-matrix character
constexpr double kBaseline = 45;       // 9 pt below the top of the line
constexpr double kSlant = 0.2;         // italic
// Measured down the page: 1.5 units is 0.3 pt.
constexpr double kStrikeOffset = 1.5;  // the second impression of double-strike
constexpr double kRule = 3.5;          // a single frame line, 0.7 pt
constexpr double kDoubleRule = 2.8;    // each line of a double frame line
// The two lines of a pair stand 10 units apart, centre to centre. At 2.8 wide they leave 7.2 of
// white, and 5.8 when emphasized, since only the width grows.
constexpr double kDoubleGap = 5;       // half the distance between the two lines of a double line
constexpr double kBoldRule = 1.5;      // emphasized frames are this much heavier

// ---- fonts ----

struct Face {
    // Owned by the Face's holder and released in ~Fonts. It stays null if loading stopped before
    // the face was made.
    cairo_font_face_t* face = nullptr;
    // Entries below 0x20 stay 0, as load() starts at the space; DrawPage skips those codes.
    std::array<unsigned long, 256> glyph{};  // glyph index of every cp866 byte
    // DrawPage divides by this to fit a character to its cell, so it must not be zero.
    double advance = 0.6;                    // of one character, in ems
};

struct Fonts {
    Face regular, bold;
    std::string file;
    std::string error;

    // A failure leaves a text in `error`, which ok() and the callers go by. If the regular face
    // fails, the bold one is not tried.
    Fonts() {
        if (!FcInit()) {
            error = "fontconfig не запускается"_cp;
            return;
        }
        if (!load("DejaVu Sans Mono:weight=regular", regular, &file) ||
            !load("DejaVu Sans Mono:weight=bold", bold, nullptr))
            error = "Нет шрифта DejaVu Sans Mono (пакет fonts-dejavu-core)"_cp;
    }
    // At the end of the program: the faces, then cairo's caches that still hold fontconfig's
    // patterns, then fontconfig itself (no cairo object is left by then).
    ~Fonts() {
        for (Face* f : {&regular, &bold})
            if (f->face) cairo_font_face_destroy(f->face);
        cairo_debug_reset_static_data();
        FcFini();
    }
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Check this before drawing: after a failure a face may be null or its glyph table unfilled.
    bool ok() const { return error.empty(); }

private:
    // Whatever fontconfig finds for the name serves: the widths come from the cells anyway.
    static bool load(const char* name, Face& out, std::string* file) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
        if (!pattern) return false;
        // Both substitutions have to precede FcFontMatch, which expects a pattern already
        // completed by the configuration and the defaults.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match) return false;
        FcChar8* path = nullptr;
        // The path points into `match`, so it is copied here, before the pattern is destroyed. The
        // bold face passes null, as one file name is enough.
        if (file && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            *file = reinterpret_cast<char*>(path);
        out.face = cairo_ft_font_face_create_for_pattern(match);
        FcPatternDestroy(match);
        if (cairo_font_face_status(out.face) != CAIRO_STATUS_SUCCESS) return false;

        // With a font size of 1 and an identity matrix the metrics come out in ems, which is what
        // `advance` holds.
        cairo_matrix_t size, ctm;
        cairo_matrix_init_scale(&size, 1, 1);
        cairo_matrix_init_identity(&ctm);
        cairo_font_options_t* options = cairo_font_options_create();
        // Hinted metrics are rounded to whole device units; at this size an advance of 0.6 would
        // become 1.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_scaled_font_t* scaled = cairo_scaled_font_create(out.face, &size, &ctm, options);
        cairo_font_options_destroy(options);
        bool ok = cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS;
        // Each byte is turned into UTF-8 and looked up once here, so that drawing needs just an
        // array index. A byte that yields no glyph keeps index 0.
        for (int b = 0x20; ok && b < 256; ++b) {
            std::string utf8;
            core::cp866::AppendUtf8(utf8, core::cp866::Glyph(static_cast<uint8_t>(b)));
            cairo_glyph_t* glyphs = nullptr;
            int count = 0;
            if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                                 &count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
                count > 0)
                out.glyph[b] = glyphs[0].index;
            cairo_glyph_free(glyphs);
        }
        if (ok) {
            // The zero's advance stands for every character, which holds for a monospaced face. If
            // the font reports none, the default 0.6 remains.
            cairo_glyph_t zero{out.glyph['0'], 0, 0};
            cairo_text_extents_t extents;
            cairo_scaled_font_glyph_extents(scaled, &zero, 1, &extents);
            if (extents.x_advance > 0) out.advance = extents.x_advance;
        }
        cairo_scaled_font_destroy(scaled);
        return ok;
    }
};

// Built on the first call and destroyed at the end of the program. A failed load is kept as well:
// later calls return the same error without another attempt.
const Fonts& TheFonts() {
    static const Fonts fonts;
    return fonts;
}

// ---- box drawing ----

enum Arm : uint8_t { kLeft = 1, kRight = 2, kUp = 4, kDown = 8 };
// One frame character: which sides of the cell its lines reach, and whether they are single or
// double in each direction.
struct BoxChar {
    uint8_t arms;
    uint8_t h, v;  // 0 none, 1 single, 2 double, for the horizontal and the vertical arms
};

// B3h-DAh in order: │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐ └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧ ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌
constexpr uint8_t L = kLeft, R = kRight, U = kUp, D = kDown;
// Indexed by code minus 0xB3, so the order must follow the code page. For example 0xC4 gives entry
// 17, {L | R, 1, 0}: a single line from left to right with nothing across.
constexpr BoxChar kBoxes[0xDA - 0xB3 + 1] = {
    {U | D, 0, 1},     {L | U | D, 1, 1},     {L | U | D, 2, 1},     {L | U | D, 1, 2},     {L | D, 1, 2},
    {L | D, 2, 1},     {L | U | D, 2, 2},     {U | D, 0, 2},         {L | D, 2, 2},         {L | U, 2, 2},
    {L | U, 1, 2},     {L | U, 2, 1},         {L | D, 1, 1},         {R | U, 1, 1},         {L | R | U, 1, 1},
    {L | R | D, 1, 1}, {R | U | D, 1, 1},     {L | R, 1, 0},         {L | R | U | D, 1, 1}, {R | U | D, 2, 1},
    {R | U | D, 1, 2}, {R | U, 2, 2},         {R | D, 2, 2},         {L | R | U, 2, 2},     {L | R | D, 2, 2},
    {R | U | D, 2, 2}, {L | R, 2, 0},         {L | R | U | D, 2, 2}, {L | R | U, 2, 1},     {L | R | U, 1, 2},
    {L | R | D, 2, 1}, {L | R | D, 1, 2},     {R | U, 1, 2},         {R | U, 2, 1},         {R | D, 2, 1},
    {R | D, 1, 2},     {L | R | U | D, 1, 2}, {L | R | U | D, 2, 1}, {L | U, 1, 1},         {R | D, 1, 1},
};

bool IsBox(uint8_t c) { return c >= 0xB3 && c <= 0xDA; }
bool IsArea(uint8_t c) { return (c >= 0xB0 && c <= 0xB2) || (c >= 0xDB && c <= 0xDF); }

// Direction-neutral, so that one routine can build and join both horizontal and vertical lines.
struct Segment {
    double a0, a1;  // along the line
    double at;      // across: y of a horizontal line, x of a vertical one
    double width;
};

// `gray` runs from 0, black, to 1, white.
struct Rect {
    double x, y, w, h, gray;
};

struct Stroke {
    double x0, y0, x1, y1, width;
};

// The lines and areas of one page, joined where they meet end to end before they are stroked.
struct Ink {
    std::vector<Segment> horizontal, vertical;
    std::vector<Rect> areas;
    std::vector<Stroke> slashes;

    // The lines of one direction of a box character: `kind` (1 single, 2 double) lines along
    // the cell from `lo` to `hi` about `mid` across it, with arms to the back and the front as
    // given; `crossKind`, `crossBack` and `crossFore` are the arms across, on the two sides.
    static void arms(std::vector<Segment>& out, double lo, double hi, double mid, double middle, bool back, bool fore,
                     int kind, int crossKind, bool crossBack, bool crossFore, double weight) {
        // `inner` is how far from the centre a line without an arm on one side stops. Take the
        // corner ╔ in a cell 36 wide, centre 18: the upper horizontal line has no arm above it, so
        // it starts at 18 - 5 = 13, on the outer vertical line; the lower one has the arm below,
        // so it starts at 18 + 5 = 23, on the inner one. The vertical pair follows the same rule,
        // and the corner closes.
        const double d = kDoubleGap;
        const double width = (kind == 1 ? kRule : kDoubleRule) * weight;
        for (double off : kind == 1 ? std::vector<double>{0} : std::vector<double>{-d, d}) {
            // Whether the arms across run over this line (on its side of the middle).
            const bool crossed = crossKind && (off < 0 ? crossBack : off > 0 ? crossFore : (crossBack && crossFore));
            // A single line meeting a double one that runs both ways, as in ╟, stops at the nearer
            // of the two lines; at a corner such as ╓ it reaches the farther one. Against a single
            // line, or none, it ends at the centre.
            const double inner = crossKind == 2 ? (crossed ? d : -d) : 0;
            // Where double arms branch off a double line, the line on that side is broken between
            // them, which keeps the junction open as in ╬. In ╦ the upper line stays whole and the
            // lower one is split.
            if (back && fore && kind == 2 && crossKind == 2 && crossed) {
                out.push_back({lo, middle - d, mid + off, width});
                out.push_back({middle + d, hi, mid + off, width});
            } else {
                out.push_back({back ? lo : middle + inner, fore ? hi : middle - inner, mid + off, width});
            }
        }
    }

    // The code must lie in B3h-DAh, since the table is indexed without a check; DrawPage asks
    // IsBox first. Lines span the full cell, whose height is the line spacing, so they meet those
    // of the next row.
    void box(const Glyph& g, uint8_t c, bool heavy) {
        const BoxChar b = kBoxes[c - 0xB3];
        const double x = g.x, y = g.y, w = g.width, h = g.height;
        const double weight = heavy ? kBoldRule : 1.0;
        const bool left = b.arms & kLeft, right = b.arms & kRight, up = b.arms & kUp, down = b.arms & kDown;
        if (b.h) arms(horizontal, x, x + w, y + h / 2, x + w / 2, left, right, b.h, b.v, up, down, weight);
        if (b.v) arms(vertical, y, y + h, x + w / 2, y + h / 2, up, down, b.v, b.h, left, right, weight);
    }

    // The shades become even greys instead of dot patterns, and the half blocks fill half of the
    // cell. Codes outside the listed ones add nothing.
    void area(const Glyph& g, uint8_t c) {
        const double x = g.x, y = g.y, w = g.width, h = g.height;
        switch (c) {
            case 0xB0: areas.push_back({x, y, w, h, 0.75}); break;           // ░
            case 0xB1: areas.push_back({x, y, w, h, 0.5}); break;            // ▒
            case 0xB2: areas.push_back({x, y, w, h, 0.25}); break;           // ▓
            case 0xDB: areas.push_back({x, y, w, h, 0}); break;              // █
            case 0xDC: areas.push_back({x, y + h / 2, w, h / 2, 0}); break;  // ▄
            case 0xDD: areas.push_back({x, y, w / 2, h, 0}); break;          // ▌
            case 0xDE: areas.push_back({x + w / 2, y, w / 2, h, 0}); break;  // ▐
            case 0xDF: areas.push_back({x, y, w, h / 2, 0}); break;          // ▀
            default: break;
        }
    }

    // Joins the segments that touch into long lines and strokes those of one width together. Three
    // cells at 60-96, 96-132 and 132-168 on the same line become a single one from 60 to 168. The
    // vector is left sorted.
    static void stroke(cairo_t* cr, std::vector<Segment>& segments, bool isHorizontal) {
        // Joining looks just at the next element, so segments of equal width and position must be
        // neighbours, ordered by their start.
        std::sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) {
            if (a.width != b.width) return a.width < b.width;
            if (a.at != b.at) return a.at < b.at;
            return a.a0 < b.a0;
        });
        auto line = [&](const Segment& s) {
            if (isHorizontal) {
                cairo_move_to(cr, s.a0, s.at);
                cairo_line_to(cr, s.a1, s.at);
            } else {
                cairo_move_to(cr, s.at, s.a0);
                cairo_line_to(cr, s.at, s.a1);
            }
        };
        std::size_t i = 0;
        while (i < segments.size()) {
            const double width = segments[i].width;
            cairo_set_line_width(cr, width);
            for (; i < segments.size() && segments[i].width == width; ++i) {
                // The inner loop leaves i on the last segment joined, and the outer ++i steps past
                // it. The 0.01 absorbs rounding, and taking the larger end keeps a run from
                // shrinking when a later segment lies inside it.
                Segment run = segments[i];
                while (i + 1 < segments.size() && segments[i + 1].width == width && segments[i + 1].at == run.at &&
                       segments[i + 1].a0 <= run.a1 + 0.01) {
                    run.a1 = std::max(run.a1, segments[++i].a1);
                }
                line(run);
            }
            cairo_stroke(cr);
        }
    }

    // Areas go first, so that a shade does not cover a frame line.
    void draw(cairo_t* cr) {
        for (const Rect& r : areas) {
            cairo_set_source_rgb(cr, r.gray, r.gray, r.gray);
            cairo_rectangle(cr, r.x, r.y, r.w, r.h);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        // A square cap runs half a line width past the end, which fills the notch where two lines
        // meet at a corner.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        stroke(cr, horizontal, true);
        stroke(cr, vertical, false);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (const Stroke& s : slashes) {
            cairo_set_line_width(cr, s.width);
            cairo_move_to(cr, s.x0, s.y0);
            cairo_line_to(cr, s.x1, s.y1);
            cairo_stroke(cr);
        }
    }
};

// ---- text ----

// The glyphs of one face at one width and slant, shown with one call.
struct Run {
    const Face* face;
    uint16_t width;
    bool italic;
    std::vector<cairo_glyph_t> glyphs;
};

// Expects a context whose unit is one point at the page's top left corner, and leaves its state as
// it found it.
void DrawPage(cairo_t* cr, const Page& page, const Fonts& fonts) {
    cairo_save(cr);
    cairo_scale(cr, kPointsPerUnit, kPointsPerUnit);
    std::vector<Run> runs;
    Ink ink;
    // The returned reference lasts until another run is added, because `runs` may then move; use
    // it before the next call.
    auto runFor = [&](const Face* face, uint16_t width, bool italic) -> std::vector<cairo_glyph_t>& {
        for (Run& r : runs)
            if (r.face == face && r.width == width && r.italic == italic) return r.glyphs;
        runs.push_back({face, width, italic, {}});
        return runs.back().glyphs;
    };
    for (const Glyph& g : page.glyphs) {
        const bool heavy = g.style & kEmphasized;
        const double base = g.y + kBaseline;
        // Comes before the branches that leave the loop, so that underlined blanks and frame
        // characters get their line too. It lies 5 units below the baseline and is joined with its
        // neighbours like a frame line.
        if (g.style & kUnderline) ink.horizontal.push_back({double(g.x), double(g.x + g.width), base + 5, kRule});
        if (IsBox(g.code)) {
            ink.box(g, g.code, heavy);
            continue;
        }
        if (IsArea(g.code)) {
            ink.area(g, g.code);
            continue;
        }
        // The interpreter sends blanks just for their underline, which is already recorded.
        if (g.code <= 0x20 || g.code == 0xFF) continue;
        const Face* face = heavy ? &fonts.bold : &fonts.regular;
        auto& glyphs = runFor(face, g.width, g.style & kItalic);
        glyphs.push_back({face->glyph[g.code], double(g.x), base});
        if (g.style & kDoubleStrike) glyphs.push_back({face->glyph[g.code], double(g.x), base + kStrikeOffset});
        if (g.code == '0' && (g.style & kSlashedZero)) {
            // The stroke across the zero, from its lower left to its upper right.
            ink.slashes.push_back({g.x + 0.22 * g.width, base, g.x + 0.78 * g.width, base - 0.72 * kFontSize,
                                   heavy ? kRule * kBoldRule : kRule});
        }
    }
    // The glyphs are shown after this, so text overprinted on a shaded area stays readable.
    ink.draw(cr);

    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const Run& r : runs) {
        cairo_set_font_face(cr, r.face->face);
        cairo_matrix_t m;
        // Width and height scale separately: a cell of 36 with an advance of 0.6 gives 60 across,
        // so the character fills its cell exactly, while the height stays 50. y grows downwards,
        // so the negative slant moves a point one em above the baseline 10 units to the right.
        cairo_matrix_init(&m, r.width / r.face->advance, 0, r.italic ? -kSlant * kFontSize : 0, kFontSize, 0, 0);
        cairo_set_font_matrix(cr, &m);
        cairo_show_glyphs(cr, r.glyphs.data(), static_cast<int>(r.glyphs.size()));
    }
    cairo_restore(cr);
}

// Cairo hands over the output in pieces, in order; `closure` is the string that collects them.
cairo_status_t AppendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string CairoError(cairo_status_t status) {
    return std::string("Ошибка cairo: "_cp) + cairo_status_to_string(status);
}

}  // namespace

namespace cairopaint {

// The file of the regular face. Loads the fonts if nothing has yet; empty when no file was found.
std::string PrintFontFile() { return TheFonts().file; }

namespace {

// Where a printer's page goes on the PDF's sheet: the sheet's size, the scale and the shift.
struct Placement {
    // In 1/360 inch. There is no vertical shift: a reduced page stays at the top of the sheet.
    double width, height, scale = 1, dx = 0;
};
Placement PlaceOnSheet(const Page& page, Paper paper) {
    if (paper == Paper::Printer) return {double(page.width), double(page.height)};
    const bool landscape = page.width > kA4Width;
    Placement p{double(landscape ? kA4Height : kA4Width), double(landscape ? kA4Width : kA4Height)};
    // Pages are reduced but not enlarged. If the height forces 0.5 on a page as wide as the sheet,
    // dx is a quarter of the sheet's width, which centres it. The interpreter gives pages a
    // positive width and height, so the divisions hold.
    p.scale = std::min({1.0, p.width / page.width, p.height / page.height});
    p.dx = (p.width - page.width * p.scale) / 2;
    return p;
}

}  // namespace

// On failure `error` is set and `pdf` must not be used: it may hold part of a document, or its old
// contents if the fonts were missing.
bool RenderPdf(std::string_view job, std::string& pdf, std::string& error, std::string_view title, Paper paper) {
    const Fonts& fonts = TheFonts();
    if (!fonts.ok()) {
        error = fonts.error;
        return false;
    }
    pdf.clear();
    // Cairo writes through the address of `pdf` until the surface is finished, so the string has
    // to outlive it. The size given here is what an empty job's blank page gets.
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(AppendTo, &pdf, kA4Width * kPointsPerUnit, kA4Height * kPointsPerUnit);
    if (!title.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, core::cp866::ToUtf8(title).c_str());
    cairo_t* cr = cairo_create(surface);
    const int pages = RenderEscp(job, [&](Page&& page) {
        const Placement at = PlaceOnSheet(page, paper);
        // The size applies to the current page and must be set before anything is drawn on it.
        cairo_pdf_surface_set_size(surface, at.width * kPointsPerUnit, at.height * kPointsPerUnit);
        cairo_save(cr);
        // The shift is in sheet measures, so it comes before the scale; after it, dx would be
        // reduced as well.
        cairo_translate(cr, at.dx * kPointsPerUnit, 0);
        cairo_scale(cr, at.scale, at.scale);
        DrawPage(cr, page, fonts);
        cairo_restore(cr);
        cairo_show_page(cr);
    });
    if (pages == 0) cairo_show_page(cr);  // a document has at least one page
    // Read while the context still exists. Finishing the surface writes the end of the document
    // and can fail too, hence the second check after it.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = CairoError(status);
        return false;
    }
    return true;
}

bool WritePdf(std::string_view job, const std::string& path, std::string& error, std::string_view title, Paper paper) {
    core::SafeSave file;
    std::string pdf;
    // The order matters: the file is begun before the work of rendering, and commit is reached
    // once the whole document has been rendered and appended.
    if (!file.begin(path) || !cairopaint::RenderPdf(job, pdf, error, title, paper) || !file.append(pdf) ||
        !file.commit()) {
        // Without a file error the failure came from RenderPdf, whose own text is kept.
        if (file.error()) error = core::cp866::FromUtf8(path) + ": " + std::strerror(file.error());
        return false;
    }
    return true;
}

// `pages` counts the files completed. A failure leaves the earlier ones in place, and an empty job
// succeeds with no file, whereas RenderPdf makes a blank page.
bool WritePngPages(std::string_view job, const std::string& dir, double dpi, int& pages, std::string& error) {
    pages = 0;
    const Fonts& fonts = TheFonts();
    if (!fonts.ok()) {
        error = fonts.error;
        return false;
    }
    // Written as a negation so that NaN is refused too.
    if (!(dpi >= 10 && dpi <= 1200)) {
        error = "Разрешение - от 10 до 1200 точек на дюйм"_cp;
        return false;
    }
    bool ok = true;
    RenderEscp(job, [&](Page&& page) {
        // The callback cannot stop the interpreter, so the pages after a failure are passed over
        // here and the first error is kept.
        if (!ok) return;
        const double scale = dpi / kUnitsPerInch;
        // Rounded to the nearest pixel, and at least one, as an image needs some size.
        const int w = std::max(1, static_cast<int>(std::lround(page.width * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(page.height * scale)));
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_t* cr = cairo_create(surface);
        // A new image surface starts out black in this format, so the paper is painted first.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        // DrawPage scales by kPointsPerUnit itself, so that factor is divided out here. At 180 dpi
        // the scale is 0.5 pixel per unit: 2.5 here times 0.2 there.
        cairo_scale(cr, scale / kPointsPerUnit, scale / kPointsPerUnit);
        DrawPage(cr, page, fonts);
        cairo_status_t status = cairo_status(cr);
        cairo_destroy(cr);
        char name[32];
        // Numbered from 001; beyond 999 the number simply grows longer.
        std::snprintf(name, sizeof name, "/page-%03d.png", pages + 1);
        const std::string path = dir + name;
        if (status == CAIRO_STATUS_SUCCESS) {
            // cairo writes in place; the image goes beside and then takes the name.
            core::SafeSave file;
            std::string png;
            if (!file.begin(path)) {
                error = core::cp866::FromUtf8(path) + ": " + std::strerror(file.error());
                ok = false;
            } else {
                // The image is encoded in memory first, so a cairo error is found before anything
                // is appended to the file.
                status = cairo_surface_write_to_png_stream(surface, AppendTo, &png);
                if (status == CAIRO_STATUS_SUCCESS && !(file.append(png) && file.commit())) {
                    error = core::cp866::FromUtf8(path) + ": " + std::strerror(file.error());
                    ok = false;
                }
            }
        }
        // Takes the cairo errors from drawing or encoding; a file error has already cleared `ok`
        // and set its own text.
        if (ok && status != CAIRO_STATUS_SUCCESS) {
            error = CairoError(status);
            ok = false;
        }
        cairo_surface_destroy(surface);
        // Counted after the commit, so the next name follows the last file written.
        if (ok) ++pages;
    });
    return ok;
}

}  // namespace cairopaint
}  // namespace escp

}  // namespace render
