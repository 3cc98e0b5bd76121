// The screen GDI's text: fonts realised through the engine's FreeType
// faces, lines drawn on pictures and printers' pages, measuring, DrawTextW
// and the font families.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <stdlib.h>
#include <unistd.h>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "pal/resources.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "pal/printdriver.h"
#include "screen_gdi_internal.h"
#include "screen_gdi_shared.h"

namespace pal::gdi {
namespace {

FontObj* CurrentFont(Dc& dc) { return dc.font ? dc.font : static_cast<FontObj*>(StockObject(SYSTEM_FONT)); }

// Faces added from memory (AddFontMemResourceEx): their family names and
// the private files they were written to.
struct MemoryFace {
  HANDLE handle;
  std::u16string family;
  std::string file;
};
std::vector<MemoryFace>& MemoryFaces() {
  static auto* faces = new std::vector<MemoryFace>;
  return *faces;
}

bool Exists(const std::string& file) {
  std::error_code ignored;
  return !file.empty() && std::filesystem::exists(file, ignored);
}

// A file beside the system's face (in its folder, its name with `ending`
// for ".ttf"); empty when there is none.
std::string BesideDefault(const char* ending) {
  const std::string regular = pal::ddi::DefaultFontFile();
  const size_t dot = regular.rfind(".ttf");
  if (dot == std::string::npos) return {};
  const std::string file = regular.substr(0, dot) + ending;
  return Exists(file) ? file : std::string();
}

// The faces that stand in for the system's user-interface fonts, which
// dialog templates and the shell's pages are laid out for: narrower than
// the system's face, as wide as the dialog font a template's dialog units
// were measured in.
bool IsInterfaceFace(std::u16string_view name) {
  static constexpr std::u16string_view kNames[] = {u"",          u"MS Shell Dlg", u"MS Shell Dlg 2", u"Microsoft Sans Serif",
                                                   u"MS Sans Serif", u"Tahoma",   u"Segoe UI",       u"MS UI Gothic",
                                                   u"Meiryo UI",  u"Meiryo"};
  for (std::u16string_view known : kNames)
    if (known.size() == name.size() && _wcsicmp(std::u16string(known).c_str(), std::u16string(name).c_str()) == 0)
      return true;
  return false;
}

// The cells of the faces that the layer stands in for, in the faces' own
// design units: the ascent and descent above and below the baseline that
// the face gives its line. A height asked as the cell's (a positive
// lfHeight) is the cell of the face asked for, so the em it gives, and so
// the size of the text, is that face's and not the stand-in's: the same
// cell of "Segoe UI" holds smaller text than one of "MS UI Gothic".
struct AskedCell {
  std::u16string_view face;
  int ascent, descent, units_per_em;
};
constexpr AskedCell kAskedCells[] = {
    {u"Segoe UI", 2210, 514, 2048},
    {u"Tahoma", 2049, 423, 2048},
    {u"MS Shell Dlg 2", 2049, 423, 2048},  // the system maps it to Tahoma
    {u"Microsoft Sans Serif", 1888, 430, 2048},
    {u"MS Shell Dlg", 1888, 430, 2048},    // mapped to Microsoft Sans Serif
    {u"MS Sans Serif", 1888, 430, 2048},   // drawn, scaled, as Microsoft Sans Serif
    {u"Arial", 1854, 434, 2048},
    {u"Times New Roman", 1825, 443, 2048},
    {u"Courier New", 1705, 615, 2048},
    {u"Verdana", 2059, 430, 2048},
    {u"Meiryo", 2171, 901, 2048},
    {u"MS UI Gothic", 220, 36, 256},
    {u"MS Gothic", 220, 36, 256},
    {u"MS PGothic", 220, 36, 256},
};

const AskedCell* AskedCellOf(std::u16string_view name) {
  for (const AskedCell& cell : kAskedCells)
    if (cell.face.size() == name.size() &&
        _wcsicmp(std::u16string(cell.face).c_str(), std::u16string(name).c_str()) == 0)
      return &cell;
  return nullptr;
}

bool IsMemoryFace(std::u16string_view name) {
  for (const MemoryFace& face : MemoryFaces())
    if (!name.empty() && _wcsicmp(face.family.c_str(), std::u16string(name).c_str()) == 0) return true;
  return false;
}

// The face file a LOGFONTW asks for, and whether it is the family's bold
// face: a face added from memory by its family name, else the interface
// face for the system's dialog and shell fonts, else the system's face;
// the family's bold face where one is installed for a weight of 600 or
// more.
std::string FaceFile(const LOGFONTW& lf, bool* bold_face) {
  *bold_face = false;
  const std::u16string_view name = pal::WideView(lf.lfFaceName);
  for (const MemoryFace& face : MemoryFaces())
    if (!name.empty() && _wcsicmp(face.family.c_str(), std::u16string(name).c_str()) == 0) return face.file;
  const bool bold = lf.lfWeight >= 600;
  if (IsInterfaceFace(name)) {
    static const std::string regular = BesideDefault("Condensed.ttf");
    static const std::string heavy = BesideDefault("Condensed-Bold.ttf");
    if (bold && !heavy.empty()) {
      *bold_face = true;
      return heavy;
    }
    if (!regular.empty()) return regular;
  }
  static const std::string heavy = BesideDefault("-Bold.ttf");
  if (bold && !heavy.empty()) {
    *bold_face = true;
    return heavy;
  }
  return pal::ddi::DefaultFontFile();
}

// The faces' own instructions make one-bit bold at dialog sizes run
// together ("Bi-Foki"): bold glyphs are fitted by the automatic hinter, and
// thickened, where a face has no bold, without closing their counters.
pal::ddi::GlyphFitting Fitting(const LOGFONTW& lf) {
  return lf.lfWeight >= 600 ? pal::ddi::GlyphFitting::kAuto : pal::ddi::GlyphFitting::kFace;
}

bool Realise(FontObj& f) {
  if (f.font) return true;
  bool bold_face = false;
  const std::string file = FaceFile(f.lf, &bold_face);
  if (file.empty()) return false;
  FLONG sims = 0;
  // Bold is drawn by thickening only where the family has no bold face.
  if (f.lf.lfWeight >= 600 && !bold_face) sims |= FO_SIM_BOLD;
  if (f.lf.lfItalic) sims |= FO_SIM_ITALIC;
  // Metrics of the face at a large size give the ratios for any size.
  auto probe = pal::ddi::CreateFont(file, 1000, 96, 0);
  if (!probe) return false;
  const IFIMETRICS* ifi = FONTOBJ_pifi(probe->obj());
  double up = ifi && ifi->fwdUnitsPerEm > 0 ? ifi->fwdUnitsPerEm : 2048;
  double asc = ifi ? ifi->fwdWinAscender / up : 0.93;
  double desc = ifi ? ifi->fwdWinDescender / up : 0.24;
  // A cell is the cell of the face asked for: where the layer stands in
  // for that face, its metrics turn the cell into an em and place the
  // baseline in it. A face added from memory is the face asked for. A
  // character height is the em in any face, and its line is as tall as the
  // face that draws it needs.
  double cell_asc = asc, cell_desc = desc;
  const std::u16string_view name = pal::WideView(f.lf.lfFaceName);
  if (const AskedCell* asked = IsMemoryFace(name) ? nullptr : AskedCellOf(name)) {
    cell_asc = static_cast<double>(asked->ascent) / asked->units_per_em;
    cell_desc = static_cast<double>(asked->descent) / asked->units_per_em;
  }
  LONG h = f.lf.lfHeight;
  if (h == 0) h = -static_cast<LONG>(std::lround(8.0 * ScreenDpi() / 72.0));
  LONG em = h < 0 ? -h : std::max<LONG>(1, static_cast<LONG>(std::lround(h / (cell_asc + cell_desc))));
  em = std::clamp<LONG>(em, 1, 4096);
  f.font = pal::ddi::CreateFont(file, em, 96, sims, 0, 0, Fitting(f.lf));
  if (!f.font) return false;
  f.file = file;
  f.em = em;
  f.sims = sims;
  if (h > 0) {
    // A positive height is the cell's: ascent and descent share it, so the
    // line is as tall as the height asked for.
    f.ascent = std::clamp<LONG>(std::lround(h * cell_asc / (cell_asc + cell_desc)), 1, h);
    f.descent = h - f.ascent;
  } else {
    f.ascent = static_cast<LONG>(std::ceil(asc * em));
    f.descent = static_cast<LONG>(std::ceil(desc * em));
  }
  return true;
}

std::u32string Codepoints(std::u16string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(c);
  }
  return out;
}

// The turn of a font's escapement (counter-clockwise as the page shows it).
struct Turn {
  double c = 1, s = 0;
  // An offset along the baseline (u) and down across it (v), turned.
  POINT Of(double u, double v) const {
    return POINT{static_cast<LONG>(std::lround(u * c + v * s)), static_cast<LONG>(std::lround(-u * s + v * c))};
  }
};
LONG Escapement(const FontObj& f) { return f.lf.lfEscapement % 3600; }
Turn TurnOf(const FontObj& f) {
  if (Escapement(f) == 0) return {};
  const double radians = Escapement(f) * 3.14159265358979323846 / 1800.0;
  return {std::cos(radians), std::sin(radians)};
}

// The faces of the scripts the Latin face lacks, tried in this order: IPA
// Gothic (Japanese and the Chinese characters), Loma (Thai), Nanum Gothic
// (Hangul). A face that is not installed is passed over.
const std::string& ScriptFaceFile(int index) {
  static const std::vector<std::string> files = [] {
    const std::vector<std::vector<const char*>> candidates = {
        {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"},
        {"/usr/share/fonts/truetype/tlwg/Loma.ttf"},
        {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf"}};
    std::vector<std::string> found;
    for (const auto& faces : candidates) {
      std::string file;
      for (const char* c : faces) {
        std::error_code ignored;
        if (std::filesystem::exists(c, ignored)) {
          file = c;
          break;
        }
      }
      found.push_back(file);
    }
    return found;
  }();
  return files[index];
}

// Script face `index` (1 to kScriptFaces) of a font, upright or turned.
pal::ddi::Font* ScriptFont(FontObj& f, bool turned, int index) {
  const std::string& file = ScriptFaceFile(index - 1);
  if (file.empty() || !Realise(f)) return nullptr;
  auto& slot = turned ? f.script_turned[index - 1] : f.script[index - 1];
  // The script faces have no bold face of their own.
  const FLONG sims = (f.sims & FO_SIM_ITALIC) | (f.lf.lfWeight >= 600 ? FO_SIM_BOLD : 0);
  if (!slot) slot = pal::ddi::CreateFont(file, f.em, 96, sims, 0, turned ? Escapement(f) : 0, Fitting(f.lf));
  return slot.get();
}

// Whether script face `index` is asked for a character: the East Asian face
// for the blocks from the CJK radicals up, the Thai face for Thai, the Hangul
// face for the Korean letters the East Asian face lacks.
bool ScriptFaceCovers(int index, char32_t c) {
  switch (index) {
    case 1: return c >= 0x2E80;
    case 2: return c >= 0x0E00 && c < 0x0E80;
    case 3: return (c >= 0x1100 && c < 0x1200) || (c >= 0x3130 && c < 0x3190) || (c >= 0xAC00 && c < 0xD7B0);
  }
  return false;
}

// The face a character is drawn in: 0 for the font's own face, else the first
// script face that has a glyph for it where the font's own face has none.
int FaceOf(FontObj& f, char32_t c) {
  if (c < 0x0E00 || f.font->GlyphOf(c) != 0) return 0;
  for (int index = 1; index <= FontObj::kScriptFaces; ++index) {
    if (!ScriptFaceCovers(index, c)) continue;
    pal::ddi::Font* script = ScriptFont(f, false, index);
    if (script && script->GlyphOf(c) != 0) return index;
  }
  return 0;
}

// The font that draws face `index` of a font upright (measuring).
pal::ddi::Font* UprightFace(FontObj& f, int index) { return index ? ScriptFont(f, false, index) : f.font.get(); }

// A line cut where the face changes, in UTF-16 offsets.
struct Run {
  size_t begin, end;
  int face;  // 0: the font's own; else its script face
};
std::vector<Run> Runs(FontObj& f, std::u16string_view text) {
  std::vector<Run> runs;
  for (size_t i = 0; i < text.size();) {
    char32_t c = text[i];
    size_t next = i + 1;
    if (c >= 0xD800 && c < 0xDC00 && next < text.size() && text[next] >= 0xDC00 && text[next] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[next] - 0xDC00);
      ++next;
    }
    const int face = FaceOf(f, c);
    if (!runs.empty() && runs.back().face == face)
      runs.back().end = next;
    else
      runs.push_back(Run{i, next, face});
    i = next;
  }
  return runs;
}

LONG RunWidth(pal::ddi::Font& font, std::u16string_view text) {
  LONG w = 0;
  for (char32_t c : Codepoints(text)) w += font.AdvanceOf(font.GlyphOf(c));
  return w;
}

LONG TextWidth(FontObj& f, std::u16string_view text) {
  if (!Realise(f)) return 0;
  LONG w = 0;
  for (const Run& run : Runs(f, text)) {
    w += RunWidth(*UprightFace(f, run.face), text.substr(run.begin, run.end - run.begin));
  }
  return w;
}

// The font that draws: the realised one, or its turned twin.
pal::ddi::Font* DrawingFont(FontObj& f) {
  if (!Realise(f)) return nullptr;
  if (Escapement(f) == 0) return f.font.get();
  if (!f.turned) f.turned = pal::ddi::CreateFont(f.file, f.em, 96, f.sims, 0, Escapement(f), Fitting(f.lf));
  return f.turned.get();
}

}  // namespace

int ScreenDpi() {
  auto text = pal::Setting("screen.dpi.y");
  int value = 0;
  if (!text) return 96;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  return error == std::errc() && end == text->data() + text->size() && value > 0 ? value : 96;
}

// A rectangle of context coordinates filled with a colour.
bool FillBox(Dc& dc, Target& t, const RECT& r, COLORREF colour) {
  if (dc.kind != DcKind::Printer) {
    FillTarget(t, Shifted(dc, r), colour, 0xF0);
    return true;
  }
  if (IsRectEmpty(&r)) return true;
  return PrinterFigures(
             dc, true, false, [&] { AddRectangleFigure(dc, r.left, r.top, r.right, r.bottom); }, &colour) != FALSE;
}

// Draws one line with its cell's top-left at (x, y) in context coordinates
// (the cell turned about that corner with a turned font).
bool DrawLine(Dc& dc, Target& t, FontObj& f, LONG x, LONG y, std::u16string_view text, const RECT* clip) {
  const bool printer = dc.kind == DcKind::Printer;
  if (text.empty()) return true;
  pal::ddi::Font* font = (t.bitmap || printer) ? DrawingFont(f) : nullptr;
  if (!font) return false;
  LONG width = TextWidth(f, text);
  RECT cell{x, y, x + width, y + f.ascent + f.descent};
  RECT bounds = t.bounds;
  if (clip) {
    RECT c = Shifted(dc, *clip);
    IntersectRect(&bounds, &bounds, &c);
  }
  if (IsRectEmpty(&bounds)) return true;
  const bool turned = Escapement(f) != 0;
  std::vector<RECTL> pieces{RECTL{bounds.left, bounds.top, bounds.right, bounds.bottom}};
  if (t.mask) {
    // The clip's runs that lie within the bounds.
    pieces.clear();
    for (RECTL r : t.mask->Rectangles()) {
      r.left = std::max(r.left, bounds.left);
      r.top = std::max(r.top, bounds.top);
      r.right = std::min(r.right, bounds.right);
      r.bottom = std::min(r.bottom, bounds.bottom);
      if (r.left < r.right && r.top < r.bottom) pieces.push_back(r);
    }
    if (pieces.empty()) return true;
  }
  auto area = pal::ddi::CreateClip(pieces);
  if (!area) return false;
  // The background of a turned line is left alone.
  const bool opaque = dc.bk_mode == OPAQUE && !turned;
  std::unique_ptr<pal::ddi::Brush> fore, back;
  if (printer) {
    fore = PrinterBrush(dc, dc.text);
    back = PrinterBrush(dc, dc.back);
  } else {
    if (opaque) {
      Target limited = t;
      limited.bounds = bounds;
      FillTarget(limited, Shifted(dc, cell), dc.back, 0xF0);
    }
    fore = pal::ddi::CreateSolidBrush(ToPixel(*t.bitmap, dc.text));
  }
  if (!fore || (printer && !back)) return false;
  // Each run in its face, one after the other along the baseline.
  LONG along = 0;
  bool first = true;
  for (const Run& run : Runs(f, text)) {
    pal::ddi::Font* face = run.face ? ScriptFont(f, turned, run.face) : font;
    if (!face) return false;
    const std::u16string_view part = text.substr(run.begin, run.end - run.begin);
    const POINT at = TurnOf(f).Of(along, f.ascent);
    along += RunWidth(*UprightFace(f, run.face), part);
    auto glyphs = pal::ddi::CreateText(*face, part, POINTL{x + dc.origin.x + at.x, y + dc.origin.y + at.y});
    if (!glyphs) return false;
    if (printer) {
      // The opaque box goes with the first run.
      RECT shifted = Shifted(dc, cell);
      RECTL box{shifted.left, shifted.top, shifted.right, shifted.bottom};
      if (!dc.session->TextOut(glyphs->obj(), face->obj(), clip ? area->obj() : nullptr,
                               opaque && first ? &box : nullptr, fore->obj(), back->obj(),
                               R2_COPYPEN | (R2_NOP << 8)))
        return false;
    } else {
      POINTL origin{0, 0};
      EngTextOut(&t.bitmap->s->so, glyphs->obj(), face->obj(), area->obj(), nullptr, nullptr, fore->obj(), nullptr,
                 &origin, R2_COPYPEN | (R2_COPYPEN << 8));
    }
    first = false;
  }
  if (!printer && !turned && (f.lf.lfUnderline || f.lf.lfStrikeOut)) {
    // Lines of the text colour under the baseline and through the middle
    // of the small letters, a tenth of the em thick.
    Target limited = t;
    limited.bounds = bounds;
    const LONG thickness = std::max<LONG>(1, f.em / 14);
    const LONG baseline = y + f.ascent;
    if (f.lf.lfUnderline) {
      const LONG top = baseline + std::max<LONG>(1, f.descent / 3);
      FillTarget(limited, Shifted(dc, RECT{x, top, x + width, top + thickness}), dc.text, 0xF0);
    }
    if (f.lf.lfStrikeOut) {
      const LONG top = baseline - f.em * 3 / 10;
      FillTarget(limited, Shifted(dc, RECT{x, top, x + width, top + thickness}), dc.text, 0xF0);
    }
  }
  return true;
}

namespace {
std::vector<DrawnLine>*& NotedLines() {
  static thread_local std::vector<DrawnLine>* noted = nullptr;
  return noted;
}
}  // namespace

void NoteDrawnLines(std::vector<DrawnLine>* into) { NotedLines() = into; }

}  // namespace pal::gdi

using namespace pal::gdi;

// Text inside a path adds the glyphs' outlines (moves, lines and Béziers,
// each contour closed) at the text's place, as drawing it would put it.
static bool AddTextOutlines(Dc& dc, FontObj& font, LONG x, LONG y, std::u16string_view line) {
  if (!Realise(font)) return false;
  const UINT horizontal = dc.align & (TA_CENTER | TA_RIGHT);
  if (horizontal == TA_CENTER) x -= TextWidth(font, line) / 2;
  else if (horizontal == TA_RIGHT) x -= TextWidth(font, line);
  LONG baseline = y + font.ascent;
  if ((dc.align & TA_BASELINE) == TA_BASELINE) baseline = y;
  else if (dc.align & TA_BOTTOM) baseline = y - font.descent;
  double pen = x;
  for (char32_t c : Codepoints(line)) {
    pal::ddi::Font* face = UprightFace(font, FaceOf(font, c));
    HGLYPH glyph = face->GlyphOf(c);
    GLYPHDATA* data = nullptr;
    if (FONTOBJ_cGetGlyphs(face->obj(), FO_PATHOBJ, 1, &glyph, reinterpret_cast<PVOID*>(&data)) == 1 && data &&
        data->gdf.ppo) {
      PATHOBJ* outline = data->gdf.ppo;
      PATHOBJ_vEnumStart(outline);
      PATHDATA part{};
      bool more = true;
      while (more) {
        more = PATHOBJ_bEnum(outline, &part);
        for (ULONG i = 0; i < part.count; ++i) {
          const BYTE type = (i == 0 && (part.flags & PD_BEGINSUBPATH)) ? PT_MOVETO
                            : (part.flags & PD_BEZIERS)                 ? PT_BEZIERTO
                                                                        : PT_LINETO;
          AddPoint(dc, pen + part.pptfx[i].x / 16.0, baseline + part.pptfx[i].y / 16.0, type);
        }
        if (part.count && (part.flags & (PD_CLOSEFIGURE | PD_ENDSUBPATH)) && !dc.path.empty())
          dc.path.back().type |= PT_CLOSEFIGURE;
      }
    }
    pen += face->AdvanceOf(glyph);
  }
  return true;
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT*) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    if (dc.recording) {
      if (!text || count == 0) return TRUE;
      return AddTextOutlines(dc, *CurrentFont(dc), x, y, std::u16string_view(text, count)) ? TRUE : FALSE;
    }
    Target t = TargetOf(dc);
    if (!DrawsNow(dc, t)) return FALSE;
    if ((options & ETO_OPAQUE) && rect && !FillBox(dc, t, *rect, dc.back)) return FALSE;
    if (!text || count == 0) return TRUE;
    int mode = dc.bk_mode;
    if (options & ETO_OPAQUE) dc.bk_mode = TRANSPARENT;
    // The reference point is the text's left, centre or right, and its
    // cell's top, bottom or baseline, along the text's turn.
    FontObj& font = *CurrentFont(dc);
    const std::u16string_view line(text, count);
    if (Realise(font)) {
      LONG along = 0, across = 0;
      const UINT horizontal = dc.align & (TA_CENTER | TA_RIGHT);
      if (horizontal == TA_CENTER) along = -(TextWidth(font, line) / 2);
      else if (horizontal == TA_RIGHT) along = -TextWidth(font, line);
      if ((dc.align & TA_BASELINE) == TA_BASELINE) across = -font.ascent;
      else if (dc.align & TA_BOTTOM) across = -(font.ascent + font.descent);
      const POINT shift = TurnOf(font).Of(along, across);
      x += shift.x;
      y += shift.y;
    }
    const RECT* clip = (options & ETO_CLIPPED) ? rect : nullptr;
    bool drawn = true;
    const size_t breaks = static_cast<size_t>(std::count(line.begin(), line.end(), u' '));
    if (dc.justify_extra != 0 && dc.justify_breaks > 0 && breaks > 0 && Escapement(font) == 0) {
      // SetTextJustification's extra pixels go to the spaces, the first
      // ones taking what does not divide evenly.
      const int share = dc.justify_extra / dc.justify_breaks, rest = dc.justify_extra % dc.justify_breaks;
      LONG pen = x;
      size_t start = 0, space_index = 0;
      while (start <= line.size()) {
        const size_t space = line.find(u' ', start);
        const std::u16string_view word = line.substr(start, space == std::u16string_view::npos ? line.npos : space - start);
        drawn = DrawLine(dc, t, font, pen, y, word, clip) && drawn;
        if (space == std::u16string_view::npos) break;
        pen += TextWidth(font, line.substr(start, space - start + 1)) + share +
               (static_cast<int>(space_index) < rest ? 1 : 0);
        ++space_index;
        start = space + 1;
      }
    } else {
      drawn = DrawLine(dc, t, font, x, y, line, clip);
    }
    dc.bk_mode = mode;
    return drawn ? TRUE : FALSE;
  });
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
  if (!text || count < 0) return FALSE;
  return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size) {
  if (!size || count < 0 || (!text && count > 0)) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    FontObj& f = *CurrentFont(dc);
    if (!Realise(f)) return FALSE;
    const std::u16string_view line(text ? text : u"", static_cast<size_t>(count));
    size->cx = TextWidth(f, line);
    // Justified text is as wide as it will be drawn.
    if (dc.justify_breaks > 0 && line.find(u' ') != line.npos) size->cx += dc.justify_extra;
    size->cy = f.ascent + f.descent;
    return TRUE;
  });
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm) {
  if (!tm) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    FontObj& f = *CurrentFont(dc);
    if (!Realise(f)) return FALSE;
    *tm = TEXTMETRICW{};
    tm->tmAscent = f.ascent;
    tm->tmDescent = f.descent;
    tm->tmHeight = f.ascent + f.descent;
    tm->tmInternalLeading = tm->tmHeight - f.em;
    tm->tmAveCharWidth = f.font->AdvanceOf(f.font->GlyphOf(U'x'));
    tm->tmMaxCharWidth = f.font->AdvanceOf(f.font->GlyphOf(U'W'));
    tm->tmWeight = f.lf.lfWeight ? f.lf.lfWeight : 400;
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = f.lf.lfItalic;
    tm->tmUnderlined = f.lf.lfUnderline;
    tm->tmStruckOut = f.lf.lfStrikeOut;
    tm->tmPitchAndFamily = 0x06;  // variable pitch, TrueType
    tm->tmCharSet = f.lf.lfCharSet;
    return TRUE;
  });
}

namespace {
// The lines DrawTextW shows: prefixes resolved, broken at line ends and, with
// DT_WORDBREAK, between words to fit the width.
std::vector<std::u16string> Lines(FontObj& f, std::u16string_view text, UINT format, LONG width,
                                  size_t* mark = nullptr) {
  std::u16string plain;
  if (mark) *mark = std::u16string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && !(format & DT_NOPREFIX)) {
      if (i + 1 < text.size() && text[i + 1] == u'&') plain += u'&';
      if (i + 1 < text.size()) ++i;
      if (text[i] != u'&') {
        // The first single ampersand marks the access key.
        if (mark && *mark == std::u16string::npos) *mark = plain.size();
        plain += text[i];
      }
      continue;
    }
    plain += text[i];
  }
  if (mark && *mark != std::u16string::npos) {
    // Tell the caller where the marked character lies: its line in the
    // high half, its place in the line in the low half.
    const size_t target = *mark;
    *mark = std::u16string::npos;
    auto lines = Lines(f, plain, format | DT_NOPREFIX, width);
    size_t p = 0;
    for (size_t l = 0; l < lines.size() && *mark == std::u16string::npos; ++l)
      for (size_t c = 0; c < lines[l].size(); ++c) {
        while (p < plain.size() && plain[p] != lines[l][c]) ++p;
        if (p == target) {
          *mark = (l << 32) | c;
          break;
        }
        ++p;
      }
    return lines;
  }
  std::vector<std::u16string> lines;
  if (format & DT_SINGLELINE) {
    std::u16string one;
    for (char16_t c : plain)
      if (c != u'\r' && c != u'\n') one += c;
    lines.push_back(one);
    return lines;
  }
  size_t start = 0;
  while (start <= plain.size()) {
    size_t end = plain.find(u'\n', start);
    std::u16string line = plain.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    if (!(format & DT_WORDBREAK) || TextWidth(f, line) <= width) {
      lines.push_back(line);
    } else {
      std::u16string current;
      size_t i = 0;
      while (i < line.size()) {
        size_t space = line.find(u' ', i);
        std::u16string word = line.substr(i, space == std::u16string::npos ? std::u16string::npos : space - i);
        std::u16string trial = current.empty() ? word : current + u" " + word;
        if (!current.empty() && TextWidth(f, trial) > width) {
          lines.push_back(current);
          current = word;
        } else {
          current = trial;
        }
        i = space == std::u16string::npos ? line.size() : space + 1;
      }
      lines.push_back(current);
    }
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  return lines;
}
}  // namespace

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  if (!text || !rect) return 0;
  std::u16string_view view = count < 0 ? pal::WideView(text) : std::u16string_view(text, static_cast<size_t>(count));
  return WithDc(hdc, 0, [&](Dc& dc) {
    FontObj& f = *CurrentFont(dc);
    if (!Realise(f)) return 0;
    LONG line_height = f.ascent + f.descent;
    LONG width = rect->right - rect->left;
    size_t mark = std::u16string::npos;
    auto lines = Lines(f, view, format, width, (format & DT_HIDEPREFIX) ? nullptr : &mark);
    const bool single = (format & DT_SINGLELINE) && !lines.empty();
    const LONG whole = single ? TextWidth(f, lines[0]) : 0;
    const std::u16string shown = single ? lines[0] : std::u16string();
    if ((format & DT_END_ELLIPSIS) && single && whole > width) {
      std::u16string& line = lines[0];
      while (!line.empty() && TextWidth(f, line + u"...") > width) line.pop_back();
      line += u"...";
      if (mark != std::u16string::npos && (mark & 0xFFFFFFFF) + 3 >= line.size()) mark = std::u16string::npos;
    }
    if ((format & DT_EDITCONTROL) && !(format & (DT_SINGLELINE | DT_CALCRECT)) && line_height > 0) {
      const size_t fit = static_cast<size_t>(std::max<LONG>(0, (rect->bottom - rect->top) / line_height));
      if (lines.size() > fit) {
        lines.resize(fit);
        if (mark != std::u16string::npos && (mark >> 32) >= fit) mark = std::u16string::npos;
        if ((format & DT_END_ELLIPSIS) && !lines.empty()) {
          std::u16string& line = lines.back();
          while (!line.empty() && TextWidth(f, line + u"...") > width) line.pop_back();
          line += u"...";
          if (mark != std::u16string::npos && (mark >> 32) + 1 == fit && (mark & 0xFFFFFFFF) + 3 >= line.size())
            mark = std::u16string::npos;
        }
      }
    }
    if (format & DT_WORD_ELLIPSIS) {
      // A line too wide loses its last words, then the letters of a word
      // that alone is too wide, and ends in an ellipsis.
      for (std::u16string& line : lines) {
        if (TextWidth(f, line) <= width) continue;
        while (true) {
          const size_t space = line.find_last_of(u' ');
          if (space == std::u16string::npos || TextWidth(f, line + u"...") <= width) break;
          line.erase(space);
        }
        while (!line.empty() && TextWidth(f, line + u"...") > width) line.pop_back();
        line += u"...";
        mark = std::u16string::npos;  // the access key may be cut
      }
    }
    LONG height = line_height * static_cast<LONG>(lines.size());
    if (format & DT_CALCRECT) {
      LONG widest = 0;
      for (auto& l : lines) widest = std::max(widest, TextWidth(f, l));
      rect->right = rect->left + widest;
      rect->bottom = rect->top + height;
      return height;
    }
    if (std::vector<DrawnLine>* noted = NotedLines(); noted && single && !dc.recording)
      noted->push_back({shown, static_cast<int>(whole), static_cast<int>(width), lines[0] != shown});
    Target t = TargetOf(dc);
    if (!dc.recording && !DrawsNow(dc, t)) return 0;
    LONG y = rect->top;
    if (format & DT_SINGLELINE) {
      if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - line_height) / 2;
      if (format & DT_BOTTOM) y = rect->bottom - line_height;
    }
    // Inside a path the lines add their outlines, placed by the cell's top
    // whatever the text alignment, and unclipped as paths are.
    const UINT align = dc.align;
    if (dc.recording) dc.align = TA_LEFT | TA_TOP;
    for (size_t l = 0; l < lines.size(); ++l) {
      const auto& line = lines[l];
      LONG w = TextWidth(f, line);
      LONG x = rect->left;
      if (format & DT_CENTER) x = rect->left + (width - w) / 2;
      if (format & DT_RIGHT) x = rect->right - w;
      if (dc.recording) AddTextOutlines(dc, f, x, y, line);
      else DrawLine(dc, t, f, x, y, line, (format & DT_NOCLIP) ? nullptr : rect);
      if (!dc.recording && mark != std::u16string::npos && (mark >> 32) == l && !Escapement(f)) {
        // The access key's underline, a pixel below the baseline.
        const size_t column = mark & 0xFFFFFFFF;
        LONG from = x + TextWidth(f, std::u16string_view(line).substr(0, column));
        LONG to = from + TextWidth(f, std::u16string_view(line).substr(column, 1));
        RECT underline{from, y + f.ascent + 1, to, y + f.ascent + 2};
        if (!(format & DT_NOCLIP)) IntersectRect(&underline, &underline, rect);
        FillBox(dc, t, underline, dc.text);
      }
      y += line_height;
    }
    dc.align = align;
    return height;
  });
}

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long product = static_cast<long long>(number) * numerator;
  long long divisor = denominator;
  if (divisor < 0) {
    product = -product;
    divisor = -divisor;
  }
  long long result = product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor);
  if (result > INT32_MAX || result < INT32_MIN) return -1;
  return static_cast<int>(result);
}

std::vector<std::u16string> pal::ScreenFontFamilies() {
  std::vector<std::u16string> families;
  if (auto setting = pal::Setting("screen.fonts")) {
    std::u16string list = pal::ToUtf16(*setting);
    size_t start = 0;
    while (start <= list.size()) {
      size_t comma = list.find(u',', start);
      std::u16string name = list.substr(start, comma == std::u16string::npos ? std::u16string::npos : comma - start);
      while (!name.empty() && name.front() == u' ') name.erase(0, 1);
      while (!name.empty() && name.back() == u' ') name.pop_back();
      if (!name.empty() && name.size() < LF_FACESIZE &&
          std::find(families.begin(), families.end(), name) == families.end())
        families.push_back(name);
      if (comma == std::u16string::npos) break;
      start = comma + 1;
    }
    return families;
  }
  static const std::u16string own = [] {
    auto font = pal::ddi::CreateFont(pal::ddi::DefaultFontFile(), 12, 96, 0);
    const IFIMETRICS* ifi = font ? FONTOBJ_pifi(font->obj()) : nullptr;
    if (!ifi || !ifi->dpwszFamilyName) return std::u16string(u"Sans");
    return std::u16string(
        pal::WideView(reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFamilyName)));
  }();
  families.push_back(own);
  return families;
}

namespace {

struct FaceStyle {
  const char16_t* name;
  LONG weight;
  BYTE italic;
  DWORD flag;
};
constexpr FaceStyle kStyles[] = {{u"Regular", 400, 0, NTM_REGULAR},
                                 {u"Bold", 700, 0, NTM_BOLD},
                                 {u"Italic", 400, 1, NTM_ITALIC},
                                 {u"Bold Italic", 700, 1, NTM_BOLD | NTM_ITALIC}};

// Calls back with one style of a family in a character set; the callback's
// answer (0 stops the listing).
int ListFace(const std::u16string& name, BYTE charset, const FaceStyle& style, FONTENUMPROCW callback,
             LPARAM data) {
  ENUMLOGFONTW elf{};
  LOGFONTW& lf = elf.elfLogFont;
  lf.lfHeight = -MulDiv(12, ScreenDpi(), 72);
  lf.lfWeight = style.weight;
  lf.lfItalic = style.italic;
  lf.lfCharSet = charset;
  lf.lfOutPrecision = 3;
  lf.lfClipPrecision = 2;
  lf.lfQuality = 1;
  lf.lfPitchAndFamily = 0x22;  // variable pitch, Swiss
  std::copy_n(name.begin(), std::min<size_t>(name.size(), LF_FACESIZE - 1), lf.lfFaceName);
  std::u16string full = style.flag == NTM_REGULAR ? name : name + u" " + style.name;
  std::copy_n(full.begin(), std::min<size_t>(full.size(), 63), elf.elfFullName);
  std::copy_n(style.name, pal::WideView(style.name).size(), elf.elfStyle);
  NEWTEXTMETRICW ntm{};
  ntm.tm.tmHeight = -lf.lfHeight;
  ntm.tm.tmWeight = style.weight;
  ntm.tm.tmItalic = style.italic;
  ntm.tm.tmPitchAndFamily = 0x26;
  ntm.tm.tmCharSet = charset;
  ntm.ntmFlags = style.flag;
  ntm.ntmSizeEM = 2048;
  try {
    return callback(&lf, &ntm.tm, TRUETYPE_FONTTYPE, data);
  } catch (...) {
    return 0;
  }
}

// The family name a face file gives.
std::u16string FamilyOf(const std::string& file) {
  auto font = pal::ddi::CreateFont(file, 12, 96, 0);
  const IFIMETRICS* ifi = font ? FONTOBJ_pifi(font->obj()) : nullptr;
  if (!ifi || !ifi->dpwszFamilyName) return {};
  return std::u16string(
      pal::WideView(reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFamilyName)));
}

constexpr BYTE kAnsiCharset = 0;
constexpr BYTE kShiftJisCharset = 128;

}  // namespace

// One of a printer's device fonts: DEVICE_FONTTYPE, with NTM_PS_OPENTYPE
// for an OpenType font of the PostScript core.
int ListDeviceFont(const pal::printcore::DeviceFont& font, FONTENUMPROCW callback, LPARAM data) {
  ENUMLOGFONTW elf{};
  LOGFONTW& lf = elf.elfLogFont;
  lf.lfHeight = -MulDiv(12, ScreenDpi(), 72);
  lf.lfWeight = 400;
  lf.lfCharSet = kAnsiCharset;
  lf.lfPitchAndFamily = 0x31;  // fixed pitch, modern
  std::copy_n(font.name.begin(), std::min<size_t>(font.name.size(), LF_FACESIZE - 1), lf.lfFaceName);
  std::copy_n(font.name.begin(), std::min<size_t>(font.name.size(), 63), elf.elfFullName);
  NEWTEXTMETRICW ntm{};
  ntm.tm.tmHeight = -lf.lfHeight;
  ntm.tm.tmWeight = 400;
  ntm.tm.tmPitchAndFamily = 0x38;
  ntm.ntmFlags = NTM_REGULAR | (font.opentype ? NTM_PS_OPENTYPE : 0);
  try {
    return callback(&lf, &ntm.tm, DEVICE_FONTTYPE, data);
  } catch (...) {
    return 0;
  }
}

int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW callback, LPARAM data) {
  if (!callback) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int answer = 1;
  for (const std::u16string& name : pal::ScreenFontFamilies()) {
    if (family && _wcsicmp(family, name.c_str()) != 0) continue;
    for (const FaceStyle& style : kStyles) {
      answer = ListFace(name, kAnsiCharset, style, callback, data);
      if (answer == 0) return 0;
      if (!family) break;  // one call per family
    }
  }
  // A printer's context also lists the fonts resident in the printer.
  if (IUnknown* core = dc ? pal::gdi::PrinterDcCore(dc) : nullptr) {
    const auto fonts = pal::printcore::CoreDeviceFonts(core);
    core->Release();
    for (const auto& font : fonts) {
      if (family && _wcsicmp(family, font.name.c_str()) != 0) continue;
      answer = ListDeviceFont(font, callback, data);
      if (answer == 0) return 0;
    }
  }
  return answer;
}

// The families of every script: the screen's (ANSI), the script face's
// (Shift-JIS) and those added from memory, each once per character set the
// LOGFONTW asks for (DEFAULT_CHARSET: any) and, with a face name, that
// family only.
int EnumFontFamiliesExW(HDC, LOGFONTW* filter, FONTENUMPROCW callback, LPARAM data, DWORD) {
  if (!filter || !callback) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::vector<std::pair<std::u16string, BYTE>> families;
  for (const std::u16string& name : pal::ScreenFontFamilies()) families.emplace_back(name, kAnsiCharset);
  if (!ScriptFaceFile(0).empty()) {
    static const std::u16string script = FamilyOf(ScriptFaceFile(0));
    if (!script.empty()) families.emplace_back(script, kShiftJisCharset);
  }
  {
    auto& st = S();
    std::lock_guard hold(st.lock);
    for (const MemoryFace& face : MemoryFaces()) families.emplace_back(face.family, kAnsiCharset);
  }
  const std::u16string wanted(pal::WideView(filter->lfFaceName));
  int answer = 1;
  for (const auto& [name, charset] : families) {
    if (!wanted.empty() && _wcsicmp(wanted.c_str(), name.c_str()) != 0) continue;
    if (filter->lfCharSet != DEFAULT_CHARSET && filter->lfCharSet != charset) continue;
    answer = ListFace(name, charset, kStyles[0], callback, data);
    if (answer == 0) return 0;
  }
  return answer;
}

HANDLE AddFontMemResourceEx(PVOID data, DWORD size, PVOID, DWORD* count) {
  if (count) *count = 0;
  if (!data || size == 0 || !count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The face is written to a file of its own that only this process knows.
  std::string path = (std::filesystem::temp_directory_path() / "pal-face-XXXXXX").string();
  const int fd = mkstemp(path.data());
  if (fd < 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const auto* bytes = static_cast<const char*>(data);
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, bytes + written, size - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  close(fd);
  const std::u16string family = written == size ? FamilyOf(path) : std::u16string();
  if (family.empty()) {
    std::remove(path.c_str());
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  auto& st = S();
  std::lock_guard hold(st.lock);
  static ULONG_PTR next = 0x4F00;
  HANDLE handle = reinterpret_cast<HANDLE>(next += 4);
  MemoryFaces().push_back(MemoryFace{handle, family, path});
  *count = 1;
  return handle;
}

BOOL RemoveFontMemResourceEx(HANDLE handle) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  auto& faces = MemoryFaces();
  auto it = std::find_if(faces.begin(), faces.end(), [&](const MemoryFace& f) { return f.handle == handle; });
  if (it == faces.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Fonts made from the face keep it open; the file's name goes now.
  std::remove(it->file.c_str());
  faces.erase(it);
  return TRUE;
}

// The extra pixels the next lines spread over their spaces (`breaks` of
// them); 0 stops it.
BOOL SetTextJustification(HDC hdc, int extra, int breaks) {
  if (breaks < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    dc.justify_extra = breaks ? extra : 0;
    dc.justify_breaks = breaks;
    return TRUE;
  });
}
