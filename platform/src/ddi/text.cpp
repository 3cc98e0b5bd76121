// Fonts and text: font objects over FreeType faces, strings of glyphs, text
// drawing and code-page glyph sets.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_GLYPH_H
#include FT_TRUETYPE_TABLES_H

#include "ddi_internal.h"
#include "pal/codepage.h"
#include "pal/errors.h"

namespace pal::ddi::internal {
namespace {

// Turns FreeType faces or a driver's metrics into font objects, lays out strings as positioned
// glyphs and paints their bits as pixel spans. Callers hold FONTOBJ and STROBJ pointers, which
// FontFrom and TextFrom look up in the Live registries before following them back to their owners.
// A font renders each glyph on first use and caches it; strings and drivers then hold pointers
// into that cache, so the font has to outlive them. EngTextOut enumerates a string, gathers its
// set bits into spans and fills them through the clip. EngComputeGlyphSet stands apart and maps a
// code page's characters to handles.
struct Glyph {
  GLYPHDATA data{};
  std::vector<BYTE> bits;  // GLYPHBITS with its rows
  PATHOBJ* path = nullptr;
  GLYPHDEF def{};
};

class FontImpl;
// FontFrom casts a FONTOBJ pointer straight to this head, which works only while obj sits at
// offset 0.
struct FontHead {
  FONTOBJ obj{};
  FontImpl* owner = nullptr;
};
static_assert(offsetof(FontHead, obj) == 0);

// Open makes a font over a FreeType face, OpenDevice one that has only a driver's metrics. In the
// second kind face_ stays null and the glyph methods answer 0 or null. One of the two must succeed
// before xform() is called, since xform_ is null until then.
class FontImpl final : public pal::ddi::Font {
 public:
  FontImpl() { Live(Kind::Font).Add(&head_); }
  ~FontImpl() override {
    Live(Kind::Font).Remove(&head_);
    for (auto& [h, g] : glyphs_)
      if (g.path) EngDeletePath(g.path);
    // The face goes before its library: FT_Done_FreeType also frees the faces opened from it, so
    // the other order would release the face twice.
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  FONTOBJ* obj() override { return &head_.obj; }

  bool Open(const std::string& file, LONG em, ULONG dpi, FLONG sims, ULONG index, LONG escapement,
            GlyphFitting fitting) {
    // A failure at any step just returns; the destructor releases whatever was opened by then.
    if (FT_Init_FreeType(&library_) != 0) return false;
    if (FT_New_Face(library_, file.c_str(), static_cast<FT_Long>(index), &face_) != 0) return false;
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(em)) != 0) return false;
    em_ = em;
    sims_ = sims;
    fitting_ = fitting;
    // Sets cos_, sin_ and turned_, which the matrix below and SetXform read.
    Turn(escapement);
    // The shear of an italic first, then the turn (counter-clockwise as the
    // page shows it; FreeType's y axis points up).
    FT_Matrix m{0x10000, (sims & FO_SIM_ITALIC) ? 0x0366A : 0, 0, 0x10000};  // about 12 degrees
    if (turned_) {
      FT_Matrix turn{Fixed(cos_), Fixed(-sin_), Fixed(sin_), Fixed(cos_)};
      // The product is stored in m as turn times shear, so a point is sheared first. In 16.16 the
      // shear 0x0366A is 0.2126, the tangent of 12 degrees: a point 100 units up moves about 21 to
      // the right.
      FT_Matrix_Multiply(&turn, &m);
    }
    if (turned_ || (sims & FO_SIM_ITALIC)) FT_Set_Transform(face_, &m, nullptr);
    // Counts from 1 while OpenDevice counts from 0x10001, so the two kinds of font share no number
    // during the first 65536 opened here.
    static ULONG uniq = 0;
    FONTOBJ& o = head_.obj;
    o.iUniq = ++uniq;
    o.iFace = 1;
    o.flFontType = FO_TYPE_TRUETYPE | (sims & (FO_SIM_BOLD | FO_SIM_ITALIC));
    o.iTTUniq = o.iUniq;
    o.iFile = reinterpret_cast<ULONG_PTR>(this);
    o.sizLogResPpi = SIZE{static_cast<LONG>(dpi), static_cast<LONG>(dpi)};
    // x_scale takes font units to 26.6 pixels and the shift drops the fraction. With 2048 units
    // per em at 16 pixels the scale is 0.5, so a box 4096 units wide gives 2048, or 32 pixels.
    o.cxMax = static_cast<ULONG>(FT_MulFix(face_->bbox.xMax - face_->bbox.xMin, face_->size->metrics.x_scale) >> 6);
    head_.owner = this;
    SetXform(static_cast<double>(em) / face_->units_per_EM);
    BuildIfi();
    return true;
  }

  // A device font: the driver's metrics, the scale of its em square (turned
  // with the baseline), no glyphs of the engine's own.
  bool OpenDevice(const IFIMETRICS* ifi, ULONG face, LONG em, ULONG dpi, LONG escapement) {
    // cjThis bounds the copy below, and fwdUnitsPerEm is a divisor further down, so both are
    // checked before use.
    if (!ifi || ifi->cjThis < sizeof(IFIMETRICS) || ifi->cjThis > (1u << 20) || ifi->fwdUnitsPerEm <= 0) return false;
    // Takes the whole record, with whatever cjThis counts past the fixed part, so that the font
    // does not depend on the driver's memory.
    ifi_.assign(reinterpret_cast<const BYTE*>(ifi), reinterpret_cast<const BYTE*>(ifi) + ifi->cjThis);
    static ULONG uniq = 0x10000;
    FONTOBJ& o = head_.obj;
    o.iUniq = ++uniq;
    o.iFace = face;
    o.flFontType = FO_TYPE_DEVICE;
    o.sizLogResPpi = SIZE{static_cast<LONG>(dpi), static_cast<LONG>(dpi)};
    o.cxMax = static_cast<ULONG>(static_cast<int64_t>(ifi->fwdMaxCharInc) * em / ifi->fwdUnitsPerEm);
    head_.owner = this;
    Turn(escapement);
    SetXform(static_cast<double>(em) / ifi->fwdUnitsPerEm);
    return true;
  }

  // Handle 0 is FreeType's missing glyph; a device font gives it for every character.
  HGLYPH GlyphOf(char32_t ch) const override { return face_ ? FT_Get_Char_Index(face_, ch) : 0; }
  // Rounds the 26.6 advance to the nearest pixel: 419 (6.55 pixels) gives (419 + 32) >> 6 = 7. A
  // simulated bold adds the pixel its strokes gain, here making 8.
  LONG AdvanceOf(HGLYPH glyph) const override {
    const FT_Vector* advance = Advance(glyph);
    if (!advance) return 0;
    LONG a = static_cast<LONG>((advance->x + 32) >> 6);
    return (sims_ & FO_SIM_BOLD) ? a + 1 : a;
  }
  // The advance along a turned baseline, in 26.6 device units with y down.
  FT_Vector TurnedAdvance(HGLYPH glyph) const {
    const FT_Vector* advance = Advance(glyph);
    if (!advance) return FT_Vector{0, 0};
    // FT_Load_Glyph has already turned the advance by the face's transform, so only the y axis is
    // flipped here.
    FT_Vector a{advance->x, -advance->y};
    // The extra pixel of a bold, 64 units, is laid along the baseline: at 90 degrees cos_ is 0 and
    // sin_ is 1, so it moves the pen up by 64.
    if (sims_ & FO_SIM_BOLD) {
      a.x += static_cast<FT_Pos>(std::lround(64 * cos_));
      a.y -= static_cast<FT_Pos>(std::lround(64 * sin_));
    }
    return a;
  }
  bool turned() const { return turned_; }

  IFIMETRICS* ifi() { return reinterpret_cast<IFIMETRICS*>(ifi_.data()); }
  XFORMOBJ* xform() { return xform_->obj(); }

  // Renders a glyph once and answers from the cache afterwards. Even a blank glyph gets a
  // non-empty record, so it counts as cached; after a failure the entry stays empty and the next
  // call tries again. Map nodes do not move, so the returned pointer holds as long as the font.
  Glyph* Bits(HGLYPH h) {
    if (!face_) return nullptr;
    Glyph& g = glyphs_[h];
    if (!g.bits.empty()) return &g;
    // Hinted for one-bit pixels, so that thin strokes keep theirs.
    const FT_Int32 load = FT_LOAD_TARGET_MONO | (fitting_ == GlyphFitting::kAuto ? FT_LOAD_FORCE_AUTOHINT : 0);
    if (FT_Load_Glyph(face_, h, load) != 0) return nullptr;
    // A bold without a bold face: the strokes thicken sideways only (about
    // a 24th of the em, a pixel at least), so that counters and the gaps
    // above stems stay open. Upright on the screen each stroke gains the
    // pixel to its right, as the advance does, unless that pixel would join
    // it to the next stroke: a counter or a gap narrows, it never closes.
    const bool overstrike = (sims_ & FO_SIM_BOLD) && fitting_ == GlyphFitting::kAuto && !turned_;
    // In 26.6 units: an em of 48 pixels thickens by 48 * 64 / 24 = 128, two pixels, while an em of
    // 12 would give 32 and is raised to 64, one pixel.
    if ((sims_ & FO_SIM_BOLD) && !overstrike)
      FT_Outline_EmboldenXY(&face_->glyph->outline, std::max<FT_Pos>(64, static_cast<FT_Pos>(em_) * 64 / 24), 0);
    if (FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_MONO) != 0) return nullptr;
    const FT_Bitmap& bm = face_->glyph->bitmap;
    const LONG plain = static_cast<LONG>(bm.width);
    // The extra column takes the pixel gained by a stroke at the right edge; a blank glyph such as
    // a space stays 0 wide.
    LONG w = plain + (overstrike && plain > 0 ? 1 : 0), hgt = static_cast<LONG>(bm.rows);
    // Rows of glyph bits are byte-aligned, most significant bit first.
    LONG row = (w + 7) / 8;
    // At least four bytes of bits are kept, the size of the declared array, even when there are no
    // rows. A bitmap 9 wide and 12 high needs 2 bytes a row, 24 in all.
    g.bits.assign(offsetof(GLYPHBITS, aj) + std::max<size_t>(4, static_cast<size_t>(row) * hgt), 0);
    auto* gb = reinterpret_cast<GLYPHBITS*>(g.bits.data());
    // FreeType measures bitmap_top upwards from the baseline and the origin counts downwards, so a
    // top of 9 becomes -9.
    gb->ptlOrigin = POINTL{face_->glyph->bitmap_left, -face_->glyph->bitmap_top};
    gb->sizlBitmap = SIZEL{w, hgt};
    // The bits run past the record's four-byte array: address them by offset.
    BYTE* bits = g.bits.data() + offsetof(GLYPHBITS, aj);
    for (LONG y = 0; y < hgt; ++y) {
      // FreeType may pad its rows beyond ours, so each source row is found by pitch instead of
      // copying the bitmap as one block.
      const BYTE* from = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
      BYTE* to = bits + y * row;
      if (!overstrike) {
        std::memcpy(to, from, static_cast<size_t>(row));
        continue;
      }
      // Columns outside the source row count as blank, which lets the test below look one pixel
      // past either end.
      auto ink = [&](LONG x) { return x >= 0 && x < plain && ((from[x / 8] >> (7 - x % 8)) & 1) != 0; };
      // A pixel is set if it was inked, or if its left neighbour was and its right one was not.
      // The row 1001 becomes 11011, but 1011 becomes 10111: its one-pixel gap stays open. The test
      // reads the source row, so added pixels do not spread further.
      for (LONG x = 0; x < w; ++x)
        if (ink(x) || (ink(x - 1) && !ink(x + 1))) to[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
    g.def.pgb = gb;
    // Reads the face's glyph slot, so it has to run before another glyph is loaded into it.
    FillData(g, h);
    g.data.gdf.pgb = gb;
    return &g;
  }

  // Builds the path once and caches it in the same entry as the bits. Null comes back for a device
  // font, a failed load or a glyph that is not an outline.
  Glyph* Outline(HGLYPH h) {
    if (!face_) return nullptr;
    Glyph& g = glyphs_[h];
    if (g.path) return &g;
    if (FT_Load_Glyph(face_, h, FT_LOAD_NO_BITMAP) != 0) return nullptr;
    if (face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
    g.path = EngCreatePath();
    // Outlines in 26.6 with y up become 28.4 device points with y down,
    // relative to the glyph's origin; conic arcs become cubic Béziers.
    struct Ctx {
      PATHOBJ* path;
      FT_Vector last;
    } ctx{g.path, {0, 0}};
    auto fx = [](const FT_Vector* v) { return POINTFIX{static_cast<FIX>(v->x / 4), static_cast<FIX>(-v->y / 4)}; };
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* user) {
      auto* c = static_cast<Ctx*>(user);
      // FreeType does not announce the end of a contour, so the next move closes the one before
      // it. The first move finds no curves and closes nothing; the last contour is closed after
      // the decomposition.
      if (c->path->cCurves) PATHOBJ_bCloseFigure(c->path);
      // 26.6 has 64 steps a pixel and 28.4 has 16, hence the division by 4: 96, or 1.5 pixels,
      // becomes 24.
      PATHOBJ_bMoveTo(c->path, POINTFIX{static_cast<FIX>(to->x / 4), static_cast<FIX>(-to->y / 4)});
      // Kept in 26.6 so that conic_to computes from the exact point and not from the rounded one.
      c->last = *to;
      return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* user) {
      auto* c = static_cast<Ctx*>(user);
      POINTFIX p{static_cast<FIX>(to->x / 4), static_cast<FIX>(-to->y / 4)};
      PATHOBJ_bPolyLineTo(c->path, &p, 1);
      c->last = *to;
      return 0;
    };
    funcs.conic_to = [](const FT_Vector* control, const FT_Vector* to, void* user) {
      auto* c = static_cast<Ctx*>(user);
      // A cubic's control points lie two thirds of the way from each end to the conic's control
      // point: (a + 2b) / 3, and a further division by 4 for 28.4 makes 12. From a = 0 to b = 96
      // this gives 16, one pixel.
      auto mix = [](FT_Pos a, FT_Pos b) { return static_cast<FIX>((a + 2 * b) / 12); };
      POINTFIX p[3] = {{mix(c->last.x, control->x), -mix(c->last.y, control->y)},
                       {mix(to->x, control->x), -mix(to->y, control->y)},
                       {static_cast<FIX>(to->x / 4), static_cast<FIX>(-to->y / 4)}};
      PATHOBJ_bPolyBezierTo(c->path, p, 3);
      c->last = *to;
      return 0;
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
      auto* c = static_cast<Ctx*>(user);
      POINTFIX p[3] = {{static_cast<FIX>(c1->x / 4), static_cast<FIX>(-c1->y / 4)},
                       {static_cast<FIX>(c2->x / 4), static_cast<FIX>(-c2->y / 4)},
                       {static_cast<FIX>(to->x / 4), static_cast<FIX>(-to->y / 4)}};
      PATHOBJ_bPolyBezierTo(c->path, p, 3);
      c->last = *to;
      return 0;
    };
    (void)fx;
    FT_Outline_Decompose(&face_->glyph->outline, &funcs, &ctx);
    if (g.path->cCurves) PATHOBJ_bCloseFigure(g.path);
    // If Bits came first, its measurements stay; if it comes later, it replaces these.
    if (g.bits.empty()) FillData(g, h);
    g.data.gdf.ppo = g.path;
    return &g;
  }

  // With a null out it just counts, so a caller can size its buffer with a first call. The walk
  // goes by character, so a glyph that several characters share is listed once for each.
  ULONG AllGlyphs(HGLYPH* out) const {
    if (!face_) return 0;
    ULONG n = 0;
    FT_UInt index;
    for (FT_ULong ch = FT_Get_First_Char(face_, &index); index != 0; ch = FT_Get_Next_Char(face_, ch, &index)) {
      if (out) out[n] = index;
      ++n;
    }
    return n;
  }

 private:
  // The baseline turned counter-clockwise by `escapement` tenths of a
  // degree. Quarter turns are exact, so that a driver sees a matrix without
  // a slant (a cosine of 6e-17 would read as one).
  void Turn(LONG escapement) {
    // The remainder keeps its sign, so -900 stays -900 and the + 4 below maps it to quarter 3,
    // with cosine 0 and sine -1. A full turn of 3600 becomes 0 and counts as unturned.
    escapement %= 3600;
    turned_ = escapement != 0;
    if (escapement % 900 == 0) {
      static constexpr double kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
      const int quarter = static_cast<int>((escapement / 900 + 4) % 4);
      cos_ = kCos[quarter];
      sin_ = kSin[quarter];
      return;
    }
    const double radians = escapement * 3.14159265358979323846 / 1800.0;
    cos_ = std::cos(radians);
    sin_ = std::sin(radians);
  }
  // Notional (font units) to device: the em square at `scale` pixels a
  // unit, turned with the baseline.
  void SetXform(double scale) {
    // 0 - v rather than -v: an unturned font has 0, not -0.
    xform_ = pal::ddi::CreateXform(XFORML{static_cast<FLOATL>(scale * cos_), static_cast<FLOATL>(0.0 - scale * sin_),
                                          static_cast<FLOATL>(scale * sin_), static_cast<FLOATL>(scale * cos_), 0, 0});
  }

  // Converts the measurements of the glyph now in the face's slot from 26.6 to 28.4 with y down;
  // the caller must have just loaded that glyph.
  void FillData(Glyph& g, HGLYPH h) {
    const FT_GlyphSlot s = face_->glyph;
    g.data.hg = h;
    // The length of the advance vector, which is the same at any turn: (0, 640) at 90 degrees
    // gives 160, ten pixels.
    g.data.fxD = static_cast<FIX>(std::lround(std::hypot(static_cast<double>(s->advance.x), static_cast<double>(s->advance.y)) / 4));
    g.data.fxA = static_cast<FIX>(s->metrics.horiBearingX / 4);
    g.data.fxAB = static_cast<FIX>((s->metrics.horiBearingX + s->metrics.width) / 4);
    g.data.fxInkTop = static_cast<FIX>(-s->metrics.horiBearingY / 4);
    g.data.fxInkBottom = static_cast<FIX>((s->metrics.height - s->metrics.horiBearingY) / 4);
    // Left and top round down, right and bottom round up, so the box holds every partly covered
    // pixel. A bearing of 70 and a width of 300 give left 1 and right (370 + 63) >> 6 = 6.
    g.data.rclInk = RECTL{static_cast<LONG>(s->metrics.horiBearingX >> 6), static_cast<LONG>(-s->metrics.horiBearingY >> 6),
                          static_cast<LONG>((s->metrics.horiBearingX + s->metrics.width + 63) >> 6),
                          static_cast<LONG>((s->metrics.height - s->metrics.horiBearingY + 63) >> 6)};
    g.data.ptqD.x.QuadPart = static_cast<LONGLONG>(s->advance.x) << 26;  // 32.32 from 26.6
    g.data.ptqD.y.QuadPart = -(static_cast<LONGLONG>(s->advance.y) << 26);
  }

  // Lays out the record as one block, the fixed part followed by four terminated names. The name
  // fields hold byte offsets from the start of the block, not pointers.
  void BuildIfi() {
    std::u16string family = Utf16(face_->family_name ? face_->family_name : "");
    std::u16string style = Utf16(face_->style_name ? face_->style_name : "");
    // A "Bold" style is appended to the family after a space; "Regular" or an empty style leaves
    // the family name alone.
    std::u16string face_name = family + (style.empty() || style == u"Regular" ? u"" : u" " + style);
    size_t base = sizeof(IFIMETRICS);
    std::vector<std::u16string> names{family, style, face_name, face_name};
    size_t total = base;
    for (auto& n : names) total += (n.size() + 1) * 2;
    // The size is rounded up to a multiple of 8, so 206 becomes 208, and the block is zeroed:
    // fields not set below read as 0.
    ifi_.assign((total + 7) & ~size_t{7}, 0);
    IFIMETRICS* m = ifi();
    size_t off = base;
    // Must stay in the same order as names, since the loop pairs them by index.
    PTRDIFF* slots[] = {&m->dpwszFamilyName, &m->dpwszStyleName, &m->dpwszFaceName, &m->dpwszUniqueName};
    for (size_t i = 0; i < names.size(); ++i) {
      *slots[i] = static_cast<PTRDIFF>(off);
      std::memcpy(ifi_.data() + off, names[i].c_str(), (names[i].size() + 1) * 2);
      off += (names[i].size() + 1) * 2;
    }
    m->cjThis = static_cast<ULONG>(ifi_.size());
    m->jWinCharSet = 0;  // ANSI
    m->jWinPitchAndFamily = FT_IS_FIXED_WIDTH(face_) ? 1 : 2;
    // Null for a face without an OS/2 table; the fields below then fall back to FreeType's general
    // metrics or fixed defaults. The table belongs to the face and is not freed here.
    TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    m->usWinWeight = os2 ? os2->usWeightClass : 400;
    m->fsSelection = os2 ? os2->fsSelection : 0;
    m->fsType = os2 ? os2->fsType : 0;
    m->fwdUnitsPerEm = static_cast<FWORD>(face_->units_per_EM);
    m->fwdLowestPPEm = 1;
    m->fwdWinAscender = static_cast<FWORD>(os2 ? os2->usWinAscent : face_->ascender);
    // FreeType's descender is negative below the baseline while the Windows one is a positive
    // distance, hence the minus sign.
    m->fwdWinDescender = static_cast<FWORD>(os2 ? os2->usWinDescent : -face_->descender);
    m->fwdMacAscender = face_->ascender;
    m->fwdMacDescender = face_->descender;
    // What the line height leaves beyond ascent and descent: a height of 2500 with 1900 and -500
    // gives 100.
    m->fwdMacLineGap = static_cast<FWORD>(face_->height - face_->ascender + face_->descender);
    m->fwdTypoAscender = os2 ? os2->sTypoAscender : face_->ascender;
    m->fwdTypoDescender = os2 ? os2->sTypoDescender : face_->descender;
    m->fwdTypoLineGap = os2 ? os2->sTypoLineGap : 0;
    m->fwdAveCharWidth = os2 ? os2->xAvgCharWidth : static_cast<FWORD>(face_->max_advance_width / 2);
    m->fwdMaxCharInc = face_->max_advance_width;
    m->fwdCapHeight = os2 ? os2->sCapHeight : 0;
    m->fwdXHeight = os2 ? os2->sxHeight : 0;
    m->fwdUnderscoreSize = face_->underline_thickness;
    m->fwdUnderscorePosition = face_->underline_position;
    m->fwdStrikeoutSize = os2 ? os2->yStrikeoutSize : face_->underline_thickness;
    m->fwdStrikeoutPosition = os2 ? os2->yStrikeoutPosition : 0;
    m->chFirstChar = 0x20;
    m->chLastChar = 0xFF;
    m->chDefaultChar = '?';
    m->chBreakChar = ' ';
    m->wcFirstChar = os2 ? os2->usFirstCharIndex : 0x20;
    m->wcLastChar = os2 ? os2->usLastCharIndex : 0xFFFF;
    m->wcDefaultChar = u'?';
    m->wcBreakChar = u' ';
    m->ptlBaseline = POINTL{1, 0};
    m->ptlAspect = POINTL{1, 1};
    m->ptlCaret = POINTL{0, 1};
    // In font units with y up, so top is the larger number and bottom the smaller.
    m->rclFontBox = RECTL{static_cast<LONG>(face_->bbox.xMin), static_cast<LONG>(face_->bbox.yMax),
                          static_cast<LONG>(face_->bbox.xMax), static_cast<LONG>(face_->bbox.yMin)};
    if (os2) std::memcpy(m->achVendId, os2->achVendID, 4);
    if (os2) std::memcpy(&m->panose, os2->panose, sizeof(PANOSE));
  }

  // The hinted advance of a glyph (26.6, y up), loaded once: laying out a
  // string asks for every glyph's, and loading a glyph costs far more than
  // the string's other work. The automatic hinter may widen an upright
  // glyph's strokes past the face's advance (a bold "r" at 10 or 12 pixels
  // reaches the pixel where the next letter begins, and "ri" reads "n"): its
  // advance then holds the ink it was fitted to.
  const FT_Vector* Advance(HGLYPH glyph) const {
    // Null means a device font or a failed load; a failure is not cached. Loading overwrites the
    // face's glyph slot, so this must not be called between loading a glyph and reading it.
    if (!face_) return nullptr;
    auto it = advances_.find(glyph);
    if (it != advances_.end()) return &it->second;
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_DEFAULT) != 0) return nullptr;
    FT_Vector advance = face_->glyph->advance;
    if (fitting_ == GlyphFitting::kAuto && !turned_ && !(sims_ & FO_SIM_ITALIC) &&
        FT_Load_Glyph(face_, glyph, FT_LOAD_TARGET_MONO | FT_LOAD_FORCE_AUTOHINT) == 0) {
      const FT_Glyph_Metrics& fitted = face_->glyph->metrics;
      // The right edge of the ink is rounded up to a whole pixel: a bearing of 32 plus a width of
      // 360 ends at 392, which becomes 448, so an advance of 384 grows from 6 pixels to 7.
      if (fitted.width > 0) advance.x = std::max<FT_Pos>(advance.x, (fitted.horiBearingX + fitted.width + 63) & ~63);
    }
    // Elements of an unordered_map keep their address when it grows, so the pointer stays good
    // after later insertions.
    return &advances_.emplace(glyph, advance).first->second;
  }

  static FT_Fixed Fixed(double v) { return static_cast<FT_Fixed>(std::lround(v * 65536.0)); }

  static std::u16string Utf16(const char* s) {
    std::u16string out;
    // Each byte becomes one UTF-16 unit, right for ASCII and Latin-1. Without the unsigned cast, a
    // byte such as 0xE9 could extend to 0xFFE9.
    for (const char* p = s; *p; ++p) out.push_back(static_cast<unsigned char>(*p));
    return out;
  }

  FontHead head_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  LONG em_ = 0;
  FLONG sims_ = 0;
  GlyphFitting fitting_ = GlyphFitting::kFace;
  bool turned_ = false;
  double cos_ = 1.0, sin_ = 0.0;  // of the escapement
  std::unique_ptr<pal::ddi::Xform> xform_;
  // FONTOBJ_pifi hands out a pointer into this buffer, so it must not be resized once the font is
  // open.
  std::vector<BYTE> ifi_;
  // A node-based map on purpose of its stable addresses: GLYPHPOS records and drivers point into
  // its entries while more glyphs are added.
  std::map<HGLYPH, Glyph> glyphs_;
  mutable std::unordered_map<HGLYPH, FT_Vector> advances_;
};

// The pointer is looked up by address before anything is read through it; a FONTOBJ that is not
// registered gives null.
FontImpl* FontFrom(FONTOBJ* pfo) {
  return Live(Kind::Font).Has(pfo) ? reinterpret_cast<FontHead*>(pfo)->owner : nullptr;
}

class TextImpl;
struct TextHead {
  STROBJ obj{};
  TextImpl* owner = nullptr;
};
static_assert(offsetof(TextHead, obj) == 0);

// The STROBJ points into text_ and positions_, so neither may change once a constructor is done.
class TextImpl final : public pal::ddi::Text {
 public:
  TextImpl(FontImpl& font, std::u16string_view text, POINTL origin) : text_(text) {
    head_.owner = this;
    Live(Kind::Text).Add(&head_);
    LONG x = origin.x;
    // A turned baseline: the pen moves by the exact advances and each glyph
    // lands on the nearest pixel.
    FT_Pos pen_x = 0, pen_y = 0;
    RECTL box{origin.x, origin.y, origin.x, origin.y};
    for (size_t i = 0; i < text_.size(); ++i) {
      char32_t ch = text_[i];
      // A surrogate pair makes one character: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      // There are then fewer glyphs than text units, so the two cannot be matched by index.
      if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < text_.size()) ch = 0x10000 + ((ch - 0xD800) << 10) + (text_[++i] - 0xDC00);
      HGLYPH h = font.GlyphOf(ch);
      GLYPHPOS gp{};
      gp.hg = h;
      gp.ptl = POINTL{x, origin.y};
      if (font.turned()) {
        // Rounding starts from the exact pen each time, so errors do not add up: three advances of
        // 410 reach 1230, pixel 19, where rounding each one first would give 18.
        gp.ptl = POINTL{origin.x + static_cast<LONG>((pen_x + 32) >> 6), origin.y + static_cast<LONG>((pen_y + 32) >> 6)};
        const FT_Vector advance = font.TurnedAdvance(h);
        pen_x += advance.x;
        pen_y += advance.y;
      }
      // Without bits, as in a device font, pgdf stays null and the glyph does not widen the box.
      if (Glyph* g = font.Bits(h)) {
        gp.pgdf = &g->def;
        const GLYPHBITS* gb = g->def.pgb;
        RECTL r{gp.ptl.x + gb->ptlOrigin.x, gp.ptl.y + gb->ptlOrigin.y, gp.ptl.x + gb->ptlOrigin.x + gb->sizlBitmap.cx,
                gp.ptl.y + gb->ptlOrigin.y + gb->sizlBitmap.cy};
        box = RECTL{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                    std::max(box.bottom, r.bottom)};
      }
      positions_.push_back(gp);
      if (!font.turned()) x += font.AdvanceOf(h);
    }
    // Takes in the advance of the last glyph, so that trailing spaces are part of the background
    // too.
    if (!font.turned()) box.right = std::max(box.right, x);
    STROBJ& o = head_.obj;
    o.cGlyphs = static_cast<ULONG>(positions_.size());
    o.flAccel = font.turned() ? 0 : SO_HORIZONTAL;
    o.rclBkGround = box;
    // Set after the loop, because adding positions may move the array.
    o.pgp = positions_.empty() ? nullptr : positions_.data();
    o.pwszOrg = text_.data();
  }
  // Copies the positions but not the glyph data behind their pgdf pointers, which must outlive
  // this string.
  TextImpl(const std::vector<GLYPHPOS>& glyphs, std::u16string_view text, RECTL background, FLONG accel)
      : text_(text), positions_(glyphs) {
    head_.owner = this;
    Live(Kind::Text).Add(&head_);
    STROBJ& o = head_.obj;
    o.cGlyphs = static_cast<ULONG>(positions_.size());
    o.flAccel = accel;
    o.rclBkGround = background;
    o.pgp = positions_.empty() ? nullptr : positions_.data();
    o.pwszOrg = text_.data();
  }
  ~TextImpl() override { Live(Kind::Text).Remove(&head_); }
  STROBJ* obj() override { return &head_.obj; }

  TextHead head_;
  std::u16string text_;
  std::vector<GLYPHPOS> positions_;
  // Set once the single batch has been handed out; STROBJ_vEnumStart clears it to allow another
  // pass.
  bool enumerated_ = false;
};
TextImpl* TextFrom(STROBJ* pstro) {
  return Live(Kind::Text).Has(pstro) ? reinterpret_cast<TextHead*>(pstro)->owner : nullptr;
}

}  // namespace
}  // namespace pal::ddi::internal

using namespace pal::ddi::internal;

// Gives the first candidate that exists, or an empty string, which CreateFont refuses.
std::string pal::ddi::DefaultFontFile() {
  const char* candidates[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/TTF/DejaVuSans.ttf"};
  for (const char* c : candidates) {
    std::error_code ec;
    if (std::filesystem::exists(c, ec)) return c;
  }
  return {};
}

std::unique_ptr<pal::ddi::Font> pal::ddi::CreateFont(const std::string& file, LONG em_pixels, ULONG dpi, FLONG sims,
                                                    ULONG face_index, LONG escapement, GlyphFitting fitting) {
  if (file.empty() || em_pixels <= 0 || em_pixels > 4096 || dpi == 0) return Invalid<std::unique_ptr<Font>>(nullptr);
  auto f = std::make_unique<FontImpl>();
  if (!f->Open(file, em_pixels, dpi, sims, face_index, escapement, fitting)) {
    // Stands for every failure of Open, including an unreadable face or a wrong face index.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return f;
}

std::unique_ptr<pal::ddi::Font> pal::ddi::CreateDeviceFont(const IFIMETRICS* ifi, ULONG face, LONG em_pixels,
                                                          ULONG dpi, LONG escapement) {
  if (em_pixels <= 0 || em_pixels > 4096 || dpi == 0 || face == 0) return Invalid<std::unique_ptr<Font>>(nullptr);
  auto f = std::make_unique<FontImpl>();
  if (!f->OpenDevice(ifi, face, em_pixels, dpi, escapement)) return Invalid<std::unique_ptr<Font>>(nullptr);
  return f;
}

std::unique_ptr<pal::ddi::Text> pal::ddi::CreateGlyphText(const std::vector<GLYPHPOS>& glyphs,
                                                         std::u16string_view text, RECTL background, FLONG accel) {
  return std::make_unique<TextImpl>(glyphs, text, background, accel);
}

std::unique_ptr<pal::ddi::Text> pal::ddi::CreateText(Font& font, std::u16string_view text, POINTL origin) {
  // The cast is unchecked: the font must be a FontImpl, as CreateFont and CreateDeviceFont make.
  return std::make_unique<TextImpl>(static_cast<FontImpl&>(font), text, origin);
}

IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo) {
  FontImpl* f = FontFrom(pfo);
  return f ? f->ifi() : Invalid<IFIMETRICS*>(nullptr);
}

XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo) {
  FontImpl* f = FontFrom(pfo);
  return f ? f->xform() : Invalid<XFORMOBJ*>(nullptr);
}

// The record returned through glyph_data lies in the font's cache and is shared by both modes, so
// asking for the other form of the same glyph changes its gdf.
ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG mode, ULONG count, HGLYPH* glyphs, PVOID* glyph_data) {
  FontImpl* f = FontFrom(pfo);
  if (!f || !glyphs || !glyph_data || count == 0 || (mode != FO_GLYPHBITS && mode != FO_PATHOBJ))
    return Invalid<ULONG>(0);
  // Allocations below may throw, and no exception may leave through this driver interface.
  try {
    // One glyph per call, as the engine answers.
    Glyph* g = mode == FO_GLYPHBITS ? f->Bits(glyphs[0]) : f->Outline(glyphs[0]);
    if (!g) return Invalid<ULONG>(0);
    if (mode == FO_GLYPHBITS) g->data.gdf.pgb = g->def.pgb;
    else g->data.gdf.ppo = g->path;
    *glyph_data = &g->data;
    return 1;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

ULONG FONTOBJ_cGetAllGlyphHandles(FONTOBJ* pfo, HGLYPH* glyphs) {
  FontImpl* f = FontFrom(pfo);
  return f ? f->AllGlyphs(glyphs) : Invalid<ULONG>(0);
}

void STROBJ_vEnumStart(STROBJ* pstro) {
  if (TextImpl* t = TextFrom(pstro)) t->enumerated_ = false;
  else SetLastError(ERROR_INVALID_PARAMETER);
}

// FALSE means that no further batch follows, not that the call failed, so the caller must use the
// count and glyphs it got. For a string of our own the first call gives all the glyphs and later
// ones a count of 0 until a restart.
BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* count, GLYPHPOS** glyphs) {
  if (!pstro || !count || !glyphs) return Fail();
  TextImpl* t = TextFrom(pstro);
  if (!t) {
    // A caller-made string holds all its glyphs in pgp.
    *count = pstro->pgp ? pstro->cGlyphs : 0;
    *glyphs = pstro->pgp;
    return FALSE;
  }
  // All glyphs come in one batch.
  *count = t->enumerated_ ? 0 : static_cast<ULONG>(t->positions_.size());
  *glyphs = t->positions_.empty() ? nullptr : t->positions_.data();
  t->enumerated_ = true;
  return FALSE;
}

BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* clip, RECTL* extra, RECTL* opaque,
                BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* origin, MIX mix) {
  Observe("EngTextOut");
  Surface* s = SurfaceFrom(pso);
  if (!s || !pstro || !pfo || !fore || (opaque && !back)) return Fail();
  FontImpl* font = FontFrom(pfo);
  try {
    bool ok = true;
    // The brush is resolved before anything is painted, so a failure here leaves the surface
    // untouched.
    PatternFn fg = BrushSource(fore, *s, origin, &ok);
    if (!ok) return Fail();
    // The low byte of mix is the foreground operation; zero there is taken as a plain copy.
    BYTE rop3 = Rop2ToRop3((mix & 0xFF) ? (mix & 0xFF) : R2_COPYPEN);
    RECTL bounds{0, 0, s->width(), s->height()};
    if (opaque) {
      PatternFn bg = BrushSource(back, *s, origin, &ok);
      if (!ok) return Fail();
      std::vector<Span> spans;
      RECTL r = Intersect(*opaque, bounds);
      for (LONG y = r.top; y < r.bottom; ++y) spans.push_back({y, r.left, r.right});
      // The background is a plain pattern copy, whatever the mix, and goes down before the text.
      FillSpans(*s, spans, clip, bg, 0xF0);
    }
    std::vector<Span> spans;
    ULONG n = 0;
    GLYPHPOS* gp = nullptr;
    // The driver may have enumerated the string already; without a restart its glyphs would come
    // back as a count of 0.
    STROBJ_vEnumStart(pstro);
    bool more;
    do {
      more = STROBJ_bEnum(pstro, &n, &gp);
      for (ULONG i = 0; i < n && gp; ++i) {
        const GLYPHBITS* gb = gp[i].pgdf ? gp[i].pgdf->pgb : nullptr;
        // The string's own bits come first; otherwise the font renders the handle. A glyph with
        // neither is skipped.
        if (!gb && font) {
          if (Glyph* g = font->Bits(gp[i].hg)) gb = g->def.pgb;
        }
        if (!gb) continue;
        LONG row = (gb->sizlBitmap.cx + 7) / 8;
        const BYTE* bits = reinterpret_cast<const BYTE*>(gb) + offsetof(GLYPHBITS, aj);
        for (LONG y = 0; y < gb->sizlBitmap.cy; ++y) {
          LONG dy = gp[i].ptl.y + gb->ptlOrigin.y + y;
          for (LONG x = 0; x < gb->sizlBitmap.cx; ++x) {
            // The leftmost pixel is the highest bit: x = 10 is bit 5 of the second byte.
            if (!((bits[y * row + x / 8] >> (7 - (x & 7))) & 1)) continue;
            LONG dx = gp[i].ptl.x + gb->ptlOrigin.x + x;
            // x1 is exclusive, so neighbouring pixels 3, 4 and 5 grow a single span from 3 to 6
            // instead of making three.
            if (!spans.empty() && spans.back().y == dy && spans.back().x1 == dx)
              ++spans.back().x1;
            else
              spans.push_back({dy, dx, dx + 1});
          }
        }
      }
    } while (more);
    // Underlines and strike-outs: a list ended by an empty rectangle.
    if (extra)
      for (RECTL* r = extra; !(r->left == 0 && r->top == 0 && r->right == 0 && r->bottom == 0); ++r)
        for (LONG y = r->top; y < r->bottom; ++y) spans.push_back({y, r->left, r->right});
    std::vector<Span> inside;
    // Glyphs may hang over the edges: a span from -3 to 5 is cut to 0 to 5, and one wholly outside
    // ends up empty and is dropped.
    for (const Span& sp : spans) {
      if (sp.y < 0 || sp.y >= s->height()) continue;
      Span c{sp.y, std::max<LONG>(sp.x0, 0), std::min(sp.x1, s->width())};
      if (c.x0 < c.x1) inside.push_back(c);
    }
    FillSpans(*s, inside, clip, fg, rop3);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

// Builds the set in one EngAllocMem block: header, runs, then handles. The block passes to the
// caller.
FD_GLYPHSET* EngComputeGlyphSet(INT code_page, INT first_char, INT count) {
  if (count <= 0 || count > 256 || first_char < 0 || first_char + count > 256) return Invalid<FD_GLYPHSET*>(nullptr);
  // Glyph handle i is the character first_char + i of the code page.
  std::vector<std::pair<WCHAR, HGLYPH>> map;
  for (INT i = 0; i < count; ++i) {
    CHAR c = static_cast<CHAR>(first_char + i);
    WCHAR w = 0;
    if (MultiByteToWideChar(static_cast<UINT>(code_page), 0, &c, 1, &w, 1) != 1) {
      // An invalid parameter means the code page itself is refused, so the whole call fails. Any
      // other error skips just this character, and later handles keep their numbers.
      if (GetLastError() == ERROR_INVALID_PARAMETER) return nullptr;
      continue;
    }
    map.emplace_back(w, static_cast<HGLYPH>(i));
  }
  // Pairs sort by character and then by handle, so of several bytes that map to one character the
  // lowest handle survives.
  std::sort(map.begin(), map.end());
  map.erase(std::unique(map.begin(), map.end(), [](auto& a, auto& b) { return a.first == b.first; }), map.end());
  std::vector<std::pair<size_t, size_t>> runs;  // start index in map, length
  for (size_t i = 0; i < map.size(); ++i) {
    // Consecutive characters share a run: 0x41, 0x42, 0x43, 0x50 give the runs (0, 3) and (3, 1).
    if (!runs.empty() && map[i].first == map[i - 1].first + 1)
      ++runs.back().second;
    else
      runs.emplace_back(i, 1);
  }
  // Room for one run is kept even when there are none, matching the array declared in the
  // structure.
  size_t head = offsetof(FD_GLYPHSET, awcrun) + std::max<size_t>(1, runs.size()) * sizeof(WCRUN);
  size_t size = head + map.size() * sizeof(HGLYPH);
  auto* gs = static_cast<FD_GLYPHSET*>(EngAllocMem(FL_ZERO_MEMORY, static_cast<ULONG>(size), 0));
  if (!gs) return nullptr;
  gs->cjThis = static_cast<ULONG>(size);
  gs->flAccel = GS_8BIT_HANDLES;
  gs->cGlyphsSupported = static_cast<ULONG>(map.size());
  gs->cRuns = static_cast<ULONG>(runs.size());
  auto* handles = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(gs) + head);
  for (size_t r = 0; r < runs.size(); ++r) {
    WCRUN& run = gs->awcrun[r];
    run.wcLow = map[runs[r].first].first;
    run.cGlyphs = static_cast<USHORT>(runs[r].second);
    // Points into this same block, so a byte copy of the set would still refer to the original's
    // handles.
    run.phg = handles + runs[r].first;
    for (size_t k = 0; k < runs[r].second; ++k) run.phg[k] = map[runs[r].first + k].second;
  }
  return gs;
}
