// The finishing layer table and the rules that pick its entries. Each rule
// forms a small code from fields of the record, appending bits and digits,
// and adds the entry at its block's first index plus the code; an empty
// entry (id 0) adds nothing. The table is filled once, block by block, in
// the order its pictures were numbered.
#include <initializer_list>
#include <utility>

#include "FinishingBitmap.h"

namespace Kvpf {

namespace {

// First indexes of the blocks.
enum Block : int {
  // A block reaches up to the first index of the next one and must be long enough for the highest
  // code its rule forms: kPages2 has 16 entries for four bits, kStaples 42 for 21 positions on two
  // sheet orientations. The last block ends at 1308, which is kFinishingLayerCount. Lengthening a
  // block moves every block after it.
  kSheet = 0,
  kPages1 = 2,
  kPages2 = 6,
  kPages4816 = 22,
  kPages9 = 118,
  kPages32 = 150,
  kColour1 = 158,
  kColourN = 162,
  kSecond32 = 210,
  kDuplex1 = 242,
  kDuplexN = 258,
  kDuplex9 = 418,
  kDuplexColour1 = 562,
  kDuplexColourN = 578,
  kDuplexColour9 = 738,
  kDuplexEdge = 882,
  kStaples = 890,
  kPunch = 932,
  kBookletSubset = 956,
  kSubsetStaple = 960,
  kBookletSheet = 964,
  kBookletPages = 972,
  kBookletNup2 = 1004,
  kBookletNup4 = 1020,
  kBookletNup8 = 1052,
  kBookletColour = 1084,
  kBookletStaple = 1116,
  kPoster = 1120,
  kPosterStrip = 1152,
  kPosterCrop = 1156,
  kOrientationIcon = 1164,
  kCollateIcon = 1172,
  kCoversIcon = 1192,
  kOverlayIcon = 1264,
  kMixedIcon = 1272,
  kFoldIcon = 1274,
  kCreaseIcon = 1284,
  kPerfectBinding = 1302,
};

// Planes: the sheet, the page images, the marks and icons.
constexpr int kPlaneSheet = 1;
constexpr int kPlanePages = 2;
constexpr int kPlaneMarks = 3;

using Table = std::array<LayerEntry, kFinishingLayerCount>;
using Place = std::pair<int, int>;

// The index is not checked, so it must stay below kFinishingLayerCount. A second call for the same
// index replaces the entry.
void Put(Table& t, int index, int id, Place at, int plane) { t[index] = LayerEntry{id, at.first, at.second, plane}; }

// Page images sit apart from the sheet's corner by their orientation;
// 2-up, 8-up and 32 turn the pages across the sheet.
constexpr Place kUpright{104, 24};
constexpr Place kAcross{96, 36};
// Turning swaps the two cases, hence the inequality: portrait 2-up lands at 96, 36 and landscape
// 2-up at 104, 24. Both places lie 9 pixels right of and below the corner of the matching sheet
// picture.
Place PagesPlace(bool landscape, bool turned) { return (landscape != turned) ? kAcross : kUpright; }

// The eight places of the back side.
constexpr Place kDuplexPlaces[8] = {{140, 7}, {107, 7}, {79, 72}, {79, 39}, {87, 88}, {87, 23}, {160, 19}, {95, 19}};
// Indexed by the code of AddDuplexEdgeLayer: duplex start times 4, sheet orientation times 2, plus
// the far-edge bit. Long edge on a portrait sheet with the marks on the far side is code 1, at 95,
// 7.
constexpr Place kDuplexEdgePlaces[8] = {{156, 7}, {95, 7}, {79, 88}, {79, 27}, {87, 104}, {87, 15}, {176, 19}, {87, 19}};

// The staple marks by position digit 0-12: portrait and landscape sheet.
struct StapleRow {
  int portraitId;
  Place portrait;
  int landscapeId;
  Place landscape;
};
// The row number is the digit AddStapleLayer picks. Digits 9 and 11 have no landscape picture, 10
// and 12 no portrait one; the id 0 makes MakeTable leave those entries empty.
constexpr StapleRow kStapleRows[13] = {
    {23804, {97, 35}, 23805, {89, 43}},   {23806, {97, 17}, 23806, {89, 29}},   {23807, {111, 17}, 23808, {107, 29}},
    {23809, {161, 17}, 23809, {177, 29}}, {23810, {164, 35}, 23811, {180, 43}}, {23812, {161, 105}, 23812, {177, 93}},
    {23813, {111, 108}, 23814, {107, 96}}, {23815, {97, 105}, 23815, {89, 93}}, {23816, {110, 62}, 23817, {133, 42}},
    {23818, {97, 35}, 0, {0, 0}},         {0, {0, 0}, 23819, {107, 29}},        {23820, {164, 35}, 0, {0, 0}},
    {0, {0, 0}, 23821, {107, 96}},
};

// The punch marks by digit and hole count: portrait and landscape sheet.
struct PunchCell {
  int portraitId;
  Place portrait;
  int landscapeId;
  Place landscape;
};
// The rows are the left, top, right and bottom edge, the columns the values of punchHoles.
// Opposite edges share their pictures and differ in place alone.
constexpr PunchCell kPunchCells[4][3] = {
    {{23822, {98, 50}, 23823, {90, 54}}, {23824, {98, 25}, 23825, {90, 37}}, {23826, {98, 25}, 23827, {90, 37}}},
    {{23828, {122, 18}, 23829, {122, 30}}, {23830, {105, 18}, 23831, {97, 30}}, {23832, {105, 18}, 23833, {97, 30}}},
    {{23822, {163, 50}, 23823, {179, 54}}, {23824, {163, 25}, 23825, {179, 37}}, {23826, {163, 25}, 23827, {179, 37}}},
    {{23828, {122, 107}, 23829, {122, 95}}, {23830, {105, 107}, 23831, {97, 95}}, {23832, {105, 107}, 23833, {97, 95}}},
};

// Starts of the N-up page blocks and whether the count turns the pages.
constexpr int kNupCounts[6] = {2, 4, 8, 16, 32, 9};
bool Turned(int count) { return count == 2 || count == 8 || count == 32; }

Table MakeTable() {
  // Every entry starts with id 0, so a code that gets no picture below is still valid and simply
  // draws nothing.
  Table t{};
  Put(t, kSheet, 23301, {95, 15}, kPlaneSheet);
  Put(t, kSheet + 1, 23302, {87, 27}, kPlaneSheet);

  // Page images: the orientation bit is the code's top bit.
  for (int i = 0; i < 4; ++i) Put(t, kPages1 + i, 23303 + i, PagesPlace(i >= 2, false), kPlanePages);
  for (int i = 0; i < 16; ++i) Put(t, kPages2 + i, 23307 + i, PagesPlace(i >= 8, true), kPlanePages);
  // There are 32 codes for 4-up, then 8-up, then 16-up, so i / 32 is the count and the orientation
  // bit weighs 16. Of the three, only 8-up turns its pages.
  for (int i = 0; i < 96; ++i) Put(t, kPages4816 + i, 23323 + i, PagesPlace(i % 32 >= 16, i / 32 == 1), kPlanePages);
  for (int i = 0; i < 32; ++i) Put(t, kPages9 + i, 26181 + i, PagesPlace(i >= 16, false), kPlanePages);
  for (int i = 0; i < 8; ++i) Put(t, kPages32 + i, 23419 + i, PagesPlace(i >= 4, true), kPlanePages);

  // Colour patches over the page images.
  constexpr Place kColour1Places[4] = {{104, 24}, {104, 101}, {96, 36}, {170, 36}};
  for (int i = 0; i < 4; ++i) Put(t, kColour1 + i, 23427 + i, kColour1Places[i], kPlanePages);
  for (int s = 0; s < 6; ++s)
    for (int i = 0; i < 8; ++i) {
      // The 9-up patches have an id range of their own; the other five counts follow each other
      // from 23431 in steps of eight.
      const int id = s == 5 ? 26213 + i : 23431 + s * 8 + i;
      Put(t, kColourN + s * 8 + i, id, PagesPlace(i >= 4, Turned(kNupCounts[s])), kPlanePages);
    }
  for (int i = 0; i < 32; ++i) Put(t, kSecond32 + i, 23471 + i, PagesPlace(i >= 16, true), kPlanePages);

  // The back side: one-up codes are side, orientation, far edge, rotation;
  // the others side and count, orientation, far edge, N-up orientation,
  // rotation.
  for (int i = 0; i < 16; ++i)
    Put(t, kDuplex1 + i, i < 8 ? 23503 + i : 23591 + i - 8, kDuplexPlaces[i / 2 % 8], kPlanePages);
  for (int i = 0; i < 160; ++i)
    Put(t, kDuplexN + i, i < 80 ? 23511 + i : 23599 + i - 80, kDuplexPlaces[i / 4 % 8], kPlanePages);
  {
    // Only the 9-up codes (start 3 and 8) are formed; the block also keeps
    // its first four pictures once more at its head, under codes that no
    // rule forms.
    int id = 26221;
    for (int s : {3, 8})
      for (int i = 0; i < 16; ++i) Put(t, kDuplex9 + s * 16 + i, id++, kDuplexPlaces[i / 4 % 8], kPlanePages);
    for (int i = 0; i < 4; ++i) Put(t, kDuplex9 + i, 26221 + i, kDuplexPlaces[0], kPlanePages);
  }
  // Colour on the back side: the near side takes the front's colour
  // patches, the far side patches of its own.
  {
    int far = 23679;
    // The four unrotated far-edge codes take 23679 to 23682 in code order, and the next group goes
    // on from 23683. Rotated far-edge codes stay empty and add no colour.
    for (int i = 0; i < 16; ++i) {
      const bool landscape = i / 4 % 2 == 1, farEdge = i / 2 % 2 == 1, rotated = i % 2 == 1;
      if (!farEdge)
        Put(t, kDuplexColour1 + i, landscape ? 23429 : 23427, kDuplexPlaces[i / 2 % 8], kPlanePages);
      else if (!rotated)
        Put(t, kDuplexColour1 + i, far++, kDuplexPlaces[i / 2 % 8], kPlanePages);
    }
    far = 23683;
    for (int i = 0; i < 160; ++i) {
      const int s = i / 16 % 5, bits = i % 16;
      const bool farEdge = bits / 4 % 2 == 1;
      // This finds the front patch of the same settings by leaving the far-edge bit out of the
      // code. For s 1 and bits 10 (landscape, near edge, crossed N-up, no rotation) it gives 23431
      // + 8 + 4 + 2 = 23445.
      const int nearId = 23431 + s * 8 + (bits / 8) * 4 + bits % 4;
      Put(t, kDuplexColourN + i, farEdge ? far++ : nearId, kDuplexPlaces[i / 4 % 8], kPlanePages);
    }
    int id = 26253, farId = 26269;
    for (int s : {3, 8})
      for (int i = 0; i < 16; ++i) {
        const bool farEdge = i / 4 % 2 == 1, rotated = i % 2 == 1;
        if (!farEdge)
          Put(t, kDuplexColour9 + s * 16 + i, id++, kDuplexPlaces[i / 4 % 8], kPlanePages);
        else if (!rotated)
          Put(t, kDuplexColour9 + s * 16 + i, farId++, kDuplexPlaces[i / 4 % 8], kPlanePages);
      }
  }
  for (int i = 0; i < 8; ++i) Put(t, kDuplexEdge + i, 23796 + i, kDuplexEdgePlaces[i], kPlaneMarks);

  // Staples: 13 positions, then the staple-free marks at the places of the
  // first eight, numbered in the order of the staples' own ids.
  for (int d = 0; d < 13; ++d) {
    const StapleRow& r = kStapleRows[d];
    if (r.portraitId) Put(t, kStaples + 2 * d, r.portraitId, r.portrait, kPlaneMarks);
    if (r.landscapeId) Put(t, kStaples + 2 * d + 1, r.landscapeId, r.landscape, kPlaneMarks);
  }
  for (int d = 0; d < 8; ++d) {
    const StapleRow& r = kStapleRows[d];
    // The first eight rows have both pictures, so no test for id 0 is needed here. Row 2 turns
    // 23807 and 23808 into 24503 and 24504, at the same places, under digit 15.
    Put(t, kStaples + 2 * (13 + d), 24500 + (r.portraitId - 23804), r.portrait, kPlaneMarks);
    Put(t, kStaples + 2 * (13 + d) + 1, 24500 + (r.landscapeId - 23804), r.landscape, kPlaneMarks);
  }
  for (int d = 0; d < 4; ++d)
    for (int h = 0; h < 3; ++h) {
      const PunchCell& c = kPunchCells[d][h];
      Put(t, kPunch + (d * 3 + h) * 2, c.portraitId, c.portrait, kPlaneMarks);
      Put(t, kPunch + (d * 3 + h) * 2 + 1, c.landscapeId, c.landscape, kPlaneMarks);
    }

  // Booklet.
  constexpr Place kSubsetPlaces[4] = {{135, 42}, {79, 42}, {114, 64}, {114, 3}};
  constexpr Place kSubsetStaplePlaces[4] = {{133, 65}, {132, 65}, {138, 62}, {137, 56}};
  constexpr Place kBookletSheetPlaces[4] = {{100, 13}, {114, 13}, {85, 29}, {85, 38}};
  constexpr Place kBookletStaplePlaces[4] = {{98, 36}, {167, 36}, {108, 27}, {108, 91}};
  for (int i = 0; i < 4; ++i) {
    Put(t, kBookletSubset + i, 23834 + i, kSubsetPlaces[i], kPlaneSheet);
    Put(t, kSubsetStaple + i, 23838 + i, kSubsetStaplePlaces[i], kPlaneMarks);
    Put(t, kBookletStaple + i, 23838 + i, kBookletStaplePlaces[i], kPlaneMarks);
  }
  for (int i = 0; i < 8; ++i) Put(t, kBookletSheet + i, 23842 + i, kBookletSheetPlaces[i % 4], kPlaneSheet);
  // Booklet pages and colour: start, sheet, binding, rotation.
  for (int i = 0; i < 32; ++i) {
    // Dividing by 2 drops the rotation bit, and the remainder by 4 drops the start, which leaves
    // the sheet bit and the binding edge.
    const Place at = kBookletSheetPlaces[i / 2 % 4];
    // Codes 28 to 31 stay empty: the id after 23877 already belongs to the 2-up pictures. The
    // colour block has pictures for all 32 codes.
    if (i < 28) Put(t, kBookletPages + i, 23850 + i, at, kPlanePages);
    Put(t, kBookletColour + i, 23958 + i, at, kPlanePages);
  }
  constexpr Place kBookletNupPlaces[4] = {{85, 29}, {85, 58}, {100, 13}, {135, 13}};
  // The division by 4 here and by 8 below removes image order and rotation from the code. The
  // order takes one bit for 2-up and two for 4-up and 8-up, so the divisors differ.
  for (int i = 0; i < 16; ++i) Put(t, kBookletNup2 + i, 23878 + i, kBookletNupPlaces[i / 4], kPlanePages);
  for (int i = 0; i < 32; ++i) {
    Put(t, kBookletNup4 + i, 23894 + i, kBookletNupPlaces[i / 8], kPlanePages);
    Put(t, kBookletNup8 + i, 23926 + i, kBookletNupPlaces[i / 8], kPlanePages);
  }

  // Poster: colour, orientation, tiling, rotation.
  for (int i = 0; i < 32; ++i)
    Put(t, kPoster + i, 23990 + i, i / 8 % 2 == 0 ? Place{93, 14} : Place{86, 28}, kPlaneSheet);
  constexpr Place kStripPlaces[4] = {{93, 14}, {93, 14}, {86, 28}, {86, 28}};
  for (int i = 0; i < 4; ++i) Put(t, kPosterStrip + i, 24022 + i, kStripPlaces[i], kPlaneMarks);
  for (int i = 0; i < 8; ++i) Put(t, kPosterCrop + i, 24026 + i, i < 4 ? Place{94, 15} : Place{87, 29}, kPlaneMarks);

  // The icon column.
  for (int i = 0; i < 8; ++i) Put(t, kOrientationIcon + i, 24157 + i, {2, 0}, kPlaneMarks);
  Put(t, kCollateIcon, 24165, {2, 32}, kPlaneMarks);
  // AddCollateIcon lets only 0 and 1 through, so the other 18 entries of this block stay empty.
  Put(t, kCollateIcon + 1, 24166, {2, 32}, kPlaneMarks);
  {
    // Code 0, with nothing inserted, stays empty. The six ranges hold 5, 18, 6, 18, 6 and 18 ids,
    // 71 together, which fills the block exactly up to kOverlayIcon. Each transparency setting
    // takes 24 codes; its short range serves those with neither separators nor back cover.
    int index = kCoversIcon + 1;
    for (auto [first, last] : {std::pair{24174, 24178}, {24191, 24208}, {24179, 24184}, {24209, 24226},
                               {24185, 24190}, {24227, 24244}})
      for (int id = first; id <= last; ++id) Put(t, index++, id, {2, 64}, kPlaneMarks);
  }
  for (int i = 1; i < 8; ++i) Put(t, kOverlayIcon + i, 24167 + i - 1, {2, 96}, kPlaneMarks);
  Put(t, kMixedIcon, 24245, {36, 0}, kPlaneMarks);
  Put(t, kMixedIcon + 1, 24246, {36, 0}, kPlaneMarks);
  for (int i = 0; i < 9; ++i) Put(t, kFoldIcon + i, 24247 + i, {36, 32}, kPlaneMarks);
  // This entry belongs to folding code 5 with printOutside 1, a code AddFoldIcon forms only when
  // the crease feature can be read.
  Put(t, kFoldIcon + 9, 56967, {36, 32}, kPlaneMarks);
  {
    // The first four crease codes reuse the fold pictures in reverse order: crease code 1 takes
    // those of folding code 4, and crease code 4 those of folding code 1.
    constexpr int kCreaseIds[8] = {24253, 24254, 24251, 24252, 24249, 24250, 24247, 24248};
    for (int i = 0; i < 8; ++i) Put(t, kCreaseIcon + i, kCreaseIds[i], {36, 32}, kPlaneMarks);
    for (int i = 0; i < 10; ++i) Put(t, kCreaseIcon + 8 + i, 56957 + i, {36, 32}, kPlaneMarks);
  }
  constexpr int kBindingIds[6] = {28415, 28700, 28416, 28701, 28417, 28702};
  constexpr Place kBindingPlaces[6] = {{95, 15}, {95, 15}, {97, 15}, {97, 15}, {83, 27}, {83, 27}};
  for (int i = 0; i < 6; ++i) Put(t, kPerfectBinding + i, kBindingIds[i], kBindingPlaces[i], kPlaneSheet);
  return t;
}

// Subset copies of the booklet group move by these, by subset code.
constexpr int kSubsetShiftX[4] = {35, -35, 29, 29};
// Adding a shift to kBookletSheetPlaces gives kSubsetPlaces, so a shifted group lands where the
// single subset picture would: code 0 moves 100, 13 to 135, 42. A change to either place table
// needs a matching change here.
constexpr int kSubsetShiftY[4] = {29, 29, 35, -35};

// The rules over one record. A code is built in `c`; each builder answers
// false when its field is outside its cases.
class Rules {
 public:
  Rules(const FinishingPictureState& s, const FinishingPaintFacts& f, LayerList& out) : s_(s), f_(f), out_(out) {}

  bool Build() {
    bool ok = false;
    // Perfect binding is tested first and replaces the picture of whatever page layout is set.
    if (s_.perfectBinding == 1)
      ok = AddPerfectBindingLayer();
    else if (s_.pageLayout == 0)
      ok = BuildNormalLayers();
    else if (s_.pageLayout == 1)
      ok = BuildPosterLayers();
    else if (s_.pageLayout == 2)
      ok = BuildBookletLayers();
    else
      return false;
    // When the main group reports failure, no icons are added, but the layers it already appended
    // stay in out_.
    if (!ok) return false;
    return BuildIconLayers();
  }

 private:
  // The result is always true, so a bit can be appended inside an && chain that ends at the first
  // field out of range. Appending 1 to code 5 gives 11.
  static bool Bit(int& c, int bit) {
    c = 2 * c + bit;
    return true;
  }
  // The range test covers the whole table, not the block. A code too large for its block would
  // pick a picture of the next block without any error, so the rules limit their digits before
  // calling. An empty entry counts as success.
  bool Add(int block, int code) {
    const int index = block + code;
    if (index < 0 || index >= static_cast<int>(kFinishingLayerCount)) return false;
    const LayerEntry& e = FinishingLayerTable()[index];
    if (e.id != 0) out_.push_back(e);
    return true;
  }

  bool OrientationBit(int& c) const {
    if (s_.orientation == 1) return Bit(c, 0);
    if (s_.orientation == 2) return Bit(c, 1);
    return false;
  }
  // The bit says whether the N-up orientation differs from the page orientation, not which one it
  // is: Portrait N-up gives 0 on a portrait page and 1 on a landscape page. Auto gives 0.
  bool NupOrientationBit(int& c) const {
    switch (s_.nupOrientation) {
      case 0: return Bit(c, 0);
      case 1: return Bit(c, s_.orientation == 2 ? 1 : 0);
      case 2: return Bit(c, s_.orientation == 1 ? 1 : 0);
      default: return false;
    }
  }
  // Settings 1 and 2 rotate only content of the orientation they name, while 3 rotates regardless.
  // With several pages a fixed N-up orientation decides; with Auto or a single page the page
  // orientation does. Setting 1 on a portrait page gives 1 for 4-up with N-up orientation 2, but 0
  // for one-up.
  bool RotationBit(int& c) const {
    const bool several = s_.pagesPerSheet != 1;
    switch (s_.imageRotation) {
      case 0: return Bit(c, 0);
      case 3: return Bit(c, 1);
      case 1:
        if (several && s_.nupOrientation == 2) return Bit(c, 1);
        if (several && s_.nupOrientation == 1) return Bit(c, 0);
        return Bit(c, s_.orientation == 2 ? 1 : 0);
      case 2:
        if (several && s_.nupOrientation == 1) return Bit(c, 1);
        if (several && s_.nupOrientation == 2) return Bit(c, 0);
        return Bit(c, s_.orientation == 1 ? 1 : 0);
      default: return false;
    }
  }
  // The width of what is appended depends on the page count: one bit for 2-up, two bits for the
  // other counts. The blocks are sized for this, so the width cannot change without them. For
  // 4-up, order 5 appends the digit 2.
  bool ImageOrderDigit(int& c) const {
    if (s_.pagesPerSheet == 2) {
      if (s_.imageOrder == 1) return Bit(c, 0);
      if (s_.imageOrder == 2) return Bit(c, 1);
      return false;
    }
    if (s_.imageOrder < 3 || s_.imageOrder > 6) return false;
    c = 4 * c + (s_.imageOrder - 3);
    return true;
  }
  // The sheet orientation is worked out here from page and N-up orientation, not read from
  // sheetOrientation. Counts 2, 8 and 32 lay the sheet across the pages; 4, 9 and 16 keep it along
  // them. A fixed N-up orientation overrides the page: landscape 4-up with Portrait N-up gives 0,
  // the same as portrait 4-up with Auto.
  bool SheetBit(int& c) const {
    const bool portrait = s_.orientation == 1;
    switch (s_.pagesPerSheet) {
      case 1: return Bit(c, portrait ? 0 : 1);
      case 2: case 8: case 32:
        if (portrait) return Bit(c, s_.nupOrientation == 2 ? 0 : 1);
        return Bit(c, s_.nupOrientation == 1 ? 1 : 0);
      case 4: case 9: case 16:
        if (portrait) return Bit(c, s_.nupOrientation == 2 ? 1 : 0);
        return Bit(c, s_.nupOrientation == 1 ? 0 : 1);
      default: return false;
    }
  }
  bool BindEdgeBit(int& c) const {
    if (s_.bindEdge > 1) return false;
    return Bit(c, s_.bindEdge);
  }
  // For a QDV model the sheet bit is inverted for 2-up and 8-up. Portrait 2-up with Auto gives 1
  // from SheetBit and 0 here. The bit is formed in a variable of its own so that the xor cannot
  // touch what c already holds.
  bool QdvSheetBit(int& c) const {
    int bit = 0;
    if (!SheetBit(bit)) return false;
    if (f_.qdv && (s_.pagesPerSheet == 2 || s_.pagesPerSheet == 8)) bit ^= 1;
    return Bit(c, bit);
  }
  // The first pair of cases binds at a vertical edge, the second at a horizontal one. The bit is 1
  // when the marks lie on the right or bottom edge, and the listed codes are those whose marks the
  // table puts there. Staple code 6 is the bottom right corner and therefore appears in both
  // lists.
  bool DuplexEdgeBit(int& c) const {
    const int d = s_.duplex, o = s_.sheetOrientation, st = s_.stapleCode, p = s_.punchCode;
    if ((d == 2 && o == 1) || (d == 3 && o == 2))
      return Bit(c, (st == 4 || st == 5 || st == 6 || st == 14 || p == 3) ? 1 : 0);
    if ((d == 2 && o == 2) || (d == 3 && o == 1))
      return Bit(c, (st == 6 || st == 7 || st == 8 || st == 15 || p == 4) ? 1 : 0);
    return false;
  }
  bool SheetOrientationBit(int& c) const {
    if (s_.sheetOrientation == 1) return Bit(c, 0);
    if (s_.sheetOrientation == 2) return Bit(c, 1);
    return false;
  }
  // Simplex has no case here and would count as a failure, so callers return for duplex 1 before
  // they ask.
  bool DuplexStart(int& c) const {
    if (s_.duplex == 2) return Bit(c, 0);
    if (s_.duplex == 3) return Bit(c, 1);
    return false;
  }
  bool Onr(int& c) const { return OrientationBit(c) && NupOrientationBit(c) && RotationBit(c); }

  // ------------------------------------------------ normal group
  bool BuildNormalLayers() {
    bool ok = true;
    // The order of the steps is the drawing order: the sheet comes first, then the page images and
    // their colour, then the back side, and the marks last so that they lie on top.
    ok = AddSheetLayer();
    ok = AddPagesLayer();
    ok = AddColourPagesLayer();
    ok = AddSecondPagesLayer();
    ok = AddDuplexLayer();
    ok = AddDuplexColourLayer();
    ok = AddDuplexEdgeLayer();
    ok = AddStapleLayer();
    ok = AddPunchLayer();
    return ok;
  }
  bool AddSheetLayer() {
    int c = 0;
    return SheetOrientationBit(c) && Add(kSheet, c);
  }
  bool AddPagesLayer() {
    int c = 0;
    switch (s_.pagesPerSheet) {
      case 1: return OrientationBit(c) && RotationBit(c) && Add(kPages1, c);
      case 2: return OrientationBit(c) && ImageOrderDigit(c) && NupOrientationBit(c) && RotationBit(c) && Add(kPages2, c);
      case 4: case 8: case 16:
        // The count takes the digit above five further bits. Landscape 8-up with order 4, Auto and
        // no rotation runs 1, 3, 13, 26, 52, which is index 74 and picture 23375.
        c = s_.pagesPerSheet == 4 ? 0 : s_.pagesPerSheet == 8 ? 1 : 2;
        return OrientationBit(c) && ImageOrderDigit(c) && NupOrientationBit(c) && RotationBit(c) &&
               Add(kPages4816, c);
      case 9: return OrientationBit(c) && ImageOrderDigit(c) && NupOrientationBit(c) && RotationBit(c) && Add(kPages9, c);
      case 32: return Onr(c) && Add(kPages32, c);
      default: return false;
    }
  }
  // The numbers are positions in kNupCounts, by which MakeTable fills the colour block. Both
  // orders have to change together.
  static int NupStart(int pages) {
    switch (pages) {
      case 2: return 0;
      case 4: return 1;
      case 8: return 2;
      case 16: return 3;
      case 32: return 4;
      case 9: return 5;
      default: return -1;
    }
  }
  bool AddColourPagesLayer() {
    // Mono output has no colour patches, which is a success without a layer, not a failure.
    if (s_.monochrome != 0) return true;
    int c = 0;
    if (s_.pagesPerSheet == 1) return OrientationBit(c) && RotationBit(c) && Add(kColour1, c);
    c = NupStart(s_.pagesPerSheet);
    if (c < 0) return false;
    return Onr(c) && Add(kColourN, c);
  }
  bool AddSecondPagesLayer() {
    // The page code for 32-up leaves the image order out; this second layer carries it.
    if (s_.pagesPerSheet != 32) return true;
    int c = 0;
    return OrientationBit(c) && ImageOrderDigit(c) && NupOrientationBit(c) && RotationBit(c) && Add(kSecond32, c);
  }
  bool AddDuplexLayer() { return DuplexBackLayer(false); }
  bool AddDuplexColourLayer() { return DuplexBackLayer(true); }
  // Steps 5 and 6 form the same code into the page or colour blocks.
  bool DuplexBackLayer(bool colour) {
    if (s_.duplex == 1) return true;
    if (colour && s_.monochrome != 0) return true;
    int e = 0;
    if (!DuplexStart(e)) return false;
    if (s_.pagesPerSheet == 1) {
      int c = e;
      // Portrait, long edge, staple code 4 and no rotation gives code 2: picture 23505 at 107, 7
      // in the page block.
      return OrientationBit(c) && DuplexEdgeBit(c) && RotationBit(c) && Add(colour ? kDuplexColour1 : kDuplex1, c);
    }
    int n = 0;
    switch (s_.pagesPerSheet) {
      case 2: n = 0; break;
      case 4: n = 1; break;
      case 8: n = 2; break;
      // 9-up shares the digit of 16-up, but the block chosen below keeps their pictures apart.
      case 9: case 16: n = 3; break;
      case 32: n = 4; break;
      default: return false;
    }
    // Five counts for each duplex edge make starts 0 to 9; 32-up with duplex 3 is start 9. Four
    // more bits follow, so a start spans 16 codes.
    int c = e * 5 + n;
    const int block = s_.pagesPerSheet == 9 ? (colour ? kDuplexColour9 : kDuplex9)
                                            : (colour ? kDuplexColourN : kDuplexN);
    return OrientationBit(c) && DuplexEdgeBit(c) && NupOrientationBit(c) && RotationBit(c) && Add(block, c);
  }
  bool AddDuplexEdgeLayer() {
    if (s_.duplex == 1) return true;
    int c = 0;
    return DuplexStart(c) && SheetOrientationBit(c) && DuplexEdgeBit(c) && Add(kDuplexEdge, c);
  }
  bool AddStapleLayer() {
    int digit = -1;
    const int code = s_.stapleCode;
    // The staple-free digits begin at 13, after the 13 staple positions. Code 3 becomes digit 2
    // with staples and digit 15 without, both at the same place. Code 0 has no case in the
    // staple-free branch.
    if (!f_.staplelessMenu) {
      if (code == 0) return true;
      // Codes 9 and 10 draw the same marks as 2 and 1; what sets them apart in the picture is the
      // icon of MixedSizesIcon.
      if (code == 1 || code == 10) digit = 0;
      else if (code == 2 || code == 9) digit = 1;
      else if (code >= 3 && code <= 8) digit = code - 1;
      else if (code == 11) digit = 8;
      else if (code >= 12 && code <= 15) digit = code - 3;
      else return false;
    } else {
      if (code == 1 || code == 10) digit = 13;
      else if (code == 2 || code == 9) digit = 14;
      else if (code >= 3 && code <= 8) digit = code + 12;
      else return false;
    }
    int c = digit;
    return SheetOrientationBit(c) && Add(kStaples, c);
  }
  bool AddPunchLayer() {
    if (s_.punchCode == 0) return true;
    int digit = 0;
    switch (s_.punchCode) {
      case 1: case 5: digit = 0; break;
      case 2: digit = 1; break;
      case 3: digit = 2; break;
      case 4: digit = 3; break;
      default: return false;
    }
    // A larger value would run into the cells of the next edge. Punch code 4 with punchHoles 2 on
    // a landscape sheet gives 3 * 3 + 2 = 11, then 23, the last entry of the block.
    if (s_.punchHoles > 2) return false;
    int c = digit * 3 + s_.punchHoles;
    return SheetOrientationBit(c) && Add(kPunch, c);
  }

  // ------------------------------------------------ poster group
  int ModeDigit() const {
    switch (s_.posterMode) {
      case 0x0102: return 0;
      case 0x0202: return 1;
      case 0x0303: return 2;
      case 0x0404: return 3;
      default: return -1;
    }
  }
  bool Strip() const { return s_.posterMode == 0x0103 || s_.posterMode == 0x0104; }
  bool BuildPosterLayers() {
    bool ok = PosterMain();
    ok = PosterCrop() && ok;
    ok = PosterStrip() && ok;
    return ok;
  }
  bool PosterMain() {
    int c = s_.monochrome == 0 ? 1 : 0;
    if (!OrientationBit(c)) return false;
    // The strip tilings have no poster picture. They use the normal group, and PosterStrip then
    // lays its mark over it. The code formed so far is dropped.
    if (Strip()) return BuildNormalLayers();
    const int m = ModeDigit();
    if (m < 0) return false;
    c = c * 4 + m;
    // A colour portrait poster of 2 by 2 without rotation runs 1, 2, 9, 18 and picks picture 24008
    // at 93, 14.
    return RotationBit(c) && Add(kPoster, c);
  }
  bool PosterCrop() {
    if (Strip() || s_.posterCropMarks != 1) return true;
    int c = 0;
    if (!OrientationBit(c)) return false;
    const int m = ModeDigit();
    if (m < 0) return false;
    return Add(kPosterCrop, c * 4 + m);
  }
  bool PosterStrip() {
    if (!Strip()) return true;
    int c = 0;
    return OrientationBit(c) && Add(kPosterStrip, c * 2 + (s_.posterMode == 0x0104 ? 1 : 0));
  }

  // ------------------------------------------------ booklet group
  bool N248() const { return s_.pagesPerSheet == 2 || s_.pagesPerSheet == 4 || s_.pagesPerSheet == 8; }
  bool SubsetCode(int& c) const {
    c = 0;
    return SheetBit(c) && BindEdgeBit(c);
  }
  // Runs `add` and moves what it added by the subset shift.
  template <typename F>
  bool Shifted(F add) {
    int code = 0;
    if (!SubsetCode(code)) return false;
    // The entries in out_ are copies, so moving them leaves the shared table as it is. The start
    // is remembered because earlier layers must keep their places; whatever add appended is moved
    // even when it failed.
    const std::size_t before = out_.size();
    const bool ok = (this->*add)();
    for (std::size_t i = before; i < out_.size(); ++i) {
      out_[i].x += kSubsetShiftX[code];
      out_[i].y += kSubsetShiftY[code];
    }
    return ok;
  }
  bool BuildBookletLayers() {
    // The subset group comes first so that the main booklet is drawn over it where the two
    // overlap.
    bool ok = AddSubsetLayer();
    ok = AddSubsetPagesLayer() && ok;
    ok = AddSubsetColourLayer() && ok;
    ok = AddSubsetStapleLayer() && ok;
    ok = AddBookletSheetLayer() && ok;
    ok = AddBookletPagesLayer() && ok;
    ok = AddBookletColourLayer() && ok;
    ok = AddBookletNupLayer() && ok;
    ok = AddBookletStapleLayer() && ok;
    return ok;
  }
  bool AddSubsetLayer() {
    if (s_.divide == 0) return true;
    int code = 0;
    // The code is checked before the model is, so a bad page count or binding edge fails even
    // where no subset layer would be added.
    if (!SubsetCode(code)) return false;
    if (!f_.qdv) return true;
    // For 2-up, 4-up and 8-up the main sheet picture is drawn a second time at the shifted place;
    // other counts have a single subset picture already placed in the table.
    if (N248()) return Shifted(&Rules::AddBookletSheetLayer);
    return Add(kBookletSubset, code);
  }
  bool AddSubsetPagesLayer() {
    if (!f_.qdv || s_.divide == 0 || !N248()) return true;
    return Shifted(&Rules::AddBookletPagesLayer);
  }
  bool AddSubsetColourLayer() {
    if (!f_.qdv || s_.divide == 0 || s_.monochrome != 0 || !N248()) return true;
    return Shifted(&Rules::AddBookletColourLayer);
  }
  bool AddSubsetStapleLayer() {
    // The subset staples are not tied to QDV. Their entries carry their own places, so they are
    // added without Shifted.
    if (s_.divide == 0 || s_.bookletFoldAndStaple != 1) return true;
    int c = 0;
    return SheetBit(c) && BindEdgeBit(c) && Add(kSubsetStaple, c);
  }
  bool AddBookletSheetLayer() {
    // The leading 1 selects the second four sheet pictures of the block, at the same places as the
    // first four.
    int c = f_.qdv && N248() ? 1 : 0;
    return SheetBit(c) && BindEdgeBit(c) && Add(kBookletSheet, c);
  }
  bool BookletPagesCode(int& c) const {
    c = 0;
    // Without QDV the start stays 0 whatever the page count, so the booklet shows the one-up pages
    // and AddBookletNupLayer adds nothing.
    if (f_.qdv) c = s_.pagesPerSheet == 2 ? 1 : s_.pagesPerSheet == 4 ? 2 : s_.pagesPerSheet == 8 ? 3 : 0;
    return QdvSheetBit(c) && BindEdgeBit(c) && RotationBit(c);
  }
  bool AddBookletPagesLayer() {
    int c = 0;
    return BookletPagesCode(c) && Add(kBookletPages, c);
  }
  bool AddBookletColourLayer() {
    if (s_.monochrome != 0) return true;
    int c = 0;
    return BookletPagesCode(c) && Add(kBookletColour, c);
  }
  bool AddBookletNupLayer() {
    if (!f_.qdv || !N248()) return true;
    const int block = s_.pagesPerSheet == 2 ? kBookletNup2 : s_.pagesPerSheet == 4 ? kBookletNup4 : kBookletNup8;
    int c = 0;
    return QdvSheetBit(c) && BindEdgeBit(c) && ImageOrderDigit(c) && RotationBit(c) && Add(block, c);
  }
  bool AddBookletStapleLayer() {
    if (s_.bookletFoldAndStaple != 1) return true;
    int c = 0;
    return SheetBit(c) && BindEdgeBit(c) && Add(kBookletStaple, c);
  }

  // ------------------------------------------------ perfect binding
  bool AddPerfectBindingLayer() {
    // The binding position picks a pair of entries and the cover the one within it. Right binding
    // with cover 3 gives 2 + 1 = 3, picture 28701.
    int a = 0;
    switch (s_.bindingPosition) {
      case 0: a = 0; break;
      case 1: a = 4; break;
      case 2: a = 2; break;
      default: return false;
    }
    switch (s_.coverPrinting) {
      case 1: case 3: a += 1; break;
      case 0: case 2: break;
      default: return false;
    }
    return Add(kPerfectBinding, a);
  }

  // ------------------------------------------------ icons
  bool BuildIconLayers() {
    bool ok = AddOrientationIcon();
    ok = AddCollateIcon();
    ok = AddCoversIcon();
    ok = AddOverlayIcon();
    ok = MixedSizesIcon();
    ok = FoldAndCrease();
    return ok;
  }
  bool AddOrientationIcon() {
    int c = 0;
    // The rotation setting itself is the digit here, not the bit from RotationBit, so it must stay
    // within four values. Landscape with rotation 2 gives 6, picture 24163.
    if (!OrientationBit(c) || s_.imageRotation > 3) return false;
    return Add(kOrientationIcon, c * 4 + s_.imageRotation);
  }
  bool AddCollateIcon() {
    if (s_.collate > 1) return false;
    return Add(kCollateIcon, static_cast<int>(s_.collate));
  }
  bool AddCoversIcon() {
    int a = s_.ohpInsert == 0 ? 0 : s_.ohpInsertPrinted == 1 ? 2 : 1;
    if (s_.separators > 1 || s_.backCover > 1 || s_.frontCover > 1 || s_.bannerSheet > 2) return false;
    a = 2 * a + s_.separators;
    a = 2 * a + s_.backCover;
    // The digits have mixed bases: 3 for transparencies, 2 for separators, 2 for the back cover, 3
    // for the front cover and 2 for the banner, 72 codes in all. printOnFrontCover counts only
    // when there is a front cover. Separators with a printed front cover and StartPage run 0, 1,
    // 2, 7, 15, which is picture 24200.
    a = 3 * a + (s_.frontCover == 0 ? 0 : s_.printOnFrontCover != 0 ? 1 : 2);
    a = 2 * a + (s_.bannerSheet == 1 ? 1 : 0);
    return Add(kCoversIcon, a);
  }
  bool AddOverlayIcon() {
    const int c = (s_.headerFooter != 0 ? 4 : 0) + (s_.watermark != 0 ? 2 : 0) + (s_.formOverlay == 1 ? 1 : 0);
    return Add(kOverlayIcon, c);
  }
  bool MixedSizesIcon() {
    // Staple codes 9 and 10, punch code 5 and folding code 6 bring the icon even when mixedSizes
    // is 0. They share their marks or fold picture with plain codes, so this icon shows the
    // difference.
    if (!(s_.mixedSizes == 1 || s_.stapleCode == 9 || s_.stapleCode == 10 || s_.punchCode == 5 ||
          s_.foldingCode == 6))
      return true;
    int c = 0;
    return OrientationBit(c) && Add(kMixedIcon, c);
  }
  bool FoldAndCrease() {
    const bool fold = AddFoldIcon();
    // Both icons have the same place, and the crease comes second, so it is drawn over the fold
    // when both codes are set.
    if (!fold || !f_.creaseAvailable) return fold;
    return AddCreaseIcon();
  }
  bool AddFoldIcon() {
    const int code = s_.foldingCode;
    if (code == 0) return true;
    int digit = 0, bit = 0;
    switch (code) {
      case 1: case 6: digit = 0; bit = s_.zFoldHalfSheetOrientation; break;
      case 2: digit = 1; bit = s_.printOutside; break;
      case 3: digit = 2; bit = s_.printOutside; break;
      case 4: digit = 3; bit = s_.printOutside; break;
      // Without the crease feature the print side is ignored and folding code 5 keeps the picture
      // of its first entry.
      case 5: digit = 4; bit = f_.creaseAvailable ? s_.printOutside : 0; break;
      default: return false;
    }
    // A bit above 1 would select a picture of the next fold type.
    if (bit > 1) return false;
    return Add(kFoldIcon, digit * 2 + bit);
  }
  bool AddCreaseIcon() {
    const int code = s_.creaseCode;
    if (code == 0) return true;
    if (code > 9) return false;
    // Crease code 4 reuses the pictures of folding code 1, whose second choice is a direction, so
    // it takes creaseBindEdge where the others take the print side. Code 4 with bit 1 gives 7,
    // picture 24248.
    const int bit = code == 4 ? s_.creaseBindEdge : s_.printOutside;
    if (bit > 1) return false;
    return Add(kCreaseIcon, (code - 1) * 2 + bit);
  }

  // All three members are references, so a Rules object must not outlive the arguments it was
  // built from; BuildFinishingLayers uses it within a single expression.
  const FinishingPictureState& s_;
  const FinishingPaintFacts& f_;
  LayerList& out_;
};

}  // namespace

const std::array<LayerEntry, kFinishingLayerCount>& FinishingLayerTable() {
  // The table is built on the first call and shared by later ones. The language makes this
  // initialization happen once even when threads call at the same time.
  static const Table table = MakeTable();
  return table;
}

// The list is not cleared here, so a caller that wants this record alone has to pass an empty one.
bool BuildFinishingLayers(const FinishingPictureState& state, const FinishingPaintFacts& facts, LayerList& out) {
  return Rules(state, facts, out).Build();
}

}  // namespace Kvpf
