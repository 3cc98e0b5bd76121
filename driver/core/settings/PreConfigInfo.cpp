// Reading the pre-configuration section of the driver's configuration file
// and turning it into description text; the customization questions.
#include "settings/PreConfigInfo.h"

#include <cstring>

#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "pal/files.h"
#include "pal/profile.h"
#include "pal/strings.h"
#include "util/CoreUtil.h"
#include "util/KvFile.h"
#include "util/PrinterData.h"

namespace Kvpf {
namespace {

// Turns lines such as "ColorMode.enforced=gray" from a configuration file into description text,
// and answers what was configured or customized. Loading picks one section, replaces aliases by
// the lines they stand for, and parses each line into one of three tables, for display, default
// and enforced settings, which stay unchanged afterwards. The description text, its temporary file
// and the option queries are made from these tables. The second half reads customization flags and
// defaults straight from the device description, and finds the driver's customization kind once,
// from the description or from printer data.
struct ValueWord {
  const char* word;
  int number;
};
// Looked up in this order, ignoring case; the first match wins.
constexpr ValueWord kValueWords[] = {
    {"on", 1}, {"off", 0}, {"printercovers", 1}, {"blankcovers", 2}, {"true", 1}, {"false", 0}, {"auto_color", 0}, {"gray", 1}, {"color", 2}, {"dualcolorred", 3}, {"dualcolorgreen", 4}, {"dualcolorblue", 5}, {"dualcolorcyan", 6}, {"dualcolormagenta", 7}, {"dualcoloryellow", 8}, {"hide", 0}, {"dimout", 1}, {"show", 2}, {"normal_print", 0}, {"secure_print", 1}, {"sample_print", 2}, {"box_print", 3}, {"delay_print", 4}, {"dfax_print", 5}, {"form_print", 6}, {"use_setting", 0}, {"printer", 0}, {"start_page", 1}, {"banner_none", 2}, {"none", 2}, {"none_duplex", 0}, {"duplex_long", 1}, {"duplex_short", 2}, {"ab13in_series", 0}, {"ab_series", 1}, {"ab8k16k_series", 2}, {"ab13in14in_series", 3}, {"inch_series", 4}, {"trad", 0}, {"simp", 1}, {"LightFinisher", 1}, {"FinisherA", 10}, {"FinisherB", 2}, {"FinisherGB2", 12}, {"FinisherGB3", 13}, {"FinisherC", 3}, {"FinisherD", 4}, {"FinisherC_Booklet", 5}, {"FinisherD_CZFold", 6}, {"FinisherSB", 7}, {"FinisherGA", 8}, {"FinisherC3", 9}, {"NeutralFinisher", 11}, {"option0", 0}, {"option1", 1}, {"option2", 2}, {"option3", 3}, {"option4", 4}, {"option5", 5}, {"option6", 6}, {"option7", 7}, {"option8", 8}, {"option9", 9}, {"hole_none", 0}, {"hole2", 1}, {"hole2or4", 2}, {"hole3", 3}, {"hole2or3", 4}, {"tray1", 0}, {"tray2", 1}, {"tray3", 2}, {"tray4", 3}, {"tray4hc", 4}, {"tray2cabinet", 5}, {"tray5", 6}, {"tray1_hcf", 7}, {"tray2_hcf", 8}, {"hcf_none", 0}, {"hcf1", 1}, {"hcf2", 2}, {"hcf1a3", 3}, {"hcf2a3", 4}, {"hcf1a3_31", 5}, {"hcf1_pf21", 6}, {"printerfont", 0}, {"truetypefont", 1}, {"replace_printerfont", 2}, {"administartor", 0}, {"user", 1}, {"taiwan", 0}, {"gco", 1}, 
};

// Links a name used in the configuration file to a feature and to the options its numbers stand
// for.
struct ConfigName {
  const char* name;
  const char* feature;
  std::vector<const char*> options;  // by number; none: the value with "MB"
};
// An option's position is the number that kValueWords gives for its word, so the two tables must
// change together. FinisherC is 3 there and CFinisher stands at index 3 here; an option inserted
// in the middle would shift those after it.
const ConfigName kConfigNames[] = {
    {"JobType", "JobType", {"NormalPrint", "SecurePrint", "SamplePrint", "SaveToMailBox", "DelayedPrint", "Fax", "Form"}},
    {"Option_HardDisk", "HardDisk", {"False", "True"}},
    {"BannerSheet", "BannerSheet", {"Printer", "StartPage", "None"}},
    {"ColorMode", "OutputColor", {"Auto", "Gray", "Color", "DualColorRed", "DualColorGreen", "DualColorBlue", "DualColorCyan", "DualColorMagenta", "DualColorYellow"}},
    {"Option_Duplex", "DuplexOption", {"False", "True"}},
    {"Duplex", "Duplex", {"None", "DuplexLongEdge", "DuplexShortEdge"}},
    {"Banner", "CoverType", {"Off", "PrintedCovers", "BlankCovers"}},
    {"Fonttype", "UseTrueTypeFontReplaceBitmapFont", {"Off", "On"}},
    {"Font_subst", "TrueTypeFont", {"UseTrueTypeFontReplacePrinterFont", "UseTrueTypeFont", "UsePrinterFont"}},
    {"AccountMode", "AccountMode", {"Administrator", "User"}},
    {"Popup_admin", "AccountPopup_Admin", {"Off", "On"}},
    {"Popup_user", "AccountPopup_User", {"Off", "On"}},
    {"Option_HiCapacityTray", "HCFTray", {"None", "HCF1", "HCF2", "HCF1A3", "HCF2A3", "HCF1A3_31", "HCF1_PF21"}},
    {"Option_SideTray", "SideOutputTray", {"False", "True"}},
    {"Option_FoldedPaperTray", "TriFoldOutputTray", {"False", "True"}},
    {"Option_BookletTray", "BookletTray", {"False", "True"}},
    {"Option_Interposer", "SeparatorsCoversTray", {"False", "True"}},
    {"Punch_Hole", "HolePunchingSettings", {"None", "2_Holes", "2_4_Holes", "3_Holes", "2_3_Holes"}},
    {"Option_OCT", "OffsetCatchTray", {"False", "True"}},
    {"Option_MemorySelect", "InstalledMemory", {}},
    {"Option_MailBox", "MailboxTray", {"False", "True"}},
    {"Option_FaxKit", "FaxKit2", {"False", "True"}},
    {"Paper_Setting", "RegionalPaperSetting", {"Legal13", "Mm", "Kai", "Legal", "Inch"}},
    {"Paper_Switch_8K16K", "SwitchPaperSize", {"Taiwan", "GCO"}},
    {"Option_Glossy", "SpeedModeSetting", {"False", "True"}},
    {"Option_Exit2", "InnerOutputTray", {"False", "True"}},
    {"Option_PBExp", "PhonebookExpansion", {"False", "True"}},
    {"Option_Intray", "TrayComposition", {"1Tray", "2Tray", "3Tray", "4Tray", "4TrayHC", "2TrayCabinet", "5Tray", "1Tray_HCF", "2Tray_HCF"}},
    {"Option_Finisher", "Finisher", {"None", "Light", "BFinisher", "CFinisher", "DFinisher", "CFinisherBooklet", "DFinisherFold", "SBFinisher", "GAFinisher", "C3Finisher", "AFinisher", "NeutralFinisher", "GB2Finisher", "GB3Finisher"}},
    {"Option_HCS", "Stacker", {"False", "True"}},
    {"Option_GBCPuncher", "CoilPunch", {"False", "True"}},
    {"Option_GBCSpartaPunch", "CoilPunchPro", {"False", "True"}},
    {"Option_TrimmerSquareFold", "TrimmerSquareFold", {"False", "True"}},
    {"Option_EnvelopeTray", "EnvelopeTraySetting", {"False", "True"}},
    {"IndependentScaling", "IndependentScaling", {"Off", "On"}},
    {"ImageableAreaSetting", "ImageableAreaSetting", {"Off", "On"}},
};

// A single switch in the file that stands for several ordinary lines.
struct Alias {
  const char* name;
  std::vector<const char*> lines;
};
// These lines pass through ParseLine like lines of the file, so their names and values must be
// known to kConfigNames and kValueWords.
const Alias kAliases[] = {
    {"SECURE_PRINT",
     {"JobType.display=dimout", "JobType.enforced=secure_print", "Option_HardDisk.display=dimout",
      "Option_HardDisk.enforced=on"}},
    {"MONOCOLOR_PRINT", {"ColorMode.display=dimout", "ColorMode.enforced=gray"}},
    {"BANNER_PRINT", {"BannerSheet.display=dimout", "BannerSheet.enforced=1"}},
    {"DUPLEX_PRINT_LONG",
     {"Duplex.display=dimout", "Duplex.enforced=1", "Option_Duplex.display=dimout", "Option_Duplex.enforced=on"}},
    {"DUPLEX_PRINT_SHORT",
     {"Duplex.display=dimout", "Duplex.enforced=2", "Option_Duplex.display=dimout", "Option_Duplex.enforced=on"}},
};

// Indexed by the numbers of the words hide, dimout and show, which are 0, 1 and 2.
// IsPreConfigDisplayed compares with the last of them.
const char* const kDisplayLevels[] = {"HIDE", "DIMOUT", "SHOW"};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ToUpperAscii(a) == ToUpperAscii(b);
}

// A value given as a plain number: its digits only.
bool NumberOf(const std::string& text, int& number) {
  // Text longer than four characters is refused before parsing, which keeps the number well within
  // an int.
  if (text.empty() || text.size() > 4) return false;
  DWORD v = 0;
  if (!ParseUInt(text.c_str(), &v)) return false;
  number = static_cast<int>(v);
  return true;
}

// Letters, digits and underscore only; a brace, colon, blank or line break makes the text unfit,
// and so does empty text.
bool IsPlainWord(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')) return false;
  return true;
}

// One table serves all features, so a word has the same number wherever it is used. Text that is
// no known word comes back unchanged, which lets plain numbers such as "2" or a memory size
// through to the checks in ParseLine.
std::string TranslateValue(const std::string& value) {
  for (const ValueWord& w : kValueWords)
    if (EqualsNoCase(value, w.word)) return std::to_string(w.number);
  return value;
}

}  // namespace

// A given path goes before the printer's own .cfg file. With neither, nothing is loaded, the
// tables stay empty and the queries answer false.
CPreConfigInfo::CPreConfigInfo(HANDLE printer, const std::u16string& configuration_path) : printer_(printer) {
  std::u16string path = configuration_path;
  if (path.empty() && printer) path = GetDependentFileByExt(printer, u".cfg");
  if (!path.empty()) Load(path);
}

// Blanks, slashes and hyphens become underscores, the form in which the file names its sections:
// "Model 30-C PCL/6" is looked up as "Model_30_C_PCL_6".
std::u16string CPreConfigInfo::GetSectionName(const std::u16string& driver_name) {
  std::u16string s = driver_name;
  for (auto& c : s)
    if (c == u' ' || c == u'/' || c == u'-') c = u'_';
  return s;
}

void CPreConfigInfo::Load(const std::u16string& path) {
  const DWORD size = GetFileSizeByName(path);
  if (size == 0) return;
  // The file's size in characters is room enough for any of its sections.
  std::vector<WCHAR> buffer(static_cast<size_t>(size) + 2, u'\0');
  auto read = [&](const std::u16string& section) {
    // Cleared before each read, so the second section cannot be mixed with remains of the first.
    std::fill(buffer.begin(), buffer.end(), u'\0');
    return GetPrivateProfileSectionW(section.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()), path.c_str());
  };
  DWORD got = 0;
  if (printer_) {
    const std::u16string driver = GetDriverName(printer_);
    if (!driver.empty()) got = read(GetSectionName(driver));
  }
  // The common section is a fallback, not an addition: it is read only if there is no printer or
  // driver name, or the driver's section gave nothing.
  if (got == 0) got = read(u"DEFAULT");
  std::vector<std::string> lines;
  // The section arrives as strings that each end in a NUL, with an empty string after the last.
  // "a=1" takes three characters and its NUL, so the next line starts at position 4.
  for (size_t pos = 0; pos < got && buffer[pos];) {
    const size_t length = pal::WideLength(buffer.data() + pos);
    lines.push_back(WideToUtf8(std::u16string_view(buffer.data() + pos, length)));
    pos += length + 1;
  }
  if (lines.empty()) return;
  ParseLines(ExpandAliases(lines));
}

// Puts the lines of switched-on aliases ahead of the ordinary ones. ParseLines keeps the first
// line for a setting, so an alias beats a direct line wherever it stands in the file:
// MONOCOLOR_PRINT=on after ColorMode.enforced=color still enforces Gray.
std::vector<std::string> CPreConfigInfo::ExpandAliases(const std::vector<std::string>& lines) {
  std::vector<std::string> expansion, others;
  for (const std::string& line : lines) {
    const auto eq = line.find('=');
    const Alias* alias = nullptr;
    if (eq != std::string::npos)
      for (const Alias& a : kAliases)
        if (EqualsNoCase(line.substr(0, eq), a.name)) alias = &a;
    if (!alias) {
      others.push_back(line);
      continue;
    }
    const std::string value = line.substr(eq + 1);
    // An alias with any other value is dropped here; it neither expands nor goes on as an ordinary
    // line.
    if (EqualsNoCase(value, "on") || value == "1") expansion.insert(expansion.end(), alias->lines.begin(), alias->lines.end());
  }
  expansion.insert(expansion.end(), others.begin(), others.end());
  return expansion;
}

// Splits "name.attribute=value" and returns the table it belongs to, with the feature and the text
// to store. For "ColorMode.enforced=gray" the value becomes 1, the text Gray, the feature
// OutputColor and the table enforced_. Null means the line is to be skipped, and the two outputs
// are then not to be used.
std::map<std::string, std::string>* CPreConfigInfo::ParseLine(const std::string& line, std::string& feature,
                                                              std::string& text) {
  const auto dot = line.find('.');
  const auto eq = line.find('=');
  // The dot must come before the equals sign; a dot that occurs only in the value does not make an
  // attribute.
  if (dot == std::string::npos || eq == std::string::npos || eq < dot) return nullptr;
  const std::string name = line.substr(0, dot);
  // In "Duplex.default=1" the dot is at 6 and the equals sign at 14, so 14 - 6 - 1 = 7 characters
  // are taken: "default".
  const std::string attribute = line.substr(dot + 1, eq - dot - 1);
  const std::string value = TranslateValue(line.substr(eq + 1));
  const ConfigName* config = nullptr;
  for (const ConfigName& c : kConfigNames)
    if (EqualsNoCase(name, c.name)) config = &c;
  if (!config) return nullptr;
  std::map<std::string, std::string>* table = nullptr;
  if (EqualsNoCase(attribute, "enforced") || EqualsNoCase(attribute, "default")) {
    table = EqualsNoCase(attribute, "enforced") ? &enforced_ : &default_;
    // No option list means a free amount: Option_MemorySelect.default=512 stores 512MB for
    // InstalledMemory.
    if (config->options.empty()) {
      // The value goes into description text as it stands: only a plain
      // word may, so that no line of the file can break the description.
      if (!IsPlainWord(value)) return nullptr;
      text = value + "MB";
    } else {
      int n = 0;
      // The number must be a valid index. Duplex has three options, so 2 is DuplexShortEdge and 3
      // is refused.
      if (!NumberOf(value, n) || n >= static_cast<int>(config->options.size())) return nullptr;
      text = config->options[static_cast<size_t>(n)];
    }
  } else if (EqualsNoCase(attribute, "display")) {
    int n = 0;
    if (!NumberOf(value, n) || n > 2) return nullptr;
    table = &display_;
    text = kDisplayLevels[n];
  } else {
    return nullptr;
  }
  feature = config->feature;
  return table;
}

// A line that cannot be parsed is passed over without affecting the rest. The tables are separate,
// so one feature can have a display level, a default and an enforced option at once.
void CPreConfigInfo::ParseLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    std::string feature, text;
    if (auto* table = ParseLine(line, feature, text)) table->emplace(feature, text);  // the first line wins
  }
}

// Writes one group of blocks per table entry; the text is empty when the tables are. As the tables
// are sorted maps, the same settings give the same text whatever the order of their lines in the
// file.
std::string CPreConfigInfo::MakeDxdText() const {
  std::string t;
  for (const auto& [f, v] : display_) {
    t += "*ForcedConstraintsArray: PreConfig_" + f + "_display_" + v + "\n{\n";
    t += "*Constraint: LIST(" + f + ", " + v + ", NONE)\n}\n";
  }
  // A default only replaces the feature's default option and adds no constraint, so the user can
  // still choose another.
  for (const auto& [f, v] : default_) t += "*Feature: " + f + "\n{\n*DefaultOption: " + v + "\n}\n";
  for (const auto& [f, v] : enforced_) {
    t += "*Feature: " + f + "\n{\n*DefaultOption: " + v + "\n}\n";
    // An enforced option is also held by constraints. For OutputColor and Gray, the first rule
    // changes any other option silently to Gray, the next two set Gray at the AllProp:OPEN and
    // Printing:START events, and the last array dims the other options.
    t += "*ForcedConstraintsArray: PreConfig_" + f + "_enforced_" + v + "\n{\n";
    t += "*Constraint: LIST(" + f + ".!" + v + ", SILENTCHANGE, " + f + "." + v + ")\n";
    t += "*Constraint: LIST(AllProp:OPEN, SILENTCHANGE, " + f + "." + v + ")\n";
    t += "*Constraint: LIST(Printing:START, SILENTCHANGE, " + f + "." + v + ")\n}\n";
    t += "*ConstraintsArray: PreConfig_" + f + "_dimout_" + v + "\n{\n";
    t += "*Constraint: LIST(" + f + ".!" + v + ", DIMOUT, NONE)\n}\n";
  }
  return t;
}

// Writes the text to a new temporary file and passes its path on. On success the file stays on
// disk and nothing here removes it, so that is left to the caller. On failure path is unchanged.
bool CPreConfigInfo::MakeDxdFile(std::u16string& path) const {
  const std::string text = MakeDxdText();
  if (text.empty()) return false;
  WCHAR folder[MAX_PATH] = {};
  const DWORD n = GetTempPathW(MAX_PATH, folder);
  // A result of MAX_PATH or more is the length that would have been needed, not a path in the
  // buffer.
  if (n == 0 || n >= MAX_PATH) return false;
  WCHAR name[MAX_PATH] = {};
  // With 0 as its number the call creates the file as well as the name, which is why each failure
  // below has to delete it.
  if (GetTempFileNameW(folder, u"DXD", 0, name) == 0) return false;
  const std::u16string made(name);
  DWORD written = 0;
  {
    // The inner block ends the file object's life before the file is deleted or its path handed
    // out.
    CKvFile file;
    if (!file.Open(made, 1)) {
      DeleteFileW(made.c_str());
      return false;
    }
    written = file.Write(text.data(), static_cast<DWORD>(text.size()));
  }
  // A partly written description must not be used, so a short write counts as failure.
  if (written != text.size()) {
    DeleteFileW(made.c_str());
    return false;
  }
  path = made;
  return true;
}

// False means nothing is enforced for the feature, and option then keeps its old content.
bool CPreConfigInfo::GetEnforcedOption(const std::string& feature, std::string& option) const {
  auto it = enforced_.find(feature);
  if (it == enforced_.end()) return false;
  option = it->second;
  return true;
}

bool CPreConfigInfo::GetDefaultOption(const std::string& feature, std::string& option) const {
  auto it = default_.find(feature);
  if (it == default_.end()) return false;
  option = it->second;
  return true;
}

namespace {

// True only when the option asked about is both the configured one and the one in force now. An
// unconfigured feature, a null data manager or a failed read gives false.
bool IsPreConfigCurrent(bool known, const std::string& configured, const std::string& feature,
                        const std::string& option, IDataMgr* data) {
  std::string current;
  return known && data && data->GetValue(feature, current) == S_OK && configured == option && current == option;
}

}  // namespace

bool IsPreConfigDefault(const CPreConfigInfo& preconfig, const std::string& feature, const std::string& option,
                        IDataMgr* data) {
  std::string configured;
  const bool known = preconfig.GetDefaultOption(feature, configured);
  return IsPreConfigCurrent(known, configured, feature, option, data);
}

bool IsPreConfigEnforced(const CPreConfigInfo& preconfig, const std::string& feature, const std::string& option,
                         IDataMgr* data) {
  std::string configured;
  const bool known = preconfig.GetEnforcedOption(feature, configured);
  return IsPreConfigCurrent(known, configured, feature, option, data);
}

// Only an explicit SHOW counts; a feature without a display line gives false, just as HIDE and
// DIMOUT do.
bool IsPreConfigDisplayed(const CPreConfigInfo& preconfig, const std::string& feature) {
  auto it = preconfig.Display().find(feature);
  return it != preconfig.Display().end() && it->second == "SHOW";
}

// Bit 2 marks a customized default and bit 4 a setting that must not change; NotChange sets both,
// so it counts as a customized default too. None replaces the flags with 1, and unknown text
// leaves them alone.
void CCustomizeState::Parse(const std::string& text) {
  if (text == "DefaultOption")
    flags |= 2;
  else if (text == "NotChange")
    flags |= 2 | 4;
  else if (text == "None")
    flags = 1;
}

// Appends the values of one keyword of the feature to the list without clearing it. S_OK means at
// least one value was added, which is what allows the callers to take front() unchecked.
long CCustomizeInfo::GetAttribute(const std::string& feature, const std::string& name,
                                  std::list<std::string>& out) const {
  if (!description_) return E_FAIL;
  DxdNodeHandle entry;
  if (!description_->FindEntryByValue(nullptr, "*Feature:", feature.c_str(), entry)) return E_FAIL;
  // Only this one name has a short form; other names must be given as the full description
  // keyword, such as "*CustomizeFlag:".
  const std::string keyword = name == "DefaultOption" ? "*DefaultOption:" : name;
  std::list<std::string> values;
  if (!description_->ReadValuesList(&entry, keyword.c_str(), values) || values.empty()) return E_FAIL;
  out.insert(out.end(), values.begin(), values.end());
  return S_OK;
}

bool CCustomizeInfo::LoadState(const std::string& feature, CCustomizeState& state) const {
  std::list<std::string> values;
  if (GetAttribute(feature, "*CustomizeFlag:", values) != S_OK) return false;
  state.Parse(values.front());
  return true;
}

// A feature without a customize flag, or a missing description, counts as changeable.
bool CCustomizeInfo::IsNotChange(const std::string& feature) const {
  CCustomizeState state;
  return LoadState(feature, state) && (state.flags & 4);
}

bool CCustomizeInfo::HasCustomDefault(const std::string& feature) const {
  CCustomizeState state;
  return LoadState(feature, state) && (state.flags & 2);
}

bool CCustomizeInfo::GetDefaultOption(const std::string& feature, std::string& option) const {
  std::list<std::string> values;
  if (GetAttribute(feature, "DefaultOption", values) != S_OK) return false;
  option = values.front();
  return true;
}

// Needs both the flag and the matching default, since the flag alone does not say which option is
// locked.
bool CCustomizeInfo::IsLockedTo(const std::string& feature, const std::string& option) const {
  std::string locked;
  return IsNotChange(feature) && GetDefaultOption(feature, locked) && locked == option;
}

// The customize flag plays no part here: any feature with a default in the description can
// qualify.
bool CCustomizeInfo::IsDefaultAndCurrent(const std::string& feature, const std::string& option,
                                         IDataMgr* data) const {
  std::string custom, current;
  return data && GetDefaultOption(feature, custom) && custom == option && data->GetValue(feature, current) == S_OK &&
         current == option;
}

// The description goes first, and it always settles the kind: 1 for a non-empty "*PDCTID:", else 2
// for "*CustomizedDriver:" True, else 0. Without a description the number stored in printer data
// is taken.
bool CDriverCustomizeInfo::Determine() {
  kind_ = 0;
  if (description_) {
    std::string value;
    if (description_->GetNthValueText(nullptr, "*PDCTID:", 0, value) && !value.empty())
      kind_ = 1;
    else if (description_->GetNthValueText(nullptr, "*CustomizedDriver:", 0, value) && value == "True")
      kind_ = 2;
  } else {
    DWORD stored = 0;
    // Leaves determined_ false, so the next question looks in printer data again.
    if (!GetPrinterDataDword(printer_, u"", u"CustomizedDriver", &stored)) return false;
    kind_ = stored;
  }
  determined_ = true;
  return true;
}

// False can mean not customized or not known; the optional output tells which.
bool CDriverCustomizeInfo::IsCustomized(bool* determined) {
  if (!determined_) Determine();
  if (determined) *determined = determined_;
  return kind_ != 0;
}

// Stores the number that Determine reads back when there is no description. An undetermined kind
// is not stored, so a failed lookup cannot be saved as 0.
bool CDriverCustomizeInfo::SaveKind() {
  if (!determined_ && !Determine()) return false;
  return SetPrinterDataDword(printer_, u"", u"CustomizedDriver", kind_);
}

}  // namespace Kvpf
