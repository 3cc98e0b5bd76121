// The layout preview's keys and tables. Every stored picture of the
// resource library has an id that follows from the letters of its key, so
// the tables are made by counting through the letters in the order the
// pictures were numbered.
#include <initializer_list>
#include <vector>

#include "BitmapCtrl.h"

namespace Kvpf {

namespace {

using Letters = std::initializer_list<const char*>;

// Booklet keys: colour, fold, orientation, binding, subsets, staple,
// rotation and the optional outline; numbered with the orientation outside
// the fold although the fold comes first in the key.
void AddBookletKeys(std::map<std::string, int>& table) {
  int id = 40028;
  for (const char* colour : Letters{"C", "M"})
    for (const char* orientation : Letters{"P", "L"})
      for (const char* fold : Letters{"B", "H"})
        for (const char* binding : Letters{"L", "R"})
          for (const char* subsets : Letters{"C", "S"})
            for (const char* staple : Letters{"N", "H"})
              for (const char* rotation : Letters{"N", "R"})
                for (const char* outline : Letters{"", "B"})
                  table[std::string(colour) + fold + orientation + binding + subsets + staple + rotation + outline] =
                      id++;
}

// N-up keys: colour, pages per side, orientation, order and outline (the
// fixed "NN" for one page), rotation.
void AddNupKeys(std::map<std::string, int>& table) {
  int id = 40300;
  for (const char* colour : Letters{"C", "M"})
    for (const char* count : Letters{"1", "2", "4", "6", "8", "9", "A", "C"}) {
      const std::string pages(count);
      const std::vector<const char*> orders = pages == "1"   ? std::vector<const char*>{""}
                                              : pages == "2" ? std::vector<const char*>{"N", "R"}
                                                             : std::vector<const char*>{"N", "C", "R", "Q"};
      const std::vector<const char*> outlines =
          pages == "1" ? std::vector<const char*>{"NN"} : std::vector<const char*>{"N", "B"};
      for (const char* orientation : Letters{"P", "L"})
        for (const char* order : orders)
          for (const char* outline : outlines)
            for (const char* rotation : Letters{"N", "R"})
              table[std::string(colour) + count + orientation + order + outline + rotation] = id++;
    }
}

// Poster keys: colour pair, orientation, tiling, crop marks (none for the
// one-by-three and one-by-four tilings), rotation.
void AddPosterKeys(std::map<std::string, int>& table) {
  int id = 21000;
  for (const char* colour : Letters{"CP", "MB"})
    for (const char* orientation : Letters{"P", "L"})
      for (const char* tiling : Letters{"2", "3", "4", "12", "13", "14"}) {
        const std::string t(tiling);
        const std::vector<const char*> marks =
            t == "13" || t == "14" ? std::vector<const char*>{"N"} : std::vector<const char*>{"N", "C"};
        for (const char* mark : marks)
          for (const char* rotation : Letters{"N", "R"})
            table[std::string(colour) + orientation + tiling + mark + rotation] = id++;
      }
}

// The index of a value in its list; 0 for an unreadable or unlisted one.
int IndexOf(IDataMgr& data, const char* feature, Letters values) {
  std::string value;
  if (data.GetValue(feature, value) != S_OK) return 0;
  int i = 0;
  for (const char* v : values) {
    if (value == v) return i;
    ++i;
  }
  return 0;
}

}  // namespace

CBitmapCtrl_NupBooklet::CBitmapCtrl_NupBooklet(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog,
                                               const std::string& name)
    : CBitmapCtrl(uiInfo, dataMgr, dialog, name) {
  AddBookletKeys(layoutTable_);
  AddNupKeys(layoutTable_);
  AddPosterKeys(posterTable_);
}

bool CBitmapCtrl_NupBooklet::Is(const char* feature, const char* option) {
  std::string value;
  return GetDataMgr().GetValue(feature, value) == S_OK && value == option;
}

// R when the pages turn with the sheet: the rotation is the orientation
// itself or "All".
const char* CBitmapCtrl_NupBooklet::RotationLetter() {
  std::string rotation, orientation;
  if (GetDataMgr().GetValue("ImageRotation", rotation) != S_OK) return "N";
  if (rotation == "All") return "R";
  return GetDataMgr().GetValue("Orientation", orientation) == S_OK && rotation == orientation ? "R" : "N";
}

int CBitmapCtrl_NupBooklet::Lookup(const std::map<std::string, int>& table, const std::string& key) const {
  auto it = table.find(key);
  return it == table.end() ? 0 : it->second;
}

int CBitmapCtrl_NupBooklet::GetBitmapId() {
  std::string layout;
  const bool read = GetDataMgr().GetValue("PageLayout", layout) == S_OK;
  if (read && layout == "None") return GetNupBitmapId();
  if (!read || layout != "Booklet") return GetPosterBitmapId();
  if (Is("MultipleUp", "2Up") || Is("MultipleUp", "4Up") || Is("MultipleUp", "6Up") || Is("MultipleUp", "8Up"))
    return GetBookletNupBitmapId();
  return GetBookletBitmapId();
}

std::string CBitmapCtrl_NupBooklet::GetNupKey() {
  std::string key = Is("OutputColor", "Auto") ? "C" : "M";
  static constexpr std::pair<const char*, const char*> kCounts[] = {
      {"None", "1"}, {"2Up", "2"}, {"4Up", "4"}, {"6Up", "6"}, {"8Up", "8"}, {"9Up", "9"}, {"16Up", "A"}, {"32Up", "C"}};
  std::string count;
  for (const auto& [option, letter] : kCounts)
    if (Is("MultipleUp", option)) count = letter;
  key += count;
  const bool portrait = Is("Orientation", "Portrait");
  key += portrait ? "P" : "L";
  if (Is("MultipleUp", "None")) {
    key += "NN";
  } else {
    if (Is("MultipleUp", "2Up"))
      key += Is("ImageOrder", "Converse_Horz") ? "R" : "N";
    else
      key += Is("ImageOrder", "Regular_Vert")    ? "C"
             : Is("ImageOrder", "Converse_Horz") ? "R"
             : Is("ImageOrder", "Converse_Vert") ? "Q"
                                                 : "N";
    key += Is("DrawOutlines", "On") ? "B" : "N";
  }
  key += RotationLetter();
  return key;
}

std::string CBitmapCtrl_NupBooklet::GetBookletKey() {
  std::string key = Is("OutputColor", "Auto") ? "C" : "M";
  key += Is("BookletFinishing", "Fold") || Is("BookletFinishing", "FoldAndStaple") ? "H" : "B";
  key += Is("Orientation", "Portrait") ? "P" : "L";
  key += Is("BindEdge", "LeftTop") ? "L" : "R";
  key += Is("Divide", "NoSubsets") ? "C" : "S";
  key += Is("BookletFinishing", "FoldAndStaple") ? "H" : "N";
  key += RotationLetter();
  if (Is("DrawOutlines", "On")) key += "B";
  return key;
}

std::string CBitmapCtrl_NupBooklet::GetPosterKey() {
  std::string key = Is("OutputColor", "Auto") ? "CP" : "MB";
  key += Is("Orientation", "Portrait") ? "P" : "L";
  static constexpr std::pair<const char*, const char*> kTilings[] = {
      {"1x2", "12"}, {"1x3", "13"}, {"1x4", "14"}, {"2x2", "2"}, {"3x3", "3"}};
  std::string tiling = "4";
  for (const auto& [option, code] : kTilings)
    if (Is("PosterMode", option)) tiling = code;
  key += tiling;
  key += Is("PosterCropMarks", "On") ? "C" : "N";
  key += RotationLetter();
  return key;
}

int CBitmapCtrl_NupBooklet::GetNupBitmapId() {
  // While the booklet creation dialog shows a booklet being switched on,
  // the picture is the fold alone or the fold with the staple.
  if (Is("IsOpenBookletCreationDialog", "True") && Is("BookletLayout", "Off")) {
    if (Is("BookletFinishing", "Fold")) return 40284;
    if (Is("BookletFinishing", "FoldAndStaple")) return 40285;
  }
  return Lookup(layoutTable_, GetNupKey());
}

int CBitmapCtrl_NupBooklet::GetBookletBitmapId() { return Lookup(layoutTable_, GetBookletKey()); }

int CBitmapCtrl_NupBooklet::GetPosterBitmapId() { return Lookup(posterTable_, GetPosterKey()); }

int CBitmapCtrl_NupBooklet::BookletNupTableEntry(int index) {
  if (index < 0 || index >= 192) return 0;
  const int n = index / 48, o = index / 12 % 4;
  // Two-up knows no vertical orders: those entries hold no picture.
  if (n == 0 && (o == 1 || o == 3)) return 0;
  int skipped = 0;
  if (n > 0 || o > 1) skipped += 12;
  if (n > 0) skipped += 12;
  return 14000 + index - skipped;
}

int CBitmapCtrl_NupBooklet::GetBookletNupBitmapId() {
  IDataMgr& data = GetDataMgr();
  const int n = IndexOf(data, "MultipleUp", {"2Up", "4Up", "6Up", "8Up"});
  const int o = IndexOf(data, "ImageOrder", {"Regular_Horz", "Regular_Vert", "Converse_Horz", "Converse_Vert"});
  const int p = IndexOf(data, "Orientation", {"Portrait", "Landscape"});
  const int f = IndexOf(data, "BookletFinishing", {"Off", "FoldAndStaple", "Fold"});
  const int d = IndexOf(data, "DrawOutlines", {"Off", "On"});
  return BookletNupTableEntry(n * 48 + o * 12 + p * 6 + f * 2 + d);
}

}  // namespace Kvpf
