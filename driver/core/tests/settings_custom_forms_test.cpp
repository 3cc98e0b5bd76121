// The custom forms database: local forms in the user's registry, common
// forms in the spooler's forms database, their limits, keywords that stay
// with their forms, and the facade over both.
#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "description/DxdSingleton.h"
#include "kill_rounds.h"
#include "pal/registry.h"
#include "settings/CustomForms.h"
#include "settings/PrinterUserKey.h"
#include "settings_printer_fixture.h"
#include "util/CoreUtil.h"

namespace {

using namespace Kvpf;

// The device side of the forms: the sandbox's printer, a model whose own
// papers are "Postcard" and "Letter", reserved names from a table.
class TestFormContext : public IFormContext {
 public:
  HANDLE printer = nullptr;
  // Public, so that a test can change a limit before the forms are loaded. The tests that build
  // CFormLocal or CFormCommon themselves pass a limit directly.
  LONG max_local = 10, max_common = 10;
  HANDLE GetPrinterHandle() override { return printer; }
  std::u16string GetDecimalComma() override { return u"."; }
  LONG GetMaxLocalForm() override { return max_local; }
  LONG GetMaxCommonForm() override { return max_common; }
  // Writes flags only when the name is one of the model's own papers; on false the caller's value
  // stays.
  bool IsDevicePaperName(const std::u16string& name, DWORD* flags) override {
    if (name != u"Postcard" && name != u"Letter") return false;
    *flags = 1;
    return true;
  }
  // Sizes are in thousandths of a millimetre, and the division drops any fraction: 100000 by
  // 150000 reads as "100 x 150 mm".
  std::u16string FormatPaperSizeText(const std::u16string& name, const std::u16string&, LONG width,
                                     LONG length) override {
    return name + u" (" + Utf8ToWide(std::to_string(width / 1000)) + u" x " +
           Utf8ToWide(std::to_string(length / 1000)) + u" mm)";
  }
  // One identifier has a name and all others fail. That name is what sets "Reserved Tab" apart
  // from other printer forms in the tests below.
  bool LoadReservedName(UINT id, std::u16string& name) override {
    if (id != 20110) return false;
    name = u"Reserved Tab";
    return true;
  }
};

// Makes the imageable area the whole sheet by putting the length in element 1 and the width in
// element 2. For 100000 by 150000 that is the {0, 150000, 100000, 0} expected when a form is read
// back.
PaperFormInfo Form(const std::u16string& name, LONG kind, LONG width = 100000, LONG length = 150000,
                   LONG paper_type = 0, DWORD flags = 0) {
  PaperFormInfo f;
  f.Name = name;
  f.FormType = kind;
  f.Width = width;
  f.Length = length;
  f.ImageableArea[1] = length;
  f.ImageableArea[2] = width;
  f.PaperType = paper_type;
  f.SpoolerFlags = flags;
  return f;
}

// Keeps the order of the list, which some tests compare as well.
std::vector<std::u16string> Names(const std::vector<PaperFormInfo>& forms) {
  std::vector<std::u16string> names;
  for (const auto& f : forms) names.push_back(f.Name);
  return names;
}

class CustomFormsTest : public settings_test::PrinterTest {
 protected:
  // The order matters: the base class sets up first, the printer must exist before it is opened,
  // and the registry root is derived from the open handle.
  void SetUp() override {
    PrinterTest::SetUp();
    CForm::ResetForTests();  // the process's lists: none of an earlier test's printer
    AddPrinter(u"Office");
    context_.printer = Open(u"Office");
    root_ = GetUserRegistryRoot(context_.printer);
  }
  TestFormContext context_;
  std::u16string root_;
};

// The key name is the form's name with four hexadecimal digits for each UTF-16 unit: C, a, r, d
// become 0043, 0061, 0072, 0064. Such a name can hold no backslash, which would otherwise split
// the registry path.
TEST_F(CustomFormsTest, LocalFormIsStoredUnderItsHexNameAndReadBackAsAWholeSheet) {
  CFormLocal local(root_, 10, &context_);
  ASSERT_TRUE(local.AddForm(Form(u"Card", kFormLocal, 100000, 150000, 1)));
  pal::RegKey key;
  ASSERT_EQ(pal::RegKey::Open(HKEY_CURRENT_USER, root_ + u"\\CustomForms\\0043006100720064", KEY_READ, key),
            ERROR_SUCCESS);
  struct Case {
    const char16_t* value;
    DWORD expected;
  } cases[] = {{u"FormLength", 150000}, {u"FormWidth", 100000}, {u"FormPaperType", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.value));
    // Read with its type first, because the check below turns a missing value into 0 and would not
    // say why it failed.
    auto v = key.Get(c.value);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->type, REG_DWORD);
    EXPECT_EQ(key.GetDword(c.value).value_or(0), c.expected);
  }
  PaperFormInfo form;
  ASSERT_TRUE(local.FindByName(u"Card", form));
  // The first local form gets paper number 256, the value of DMPAPER_USER.
  EXPECT_EQ(form.FormId, 256);
  EXPECT_EQ(form.FormType, kFormLocal);
  // The number in the keyword is computed from the name alone, so it does not depend on the form's
  // place in the list.
  EXPECT_EQ(form.Keyword, "KVL_" + std::to_string(FormKeywordNumber(u"Card")));
  const LONG area[4] = {0, 150000, 100000, 0};
  EXPECT_TRUE(std::equal(area, area + 4, form.ImageableArea));
  EXPECT_EQ(form.PaperType, 1);
  EXPECT_EQ(form.SizedName, u"Card (100 x 150 mm)");
  // Starts at a value the call does not give, so the 0 below proves that flags was written.
  DWORD flags = 9;
  EXPECT_TRUE(local.IsKnownFormName(u"Card", kFormLocal, &flags));
  EXPECT_EQ(flags, 0u);
  // The kind counts as well as the name: a local form is not known as a common one.
  EXPECT_FALSE(local.IsKnownFormName(u"Card", kFormCommon, &flags));
}

// Load answers false at limit 2, where only two of the three forms fit, and also at limit 10,
// where all three are listed but damaged keys were passed over. A limit of 0 gives an empty list
// and counts as complete.
TEST_F(CustomFormsTest, LocalListStopsAtItsLimitAndPassesOverDamagedEntries) {
  CFormLocal writer(root_, 10, &context_);
  for (const char16_t* name : {u"A", u"B", u"C"}) ASSERT_TRUE(writer.AddForm(Form(name, kFormLocal)));
  // 0030 is a well-formed key name, that of a form called "0", so this entry is damaged only by
  // its missing width.
  ASSERT_TRUE(CUserRegAccess(root_ + u"\\CustomForms\\0030").SetDword(u"FormLength", 1));  // no width
  ASSERT_TRUE(CUserRegAccess(root_ + u"\\CustomForms\\xyz").SetDword(u"FormLength", 1));   // not a name
  struct Case {
    LONG max;
    bool complete;
    size_t count;
  } cases[] = {{2, false, 2}, {10, false, 3}, {0, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.max);
    CFormLocal local(root_, c.max, &context_);
    EXPECT_EQ(local.Load(), c.complete);
    EXPECT_EQ(local.GetList(false).size(), c.count);
  }
  CFormLocal local(root_, 10, &context_);
  local.Load();
  EXPECT_EQ(Names(local.GetList(false)), (std::vector<std::u16string>{u"A", u"B", u"C"}));
  // A form's key without its size, all a cut add could leave, is removed;
  // a key of another name is not a form's and stays.
  pal::RegKey key;
  // These checks have to follow the loads above, since it is loading that clears the entry away.
  EXPECT_NE(pal::RegKey::Open(HKEY_CURRENT_USER, root_ + u"\\CustomForms\\0030", KEY_READ, key), ERROR_SUCCESS);
  EXPECT_EQ(pal::RegKey::Open(HKEY_CURRENT_USER, root_ + u"\\CustomForms\\xyz", KEY_READ, key), ERROR_SUCCESS);
}

// The form the kill rounds add over and over: its width is the round's
// number, its length and paper type follow from it.
constexpr const char16_t* kKilledFormKey = u"\\CustomForms\\0043006100720064";  // "Card"

// Optionals keep a value that is missing apart from one stored as 0, which is a valid paper type
// here.
struct StoredForm {
  std::optional<DWORD> length, width, paper_type;
};

// A missing key gives three empty fields. The values are read one after another, so while the
// child is still writing they may come from different adds; they are compared only in the check
// after a kill.
StoredForm ReadStoredForm(const std::u16string& root) {
  StoredForm f;
  pal::RegKey key;
  if (pal::RegKey::Open(HKEY_CURRENT_USER, root + kKilledFormKey, KEY_READ, key) != ERROR_SUCCESS) return f;
  f.length = key.GetDword(u"FormLength");
  f.width = key.GetDword(u"FormWidth");
  f.paper_type = key.GetDword(u"FormPaperType");
  return f;
}

// A child process rewrites one form without pause and is killed, for 30 rounds. Whatever moment
// the kill hits, the three stored values must come from a single add.
TEST_F(CustomFormsTest, AFormAddedAgainAndKilledAtAnyMomentIsTheOldFormOrTheNew) {
  std::optional<DWORD> last;
  pal::test::KillAtRandomMoments(
      "CustomFormsKillChildProcess.AddsOneFormForEver", 30,
      [&] {
        const StoredForm f = ReadStoredForm(root_);
        // True once the stored width differs from the one left by the last round, so this round's
        // child is known to have written.
        return f.width && f.width != last;
      },
      [&](int) {
        // The raw values are read before CFormLocal loads, because loading removes a form's key
        // that lacks its size and would wipe out the evidence.
        const StoredForm f = ReadStoredForm(root_);
        ASSERT_TRUE(f.width) << "the form's key is there without its width, or is gone";
        ASSERT_TRUE(f.length);
        ASSERT_TRUE(f.paper_type);
        EXPECT_EQ(*f.length, *f.width + 5) << "the length is of another add";
        EXPECT_EQ(*f.paper_type, *f.width % 7) << "the paper type is of another add";
        CFormLocal local(root_, 10, &context_);
        local.Load();
        PaperFormInfo form;
        EXPECT_TRUE(local.FindByName(u"Card", form));
        // Remembered for the next round's wait. It is reached only when all three values were
        // present, as a failed ASSERT leaves the lambda.
        last = f.width;
      });
}

// Serves only as the child of the test above and is skipped in an ordinary run, where its loop
// would never end.
TEST(CustomFormsKillChildProcess, AddsOneFormForEver) {
  if (!pal::test::KillRoundsChild()) GTEST_SKIP() << "run by AFormAddedAgainAndKilledAtAnyMomentIsTheOldFormOrTheNew";
  // A string of its own, because OpenPrinterW takes a pointer to non-const characters. The printer
  // is the one the parent's fixture added.
  std::u16string name = u"Office";
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, &defaults)) << GetLastError();
  TestFormContext context;
  context.printer = printer;
  CFormLocal local(GetUserRegistryRoot(printer), 10, &context);
  // The random start, from 100000 to 199999, makes it unlikely that a new child begins at the
  // width the last one left. Width 100003 goes with length 100008 and paper type 1, so a mix of
  // two adds shows. Only a kill or a failed add ends the loop.
  for (LONG width = 100000 + static_cast<LONG>(std::random_device{}() % 100000);; ++width)
    ASSERT_TRUE(local.AddForm(Form(u"Card", kFormLocal, width, width + 5, width % 7)));
}

// A saved setting can name a form by its keyword, so the keyword must not move to another form
// when the list changes around it.
TEST_F(CustomFormsTest, KeywordsStayWithTheirFormsWhenOthersComeAndGo) {
  CFormLocal local(root_, 10, &context_);
  for (const char16_t* name : {u"A", u"B", u"C"}) ASSERT_TRUE(local.AddForm(Form(name, kFormLocal)));
  PaperFormInfo c_before, c_after, found;
  ASSERT_TRUE(local.FindByName(u"C", c_before));
  ASSERT_TRUE(local.DeleteForm(Form(u"A", kFormLocal)));
  // Its key 0030 sorts before those of B and C, so a keyword made from a count of earlier entries
  // could be shifted by it.
  ASSERT_TRUE(local.AddForm(Form(u"0", kFormLocal)));
  ASSERT_TRUE(local.FindByName(u"C", c_after));
  EXPECT_EQ(c_after.Keyword, c_before.Keyword);
  ASSERT_TRUE(local.FindByKeyword(c_before.Keyword, found));
  EXPECT_EQ(found.Name, u"C");

  CFormCommon common(context_.printer, 10, &context_);
  ASSERT_TRUE(common.AddForm(Form(u"Ticket", kFormCommon)));
  ASSERT_TRUE(common.AddForm(Form(u"Label", kFormCommon)));
  PaperFormInfo label_before, label_after;
  ASSERT_TRUE(common.FindByName(u"Label", label_before));
  ASSERT_TRUE(common.DeleteForm(Form(u"Ticket", kFormCommon)));
  ASSERT_TRUE(common.FindByName(u"Label", label_after));
  EXPECT_EQ(label_after.Keyword, label_before.Keyword);
  // Ticket came before Label in the spooler's list, so deleting it moves Label's number down by
  // one while the keyword holds. A paper number is therefore good only for the current list.
  EXPECT_EQ(label_after.FormId, label_before.FormId - 1) << "the paper number is the spooler's position";
}

// Ticket and the reserved name fill the limit of 2. The rest go to the other list: a device paper,
// a name with a leading backslash, a printer form without a reserved name, and a user form that
// comes too late.
TEST_F(CustomFormsTest, SpoolerFormsAreSortedIntoCustomAndOtherForms) {
  CFormCommon common(context_.printer, 2, &context_);
  ASSERT_TRUE(common.Load());
  // Counted before anything is added, as the base for the checks on size and paper number below.
  const size_t builtin = common.GetList(true).size();
  EXPECT_TRUE(common.GetList(false).empty()) << "the standard table is built in";
  struct Case {
    std::u16string name;
    DWORD flags;
    bool custom;
  } cases[] = {
      {u"Ticket", 0, true},      {u"Postcard", 0, false}, {u"\\Hidden", 0, false},
      {u"Reserved Tab", 2, true}, {u"Tray Form", 2, false}, {u"Beyond Limit", 0, false},
  };
  // The order of the table matters: "Beyond Limit" is an ordinary user form and is turned away
  // only because two custom forms come before it.
  for (const auto& c : cases) ASSERT_TRUE(common.AddForm(Form(c.name, kFormCommon, 90000, 120000, 0, c.flags)));
  std::vector<std::u16string> custom = Names(common.GetList(false)), other = Names(common.GetList(true));
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.name));
    EXPECT_EQ(std::count(custom.begin(), custom.end(), c.name), c.custom ? 1 : 0);
    EXPECT_EQ(std::count(other.begin(), other.end(), c.name), c.custom ? 0 : 1);
  }
  EXPECT_EQ(other.size(), builtin + 4);
  PaperFormInfo ticket;
  ASSERT_TRUE(common.FindByName(u"Ticket", ticket));
  // Paper numbers count from 1 through the whole spooler list, so the first form added after the
  // built-in ones gets their count plus one.
  EXPECT_EQ(ticket.FormId, static_cast<LONG>(builtin + 1));
  EXPECT_EQ(ticket.Keyword.rfind("KVC_", 0), 0u);
  DWORD flags = 9;
  EXPECT_TRUE(common.IsKnownFormName(u"ticket", kFormCommon, &flags)) << "ASCII case is ignored";
  EXPECT_EQ(flags, 0u);
  // Names outside the custom list are known too, so a new form can't take the name of a standard
  // paper unnoticed.
  EXPECT_TRUE(common.IsKnownFormName(u"Letter", kFormCommon, &flags));
  EXPECT_FALSE(common.IsKnownFormName(u"Nothing", kFormCommon, &flags));
}

// The flags are the spooler's: 0 for a user form, 1 for a built-in one, 2 for a printer's. Mode 3
// allows the change and mode 2 refuses even a user form; a printer form also needs the reserved
// name.
TEST_F(CustomFormsTest, OnlyUserFormsAndReservedPrinterFormsMayBeChanged) {
  CFormCommon common(context_.printer, 10, &context_);
  struct Case {
    const char16_t* name;
    DWORD flags;
    DWORD mode;
    bool modifiable;
  } cases[] = {
      {u"Ticket", 0, 3, true},       {u"Ticket", 0, 2, false},      {u"Letter", 1, 3, false},
      {u"Reserved Tab", 2, 3, true}, {u"Other Tray", 2, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.name));
    // None of these forms is added first: the answer comes from the record and the mode alone.
    EXPECT_EQ(common.IsModifiable(Form(c.name, kFormCommon, 1, 1, 0, c.flags), c.mode), c.modifiable);
  }
}

TEST_F(CustomFormsTest, FacadeListsCommonBeforeLocalAndProbesWithoutLeavingAForm) {
  // Set before the facade is fetched and reloaded, so that the lists are filled under this limit.
  context_.max_common = 5;
  CForm& forms = CForm::GetInstance(&context_);
  ASSERT_TRUE(forms.Reload());
  ASSERT_TRUE(forms.AddForm(Form(u"Local One", kFormLocal)));
  ASSERT_TRUE(forms.AddForm(Form(u"Common One", kFormCommon)));
  // Kind 7 is neither local nor common, so the facade has no database to send it to and refuses.
  PaperFormInfo unknown_kind = Form(u"X", 7);
  EXPECT_FALSE(forms.AddForm(unknown_kind));

  std::vector<PaperFormInfo> all;
  // The 3 asks for both kinds in one list.
  ASSERT_TRUE(forms.GetForms(all, 3, false));
  std::vector<std::u16string> names = Names(all);
  auto common_at = std::find(names.begin(), names.end(), u"Common One");
  auto local_at = std::find(names.begin(), names.end(), u"Local One");
  // Both names must be found first; otherwise comparing the positions would pass or fail on an end
  // iterator.
  ASSERT_NE(common_at, names.end());
  ASSERT_NE(local_at, names.end());
  EXPECT_LT(common_at, local_at);
  EXPECT_GE(forms.GetCommonFormCount(), 1u);
  EXPECT_GE(forms.GetLocalFormCount(), 1u);

  PaperFormInfo found;
  ASSERT_TRUE(forms.FindByName(u"Local One", kFormLocal, found));
  PaperFormInfo by_keyword;
  ASSERT_TRUE(forms.FindByKeyword(found.Keyword, by_keyword));
  EXPECT_TRUE(by_keyword == found);

  // The probe answers 3 when both databases can be used. It works with a form of its own, and the
  // next check makes sure that this form is gone afterwards.
  EXPECT_EQ(forms.TryDBAccess(), 3u);
  DWORD flags = 0;
  EXPECT_FALSE(forms.IsKnownFormName(u"FormForTryDBAccess", kFormCommon, &flags));
  // Deletes with the record that the lookup filled, so its kind leads the facade to the local
  // database.
  ASSERT_TRUE(forms.DeleteForm(found));
  EXPECT_FALSE(forms.FindByName(u"Local One", kFormLocal, found));
}

}  // namespace
