// The module's user-interface toolkit with its own resources (compiled into
// the test as into autoconf.dll): texts and templates in each of the
// nineteen languages, message boxes, the checking edit fields and the
// progress dialogs of the worker threads. The scripted driver plays the user.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AdcDevice.h"
#include "AdcModule.h"
#include "installed.h"
#include "pal/modules.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/user.h"
#include "sandbox.h"
#include "ui/AdcResource.h"
#include "ui/UiEdit.h"
#include "ui/Workers.h"

namespace {

namespace ui = pal::ui;

constexpr LANGID kLanguages[] = {1028, 1029, 1031, 1032, 1033, 1036, 1038, 1040, 1041, 1042,
                                 1045, 1046, 1048, 1049, 1054, 1055, 1066, 2052, 3082};
constexpr UINT kDialogs[] = {IDD_ADC_SELECT_METHOD, IDD_ADC_BROADCAST,  IDD_ADC_INPUT_ADDRESS,
                             IDD_ADC_SEARCH_DETAILS, IDD_ADC_SEARCHING, IDD_ADC_RETRIEVING};
constexpr UINT kTexts[] = {4001, 4002, 4003, 4004, 4005, 4006, 4101, 4102, 4103, 4104, 4105, 4106};

// The control ids of an extended dialog template, in template (tab) order.
std::vector<int> ControlIds(const BYTE* t, DWORD size) {
  std::vector<int> ids;
  auto u16 = [&](DWORD at) { return at + 2 <= size ? static_cast<unsigned>(t[at] | t[at + 1] << 8) : 0u; };
  auto u32 = [&](DWORD at) { return u16(at) | u16(at + 2) << 16; };
  auto skip_text = [&](DWORD at) {
    if (u16(at) == 0xFFFF) return at + 4;
    while (at + 2 <= size && u16(at)) at += 2;
    return at + 2;
  };
  if (u16(2) != 0xFFFF) return ids;
  const DWORD style = u32(12);
  const unsigned count = u16(16);
  DWORD at = skip_text(skip_text(skip_text(26)));  // menu, class, caption
  if (style & DS_SETFONT) at = skip_text(at + 6);
  for (unsigned i = 0; i < count && at < size; ++i) {
    at = (at + 3) & ~3u;
    ids.push_back(static_cast<int>(u32(at + 20)));
    at = skip_text(skip_text(at + 24));
    at += 2 + u16(at);
  }
  return ids;
}

class AdcToolkitTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AdcModuleAttach(GetModuleHandleW(nullptr)));
    ASSERT_NO_FATAL_FAILURE(adctest::InstallLibraries());
    ui::Reset();
    ui::SetIdleTime(200);
  }
  void TearDown() override {
    ui::Reset();
    AdcModuleDetach();
  }
  static HMODULE Module() { return GetModuleHandleW(nullptr); }
  static std::u16string Text(const CUiTools& tools, UINT id) {
    WCHAR text[512];
    tools.LoadLocalizedString(id, text, 512);
    return text;
  }
};

TEST_F(AdcToolkitTest, EveryLanguageHoldsEveryDialogTextAndTheIconWithTheSameControls) {
  std::vector<std::vector<int>> english;
  for (UINT id : kDialogs) {
    HRSRC found = FindResourceExW(Module(), RT_DIALOG, MAKEINTRESOURCEW(id), 1033);
    ASSERT_NE(found, nullptr) << id;
    english.push_back(ControlIds(static_cast<const BYTE*>(LockResource(LoadResource(Module(), found))),
                                 SizeofResource(Module(), found)));
    ASSERT_FALSE(english.back().empty()) << id;
  }
  for (LANGID language : kLanguages) {
    SCOPED_TRACE(language);
    CUiTools tools(Module(), language);
    for (size_t d = 0; d < std::size(kDialogs); ++d) {
      HRSRC found = FindResourceExW(Module(), RT_DIALOG, MAKEINTRESOURCEW(kDialogs[d]), language);
      ASSERT_NE(found, nullptr) << kDialogs[d];
      std::vector<int> ids = ControlIds(static_cast<const BYTE*>(LockResource(LoadResource(Module(), found))),
                                        SizeofResource(Module(), found));
      // Page 3004 takes its check box first in Chinese and Korean.
      const bool own_order =
          kDialogs[d] == IDD_ADC_INPUT_ADDRESS && (language == 1028 || language == 1042 || language == 2052);
      EXPECT_EQ(ids != english[d], own_order) << kDialogs[d];
      std::sort(ids.begin(), ids.end());
      std::vector<int> expected = english[d];
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(ids, expected) << kDialogs[d];
    }
    for (UINT block : {4001u / 16 + 1, 4101u / 16 + 1})
      EXPECT_NE(FindResourceExW(Module(), RT_STRING, MAKEINTRESOURCEW(block), language), nullptr) << block;
    for (UINT id : kTexts) EXPECT_FALSE(Text(tools, id).empty()) << id;
    EXPECT_NE(FindResourceExW(Module(), RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_ADC_WIZARD), language), nullptr);
  }
}

// A language the module does not carry takes what the platform finds
// without a language.
TEST_F(AdcToolkitTest, TextsComeInTheChosenLanguageOrTheDefaultLookup) {
  WCHAR fallback[64];
  ASSERT_GT(LoadStringW(Module(), IDS_ADC_WARNING, fallback, 64), 0);
  struct Case {
    LANGID language;
    std::u16string warning;
  } cases[] = {{1033, u"Warning"}, {1041, u"警告"}, {1031, u"Warnung"}, {1049, u"Предупреждение"},
               {1043, fallback},   {0x0813, fallback}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    CUiTools tools(Module(), c.language);
    EXPECT_EQ(Text(tools, IDS_ADC_WARNING), c.warning);
  }
  CUiTools tools(Module(), 1033);
  WCHAR cut[8];
  EXPECT_EQ(tools.LoadLocalizedString(IDS_ADC_INCORRECT_ADDRESS, cut, 8), 7);
  EXPECT_EQ(std::u16string(cut), u"Incorre");
  EXPECT_EQ(tools.LoadLocalizedString(4007, cut, 8), 0) << "a text no language has";
  EXPECT_EQ(cut[0], 0);
  EXPECT_EQ(tools.CopyDialogTemplate(3999), nullptr);
  EXPECT_EQ(tools.DialogBoxFromResource(3999, nullptr, CUiDialog::DialogProc, 0), 0);
}

// The one "%s" of a message text is filled in; nothing else of the text or
// of the argument is read as a format.
TEST_F(AdcToolkitTest, AFormatTextHasItsOneTextFilledInABoundedBuffer) {
  struct Case {
    const char* format;
    const char* argument;
    std::size_t room;
    const char* filled;
  } cases[] = {
      {"Unable to find %s printer from the network.", "Orbel Lumeno 4200", 128,
       "Unable to find Orbel Lumeno 4200 printer from the network."},
      {"%d %s %n", "%s%n", 64, "%d %s%n %n"},
      {"no argument here", "x", 64, "no argument here"},
      {"cut %s off", "a very long driver name", 12, "cut a very "},
      {"%s", "", 8, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    char out[128];
    CUiTools::FillFormat(c.format, c.argument, out, c.room);
    EXPECT_STREQ(out, c.filled);
  }
}

TEST_F(AdcToolkitTest, WarningAndErrorBoxesCarryTheirCaptionIconAndOwner) {
  CUiTools tools(Module(), 1033);
  ui::Queue({ui::Answer(IDOK), ui::Answer(IDOK), ui::Answer(IDOK)});
  tools.ShowMessage(nullptr, IDS_ADC_INCORRECT_ADDRESS, IDS_ADC_WARNING, CUiTools::Box::Warning);
  tools.ShowMessage(nullptr, IDS_ADC_INTERNAL_ERROR, IDS_ADC_ERROR, CUiTools::Box::Error);
  tools.ShowMessageFormat(nullptr, IDS_ADC_NOT_FOUND, IDS_ADC_WARNING, CUiTools::Box::Warning, "Lumeno %s");
  tools.ShowMessageFormat(nullptr, IDS_ADC_NOT_FOUND, IDS_ADC_WARNING, CUiTools::Box::Warning, nullptr);
  const auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 3u) << "no box for a format without its text";
  EXPECT_EQ(shown[0].caption, u"Warning");
  EXPECT_EQ(shown[0].text, u"Incorrect address specified.");
  EXPECT_EQ(shown[0].type, MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
  EXPECT_EQ(shown[1].caption, u"Error");
  EXPECT_EQ(shown[1].type, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  EXPECT_EQ(shown[2].text, u"Unable to find Lumeno %s printer from the network.");
}

// --- edit fields --------------------------------------------------------------

// The search-details template as a host for one field on its edits 3301 to
// 3304, without their digits-only style.
class FieldHost : public CUiDialog {
 public:
  FieldHost(CUiEditControl* field, const char* initial) : CUiDialog(IDD_ADC_SEARCH_DETAILS), field_(field), initial_(initial) {}
  INT_PTR OnInitDialog() override {
    for (int id = 3301; id <= 3304; ++id) {
      HWND edit = GetDlgItem(window_, id);
      SetWindowLongW(edit, GWL_STYLE, GetWindowLongW(edit, GWL_STYLE) & ~static_cast<LONG>(ES_NUMBER));
    }
    field_->Init(window_, initial_);
    return TRUE;
  }
  INT_PTR OnCommand(int id, HWND control, int code) override {
    if (field_->OnCommand(id, code)) return TRUE;
    return CUiDialog::OnCommand(id, control, code);
  }

 private:
  CUiEditControl* field_;
  const char* initial_;
};

TEST_F(AdcToolkitTest, EditFieldsTakeOnlyWhatTheirKindAllows) {
  enum Kind { kTcpip, kInet, kIpx, kCommunity };
  struct Case {
    const char* name;
    Kind kind;
    const char* initial;
    std::vector<ui::Step> steps;
    std::u16string first, second;  // the texts of 3301 and 3302
    size_t beeps;
    const char* value;  // GetValue, null: fails
  } cases[] = {
      {"typing 300 leaves 30 and beeps", kTcpip, "", {ui::Type(3301, u"300")}, u"30", u"", 1, nullptr},
      {"a letter cannot be typed into a number", kTcpip, "", {ui::Type(3301, u"1a")}, u"1", u"", 0, nullptr},
      {"the four numbers of an address", kTcpip, "192.0.2.255", {}, u"192", u"0", 0, "192.0.2.255"},
      {"256 is no number of an address", kTcpip, "10.0.0.256", {}, u"10", u"0", 0, nullptr},
      {"a name or address keeps its letters, digits and marks", kInet, "", {ui::Type(3301, u"fd78::11_a-b.c")},
       u"fd78::11_a-b.c", u"", 0, "fd78::11_a-b.c"},
      {"a space is removed again with a beep", kInet, "", {ui::Type(3301, u"lumeno hall")}, u"lumenohall", u"", 1,
       "lumenohall"},
      {"a character beyond ASCII is removed again", kInet, "", {ui::Type(3301, u"ab\u00e4")}, u"ab", u"", 1, "ab"},
      {"an empty name is no value", kInet, "", {}, u"", u"", 0, nullptr},
      {"a letter beyond F puts the previous text back", kIpx, "", {ui::Type(3301, u"12g")}, u"12", u"", 1, nullptr},
      {"hexadecimal digits are shown in capitals", kIpx, "",
       {ui::Type(3301, u"0000000a"), ui::Type(3302, u"00000000001b")}, u"0000000A", u"00000000001B", 0,
       "0000000A:00000000001B"},
      {"a node of 11 digits is no address", kIpx, "", {ui::Type(3301, u"0000000A"), ui::Type(3302, u"00000000001")},
       u"0000000A", u"00000000001", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    ui::SetIdleTime(200);
    std::unique_ptr<CUiEditControl> field;
    if (c.kind == kTcpip) field = std::make_unique<CTcpipControl>(3301);
    if (c.kind == kInet) field = std::make_unique<CInetAddrControl>(3301);
    if (c.kind == kIpx) field = std::make_unique<CIpxControl>(3301);
    FieldHost host(field.get(), c.initial);
    std::u16string first, second;
    bool got = false;
    char value[64] = {};
    std::vector<ui::Step> steps = c.steps;
    steps.push_back(ui::Call([&](HWND dialog) {
      WCHAR text[64];
      GetDlgItemTextW(dialog, 3301, text, 64);
      first = text;
      GetDlgItemTextW(dialog, 3302, text, 64);
      second = text;
      got = field->GetValue(value, sizeof value);
    }));
    steps.push_back(ui::Click(IDCANCEL));
    ui::Queue(std::move(steps));
    CUiTools tools(Module(), 1033);
    EXPECT_EQ(host.DoModal(&tools, nullptr), IDCANCEL);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
    EXPECT_EQ(ui::Beeps().size(), c.beeps);
    EXPECT_EQ(got, c.value != nullptr);
    if (c.value) {
      EXPECT_STREQ(value, c.value);
    }
  }
}

// The community is masked until the user empties the field; what is typed
// then can be read. A field that is not shown hides its labels too.
TEST_F(AdcToolkitTest, TheCommunityFieldShowsWhatIsTypedOnceEmptied) {
  struct Case {
    const char* name;
    bool shown;
    std::vector<ui::Step> steps;
    std::u16string text;
    WPARAM mask;
    bool visible;
  } cases[] = {
      {"masked as set", true, {}, u"secret", u'*', true},
      {"emptied, then typed in clear", true, {ui::SetText(3301, u""), ui::Type(3301, u"office")}, u"office", 0, true},
      {"a text typed over the set one stays masked", true, {ui::Type(3301, u"2")}, u"secret2", u'*', true},
      {"not shown", false, {}, u"", u'*', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    ui::SetIdleTime(200);
    CCommuNamControl field(3301, 3302, 3303);
    field.SetShown(c.shown);
    FieldHost host(&field, "secret");
    std::u16string text;
    LRESULT mask = -1;
    bool visible = false, labels = false;
    std::vector<ui::Step> steps = c.steps;
    steps.push_back(ui::Call([&](HWND dialog) {
      WCHAR typed[40];
      field.GetTextW(typed, 40);
      text = typed;
      mask = SendDlgItemMessageW(dialog, 3301, EM_GETPASSWORDCHAR, 0, 0);
      visible = IsWindowVisible(GetDlgItem(dialog, 3301));
      labels = IsWindowVisible(GetDlgItem(dialog, 3302)) && IsWindowVisible(GetDlgItem(dialog, 3303));
    }));
    steps.push_back(ui::Click(IDCANCEL));
    ui::Queue(std::move(steps));
    CUiTools tools(Module(), 1033);
    host.DoModal(&tools, nullptr);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(static_cast<WPARAM>(mask), c.mask);
    EXPECT_EQ(visible, c.visible);
    EXPECT_EQ(labels, c.visible);
  }
}

// --- workers and progress dialogs ---------------------------------------------

// A worker whose work takes a given time and ends with a given result.
class TimedWorker : public CWorkerThread {
 public:
  TimedWorker(CAdcDevice* device, std::int32_t result, int milliseconds)
      : CWorkerThread(IDD_ADC_RETRIEVING, device), result_of_work_(result), milliseconds_(milliseconds) {}
  ~TimedWorker() override { EndChain(); }
  std::int32_t Work() override {
    Sleep(static_cast<DWORD>(milliseconds_));
    finished_ = true;
    return result_of_work_;
  }
  bool RunWith(HWND parent, std::int32_t message_id) {
    message_id_ = message_id;
    return Run(parent);
  }
  std::atomic<bool> finished_{false};

 private:
  std::int32_t result_of_work_;
  int milliseconds_;
};

class AdcWorkerTest : public AdcToolkitTest {
 protected:
  void SetUp() override {
    AdcToolkitTest::SetUp();
    device_ = AdcNew<CAdcDevice>(adctest::kAddressLibrary, "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\devquery.dll");
    ASSERT_NE(device_, nullptr);
    // A selection that finds nothing leaves the driver's name in the device.
    std::int16_t mode = 3;
    ASSERT_EQ(device_->SetAttribute("_KVZADC_Mode", &mode), 0);
    ASSERT_EQ(device_->SelectDevice(nullptr, "", "Orbel Lumeno 4200", "1.3.6"), 1);
  }
  void TearDown() override {
    AdcDelete(device_);
    AdcToolkitTest::TearDown();
  }
  void SetUiTimeout(std::int32_t seconds) { ASSERT_EQ(device_->SetAttribute("_KVZADC_UiTimeout", &seconds), 0); }
  CAdcDevice* device_ = nullptr;
};

TEST_F(AdcWorkerTest, TheDialogsResultBecomesTheResultCodeAndItsMessage) {
  struct Case {
    const char* name;
    std::int32_t result;
    std::int32_t message_id;
    std::uint32_t code;  // the device's result code afterwards (77: unchanged)
    std::u16string caption, text;  // the box shown, if any
  } cases[] = {
      {"success", 0, IDS_ADC_SELECTED_UNUSABLE, 0, u"", u""},
      {"a printer not usable, in the automatic paths", -6, -1, 77, u"", u""},
      {"a printer not usable, from the search list", -6, IDS_ADC_SELECTED_UNUSABLE, 77, u"Warning",
       u"Unable to get printer information from the selected printer.\n\nYou may get the printer information using "
       u"one of the following methods.\n\n Enter the address of the known printer. \n Select another printer that is "
       u"found."},
      {"nothing found by a search", -5, 0, 77, u"Warning", u"Unable to find Orbel Lumeno 4200 printer from the network."},
      {"cancelled", -2, -1, 4, u"", u""},
      {"the thread could not start its work", -1, -1, 1, u"Error", u"An internal error has occurred."},
      {"any other failure", -7, 4102, 1, u"Error", u"An internal error has occurred."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    ui::SetIdleTime(5000);
    if (!c.caption.empty()) {
      // For the box only: the progress dialog comes first.
      ui::Step answer = ui::Answer(IDOK);
      answer.window = c.caption;
      ui::Queue(answer);
    }
    device_->SetResultCode(77);
    auto* worker = AdcNew<TimedWorker>(device_, c.result, 10);
    EXPECT_EQ(worker->RunWith(nullptr, c.message_id), c.result == 0);
    EXPECT_EQ(device_->ResultCode(), c.code);
    const auto shown = ui::Shown();
    ASSERT_GE(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, u"Get Printer Information");
    EXPECT_FALSE(shown[0].closed_by_driver);
    if (c.caption.empty()) {
      EXPECT_EQ(shown.size(), 1u);
    } else {
      ASSERT_EQ(shown.size(), 2u);
      EXPECT_EQ(shown[1].caption, c.caption);
      EXPECT_EQ(shown[1].text, c.text);
    }
    device_->KeepWorker(worker);
  }
}

// Cancel and the time-out end the dialog at once; the worker is marked
// cancelled, goes on and is kept, and closing the device waits for it.
TEST_F(AdcWorkerTest, ACancelledOrTimedOutWorkerIsKeptUntilItEnds) {
  struct Case {
    const char* name;
    std::int32_t ui_timeout;
    std::vector<ui::Step> steps;
    INT_PTR result;
    std::uint32_t code;
  } cases[] = {
      {"Cancel", 60, {ui::Click(IDCANCEL)}, -2, 4},
      {"the time-out", 1, {}, -3, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    ui::SetIdleTime(10000);
    ASSERT_NO_FATAL_FAILURE(SetUiTimeout(c.ui_timeout));
    device_->SetResultCode(77);
    ui::Queue(c.steps);
    // The dialog ends before the work it was given does.
    constexpr int kWorkMs = 2500;
    auto* worker = AdcNew<TimedWorker>(device_, 0, kWorkMs);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(worker->RunWith(nullptr, -1));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kWorkMs));
    EXPECT_EQ(worker->Result(), c.result);
    EXPECT_EQ(device_->ResultCode(), c.code);
    EXPECT_TRUE(worker->IsCancelled());
    EXPECT_TRUE(worker->IsRunning());
    device_->KeepWorker(worker);
    EXPECT_FALSE(worker->finished_);
  }
  // The device waits for both kept workers.
  AdcDelete(device_);
  device_ = nullptr;
}

TEST_F(AdcWorkerTest, WithoutATimeOutTheDialogWaitsForTheWork) {
  ASSERT_NO_FATAL_FAILURE(SetUiTimeout(0));
  ui::SetIdleTime(10000);
  auto* worker = AdcNew<TimedWorker>(device_, 0, 1500);
  EXPECT_TRUE(worker->RunWith(nullptr, -1));
  EXPECT_TRUE(worker->finished_);
  EXPECT_FALSE(worker->IsCancelled());
  device_->KeepWorker(worker);
}

}  // namespace
