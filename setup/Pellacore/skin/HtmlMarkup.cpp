// The HTML renderer's text model: the preprocessing of a text, the tokenizer,
// the tags and what each does to the current style, the style sheets and the
// value grammars of attributes and properties.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "pal/gdi.h"
#include "pal/modules.h"
#include "pal/resources.h"
#include "pal/user.h"
#include "skin/HtmlDrawer.h"
#include "skin/HtmlText.h"
#include "skin/SkinHelpers.h"

using namespace htmltext;

namespace {

// The colour is kept in written order, red in the high byte, and not as a COLORREF, which has red
// in the low byte. FillTables swaps the bytes when it copies the table.
struct NamedColor {
  const char16_t* name;
  DWORD rgb;  // 0xRRGGBB, as the named colours are written
};

// The named colours; darkseagreen's blue is 0x8B, as the tooltips were drawn.
constexpr NamedColor kNamedColors[] = {
    {u"aliceblue", 0xF0F8FF},       {u"antiquewhite", 0xFAEBD7},      {u"aqua", 0x00FFFF},
    {u"aquamarine", 0x7FFFD4},      {u"azure", 0xF0FFFF},             {u"beige", 0xF5F5DC},
    {u"bisque", 0xFFE4C4},          {u"black", 0x000000},             {u"blanchedalmond", 0xFFEBCD},
    {u"blue", 0x0000FF},            {u"blueviolet", 0x8A2BE2},        {u"brown", 0xA52A2A},
    {u"burlywood", 0xDEB887},       {u"cadetblue", 0x5F9EA0},         {u"chartreuse", 0x7FFF00},
    {u"chocolate", 0xD2691E},       {u"coral", 0xFF7F50},             {u"cornflowerblue", 0x6495ED},
    {u"cornsilk", 0xFFF8DC},        {u"crimson", 0xDC143C},           {u"cyan", 0x00FFFF},
    {u"darkblue", 0x00008B},        {u"darkcyan", 0x008B8B},          {u"darkgoldenrod", 0xB8860B},
    {u"darkgray", 0xA9A9A9},        {u"darkgreen", 0x006400},         {u"darkkhaki", 0xBDB76B},
    {u"darkmagenta", 0x8B008B},     {u"darkolivegreen", 0x556B2F},    {u"darkorange", 0xFF8C00},
    {u"darkorchid", 0x9932CC},      {u"darkred", 0x8B0000},           {u"darksalmon", 0xE9967A},
    {u"darkseagreen", 0x8FBC8B},    {u"darkslateblue", 0x483D8B},     {u"darkslategray", 0x2F4F4F},
    {u"darkturquoise", 0x00CED1},   {u"darkviolet", 0x9400D3},        {u"deeppink", 0xFF1493},
    {u"deepskyblue", 0x00BFFF},     {u"dimgray", 0x696969},           {u"dodgerblue", 0x1E90FF},
    {u"firebrick", 0xB22222},       {u"floralwhite", 0xFFFAF0},       {u"forestgreen", 0x228B22},
    {u"fuchsia", 0xFF00FF},         {u"gainsboro", 0xDCDCDC},         {u"ghostwhite", 0xF8F8FF},
    {u"gold", 0xFFD700},            {u"goldenrod", 0xDAA520},         {u"gray", 0x808080},
    {u"green", 0x008000},           {u"greenyellow", 0xADFF2F},       {u"honeydew", 0xF0FFF0},
    {u"hotpink", 0xFF69B4},         {u"indianred", 0xCD5C5C},         {u"indigo", 0x4B0082},
    {u"ivory", 0xFFFFF0},           {u"khaki", 0xF0E68C},             {u"lavender", 0xE6E6FA},
    {u"lavenderblush", 0xFFF0F5},   {u"lawngreen", 0x7CFC00},         {u"lemonchiffon", 0xFFFACD},
    {u"lightblue", 0xADD8E6},       {u"lightcoral", 0xF08080},        {u"lightcyan", 0xE0FFFF},
    {u"lightgoldenrodyellow", 0xFAFAD2}, {u"lightgreen", 0x90EE90},   {u"lightgrey", 0xD3D3D3},
    {u"lightpink", 0xFFB6C1},       {u"lightsalmon", 0xFFA07A},       {u"lightseagreen", 0x20B2AA},
    {u"lightskyblue", 0x87CEFA},    {u"lightslategray", 0x778899},    {u"lightsteelblue", 0xB0C4DE},
    {u"lightyellow", 0xFFFFE0},     {u"lime", 0x00FF00},              {u"limegreen", 0x32CD32},
    {u"linen", 0xFAF0E6},           {u"magenta", 0xFF00FF},           {u"maroon", 0x800000},
    {u"mediumaquamarine", 0x66CDAA}, {u"mediumblue", 0x0000CD},       {u"mediumorchid", 0xBA55D3},
    {u"mediumpurple", 0x9370DB},    {u"mediumseagreen", 0x3CB371},    {u"mediumslateblue", 0x7B68EE},
    {u"mediumspringgreen", 0x00FA9A}, {u"mediumturquoise", 0x48D1CC}, {u"mediumvioletred", 0xC71585},
    {u"midnightblue", 0x191970},    {u"mintcream", 0xF5FFFA},         {u"mistyrose", 0xFFE4E1},
    {u"moccasin", 0xFFE4B5},        {u"navajowhite", 0xFFDEAD},       {u"navy", 0x000080},
    {u"oldlace", 0xFDF5E6},         {u"olive", 0x808000},             {u"olivedrab", 0x6B8E23},
    {u"orange", 0xFFA500},          {u"orangered", 0xFF4500},         {u"orchid", 0xDA70D6},
    {u"palegoldenrod", 0xEEE8AA},   {u"palegreen", 0x98FB98},         {u"paleturquoise", 0xAFEEEE},
    {u"palevioletred", 0xDB7093},   {u"papayawhip", 0xFFEFD5},        {u"peachpuff", 0xFFDAB9},
    {u"peru", 0xCD853F},            {u"pink", 0xFFC0CB},              {u"plum", 0xDDA0DD},
    {u"powderblue", 0xB0E0E6},      {u"purple", 0x800080},            {u"red", 0xFF0000},
    {u"rosybrown", 0xBC8F8F},       {u"royalblue", 0x4169E1},         {u"saddlebrown", 0x8B4513},
    {u"salmon", 0xFA8072},          {u"sandybrown", 0xF4A460},        {u"seagreen", 0x2E8B57},
    {u"seashell", 0xFFF5EE},        {u"sienna", 0xA0522D},            {u"silver", 0xC0C0C0},
    {u"skyblue", 0x87CEEB},         {u"slateblue", 0x6A5ACD},         {u"slategray", 0x708090},
    {u"snow", 0xFFFAFA},            {u"springgreen", 0x00FF7F},       {u"steelblue", 0x4682B4},
    {u"tan", 0xD2B48C},             {u"teal", 0x008080},              {u"thistle", 0xD8BFD8},
    {u"tomato", 0xFF6347},          {u"turquoise", 0x40E0D0},         {u"violet", 0xEE82EE},
    {u"wheat", 0xF5DEB3},           {u"white", 0xFFFFFF},             {u"whitesmoke", 0xF5F5F5},
    {u"yellow", 0xFFFF00},          {u"yellowgreen", 0x9ACD32},
};
// Holds the table to its size at compile time, so an entry lost or added in an edit stops the
// build.
static_assert(std::size(kNamedColors) == 140);

// The index is a COLOR_ constant for GetSysColor, not a colour; FillTables looks the colour up.
struct SystemColor {
  const char16_t* name;
  int index;
};
// Some names share one colour, because Windows defines COLOR_3DFACE and COLOR_BTNFACE, for one, as
// the same index. "background" is the desktop's colour.
constexpr SystemColor kSystemColors[] = {
    {u"activeborder", COLOR_ACTIVEBORDER},       {u"activecaption", COLOR_ACTIVECAPTION},
    {u"appworkspace", COLOR_APPWORKSPACE},       {u"background", COLOR_BACKGROUND},
    {u"buttonface", COLOR_BTNFACE},              {u"buttonhighlight", COLOR_BTNHIGHLIGHT},
    {u"buttonshadow", COLOR_BTNSHADOW},          {u"buttontext", COLOR_BTNTEXT},
    {u"captiontext", COLOR_CAPTIONTEXT},         {u"graytext", COLOR_GRAYTEXT},
    {u"highlight", COLOR_HIGHLIGHT},             {u"highlighttext", COLOR_HIGHLIGHTTEXT},
    {u"inactiveborder", COLOR_INACTIVEBORDER},   {u"inactivecaption", COLOR_INACTIVECAPTION},
    {u"inactivecaptiontext", COLOR_INACTIVECAPTIONTEXT}, {u"infobackground", COLOR_INFOBK},
    {u"infotext", COLOR_INFOTEXT},               {u"menu", COLOR_MENU},
    {u"menutext", COLOR_MENUTEXT},               {u"scrollbar", COLOR_SCROLLBAR},
    {u"threeddarkshadow", COLOR_3DDKSHADOW},     {u"threedface", COLOR_3DFACE},
    {u"threedhighlight", COLOR_3DHIGHLIGHT},     {u"threedlightshadow", COLOR_3DLIGHT},
    {u"threedshadow", COLOR_3DSHADOW},           {u"window", COLOR_WINDOW},
    {u"windowframe", COLOR_WINDOWFRAME},         {u"windowtext", COLOR_WINDOWTEXT},
};
static_assert(std::size(kSystemColors) == 28);

// The entities, replaced before the markup is read. "&lt;" becomes "<<",
// which the tokenizer reads as one literal "<".
constexpr std::pair<const char16_t*, const char16_t*> kEntities[] = {
    {u"&amp;", u"&"},     {u"&bull;", u"\u2022"}, {u"&copy;", u"\u00A9"}, {u"&euro;", u"\u20AC"},
    {u"&gt;", u">"},      {u"&iquest;", u"\u00BF"}, {u"&lt;", u"<<"},    {u"&nbsp;", u" "},
    {u"&para;", u"\u00B6"}, {u"&pound;", u"\u00A3"}, {u"&quot;", u"\""},  {u"&reg;", u"\u00AE"},
    {u"&trade;", u"\u2122"},
};

// The rules every language gets after its own sheet.
constexpr const char16_t* kCommonRules[] = {
    u"a:link {text-decoration:none; color:blue}",
    u"a:hover {text-decoration:underline; color:blue}",
    u"sub {font-size:65%; vertical-align:bottom}",
    u"sup {font-size:65%; vertical-align:top}",
    u"big {font-size:125%}",
    u"small {font-size:75%}",
    u".cpp-comment {color:green; font-style:italic}",
};

// The sheet of the Chinese (PRC) interface, which the program carries built
// in rather than in its string table.
constexpr const char16_t* kChineseRules[] = {
    u"body {font-size: 13pt; color:gray; font-family:Microsoft Sans Serif}",
    u"p {font-size: 10pt; color:black; font-family:Microsoft Sans Serif; font-weight:bold}",
    u"h1 {font-size: 14pt; color:black; font-family:Microsoft Sans Serif; font-weight:bold}",
    u"h2 {font-size: 15pt; color:#2AACE9; font-family:Microsoft Sans Serif; font-weight:bold}",
    u"h3 {font-size: 12pt; color:#ff9900; font-family:Microsoft Sans Serif; font-weight:bold}",
    u"h4 {font-size: 10pt; color:black; font-family:Microsoft Sans Serif; font-weight:bold}",
    u"h5 {font-size: 9pt; color:#ff9900; font-family:Microsoft Sans Serif; font-weight:bold}",
    u"h6 {font-size: 65%; color:#626262; font-family:Microsoft Sans Serif; font-weight:normal}",
    u"pre {font-size: 9pt; font-family:\"Courier\"; Microsoft Sans Serif-color:#fbedbb}",
    u"code {color:#990000; font-family:Microsoft Sans Serif}",
};

// 2052 is 0x0804: primary language 4, sublanguage 2. The whole value is compared, so an interface
// in another Chinese sublanguage takes its sheet from the string table.
constexpr LANGID kChinesePrc = 2052;

// The words map to fixed weights: "bolder" is 900 and "lighter" 100 whatever weight surrounds
// them. A missing value counts as "normal". A number is taken as read, with no clamping here.
int WeightOf(std::u16string_view value) {
  if (value.empty() || value == u"normal") return 400;
  if (value == u"bold") return 700;
  if (value == u"bolder") return 900;
  if (value == u"lighter") return 100;
  return static_cast<int>(LeadingDecimal(value));
}

}  // namespace

// Fills the lookup tables that ApplyTag, PrepareText and ParseColor read, so it has to run before
// any text is prepared or drawn. emplace keeps an entry that is already there, so a second call
// changes no existing name.
void CHtmlDrawer::FillTables() {
  using Kind = TagKind;
  // Each entry gives the kind, the group and, for alignments, the value stored in the style. The
  // group decides which closing tag matches: "i" and "em" share "italic", so "</em>" closes "<i>".
  // An empty group marks a tag that acts at once and saves no style. The alignment values are the
  // numbers ApplyStyleText uses too.
  const std::pair<const char16_t*, Tag> tags[] = {
      {u"b", {Kind::Bold, u"bold"}},
      {u"i", {Kind::Italic, u"italic"}},
      {u"em", {Kind::Italic, u"italic"}},
      {u"u", {Kind::Underline, u"underline"}},
      {u"s", {Kind::StrikeOut, u"strikeout"}},
      {u"strike", {Kind::StrikeOut, u"strikeout"}},
      {u"font", {Kind::Font, u"font"}},
      {u"left", {Kind::HAlign, u"left", 0}},
      {u"center", {Kind::HAlign, u"center", 1}},
      {u"right", {Kind::HAlign, u"right", 2}},
      {u"justify", {Kind::HAlign, u"justify", 3}},
      {u"baseline", {Kind::VAlign, u"baseline", 3}},
      {u"top", {Kind::VAlign, u"top", 0}},
      {u"vcenter", {Kind::VAlign, u"vcenter", 1}},
      {u"middle", {Kind::VAlign, u"vcenter", 1}},
      {u"bottom", {Kind::VAlign, u"vcenter", 2}},
      {u"span", {Kind::Span, u"span"}},
      {u"a", {Kind::Link, u"link"}},
      {u"hr", {Kind::HorizontalRule, u""}},
      {u"br", {Kind::Break, u""}},
      {u"t", {Kind::Tab, u""}},
      {u"bmp", {Kind::Image, u""}},
      {u"string", {Kind::String, u""}},
  };
  for (const auto& [name, tag] : tags) m_tags.emplace(name, tag);
  // For these tags the group is the tag's own name, because ApplyOpeningTag passes the group to
  // ApplyStyleRule as the selector. A tag added here gets its look from the style sheet alone.
  for (const char16_t* name : {u"body", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6", u"code", u"pre", u"big", u"small",
                               u"sub", u"sup"})
    m_tags.emplace(name, Tag{Kind::Rule, name});
  for (const auto& [entity, replacement] : kEntities) m_entities.emplace(entity, replacement);
  // Turns 0xRRGGBB into a COLORREF: tomato, 0xFF6347, is stored as 0x004763FF.
  for (const NamedColor& c : kNamedColors)
    m_colors.emplace(c.name, RGB(static_cast<BYTE>(c.rgb >> 16), static_cast<BYTE>(c.rgb >> 8),
                                 static_cast<BYTE>(c.rgb)));
  // GetSysColor already returns a COLORREF, so no bytes are swapped. What is stored is the colour
  // at the time of this call.
  for (const SystemColor& c : kSystemColors) m_colors.emplace(c.name, GetSysColor(c.index));
}

// Entities are decoded first and line ends and tabs become tags afterwards, so the tokenizer meets
// one kind of markup only. "&lt;b&gt;" becomes "<<b>", which NextTextAndTag reads as a literal "<"
// followed by the text "b>".
std::u16string CHtmlDrawer::PrepareText(std::u16string_view text) const {
  // Entity by entity in the table's order, each over the text as the ones
  // before it left it: "&amp;" goes first, so "&amp;lt;" ends as "<".
  // Each entity is one pass that copies the text once, however many times
  // the entity occurs.
  std::u16string decoded(text), next;
  for (const auto& [entity, replacement] : m_entities) {
    size_t at = decoded.find(entity);
    // An entity that does not occur costs one search and no copy.
    if (at == std::u16string::npos) continue;
    next.clear();
    size_t from = 0;
    for (; at != std::u16string::npos; at = decoded.find(entity, from)) {
      next.append(decoded, from, at - from).append(replacement);
      // The search goes on behind the entity in the source, so a replacement is not scanned again
      // in the same pass: "&amp;amp;" becomes "&amp;" and stays so.
      from = at + entity.size();
    }
    next.append(decoded, from, std::u16string::npos);
    // Swapping hands the result to the next entity and keeps the old buffer for reuse as "next".
    decoded.swap(next);
  }
  std::u16string out;
  out.reserve(decoded.size() + 16);
  for (const char16_t c : decoded) {
    // Dropping the carriage return makes "\r\n" one line break instead of two; a "\r" standing
    // alone disappears.
    if (c == u'\r') continue;
    if (c == u'\n') {
      out += u"<br>";
    } else if (c == u'\t') {
      out += u"<t>";
    } else {
      out += c;
    }
  }
  return out;
}

// Returns the text up to the next tag and puts the tag, without its brackets, in "tag"; "position"
// moves behind both. While text is left, each call moves on by at least one character. Text and
// tag can both be empty before the end, as for "<>", so the end is reached when position equals
// the text's size, not when nothing comes back.
std::u16string CHtmlDrawer::NextTextAndTag(std::u16string_view text, size_t& position, std::u16string& tag) {
  tag.clear();
  if (position >= text.size()) {
    position = text.size();
    return {};
  }
  const size_t open = text.find(u'<', position);
  if (open == std::u16string_view::npos) {
    std::u16string run(text.substr(position));
    position = text.size();
    return run;
  }
  std::u16string run(text.substr(position, open - position));
  position = open;
  // "<<" stands for one literal "<": "a<<b" gives "a<" now and "b" on the next call. A "<" as the
  // last character is also literal, and there the min keeps position from passing the end.
  if (open + 1 == text.size() || text[open + 1] == u'<') {
    run += u'<';
    position = std::min(open + 2, text.size());
    return run;
  }
  // The first ">" ends the tag, even one inside a quoted attribute value.
  const size_t close = text.find(u'>', open + 1);
  if (close == std::u16string_view::npos || close == open + 1) {
    position = open + 1;  // the "<" is dropped, the rest read as text
    return run;
  }
  tag.assign(text.substr(open + 1, close - open - 1));
  position = close + 1;
  return run;
}

// Looks the tag up and either acts at once or opens or closes a style. Opening saves the current
// style on m_styleStack and closing takes it back, so whatever a tag changes in m_style, its link
// included, ends with its closing tag.
void CHtmlDrawer::ApplyTag(std::u16string_view tagText, SIZE& blockSize) {
  // Splitting at "=" as well as at a blank allows the short form: "br=2" gives the name "br" and
  // the attributes "=2".
  const size_t split = tagText.find_first_of(u" =");
  std::u16string_view name = tagText.substr(0, split);
  std::u16string_view attributes;
  if (split != std::u16string_view::npos) {
    attributes = tagText.substr(split);
    // With nothing but blanks the search returns npos; the min turns that into the full length and
    // leaves the attributes empty.
    attributes.remove_prefix(std::min(attributes.find_first_not_of(u' '), attributes.size()));
  }
  const bool closing = !name.empty() && name.front() == u'/';
  if (closing) name.remove_prefix(1);
  auto found = m_tags.find(name);
  // An unknown tag is dropped without a trace; the text around it is still drawn.
  if (found == m_tags.end()) return;
  const Tag& tag = found->second;
  // Tags without a group leave the style stack alone. The closing mark is not looked at here, so
  // "</br>" breaks the line just as "<br>" does.
  if (tag.group.empty()) {
    switch (tag.kind) {
      case TagKind::HorizontalRule: HorizontalRuleElement(attributes); break;
      case TagKind::Break: {
        // substr(1) skips the "=": "<br=3>" ends the line with a count of 3, a plain "<br>" with
        // 1.
        const int count = attributes.empty() ? 1 : static_cast<int>(ReadUnsigned(attributes.substr(1)));
        EndLine(count, blockSize, 0);
        break;
      }
      case TagKind::Tab: AdvanceTab(attributes.empty() ? 1 : static_cast<int>(ReadUnsigned(attributes.substr(1))));
        break;
      case TagKind::Image: Image(attributes, blockSize); break;
      case TagKind::String: ResourceText(attributes); break;
      default: break;
    }
    return;
  }
  // Set before the push, so that the saved style carries the group of the tag that saved it. The
  // closing branch compares against exactly that.
  m_style.group = tag.group;
  if (!closing) {
    // The copy has to be taken before the tag is applied, since it is the style to return to.
    m_styleStack.push_back(m_style);
    ApplyOpeningTag(tag, attributes);
    // The selected font has to follow m_style, so it is selected again after each change of style,
    // here and after the restore below.
    SelectStyleFont();
    return;
  }
  // A closing tag works only if its group is on top of the stack. In "<b><i>x</b></i>" the "</b>"
  // is ignored because italic is on top, "</i>" then restores the bold style, and bold stays on.
  // With an empty stack a closing tag restores nothing.
  if (!m_styleStack.empty() && m_styleStack.back().group == tag.group) {
    m_style = std::move(m_styleStack.back());
    m_styleStack.pop_back();
    SelectStyleFont();
  }
}

// Changes m_style only; ApplyTag has already saved the style outside the tag and selects the font
// afterwards.
void CHtmlDrawer::ApplyOpeningTag(const Tag& tag, std::u16string_view attributes) {
  switch (tag.kind) {
    // Doubles the current weight up to 900: 400 becomes 800, and 700 becomes 900. The style
    // sheet's "bold" is 700 instead.
    case TagKind::Bold: m_style.fontWeight = std::min(m_style.fontWeight * 2, 900); break;
    // Italic, underline and strikeout are switched over, not switched on, so "<i>" inside italic
    // text makes it upright until "</i>".
    case TagKind::Italic: m_style.italic = !m_style.italic; break;
    case TagKind::Underline: m_style.underline = !m_style.underline; break;
    case TagKind::StrikeOut: m_style.strikeOut = !m_style.strikeOut; break;
    case TagKind::Font: ApplyFontAttributes(attributes); break;
    case TagKind::HAlign: m_style.hAlign = tag.value; break;
    case TagKind::VAlign: m_style.vAlign = tag.value; break;
    // If the sheet has no rule for the tag, the style stays as it is, but the tag still has to be
    // closed.
    case TagKind::Rule: ApplyStyleRule(tag.group, m_style); break;
    case TagKind::Span:
      // The class becomes a selector with a dot in front: class "cpp-comment" applies the rule
      // ".cpp-comment" from kCommonRules.
      for (const auto& [name, value] : ReadAttributes(attributes))
        if (name == u"class") ApplyStyleRule(u"." + value, m_style);
      break;
    case TagKind::Link:
      // Links are numbered by their opening tags. AddLinkArea stores the number with each area and
      // OnSetCursor copies it to m_hotLink, so one link drawn in several areas is hot as a whole.
      ++m_linkCounter;
      // Without "href" or "msg" the link keeps kind 2 and an empty target: it has areas and can
      // become hot, but ActivateLink returns without doing anything. If both are given, the later
      // one decides.
      m_style.linkKind = 2;
      m_style.linkTarget.clear();
      for (const auto& [name, value] : ReadAttributes(attributes)) {
        if (name == u"href") {
          m_style.linkKind = 1;
          m_style.linkTarget = value;
        } else if (name == u"msg") {
          m_style.linkKind = 2;
          m_style.linkTarget = value;
        }
      }
      // The counter must already be raised here, because m_hotLink holds the number of the link
      // itself. The hover look therefore appears when the text is drawn again after the hot link
      // has changed.
      ApplyStyleRule(m_linkCounter == m_hotLink ? u"a:hover" : u"a:link", m_style);
      break;
    default: break;
  }
}

// Attributes are applied in the order read, so a later one can override an earlier one, as
// "weight" does after a "b" in "style".
void CHtmlDrawer::ApplyFontAttributes(std::u16string_view attributes) {
  for (const auto& [name, value] : ReadAttributes(attributes)) {
    if (name == u"face") {
      m_style.fontFace = value;
    } else if (name == u"size") {
      // The current size is the base for a percentage, and true lets a bare 1 to 7 mean an HTML
      // font size.
      m_style.fontSize = ParseLength(value, m_style.fontSize, true);
    } else if (name == u"color") {
      m_style.textColor = ParseColor(value, m_style.textColor);
    } else if (name == u"style") {
      bool on = true;
      // A sign holds for the next known letter only: "-bi" sets normal weight and then italic on.
      // The signs and unknown letters use continue, which goes to the next character and skips the
      // reset at the end of the loop.
      for (char16_t c : value) {
        switch (c) {
          case u'-': on = false; continue;
          case u'+': on = true; continue;
          case u'b': m_style.fontWeight = on ? 700 : 400; break;
          case u'i': m_style.italic = on; break;
          case u'o': m_style.overline = on; break;
          case u's': m_style.strikeOut = on; break;
          case u'u': m_style.underline = on; break;
          default: continue;
        }
        on = true;
      }
    } else if (name == u"weight") {
      m_style.fontWeight = WeightOf(value);
    } else if (name == u"bkgnd") {
      SetBackground(value, m_style);
    }
  }
}

// "transparent" or nothing: no background; else an opaque one of the colour.
void CHtmlDrawer::SetBackground(std::u16string_view value, HtmlStyle& style) const {
  if (value.empty() || value == u"transparent") {
    style.bkMode = TRANSPARENT;
  } else {
    style.bkMode = OPAQUE;
    // A colour that cannot be read still gives an opaque background, in the colour the style had
    // before.
    style.bkColor = ParseColor(value, style.bkColor);
  }
}

// Replaces the whole sheet, including rules set one by one through SetStyleRule. A null text loads
// the default sheet, which comes back here as a non-null text, so the recursion is one level deep.
void CHtmlDrawer::SetStyleSheet(const WCHAR* text) {
  m_rules.clear();
  if (!text) {
    LoadDefaultStyleSheet();
    return;
  }
  m_styleSheet = text;
  ParseStyleSheet(m_styleSheet);
}

// Reads "selector { declarations }" one after another and stores the declarations unread;
// ApplyStyleText interprets them each time a rule is used. A missing brace ends the reading, and
// the rules stored up to there remain.
void CHtmlDrawer::ParseStyleSheet(std::u16string_view text) {
  size_t i = 0;
  for (;;) {
    while (i < text.size() && !IsNameChar(text[i])) ++i;
    if (i >= text.size()) return;
    // Only a blank or "{" ends the selector, so "a:link" stays whole. Anything between the
    // selector and "{" is skipped: "h1 h2 {" sets a rule for "h1" alone.
    const size_t end = std::min(text.find_first_of(u" {", i), text.size());
    const std::u16string_view selector = text.substr(i, end - i);
    const size_t open = text.find(u'{', end);
    if (open == std::u16string_view::npos) return;
    const size_t close = text.find(u'}', open + 1);
    if (close == std::u16string_view::npos) return;
    SetStyleRule(selector, text.substr(open + 1, close - open - 1));
    i = close + 1;
  }
}

// Builds one text from the language's sheet and the common rules. The common rules come last, and
// since a later rule replaces an earlier one with the same selector, they win over the language's
// sheet.
void CHtmlDrawer::LoadDefaultStyleSheet() {
  std::u16string sheet;
  if (SkinFontRegistry::Instance().GetLangId() == kChinesePrc) {
    for (const char16_t* rule : kChineseRules) (sheet += rule) += u"\r\n";
  } else {
    // Both string numbers are included; each string is a piece of the sheet, in ascending order.
    for (UINT id = kFirstSheetStringId; id <= kLastSheetStringId; ++id) (sheet += LoadResourceString(id)) += u"\r\n";
  }
  for (const char16_t* rule : kCommonRules) (sheet += rule) += u"\r\n";
  SetStyleSheet(sheet.c_str());
}

// Selectors are stored in lower case, and the lookups below lower theirs too, so case does not
// matter. A second rule for a selector replaces the first entirely; their declarations are not
// merged.
void CHtmlDrawer::SetStyleRule(std::u16string_view selector, std::u16string_view declarations) {
  m_rules.insert_or_assign(ToLower(selector), std::u16string(declarations));
}

// Returns a copy. An unknown selector and a rule with no declarations both give an empty text.
std::u16string CHtmlDrawer::GetStyleRule(std::u16string_view selector) const {
  auto found = m_rules.find(ToLower(selector));
  return found == m_rules.end() ? std::u16string() : found->second;
}

void CHtmlDrawer::ApplyStyleRule(std::u16string_view selector, HtmlStyle& style) {
  auto found = m_rules.find(ToLower(selector));
  if (found != m_rules.end()) ApplyStyleText(found->second, style);
}

// Applies "name: value" pairs to the style in order, so a later one wins. Unknown properties are
// skipped, and unknown words for alignment, italics, case or border style leave the style
// unchanged. An empty value sets several properties back to their defaults.
void CHtmlDrawer::ApplyStyleText(std::u16string_view declarations, HtmlStyle& style) {
  // The names and values below are views into this copy, so it has to outlive the loop. Font names
  // are lowered as well, which GDI does not mind when it matches a face.
  const std::u16string text = ToLower(declarations);
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !IsNameChar(text[i])) ++i;
    if (i >= text.size()) break;
    const size_t nameEnd = std::min(text.find_first_of(u" :", i), text.size());
    const std::u16string_view name = std::u16string_view(text).substr(i, nameEnd - i);
    i = nameEnd;
    while (i < text.size() && text[i] == u' ') ++i;
    std::u16string_view value;
    if (i < text.size() && text[i] == u':') {
      ++i;
      while (i < text.size() && text[i] == u' ') ++i;
      // Quotes let a value contain ";". Without a closing quote the value stays empty and the rest
      // of the rule is dropped.
      if (i < text.size() && text[i] == u'"') {
        const size_t close = text.find(u'"', i + 1);
        if (close != std::u16string::npos) {
          value = std::u16string_view(text).substr(i + 1, close - i - 1);
          i = close + 1;
        } else {
          i = text.size();
        }
      } else {
        const size_t end = std::min(text.find(u';', i), text.size());
        value = std::u16string_view(text).substr(i, end - i);
        i = end;
      }
    }
    if (name == u"font-size") {
      // Percentages build on the size in force: 65% of 13 gives 8, and a "<sub>" inside a "<sub>"
      // shrinks again.
      style.fontSize = ParseLength(value, style.fontSize, true);
    } else if (name == u"font-family") {
      if (!value.empty()) style.fontFace = value;
    } else if (name == u"font-style") {
      if (value.empty() || value == u"normal") style.italic = 0;
      else if (value == u"italic" || value == u"oblique") style.italic = 1;
    } else if (name == u"font-weight") {
      style.fontWeight = WeightOf(value);
    } else if (name == u"text-align") {
      if (value.empty() || value == u"left") style.hAlign = 0;
      else if (value == u"center") style.hAlign = 1;
      else if (value == u"right") style.hAlign = 2;
    } else if (name == u"text-transform") {
      if (value.empty() || value == u"none") style.textTransform = 0;
      else if (value == u"uppercase") style.textTransform = 1;
      else if (value == u"lowercase") style.textTransform = 2;
      else if (value == u"capitalize") style.textTransform = 3;
    } else if (name == u"color") {
      style.textColor = ParseColor(value, style.textColor);
    } else if (name == u"background-color") {
      SetBackground(value, style);
    } else if (name == u"text-decoration") {
      if (value.empty()) style.underline = style.strikeOut = style.overline = 0;
      // The words add up, and they add to what the style already has; "none" clears what came
      // before it, so "none underline" leaves only the underline.
      for (std::u16string_view word : SplitWords(value, u" ,")) {
        if (word == u"none") style.underline = style.strikeOut = style.overline = 0;
        else if (word == u"underline") style.underline = 1;
        else if (word == u"line-through") style.strikeOut = 1;
        else if (word == u"overline") style.overline = 1;
      }
    } else if (name == u"vertical-align") {
      if (value.empty() || value == u"baseline") style.vAlign = 3;
      else if (value == u"middle" || value == u"vcenter") style.vAlign = 1;
      else if (value == u"top") style.vAlign = 0;
      else if (value == u"bottom") style.vAlign = 2;
    } else if (name == u"border-color") {
      // One value sets both border colours; an unreadable one makes both equal to the first.
      style.borderColor[0] = style.borderColor[1] = ParseColor(value, style.borderColor[0]);
    } else if (name == u"border-width" || name == u"size") {
      int width = style.borderWidth;
      // "thin" and "thick" scale the current width rather than set a fixed one: from 4 they give 3
      // and 5. "medium" keeps it.
      if (value == u"thin") width = static_cast<int>(std::lround(width * 0.75));
      else if (value == u"thick") width = static_cast<int>(std::lround(width * 1.25));
      else if (value != u"medium") width = ParseLength(value, width, false);
      style.borderWidth = width;
      // Width and style are kept in step: no width removes the border, and a width on a style
      // without a border makes it solid. "border-style" does the reverse below, so a border that
      // has a style has a width too.
      if (width == 0) style.borderStyle = 0;
      else if (style.borderStyle == 0) style.borderStyle = 1;
    } else if (name == u"border-style") {
      int kind = -1;
      if (value.empty() || value == u"none") kind = 0;
      else if (value == u"solid") kind = 1;
      else if (value == u"dashed") kind = 2;
      else if (value == u"dotted") kind = 3;
      else if (value == u"double") kind = 6;
      // An unknown word leaves kind at -1 and the border's style as it was.
      if (kind >= 0) style.borderStyle = kind;
      if (style.borderStyle != 0 && style.borderWidth == 0) style.borderWidth = 1;
    } else if (name == u"margin") {
      style.margin = ParseLength(value, style.margin, false);
    } else if (name == u"padding") {
      style.padding = ParseLength(value, style.padding, false);
    }
  }
}

// Turns a length into pixels at 96 dpi. base is the current value, used for percentages; fontMode
// turns on the HTML sizes for numbers without a unit.
int CHtmlDrawer::ParseLength(std::u16string_view value, int base, bool fontMode) {
  long long n = base;
  if (!value.empty() && value.back() == u'%') {
    // MulDiv rounds to the nearest: 65% of 12 gives 8. The dpi conversion at the end is left out
    // for percentages.
    return MulDiv(base, static_cast<int>(LeadingDecimal(value.substr(0, value.size() - 1))), 100);
  }
  if (!value.empty()) {
    if (value.front() == u'+' || value.front() == u'-') value.remove_prefix(1);
    const long long number = LeadingDecimal(value);
    // The unit is the last two characters. For a bare "12" that is "12" itself, which matches no
    // unit and ends in the last branch.
    const std::u16string_view unit = value.size() >= 2 ? value.substr(value.size() - 2) : std::u16string_view();
    // Outside a pass the kept context may be gone: the screen's then.
    HDC dc = m_inPass ? m_dc : GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    if (unit == u"px") {
      n = number;
    } else if (unit == u"ex") {
      SIZE x{};
      GetTextExtentPoint32W(dc, u"x", 1, &x);
      n = number * x.cy;
    } else if (unit == u"em") {
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc, &metrics);
      n = number * metrics.tmHeight;
    } else if (unit == u"in") {
      n = number * dpi;
    } else if (unit == u"cm") {
      n = static_cast<long long>(number * dpi / 2.54);
    } else if (unit == u"mm") {
      n = static_cast<long long>(number * dpi / 25.4);
    } else if (unit == u"pt") {
      // Integer division drops the fraction: 9pt is 12 at 96 dpi, and 10pt at 120 dpi is 1200 / 72
      // = 16.
      n = number * dpi / 72;
    } else if (unit == u"pc") {
      n = number * dpi / 6;
    } else {
      n = ReadUnsigned(value);
      // The HTML font sizes 1 to 7.
      constexpr int kHtmlSizes[] = {8, 10, 12, 14, 18, 24, 36};
      // The table counts from 0 and the sizes from 1: size 3 gives 12. With fontMode off, a 3
      // stays 3.
      if (fontMode && n >= 1 && n <= 7) n = kHtmlSizes[n - 1];
    }
    // Only the screen's context was fetched here; the one of a running pass belongs to the pass
    // and must stay.
    if (!m_inPass) ReleaseDC(nullptr, dc);
  }
  if (m_screenDpi <= 0) return static_cast<int>(n);
  // Scales from the screen's dpi to 96 and rounds up: 16 at 120 dpi is 12.8 and becomes 13.
  const float converted = static_cast<float>(n) * 96.0f / static_cast<float>(m_screenDpi);
  return static_cast<int>(std::ceil(converted));
}

// Reads "#rrggbb", a number or a name, and returns the fallback for whatever it cannot read, so a
// wrong colour keeps the current one.
COLORREF CHtmlDrawer::ParseColor(std::u16string_view value, COLORREF fallback) const {
  if (value.empty()) return fallback;
  if (value.front() == u'#') {
    // Only the form with six digits is accepted; "#fff" gives the fallback.
    if (value.size() != 7) return fallback;
    DWORD rgb = 0;
    for (char16_t c : value.substr(1)) {
      const int digit = HexDigit(c);
      if (digit < 0) return fallback;
      rgb = rgb << 4 | static_cast<DWORD>(digit);
    }
    // "#ff9900" collects to 0xFF9900 and comes out as the COLORREF 0x000099FF.
    return RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
  }
  // A value that begins with a digit is taken as a COLORREF as it stands: its low byte is red,
  // unlike in the "#" form.
  if (value.front() >= u'0' && value.front() <= u'9') return static_cast<COLORREF>(ReadUnsigned(value));
  auto found = m_colors.find(value);
  return found == m_colors.end() ? fallback : found->second;
}

// Sets the style back to the defaults of HtmlStyle, with the face from the string table. The style
// stack and the link counter are not touched, and no font is selected here.
void CHtmlDrawer::ResetStyle() {
  m_style = HtmlStyle{};
  m_style.fontFace = LoadResourceString(kFaceStringId);
}
