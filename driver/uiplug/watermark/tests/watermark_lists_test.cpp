// The predefined watermarks of the sample model and the user's own
// watermarks in the per-user registry.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "WatermarkLists.h"
#include "kill_rounds.h"
#include "model/DataMgr.h"
#include "pal/registry.h"
#include "pal/strings.h"
#include "sample_manager.h"
#include "util/CoreUtil.h"
#include "util/CurrentUserRegAccess.h"

namespace {

using Names = std::vector<std::u16string>;

// The sample's manager with options of its own added to the predefined
// list, and the options of "Watermark" (which bound the user's list) chosen
// by the test.
class ListManager : public watermark_test::PlantedManager {
 public:
  using Attributes = std::map<std::string, std::string>;
  // The options of "Watermark" come from watermark_options alone, and an empty vector makes the
  // read fail, which is how a test leaves the user's list without a limit. For the predefined list
  // the sample's options come first and the extra ones follow in the order planted, so the model's
  // "Confidential" is met before a second one.
  HRESULT GetOptionKeywords(const std::string& feature, std::vector<std::string>& out, DWORD filter) override {
    if (feature == "Watermark") {
      out = watermark_options;
      return out.empty() ? E_FAIL : S_OK;
    }
    HRESULT hr = PlantedManager::GetOptionKeywords(feature, out, filter);
    if (feature == "WaterMarkDefaultList")
      for (const auto& [option, attributes] : extra) out.push_back(option);
    return hr;
  }
  // An extra option answers for itself: an attribute it lacks is E_FAIL and is not looked up in
  // the sample model. That is what leaves "Plain" without an identifier and "Nameless" without a
  // name.
  HRESULT GetOptionAttributeValues(const std::string& feature, const std::string& option,
                                   const std::string& attribute, std::vector<std::string>& out) override {
    if (const Attributes* a = Extra(feature, option)) {
      auto it = a->find(attribute);
      if (it == a->end()) return E_FAIL;
      out = {it->second};
      return S_OK;
    }
    return PlantedManager::GetOptionAttributeValues(feature, option, attribute, out);
  }
  HRESULT GetOptionAttribute(PCSTR feature, PCSTR option, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size,
                             DWORD flag) override {
    if (const Attributes* a = Extra(feature, option)) {
      auto it = a->find(attribute);
      if (it == a->end()) return E_FAIL;
      // The caller receives a pointer into this map, so the text has to outlive the call. A
      // std::map does not move its entries when others are added, so the pointer holds until the
      // same option and attribute are asked for again. The size is in bytes and counts the
      // terminator: "PLAIN" gives 6 * 2 = 12.
      std::u16string& text = texts_[std::string(option) + attribute];
      text = pal::ToUtf16(it->second);
      *type = kADT_UNICODE;
      *data = reinterpret_cast<PBYTE>(text.data());
      *size = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
      return S_OK;
    }
    return PlantedManager::GetOptionAttribute(feature, option, attribute, type, data, size, flag);
  }
  // Kept as a vector so that the options are listed in the order planted. Assigning it anew ends
  // the life of the attributes Extra() points to, which both callers use up before they return.
  std::vector<std::pair<std::string, Attributes>> extra;
  std::vector<std::string> watermark_options;

 private:
  // Null sends the caller on to the sample's manager. When two planted options share a keyword,
  // the first one answers.
  const Attributes* Extra(const std::string& feature, const std::string& option) const {
    if (feature != "WaterMarkDefaultList") return nullptr;
    for (const auto& [name, attributes] : extra)
      if (name == option) return &attributes;
    return nullptr;
  }
  std::map<std::string, std::u16string> texts_;
};

class WatermarkLists : public watermark_test::SampleManagerTest {
 protected:
  // The core and the size in the DEVMODE are in place before the manager is made from them, and
  // data_ is attached last, once there is a manager to point to.
  void SetUp() override {
    SampleManagerTest::SetUp();
    core_ = std::make_unique<model_test::Core>(pal::printcore::CoreKind::Unidrv, watermark_test::SmallCore());
    devmode_.dmSize = sizeof(DEVMODEW);
    manager_ = model_test::MakeManager<ListManager>(*core_, driver_->printer(), loader_, &devmode_, &part_);
    data_.SetDeviceModelMgr(manager_.get());
  }
  // data_ lives as long as the fixture, so its pointer is cleared before the manager goes. The
  // base class cleans up last because the manager was made with its driver and loader.
  void TearDown() override {
    data_.SetDeviceModelMgr(nullptr);
    manager_.reset();
    SampleManagerTest::TearDown();
  }
  std::string Value(const char* setting) {
    std::string v;
    EXPECT_EQ(data_.GetValue(setting, v), S_OK) << setting;
    return v;
  }
  // Unlike Value and Int this drops the result, so a failing read shows up only through the text
  // compared by the test.
  std::u16string Wide(const char* setting) {
    std::u16string v;
    data_.GetValueW(setting, v);
    return v;
  }
  LONG Int(const char* setting) {
    // Starts at -1 so that a read which fails without writing is not mistaken for the identifier
    // or angle 0.
    LONG v = -1;
    EXPECT_EQ(data_.GetIntValue(setting, &v), S_OK) << setting;
    return v;
  }
  std::unique_ptr<ListManager> manager_;
  Kvpf::CDataMgr data_;
};

// ---------------------------------------------------------------- predefined

TEST_F(WatermarkLists, PredefinedNamesAndIdentifiersComeFromTheModel) {
  Kvpf::CWaterMarkPreDef list(&data_);
  const Names sample = {u"Confidential", u"Circulation", u"Reference",
                        u"Express",      u"Do Not Copy", u"Handle With Care"};
  EXPECT_EQ(list.GetNames(), sample);
  EXPECT_EQ(list.GetCount(), 6u);
  EXPECT_EQ(list.GetMaxCount(), 6u);
  // The identifiers run from 1 to 6 in the order of the names above, which is why 5 finds the
  // fifth name, "Do Not Copy", further down. They are passed by pointer, and a null pointer finds
  // nothing.
  for (LONG id = 1; id <= 6; ++id) EXPECT_TRUE(list.IsValidID(&id)) << id;
  const LONG unknown = 9;
  EXPECT_FALSE(list.IsValidID(&unknown));
  EXPECT_TRUE(list.IsExist(u"Do Not Copy"));
  EXPECT_FALSE(list.IsExist(u"do not copy"));
  const LONG five = 5, six = 6;
  EXPECT_EQ(list.GetNameByID(&data_, &five), u"Do Not Copy");
  EXPECT_EQ(list.GetTextByID(&data_, &six), u"HANDLE WITH CARE");
  EXPECT_EQ(list.GetNameByID(&data_, &unknown), u"");
  EXPECT_EQ(list.GetTextByID(&data_, nullptr), u"");
}

TEST_F(WatermarkLists, ADoubledNameIsListedOnceAndAMissingIdentifierIsZero) {
  // With the model's six options these make nine, and each of the three departs from the norm in
  // one way: a name the model already has, no identifier, no name.
  manager_->extra = {{"Copy2", {{"*Name:", "Confidential"}, {"*ID:", "7"}, {"*Text:", "SECOND"}}},
                     {"Plain", {{"*Name:", "Plain"}, {"*Text:", "PLAIN"}}},
                     {"Nameless", {{"*ID:", "8"}}}};
  Kvpf::CWaterMarkPreDef list(&data_);
  EXPECT_EQ(list.GetCount(), 7u);  // "Confidential" once, "Plain" added, the nameless one left out
  EXPECT_EQ(list.GetNames().back(), u"Plain");
  const LONG seven = 7, zero = 0, eight = 8;
  EXPECT_TRUE(list.IsValidID(&seven));  // both identifiers of the doubled name are known
  EXPECT_TRUE(list.IsValidID(&zero));
  EXPECT_FALSE(list.IsValidID(&eight));
  // No option carries 7 under a listed name: only the first of a name counts.
  EXPECT_EQ(list.GetNameByID(&data_, &seven), u"");
  // Read afresh, the missing identifier is the default of "wmID".
  EXPECT_EQ(list.GetNameByID(&data_, &zero), u"Plain");
  EXPECT_EQ(list.GetTextByID(&data_, &zero), u"PLAIN");
}

TEST_F(WatermarkLists, ApplyingAPredefinedWatermarkWritesItsDefinition) {
  Kvpf::CWaterMarkPreDef list(&data_);
  // A watermark is applied by its displayed name, while GetLogFont below takes the keyword of the
  // same option, "ForbiddenCopy".
  ASSERT_EQ(list.ApplyToSettings(&data_, u"Do Not Copy"), S_OK);
  EXPECT_EQ(Wide("wmName"), u"Do Not Copy");
  EXPECT_EQ(Int("wmID"), 5);
  EXPECT_EQ(Wide("wmText"), u"DO NOT COPY");
  EXPECT_EQ(Value("wmType"), "Text");
  EXPECT_EQ(Int("wmColor"), 255) << "an RGB value the colour setting keeps";
  // Both fonts start zeroed because memcmp compares the whole structure, including whatever
  // follows the terminator of the face name.
  LOGFONTW font{};
  DWORD size = sizeof font;
  ASSERT_EQ(data_.GetFeatureValue("wmLogfont", &font, &size), S_OK);
  LOGFONTW expected{};
  list.GetLogFont(&data_, "ForbiddenCopy", &expected);
  EXPECT_EQ(std::memcmp(&font, &expected, sizeof font), 0);
  EXPECT_EQ(font.lfHeight, 72);

  // An unknown name writes nothing.
  EXPECT_EQ(list.ApplyToSettings(&data_, u"Top Secret"), E_FAIL);
  EXPECT_EQ(Wide("wmName"), u"Do Not Copy");
}

TEST_F(WatermarkLists, TheProcessKeepsTheFirstModelsList) {
  // The instance belongs to the process and is built on the first call; the second call returns it
  // without reading the model again, so "Later" stays unknown. The other tests construct a list of
  // their own, which reads the options they planted.
  Kvpf::CWaterMarkPreDef* first = Kvpf::CWaterMarkPreDef::GetInstance(&data_);
  manager_->extra = {{"Later", {{"*Name:", "Later"}, {"*ID:", "9"}}}};
  EXPECT_EQ(Kvpf::CWaterMarkPreDef::GetInstance(&data_), first);
  EXPECT_FALSE(first->IsExist(u"Later"));
}

// ---------------------------------------------------------------- the user's

class UserWatermarks : public WatermarkLists {
 protected:
  // The list is built from data_, so the manager has to be attached by the base class first.
  void SetUp() override {
    WatermarkLists::SetUp();
    list_ = std::make_unique<Kvpf::CWaterMarkUserDef>(&data_);
  }
  // Stores the current settings under the name after changing just the text; everything else is
  // saved as the test left it. A failing ASSERT leaves this helper but not the test that called
  // it, so a caller that must stop wraps the call in ASSERT_NO_FATAL_FAILURE.
  void Save(const std::u16string& name, const char16_t* text) {
    ASSERT_EQ(data_.SetValueW("wmText", text), S_OK);
    ASSERT_EQ(list_->SaveEntry(&data_, name), S_OK) << pal::ToUtf8(name);
  }
  DWORD OrderOf(const std::u16string& name) {
    // 99 is a place no test here gives out, so an entry without an "Order" is not taken for the
    // first one.
    DWORD order = 99;
    Kvpf::CCurrentUserRegAccess(list_->list_key() + u"\\" + Kvpf::WideToHexString(name)).GetDword(u"Order", order);
    return order;
  }
  // Takes the key's name, already in hex, where OrderOf takes the watermark's own name and
  // converts it.
  void SetOrder(const std::u16string& key_name, DWORD order) {
    Kvpf::CCurrentUserRegAccess(list_->list_key() + u"\\" + key_name).SetDword(u"Order", order);
  }
  Names List() {
    Names names;
    EXPECT_EQ(list_->GetNames(names), S_OK);
    return names;
  }
  std::unique_ptr<Kvpf::CWaterMarkUserDef> list_;
};

TEST_F(UserWatermarks, EntriesAreKeptUnderTheDriversUserRootByHexName) {
  EXPECT_EQ(list_->list_key(), u"Software\\Orbel\\Lumeno 4200\\WaterMark");
  EXPECT_TRUE(List().empty());  // no list key yet
  EXPECT_EQ(list_->GetCount(), 0u);
  Save(u"Ab", u"FIRST");
  Save(u"Zz", u"SECOND");
  Save(u"Mid", u"THIRD");
  EXPECT_EQ(List(), (Names{u"Ab", u"Zz", u"Mid"}));
  // Each UTF-16 unit becomes four lower-case hex digits: "A" is 0041 and "b" is 0062, together
  // 00410062.
  EXPECT_TRUE(Kvpf::CCurrentUserRegAccess(list_->list_key() + u"\\00410062").KeyExists());
  std::u16string text;
  EXPECT_TRUE(Kvpf::CCurrentUserRegAccess(list_->list_key() + u"\\005a007a").GetString(u"wmText", text));
  EXPECT_EQ(text, u"SECOND");
  // Saving a stored name again keeps its place.
  Save(u"Ab", u"AGAIN");
  EXPECT_EQ(OrderOf(u"Ab"), 0u);
  EXPECT_EQ(list_->GetCount(), 3u);
  EXPECT_EQ(list_->SaveEntry(&data_, u""), E_FAIL);
}

// A save of the kill rounds: the text, the angle and the density all carry
// the save's number.
struct StoredMark {
  std::u16string text;
  DWORD angle = 0, density = 0;
  bool whole = false;
};

// The reads are chained with &&, so the first value that cannot be read ends them: the later
// fields keep their zeros and whole is false.
StoredMark ReadMark(const std::u16string& key) {
  StoredMark m;
  Kvpf::CCurrentUserRegAccess entry(key);
  m.whole = entry.GetString(u"wmText", m.text) && entry.GetDword(u"wmAngle", m.angle) &&
            entry.GetDword(u"wmDensity", m.density);
  return m;
}

TEST_F(UserWatermarks, AnEntrySavedAgainAndKilledAtAnyMomentIsTheOldEntryOrTheNew) {
  const std::u16string key = list_->list_key() + u"\\" + Kvpf::WideToHexString(u"Mine");
  std::u16string last;
  // The name must match the suite and the test below letter for letter, since it picks what the
  // child process runs. The first function tells when a save newer than the last round's has
  // arrived, the second checks what the killed child left behind.
  pal::test::KillAtRandomMoments(
      "UserWatermarksKillChildProcess.SavesOneEntryForEver", 30,
      [&] {
        const StoredMark m = ReadMark(key);
        return m.whole && m.text != last;
      },
      [&](int) {
        const StoredMark m = ReadMark(key);
        ASSERT_TRUE(m.whole) << "the entry lacks its text, angle or density";
        // The text is "T" and at least one digit; checked first because std::stoi throws on an
        // empty string.
        ASSERT_GE(m.text.size(), 2u);
        // For "T12345" the number is 12345, so the angle must be 12345 % 90 = 15 and the density
        // 12345 % 100 + 1 = 46.
        const int number = std::stoi(pal::ToUtf8(m.text.substr(1)));
        EXPECT_EQ(m.angle, static_cast<DWORD>(number % 90)) << "the angle is of another save";
        EXPECT_EQ(m.density, static_cast<DWORD>(number % 100 + 1)) << "the density is of another save";
        EXPECT_EQ(List(), (Names{u"Mine"}));
        last = m.text;
      });
}

class UserWatermarksKillChildProcess : public UserWatermarks {};

TEST_F(UserWatermarksKillChildProcess, SavesOneEntryForEver) {
  // The loop below has no end, so an ordinary run of the test program has to skip this test.
  if (!pal::test::KillRoundsChild()) GTEST_SKIP() << "run by AnEntrySavedAgainAndKilledAtAnyMomentIsTheOldEntryOrTheNew";
  pal::test::UseKillRoundsRoot(root());
  // Two neighbouring numbers differ in text, angle and density alike, so a mixture of two saves
  // cannot pass for either. The random start makes it unlikely that a new child begins with the
  // text already stored.
  for (int number = static_cast<int>(std::random_device{}() % 100000);; ++number) {
    const std::u16string text = u"T" + pal::ToUtf16(std::to_string(number));
    ASSERT_EQ(data_.SetValueW("wmText", text), S_OK);
    ASSERT_EQ(data_.SetIntValue("wmAngle", number % 90), S_OK);
    ASSERT_EQ(data_.SetIntValue("wmDensity", number % 100 + 1), S_OK);
    ASSERT_EQ(list_->SaveEntry(&data_, u"Mine"), S_OK);
  }
}

// The rotation of the race below: "A", "B" and "C", each saved with its
// name as its text, the first of them deleted and saved again at the end
// over and over. Between two commits the list is a rotation of the three, or
// of two of them in that order (the first one deleted, not saved yet).
const Names kRotated = {u"A", u"B", u"C"};

void ExpectARotation(const Names& names) {
  ASSERT_GE(names.size(), 2u);
  ASSERT_LE(names.size(), 3u);
  // The names are one letter each, so the joined string is unambiguous. "BCA" and "CA" are found
  // in "ABCABC", while "ACB", "BA" and "AC" are not.
  std::u16string listed;
  for (const std::u16string& name : names) listed += name;
  const bool in_turn = std::u16string(u"ABCABC").find(listed) != std::u16string::npos;
  EXPECT_TRUE(in_turn) << "not a rotation of A, B, C: " << pal::ToUtf8(listed);
}

// While another process keeps deleting the first watermark and saving it at
// the end, this one lists the watermarks: a list read while a commit lands
// looks damaged, but is never renumbered over that commit, and no read
// writes a place into an entry the other process deleted. Killed at any
// moment, the other process leaves a rotation whose entries are whole.
TEST_F(UserWatermarks, ListsReadWhileAnotherProcessDeletesAndSavesNeverWriteOverItsCommits) {
  // The parent stores the starting order A, B, C itself, so the children find a full list and the
  // first change to wait for is a front other than "A".
  for (const std::u16string& name : kRotated) Save(name, name.c_str());
  std::u16string first = u"A";
  int moved = 0;
  pal::test::KillAtRandomMoments(
      "UserWatermarksRotationKillChildProcess.RotatesForEver", 30,
      [&] {
        const Names names = List();
        // A list read in the middle of a commit may come back empty, and front() must not be
        // called on it.
        return !names.empty() && names.front() != first;
      },
      [&](int) {
        const Names names = List();
        ASSERT_NO_FATAL_FAILURE(ExpectARotation(names));
        // The count and the names are read separately; a key that was created but does not appear
        // in the list would make them differ.
        EXPECT_EQ(list_->GetCount(), names.size()) << "an entry key the list does not show";
        for (DWORD i = 0; i < names.size(); ++i) {
          const StoredMark m = ReadMark(list_->list_key() + u"\\" + Kvpf::WideToHexString(names[i]));
          EXPECT_TRUE(m.whole) << pal::ToUtf8(names[i]) << " lacks its values";
          EXPECT_EQ(m.text, names[i]) << "the text of another entry";
          EXPECT_EQ(OrderOf(names[i]), i);
        }
        // Counts the rounds whose front differs from the previous round's. Without one the checks
        // above would have seen nothing but the starting list.
        moved += names.front() != first;
        first = names.front();
      });
  EXPECT_GT(moved, 0) << "no round found a commit of the child";
}

class UserWatermarksRotationKillChildProcess : public UserWatermarks {};

TEST_F(UserWatermarksRotationKillChildProcess, RotatesForEver) {
  if (!pal::test::KillRoundsChild())
    GTEST_SKIP() << "run by ListsReadWhileAnotherProcessDeletesAndSavesNeverWriteOverItsCommits";
  pal::test::UseKillRoundsRoot(root());
  for (;;) {
    const Names names = List();
    ASSERT_FALSE(names.empty());
    // A kill between the two leaves two of them: the missing one comes back.
    const Names missing = [&] {
      Names out;
      for (const std::u16string& name : kRotated)
        if (std::find(names.begin(), names.end(), name) == names.end()) out.push_back(name);
      return out;
    }();
    // From A, B, C the front is deleted and saved again, giving B, C and then B, C, A. If a kill
    // left B, C, the next child skips the deletion and saves A, which ends in the same order.
    const std::u16string name = missing.empty() ? names.front() : missing.front();
    if (missing.empty()) ASSERT_EQ(list_->Delete(name), S_OK);
    // Wrapped so that a failing save ends the endless loop; the ASSERT inside Save would otherwise
    // only return to it.
    ASSERT_NO_FATAL_FAILURE(Save(name, name.c_str()));
  }
}

TEST_F(UserWatermarks, AnOrderWithDoublesOrGapsIsRenumberedAsTheRegistryListsTheKeys) {
  Save(u"A", u"1");
  Save(u"B", u"2");
  Save(u"C", u"3");
  // Stored out of their key order: listed by "Order".
  SetOrder(Kvpf::WideToHexString(u"A"), 2);
  SetOrder(Kvpf::WideToHexString(u"B"), 0);
  SetOrder(Kvpf::WideToHexString(u"C"), 1);
  EXPECT_EQ(List(), (Names{u"B", u"C", u"A"}));
  // Registry enumeration order of the keys, for the repaired list.
  pal::RegKey key;
  // The expected order is read from the registry itself instead of being written down, so the test
  // does not depend on how keys are enumerated.
  ASSERT_EQ(pal::RegKey::Open(HKEY_CURRENT_USER, list_->list_key(), KEY_READ, key), ERROR_SUCCESS);
  Names enumerated;
  for (const auto& k : key.SubKeyNames()) enumerated.push_back(Kvpf::HexStringToWide(k));
  // With 1 all three entries share a place; with 7 two share one and there is a gap. All orders
  // are set again in each round because List() has repaired them in the round before.
  for (const DWORD broken : {1u, 7u}) {
    SCOPED_TRACE(broken);
    SetOrder(Kvpf::WideToHexString(u"A"), 1);
    SetOrder(Kvpf::WideToHexString(u"B"), broken);
    SetOrder(Kvpf::WideToHexString(u"C"), 1);
    EXPECT_EQ(List(), enumerated);
    // Reading the list is enough to write the repaired places 0, 1, 2 back to the entries.
    for (DWORD i = 0; i < enumerated.size(); ++i) EXPECT_EQ(OrderOf(enumerated[i]), i);
  }
}

TEST_F(UserWatermarks, KeyNamesThatAreNotWholeHexGroupsListAsWhatDecodes) {
  Save(u"A", u"1");
  const std::u16string odd = list_->list_key() + u"\\00410";
  const std::u16string bad = list_->list_key() + u"\\0041zz00";
  Kvpf::CCurrentUserRegAccess(odd).SetDword(u"Order", 1);
  Kvpf::CCurrentUserRegAccess(bad).SetDword(u"Order", 2);
  // The places 0, 1, 2 are sound, so nothing is renumbered. "00410" has five digits, not a
  // multiple of four, and decodes to nothing; "0041zz00" yields the "A" of its valid first group.
  EXPECT_EQ(List(), (Names{u"A", u"", u"A"}));
}

TEST_F(UserWatermarks, DeletingAnEntryClosesTheGap) {
  for (const char16_t* name : {u"One", u"Two", u"Three", u"Four"}) Save(name, name);
  ASSERT_EQ(list_->Delete(u"Two"), S_OK);
  EXPECT_EQ(List(), (Names{u"One", u"Three", u"Four"}));
  // The places were 0 to 3; with "Two" gone from place 1, "Three" moves from 2 to 1 and "Four"
  // from 3 to 2.
  EXPECT_EQ(OrderOf(u"Three"), 1u);
  EXPECT_EQ(OrderOf(u"Four"), 2u);
  EXPECT_FALSE(Kvpf::CCurrentUserRegAccess(list_->list_key() + u"\\" + Kvpf::WideToHexString(u"Two")).KeyExists());
  EXPECT_EQ(list_->Delete(u"Two"), E_FAIL);
  EXPECT_EQ(list_->Clear(), S_OK);
  EXPECT_EQ(list_->GetCount(), 0u);
  // Clear removes the list's key along with its entries, and clearing a list that has no key still
  // succeeds.
  EXPECT_FALSE(Kvpf::CCurrentUserRegAccess(list_->list_key()).KeyExists());
  EXPECT_EQ(list_->Clear(), S_OK);
}

TEST_F(UserWatermarks, AFullListTakesNoNewName) {
  manager_->watermark_options = {"Off", "A", "B"};  // room for two
  EXPECT_EQ(list_->GetMaxCount(&data_), 2u);
  Save(u"First", u"1");
  Save(u"Second", u"2");
  // The limit is tested for new names only, so the full list refuses "Third" and yet takes
  // "Second" again.
  EXPECT_EQ(list_->SaveEntry(&data_, u"Third"), E_FAIL);
  EXPECT_FALSE(list_->IsExist(u"Third"));
  EXPECT_EQ(list_->SaveEntry(&data_, u"Second"), S_OK);  // a stored name still saves
  manager_->watermark_options.clear();
  EXPECT_EQ(list_->GetMaxCount(&data_), 0xFFFFFFFFu);  // no options, no limit
}

TEST_F(UserWatermarks, AStoredWatermarkComesBackIntoTheSettings) {
  ASSERT_EQ(data_.SetValue("wmType", "Text"), S_OK);
  ASSERT_EQ(data_.SetValueW("wmText", u"MINE"), S_OK);
  ASSERT_EQ(data_.SetIntValue("wmAngle", 30), S_OK);
  ASSERT_EQ(data_.SetValueW("wmName", u"Mine"), S_OK);
  // Stores the settings under the name held in "wmName", from where ApplyEntry fetches them below.
  ASSERT_EQ(list_->SyncCurrent(&data_, false), S_OK);
  EXPECT_FALSE(list_->IsChanged(&data_));

  ASSERT_EQ(data_.SetValueW("wmText", u"OTHER"), S_OK);
  ASSERT_EQ(data_.SetIntValue("wmAngle", 45), S_OK);
  // An identifier as a predefined watermark would leave it; applying the user's entry has to reset
  // it to 0.
  ASSERT_EQ(data_.SetIntValue("wmID", 3), S_OK);
  EXPECT_TRUE(list_->IsChanged(&data_));
  ASSERT_EQ(list_->ApplyEntry(&data_, u"Mine"), S_OK);
  EXPECT_EQ(Wide("wmText"), u"MINE");
  EXPECT_EQ(Int("wmAngle"), 30);
  EXPECT_EQ(Int("wmID"), 0);  // a stored watermark has no identifier
  EXPECT_FALSE(list_->IsChanged(&data_));
  EXPECT_EQ(list_->ApplyEntry(&data_, u"Nobody"), E_FAIL);
  // A name without a stored entry reads as changed.
  ASSERT_EQ(data_.SetValueW("wmName", u"Nobody"), S_OK);
  EXPECT_TRUE(list_->IsChanged(&data_));
}

TEST_F(UserWatermarks, AStoredBitmapTurnsPostScriptTransparencyIntoBackground) {
  ASSERT_EQ(data_.SetValue("wmType", "Bitmap"), S_OK);
  ASSERT_EQ(list_->SaveEntry(&data_, u"Logo"), S_OK);
  for (const char* pdl : {"PS", "PCL6"}) {
    SCOPED_TRACE(pdl);
    // Back to text before each round, so that "Bitmap" afterwards can only come from the stored
    // entry. The option is set again as well, because the PostScript round turns it into
    // "Background".
    ASSERT_EQ(data_.SetValue("wmType", "Text"), S_OK);
    manager_->planted["PDLKind"] = pdl;
    ASSERT_EQ(data_.SetValue("WatermarkOptions", "Transparency"), S_OK);
    ASSERT_EQ(list_->ApplyEntry(&data_, u"Logo"), S_OK);
    EXPECT_EQ(Value("wmType"), "Bitmap");
    EXPECT_EQ(Value("WatermarkOptions"), std::string(pdl) == "PS" ? "Background" : "Transparency");
  }
}

}  // namespace
