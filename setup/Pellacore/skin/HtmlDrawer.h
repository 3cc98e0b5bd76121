// The tooltips' small HTML renderer: a subset of HTML with a small style-sheet
// language, measured, wrapped and drawn into a device context, with links
// that follow the mouse and open.
//
// The markup is never rejected: unknown tags, attributes, properties and
// keywords are ignored, unmatched closing tags too, an unterminated tag is
// text. Only the owner window's thread calls a drawer.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pal/gdi.h"
#include "pal/registry.h"
#include "skin/UXDrawManager.h"

// The current style of the text, pushed and popped by the nesting tags.
struct HtmlStyle {
  std::u16string group;  // the group of the tag that opened this level
  int fontSize = 16;     // cell height, 1/96 inch
  int fontWeight = 400;
  int italic = 0;
  int underline = 0;
  int strikeOut = 0;
  int overline = 0;
  std::u16string fontFace;  // kept; drawing uses the skin's face
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  COLORREF borderColor[2] = {0, 0};
  int bkMode = TRANSPARENT;
  int hAlign = 0;  // 0 left, 1 centre, 2 right, 3 justify
  int vAlign = 3;  // 0 top, 1 middle, 2 bottom, 3 baseline
  int borderStyle = 0;
  int borderWidth = 0;
  int textTransform = 0;  // 0 none, 1 upper, 2 lower, 3 capitalise
  int margin = 2;
  int padding = 0;
  int linkKind = 0;  // 0 none, 1 address (href), 2 message (msg)
  std::u16string linkTarget;
};

// One laid-out line, written by the measuring pass, read by drawing.
struct HtmlLine {
  int width = 0;
  int height = 0;  // open: the largest ascent; closed: ascent plus descent
  int descent = 0;
  int percentage = 0;  // of the rules on the line
  int alignment = 0;
  int blanks = 0;
  int justify = 0;  // 1 when ended by wrapping
};

// One drawn piece of a link.
struct HtmlLinkArea {
  int left = 0, top = 0, right = 0, bottom = 0;
  int kind = 0;
  int number = 0;  // the link's "a" element in text order, from 0
  std::u16string target;
};

class CHtmlDrawer {
 public:
  // String resources of the program the drawer reads.
  static constexpr UINT kFaceStringId = 2097;
  static constexpr UINT kFirstSheetStringId = 2100;
  static constexpr UINT kLastSheetStringId = 2109;
  static constexpr size_t kMaxFonts = 32;

  CHtmlDrawer();
  ~CHtmlDrawer();
  CHtmlDrawer(const CHtmlDrawer&) = delete;
  CHtmlDrawer& operator=(const CHtmlDrawer&) = delete;

  // Markup and styles.
  void SetStyleSheet(const WCHAR* text);
  void LoadDefaultStyleSheet();
  void SetStyleRule(std::u16string_view selector, std::u16string_view declarations);
  std::u16string GetStyleRule(std::u16string_view selector) const;
  void ApplyStyleRule(std::u16string_view selector, HtmlStyle& style);
  void ApplyStyleText(std::u16string_view declarations, HtmlStyle& style);
  std::u16string PrepareText(std::u16string_view text) const;
  static std::u16string NextTextAndTag(std::u16string_view text, size_t& position, std::u16string& tag);
  int ParseLength(std::u16string_view value, int base, bool fontMode);
  COLORREF ParseColor(std::u16string_view value, COLORREF fallback) const;
  void ResetStyle();
  const HtmlStyle& CurrentStyle() const { return m_style; }
  const std::u16string& StyleSheetText() const { return m_styleSheet; }

  // Layout and drawing.
  BOOL Measure(HDC dc, const WCHAR* text, SIZE* size);
  void Draw(HDC dc, const RECT& rect);
  std::u16string GetResourceStringLine(UINT id, int line) const;
  std::u16string LoadResourceString(UINT id) const;
  UXStyle::CUXDrawManager& GetDrawManager() { return m_drawManager; }
  // Told of every text piece the drawing pass paints, with its style and
  // place: for a caller that lays other things over the text.
  using PieceObserver = std::function<void(std::u16string_view text, const HtmlStyle& style, const RECT& place)>;
  void SetPieceObserver(PieceObserver observer) { m_pieceObserver = std::move(observer); }
  const std::vector<HtmlLine>& Lines() const { return m_lines; }
  const std::u16string& Text() const { return m_text; }

  // Set by the owner before measuring; only the top and bottom margins
  // take part in the layout.
  RECT m_margins{0, 0, 0, 0};
  int m_maxWidth = 0;  // 0: none
  bool m_fitToMaxWidth = false;
  int m_tabWidth = 0;  // pixels; 0 counts as 1

  // Links.
  void SetHotLinkNotify(HWND window, UINT message, LPARAM lParam);
  void SetLinkMessage(HWND window, UINT message, LPARAM lParam);
  BOOL OnSetCursor(POINT point);
  void OnClick(POINT point);
  void ActivateLink(int area);
  // Only a plain web address is opened: "http://" or "https://", a host, and
  // nothing that splits a command line (white space, control characters,
  // quotation marks, backslashes). Anything else is refused (SE_ERR_ACCESSDENIED) and
  // logged.
  INT_PTR OpenLink(const std::u16string& target, int show);
  static bool IsOpenableAddress(std::u16string_view target);
  int LinkAt(POINT point) const;
  void AddLinkArea(int left, int top, int right, int bottom);
  void LoadHandCursor();
  static LONG ReadRegistryDefault(HKEY root, const std::u16string& subKey, std::u16string* text);
  const std::vector<HtmlLinkArea>& LinkAreas() const { return m_linkAreas; }
  int HotLink() const { return m_hotLink; }
  // The UTF-16 units handed to the system's text measuring so far: the work
  // a layout took.
  size_t MeasuredUnits() const { return m_measuredUnits; }
  HCURSOR HandCursor() const { return m_handCursor; }

 private:
  enum class TagKind { Bold, Italic, Underline, StrikeOut, Font, HAlign, VAlign, Rule, Span, Link, HorizontalRule, Break, Tab,
                       Image, String };
  struct Tag {
    TagKind kind;
    std::u16string group;
    int value = 0;
  };
  struct Target {
    HWND window = nullptr;
    UINT message = 0;
    LPARAM lParam = 0;
  };

  void FillTables();
  void ParseStyleSheet(std::u16string_view text);
  void ApplyTag(std::u16string_view tagText, SIZE& blockSize);
  void ApplyOpeningTag(const Tag& tag, std::u16string_view attributes);
  void ApplyFontAttributes(std::u16string_view attributes);
  void SetBackground(std::u16string_view value, HtmlStyle& style) const;
  void SelectStyleFont();
  void SelectFont(const LOGFONTW& font);

  void RenderText(const RECT& rect, SIZE& size);
  void RenderBlock(SIZE& blockSize, std::u16string_view block, const RECT& rect);
  int BeginLine(int left);
  void EndLine(int count, SIZE& blockSize, int justify);
  void LayoutRun(std::u16string run, SIZE& blockSize);
  int RunTop(int y, int height);
  int ImageTop(int y, int height);
  // The next piece of the run from `start` that fits the room, `start`
  // moved past it; `widths` are the run's prefix widths.
  std::u16string FitToWidth(const std::u16string& run, size_t& start, const std::vector<int>& widths, int width,
                            int& room, bool lineEmpty);
  // widths[i] is the width of run[0, i) in the current font.
  std::vector<int> PrefixWidths(std::u16string_view run);
  void HorizontalRuleElement(std::u16string_view attributes);
  void Image(std::u16string_view attributes, SIZE& blockSize);
  void ResourceText(std::u16string_view attributes);
  void AdvanceTab(int count);
  void DrawPiece(std::u16string_view text, int x, int top, const SIZE& size);
  HBITMAP LoadBitmapResource(UINT id) const;
  HBITMAP LoadBitmapFile(const std::u16string& path) const;
  HBITMAP LoadBitmapFromModule(UINT id, const std::u16string& module) const;
  int TextWidth(std::u16string_view text) const;
  SIZE MeasureText(std::u16string_view text) const;
  bool Measuring() const { return m_mode == 1; }

  Target m_hotLinkNotify;
  Target m_linkMessage;
  HtmlStyle m_style;
  HtmlLine m_line;
  UXStyle::CUXDrawManager m_drawManager;
  HCURSOR m_handCursor = nullptr;
  bool m_ownsHandCursor = false;
  HGDIOBJ m_originalFont = nullptr;
  int m_originalBkMode = 0;
  COLORREF m_originalTextColor = 0;
  COLORREF m_originalBkColor = 0;
  RECT m_blockRect{0, 0, 0, 0};
  HDC m_dc = nullptr;
  std::u16string m_text;
  int m_mode = 1;  // 1 measuring, 0 drawing
  bool m_inPass = false;
  int m_lineIndex = 0;
  int m_hotLink = -2;
  int m_screenDpi = 96;  // LOGPIXELSX of the screen when the drawer was made
  int m_linkCounter = -1;
  TEXTMETRICW m_metrics{};
  LOGFONTW m_logFont{};
  LOGFONTW m_skinFont{};  // the skin's font, read once a pass
  HFONT m_font = nullptr;
  // The fonts made so far, kept for the drawer's life: a pass selects a font
  // at every tag, mostly one it has made before.
  std::vector<std::pair<LOGFONTW, HFONT>> m_fonts;
  // The widths of the characters in the selected font, measured once each.
  std::unordered_map<char32_t, int> m_charWidths;
  mutable size_t m_measuredUnits = 0;
  std::u16string m_styleSheet;
  std::vector<HtmlLine> m_lines;
  std::vector<HtmlStyle> m_styleStack;
  std::vector<HtmlLinkArea> m_linkAreas;
  PieceObserver m_pieceObserver;
  std::map<std::u16string, COLORREF, std::less<>> m_colors;
  std::map<std::u16string, std::u16string, std::less<>> m_rules;
  std::map<std::u16string, std::u16string, std::less<>> m_entities;
  std::map<std::u16string, Tag, std::less<>> m_tags;

  // The pen position of the pass and, while drawing, what is left of the
  // current line.
  int m_x = 0;
  int m_y = 0;
  int m_blockWidth = 0;  // W of the block being laid out
  bool m_linePlaced = false;
  int m_widthLeft = 0;
  int m_blanksLeft = 0;
};
