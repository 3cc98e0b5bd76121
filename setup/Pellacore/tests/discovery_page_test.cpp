// The printer discovery page, its wait box and its two dialogs against a
// scripted engine gateway: the search requests, the list's rows and checks,
// the leaving buttons and links, the page loop's search marker, and the
// community and address dialogs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/PellacoreApp.h"
#include "client/EngineGate.h"
#include "golden.h"
#include "ini/CommonIni.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pages/search/DiscoverySearch.h"
#include "pages/search/EnterCommunityNameDlg.h"
#include "pages/search/EnterIPDlg.h"
#include "pages/search/PrinterDiscoveryDlg.h"
#include "pages/search/WaitDlg.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/root.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/user.h"
#include "engine_script.h"
#include "skin/UXStaticText.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

// Builds one reply of the engine's target read, in the XML form that a search hands out. The
// values go in without escaping, so a model or address containing "<" or "&" would make the reply
// malformed instead of testing a device.
std::u16string Device(const std::u16string& model, const std::u16string& mac, const std::u16string& ip,
                      const std::u16string& ipv6 = u"") {
  std::u16string xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root><device><model>" + model +
                       u"</model><mac><string>" + mac + u"</string></mac><ip><string>" + ip + u"</string></ip>";
  // A printer without an IPv6 address has no ipv6 element at all; the element is not sent empty.
  if (!ipv6.empty()) xml += u"<ipv6><string>" + ipv6 + u"</string></ipv6>";
  return xml + u"</device></root>";
}

// The ready-made record of the same printer, for tests that skip the XML reading. The record
// starts zeroed, so the fields not copied here (UNC name, port names) read as empty until a test
// fills them.
DeviceRecord Record(const std::u16string& model, const std::u16string& mac, const std::u16string& ip,
                    const std::u16string& ipv6 = u"") {
  DeviceRecord record{};
  CopyToField(record.m_szModelName, model);
  CopyToField(record.m_szMacAddress, mac);
  CopyToField(record.m_szIpAddress, ip);
  CopyToField(record.m_szIpv6Address, ipv6);
  return record;
}

bool Has(const std::u16string& text, const std::u16string& part) {
  return text.find(part) != std::u16string::npos;
}

// A host window as the permanent parent object of a dialog (a temporary
// one goes with the modal loop's clean-up).
class ParentWindow {
 public:
  // Attach only borrows the handle; the window still belongs to whoever made it. The destructor
  // has to detach it, because in MFC a CWnd that dies with a window attached destroys that window
  // too.
  explicit ParentWindow(HWND window) { wnd_.Attach(window); }
  ~ParentWindow() { wnd_.Detach(); }
  CWnd* get() { return &wnd_; }

 private:
  CWnd wnd_;
};

// The engine of the tests: EnumTarget answers the count of `devices` (or
// `count`), the target reads hand them out in order; every request is kept.
class Script : public EngineScript {
 public:
  // Replies in XML, handed out as they stand. A test may put broken text here to see how the page
  // copes with it.
  std::vector<std::u16string> devices;
  // Replaces only the number that EnumTarget returns, not what the reads hand out. With -3 and one
  // device, the caller hears of a failure although a record could be read.
  std::optional<int> count;  // none: the number of devices
  // The devices of a search with the community; none: `devices`.
  std::map<std::u16string, std::vector<std::u16string>> byCommunity;
  // A non-empty record switches SetTarget to its two-call form, and selectAnswers then has no
  // effect. Left empty, each call simply returns selectAnswers.
  std::u16string selected;  // the record SetTarget answers
  BOOL selectAnswers = TRUE;
  BOOL wlanOption = TRUE;
  // Runs inside EnumTarget on the calling thread, before the lock is taken. A test can therefore
  // hold a search here and still read the kept requests meanwhile.
  std::function<void()> duringEnum;

  // Returns a copy made under the lock, so a test can walk the list while a search thread adds to
  // it.
  std::vector<std::u16string> Requests() const {
    std::lock_guard hold(lock_);
    return requests_;
  }
  // Counts the requests that contain the part, not the occurrences within them. The callers pass
  // the call's name with its trailing space, such as "EnumTarget ", to count calls of one kind.
  int Count(const std::u16string& part) const {
    int n = 0;
    for (const auto& r : Requests())
      if (Has(r, part)) ++n;
    return n;
  }

  // The order matters. Note takes the same non-recursive mutex, so the lock can only be taken
  // after it; and the hook runs unlocked, so a search held there blocks no other call. The request
  // is already on record while the hook waits.
  INT EnumTarget(const std::u16string& request) override {
    Note(u"EnumTarget " + request);
    if (duringEnum) duringEnum();
    std::lock_guard hold(lock_);
    current_ = devices;
    // The community is looked for between escaped quotes, as it stands in the request. A name that
    // is merely part of a longer one does not match. If several entries matched, the last in the
    // map's order would win.
    for (const auto& [community, found] : byCommunity)
      if (Has(request, u"&quot;" + community + u"&quot;")) current_ = found;
    return count ? *count : static_cast<int>(current_.size());
  }
  // Reading starts over with first set and moves one record on per call. Past the end it keeps
  // answering an empty string, so a caller told of more targets than there are gets empty replies
  // rather than a failure here.
  std::u16string NextTarget(bool first) override {
    std::lock_guard hold(lock_);
    if (first) next_ = 0;
    return next_ < current_.size() ? current_[next_++] : std::u16string();
  }
  // With a record set, one selection takes two calls: the counter is 0 on the first, 0 % 2 is not
  // 1, so it is refused with the reply filled in; it is 1 on the second, which succeeds. The
  // counter runs for the life of the script, so a lone call would put later selections out of
  // step.
  BOOL SetTarget(const std::u16string& target, std::u16string& reply) override {
    Note(u"SetTarget " + target);
    if (selected.empty()) return selectAnswers;
    // The size question is refused with the record's size; the call with
    // the buffer after it takes the record.
    reply = selected;
    std::lock_guard hold(lock_);
    return (selectCalls_++ % 2) == 1;
  }
  // Neither list name contains the other ("IPv4 Mode" is not "IP Mode"), so the order of the two
  // checks is free. Any other read gets an empty string.
  std::u16string Get(const std::u16string& request) override {
    Note(u"Get " + request);
    if (Has(request, u"IPv4 Mode List")) return ModeList(u"Static");
    if (Has(request, u"IP Mode List")) return ModeList(u"Dual Stack");
    return {};
  }
  BOOL Is(const std::u16string& request) override {
    Note(u"Is " + request);
    return wlanOption;
  }
  // Actions are kept without a prefix, unlike the other calls, so a test finds them by the
  // request's own text.
  BOOL Action(const std::u16string& request) override {
    Note(request);
    return TRUE;
  }
  BOOL Terminate() override { return TRUE; }

 private:
  // A list of exactly one item: info_number is 1 and the item stands in data_0. The address
  // dialog's tests therefore expect one value in each mode list.
  static std::u16string ModeList(const std::u16string& item) {
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root><info_type>list</info_type>"
           u"<info_number>1</info_number><data_0><string>" +
           item + u"</string></data_0></root>";
  }
  // Takes the lock itself, so it must not be called by code that already holds it.
  void Note(const std::u16string& request) {
    std::lock_guard hold(lock_);
    requests_.push_back(request);
  }
  // Guards the requests, the current targets and the two counters, which the page's thread and the
  // search or check threads both reach. It is mutable so that the const readers can lock it.
  mutable std::mutex lock_;
  std::vector<std::u16string> requests_;
  std::vector<std::u16string> current_;
  size_t next_ = 0;
  int selectCalls_ = 0;
};

// The common ground of the page's tests: a flow is set in the shared application object, a script
// plays the engine, and queued steps act as the user while a modal loop runs. Steps have to be
// queued before DoModal, which does not return until the page is left.
class DiscoveryTest : public ScriptedPageTest {
 public:
  // The base goes first because the lines after it write to the application object and the set-up
  // data. The two models form the table that found printers are matched against; mode 1 is the
  // plain network search unless a test changes it.
  void SetUp() override {
    ScriptedPageTest::SetUp();
    app_.m_mapTextKeys = BuildTextKeyTable();
    Model(u"Lumeno 4100");
    // The bare index creates the entry with default settings. Being in the table is all this model
    // needs for its printers to be kept.
    gINIFile->m_mapModels[u"Lumeno 4200"];
    gINIFile->m_nWsdSearchMode = 1;
  }
  // A cancelled address check goes on running after its dialog has ended. Waiting for the count to
  // reach zero keeps such a thread from using the shared objects while the base takes them down.
  void TearDown() override {
    while (CEnterIPDlg::RunningChecks() > 0) Sleep(10);
    gCommonINIFile.reset();
    ScriptedPageTest::TearDown();
  }
  // Creates the model on first use and afterwards returns the same entry with whatever earlier
  // cases set. A loop over cases must therefore set every field its result depends on.
  ModelSettings& Model(const std::u16string& name) {
    ModelSettings& model = gINIFile->m_mapModels[name];
    model.m_strName = name;
    return model;
  }
  // Each call writes to the same picture file and compares it at once, so a later call replaces
  // the earlier picture. A picture that cannot be saved is a failure of its own, apart from a
  // mismatch.
  static ::testing::AssertionResult MatchesGolden(HWND window, const char* golden) {
    const std::u16string out = u"C:\\picture.png";
    if (!pal::ui::SavePicture(window, out)) return ::testing::AssertionFailure() << "no picture";
    return pal::test::MatchesGolden(*pal::ToLinuxPath(out), fs::path(PELLACORE_TESTS_DIR) / "golden" / golden);
  }
  // A step that waits for the n-th search of the page to end: its end
  // message queued (the wait box's loop takes it next) or handled.
  static pal::ui::Step SearchEnded(const CPrinterDiscoveryDlg& page, int n = 1) {
    // The number counts all searches of this page from its start: to wait for the second search
    // pass 2, not 1 again. The page is captured by reference, so it has to live until the step has
    // run.
    return QueuedOrTaken(page, {kRefreshSearchEnd, kCommunitySearchEnd}, [&page, n] { return page.SearchEnds() >= n; });
  }
  // Runs the page with the steps; its next page.
  LONG Run(Script& script, std::vector<pal::ui::Step> steps, LONG marker = 1,
           std::function<void(CPrinterDiscoveryDlg&)> during = nullptr) {
    // Drives one whole visit. The wait for the first search is queued ahead of everything else,
    // then the callback with the page object, then the user's steps, which must end by leaving the
    // page. The script is unplugged after the loop because it belongs to the test and may go out
    // of scope next.
    engine_->Play(&script);
    CPrinterDiscoveryDlg page;
    // Has to be set before DoModal, since it decides whether the page searches on the way in: 1
    // does in the network flow, and 0 shows the known printers without asking the engine.
    page.m_nSearchMarker = marker;
    pal::ui::Queue(SearchEnded(page));
    if (during) pal::ui::Queue(pal::ui::Call([&](HWND) { during(page); }));
    pal::ui::Queue(std::move(steps));
    page.DoModal();
    engine_->Play(nullptr);
    return page.m_nNextPage;
  }
  // 1033 is the Windows language identifier for English (United States), so the tests compare
  // against the English texts.
  std::u16string Text(const char16_t* key, UINT id) const { return GetLocalizedString(1033, key, id); }
  // The message boxes shown, by their text.
  static std::vector<std::u16string> BoxTexts() {
    // A message box is recognised by its shape: no caption and fewer than 8 controls. The texts of
    // its buttons are collected along with the message, so callers compare whole texts instead of
    // counting entries.
    std::vector<std::u16string> texts;
    for (const auto& window : pal::ui::Shown())
      for (const auto& control : window.controls)
        if (control.visible && !control.text.empty() && window.caption.empty() && window.controls.size() < 8)
          texts.push_back(control.text);
    return texts;
  }
  // Needs an exact match with the localized string. A message with anything added to it or filled
  // into it would not be found.
  bool BoxShown(const char16_t* key, UINT id) const {
    const std::u16string text = Text(key, id);
    for (const auto& shown : BoxTexts())
      if (shown == text) return true;
    return false;
  }

};

// Two addresses that differ in the last byte only, so the records made with them are two printers.
// A record with the first address in lower case counts as the same printer as one with kMacA.
const std::u16string kMacA = u"00:1B:2C:3D:4E:5F";
const std::u16string kMacB = u"00:1B:2C:3D:4E:60";

// --------------------------------------------------------------- search --

TEST_F(DiscoveryTest, EachWorkerAsksTheKindOfTheWsdModeAndCommunity) {
  // The two workers part at mode 0 with a community: the refresh worker changes to "Network
  // Connection", while the community worker keeps "WSD Connection". In mode 2 both include WSD,
  // with or without a community.
  struct Case {
    DiscoveryWorker worker;
    LONG mode;
    BOOL community;
    const char16_t* name;
    const char16_t* title;
    const char16_t* sent;  // the community sent; null: none
  } const cases[] = {
      {DiscoveryWorker::Refresh, 0, FALSE, u"", u"WSD Connection", nullptr},
      {DiscoveryWorker::Refresh, 1, FALSE, u"", u"Network Connection", nullptr},
      {DiscoveryWorker::Refresh, 2, FALSE, u"", u"Network Connection Include WSD", nullptr},
      {DiscoveryWorker::Community, 0, FALSE, u"", u"WSD Connection", nullptr},
      {DiscoveryWorker::Community, 2, FALSE, u"", u"Network Connection Include WSD", nullptr},
      {DiscoveryWorker::Refresh, 0, TRUE, u"\"office\"", u"Network Connection", u"&quot;office&quot;"},
      {DiscoveryWorker::Refresh, 1, TRUE, u"\"office\"", u"Network Connection", u"&quot;office&quot;"},
      {DiscoveryWorker::Refresh, 2, TRUE, u"\"office\"", u"Network Connection Include WSD", u"&quot;office&quot;"},
      {DiscoveryWorker::Community, 0, TRUE, u"\"office\"", u"WSD Connection", u"&quot;office&quot;"},
      {DiscoveryWorker::Community, 1, TRUE, u"\"office\"", u"Network Connection", u"&quot;office&quot;"},
      {DiscoveryWorker::Community, 2, TRUE, u"\"office\"", u"Network Connection Include WSD", u"&quot;office&quot;"},
      // Only the refresh worker falls back on "public".
      {DiscoveryWorker::Refresh, 1, TRUE, u"", u"Network Connection", u">public<"},
      {DiscoveryWorker::Community, 1, TRUE, u"", u"Network Connection", u"></snmp_opt_attr>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.worker == DiscoveryWorker::Refresh ? "A" : "B") << " mode " << c.mode
                                      << " community " << c.community);
    std::u16string request;
    ASSERT_TRUE(BuildDiscoveryRequest(c.worker, c.mode, c.community, c.name, request));
    EXPECT_TRUE(Has(request, std::u16string(u"<title>") + c.title + u"</title>"));
    // Checked in both directions: the SNMP options must be there when a community is in use and
    // must be absent otherwise, even when the worker is the community one.
    EXPECT_EQ(Has(request, u"snmp_version"), c.sent != nullptr);
    if (c.sent) {
      EXPECT_TRUE(Has(request, u"ver=\"1\""));
      EXPECT_TRUE(Has(request, u"name=\"ro_community_name\""));
      // For an empty name the refresh worker must send "public", while the community worker sends
      // an empty element, seen as a ">" directly followed by the closing tag.
      EXPECT_TRUE(Has(request, c.sent));
    }
  }
}

// The engine takes the community between the quotes of the option; the
// request stays well-formed XML whatever the name holds.
TEST_F(DiscoveryTest, CommunityRequestIsWellFormedForAnyName) {
  // The name holds an ampersand, a "<", a double quote and an apostrophe inside its outer quotes,
  // the characters that need escaping in XML text or attributes.
  std::u16string request;
  ASSERT_TRUE(BuildDiscoveryRequest(DiscoveryWorker::Community, 1, TRUE, u"\"a&b<c\"d'e\"", request));
  // The process number keeps test processes running side by side from writing to each other's
  // file.
  const fs::path file = fs::temp_directory_path() / ("community-" + std::to_string(::getpid()) + ".xml");
  {
    // The inner block closes the stream, so the whole request is on disk before the external
    // command reads it.
    std::ofstream out(file, std::ios::binary);
    out << pal::ToUtf8(request);
  }
  // xmllint ends with a non-zero status if the text is not well-formed, and string() yields the
  // element's value with the entities resolved. One run thus checks both the escaping and what a
  // reader gets back.
  const std::string command = "xmllint --noout --xpath 'string(//snmp_opt_attr[@name=\"ro_community_name\"])' " +
                              file.string() + " > " + file.string() + ".out 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(file.string() + ".out");
  std::string value((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The tool ends its output with a line break that is not part of the value.
  if (!value.empty() && value.back() == '\n') value.pop_back();
  EXPECT_EQ(value, "\"a&b<c\"d'e\"");
  fs::remove(file);
  fs::remove(file.string() + ".out");
}

TEST_F(DiscoveryTest, SearchKeepsTableModelsAndAppendsTheAddedPrinters) {
  // The number answered is kept apart from the replies so that the two can disagree. In the first
  // case three printers answer, "Other 1" is dropped for not being in the table, and the one added
  // printer follows: three rows. The case-insensitive match keeps the printer's own spelling.
  struct Case {
    const char* name;
    std::vector<std::u16string> devices;
    std::optional<int> count;
    size_t added;
    std::vector<std::u16string> models;  // rows shown
    bool notFoundBox;
  } const cases[] = {
      {"one of another model",
       {Device(u"Lumeno 4100", kMacA, u"10.0.0.1"), Device(u"Other 1", kMacB, u"10.0.0.2"),
        Device(u"Lumeno 4200", kMacB, u"10.0.0.3")},
       std::nullopt,
       1,
       {u"Lumeno 4100", u"Lumeno 4200", u"Added 1"},
       false},
      {"model of another case", {Device(u"LUMENO 4200", kMacA, u"10.0.0.1")}, std::nullopt, 0, {u"LUMENO 4200"}, false},
      {"nothing found, two added", {}, 0, 2, {u"Added 1", u"Added 2"}, false},
      {"negative count", {Device(u"Lumeno 4100", kMacA, u"10.0.0.1")}, -3, 0, {}, true},
      {"unreadable replies", {u"<not xml", u""}, 2, 0, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_flow = 8;
    app_.m_vecAddedPrinters.clear();
    for (size_t i = 0; i < c.added; ++i)
      app_.m_vecAddedPrinters.push_back(
          Record(u"Added " + pal::ToUtf16(std::to_string(i + 1)), u"", u"10.1.0." + pal::ToUtf16(std::to_string(i))));
    Script script;
    script.devices = c.devices;
    script.count = c.count;
    std::vector<std::u16string> rows;
    Run(script, {pal::ui::Answer(IDOK), pal::ui::Call([&](HWND) {}), pal::ui::Click(CPrinterDiscoveryDlg::kBackId)},
        1, [&](CPrinterDiscoveryDlg& page) {
          for (int i = 0; i < page.List().GetItemCount(); ++i)
            rows.push_back(page.List().GetItemText(i, 0).GetString());
        });
    EXPECT_EQ(rows, c.models);
    // The notice has to be missing where rows exist, not just present where there are none. In
    // particular, printers added by hand are enough to suppress it when the network finds nothing.
    EXPECT_EQ(BoxShown(u"MSG_ERR_NOT_FOUND_PRINTER_B", MSG_ERR_NOT_FOUND_PRINTER_B), c.notFoundBox);
    // One search also when it fails: neither a negative count nor unreadable replies make the page
    // ask again.
    EXPECT_EQ(script.Count(u"EnumTarget "), 1);
  }
}

// ------------------------------------------------------------- the list --

TEST_F(DiscoveryTest, AddressColumnShowsWhatReachesThePrinter) {
  // Both addresses are joined with " / ", and a single one stands alone without the separator. For
  // a network path the UNC name is shown, not the port name with its switch; an existing port's
  // name serves when there is nothing else.
  struct Case {
    const char* name;
    const char16_t *ip, *ipv6, *unc, *port, *exist;
    const char16_t* shown;
  } const cases[] = {
      {"both", u"192.168.0.10", u"fe80::1", u"", u"", u"", u"192.168.0.10 / fe80::1"},
      {"IPv6 only", u"", u"fe80::1", u"", u"", u"", u"fe80::1"},
      {"IPv4 only", u"192.168.0.10", u"", u"", u"", u"", u"192.168.0.10"},
      {"network path", u"", u"", u"\\\\srv\\lumeno", u"\\\\srv\\lumeno/Manual/UNC", u"", u"\\\\srv\\lumeno"},
      {"existing port", u"", u"", u"", u"", u"IP_10.0.0.9", u"IP_10.0.0.9"},
      {"nothing", u"", u"", u"", u"", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceRecord record{};
    CopyToField(record.m_szIpAddress, c.ip);
    CopyToField(record.m_szIpv6Address, c.ipv6);
    CopyToField(record.m_szUncName, c.unc);
    CopyToField(record.m_szPortName, c.port);
    CopyToField(record.m_szExistPortName, c.exist);
    EXPECT_EQ(DeviceAddressText(record), c.shown);
  }
}

TEST_F(DiscoveryTest, RowsStartCheckedByWhatReachesThePrinter) {
  // Each record can be reached in a different way. The twin is the first IPv4 printer once more,
  // with its hardware address in lower case and an IPv6 address only.
  DeviceRecord unc = Record(u"Lumeno 4100", u"", u"");
  CopyToField(unc.m_szUncName, u"\\\\srv\\lumeno");
  DeviceRecord port = Record(u"Lumeno 4100", kMacB, u"");
  CopyToField(port.m_szExistPortName, u"IP_10.0.0.9");
  const DeviceRecord v4 = Record(u"Lumeno 4100", kMacA, u"10.0.0.1");
  const DeviceRecord twin = Record(u"Lumeno 4100", u"00:1b:2c:3d:4e:5f", u"", u"fe80::1");
  const DeviceRecord v6 = Record(u"Lumeno 4100", u"00:AA:00:00:00:01", u"", u"fe80::2");
  const DeviceRecord v6NoMac = Record(u"Lumeno 4100", u"", u"", u"fe80::3");
  const DeviceRecord v6NoMac2 = Record(u"Lumeno 4100", u"", u"", u"fe80::4");
  const DeviceRecord none = Record(u"Lumeno 4100", u"00:AA:00:00:00:02", u"");
  // Without restoring, the twin starts unchecked because its printer is checked already, and the
  // last record because nothing reaches it. Two records without a hardware address do not count as
  // twins, so both are checked. Stored checks apply only if their number equals the rows: 3 and 3
  // restores 0, 1, 1, but 3 stored for 2 rows, or 2 for 3, checks none.
  struct Case {
    const char* name;
    std::vector<DeviceRecord> devices;
    BOOL restore;
    std::map<int, int> stored;
    std::vector<int> checks;
  } const cases[] = {
      {"no restore", {unc, port, v4, twin, v6, v6NoMac, v6NoMac2, none}, FALSE, {{0, 0}}, {1, 1, 1, 0, 1, 1, 1, 0}},
      {"restore, same rows", {v4, twin, v6}, TRUE, {{0, 0}, {1, 1}, {2, 1}}, {0, 1, 1}},
      {"restore, a row less", {v4, v6}, TRUE, {{0, 1}, {1, 1}, {2, 1}}, {0, 0}},
      {"restore, a row more", {v4, v6, none}, TRUE, {{0, 1}, {1, 1}}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InitialChecks(c.devices, c.restore, c.stored), c.checks);
  }
}

TEST_F(DiscoveryTest, TargetCopyLosesThePortNameSwitches) {
  // The switch is cut from its slash onwards, whatever its kind. A name that consists of the
  // switch alone stays whole, since cutting it would leave no name.
  struct Case {
    const char16_t* port;
    const char16_t* target;
  } const cases[] = {
      {u"192.168.0.10/Manual/DPU", u"192.168.0.10"},
      {u"\\\\srv\\lumeno/Manual/UNC", u"\\\\srv\\lumeno"},
      {u"LPT1:/Manual/LPT", u"LPT1:"},
      {u"/Manual/DPU", u"/Manual/DPU"},
      {u"IP_10.0.0.9", u"IP_10.0.0.9"},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(TargetPortName(c.port), c.target) << pal::ToUtf8(c.port);
}

// A headless run in the network flow: two checked rows; with one of them
// unchecked, Next reaches driver selection with that one printer.
TEST_F(DiscoveryTest, NetworkFlowInstallsTheCheckedPrinters) {
  // Flow 8 is the network flow, whose face is the list of printers with check boxes.
  app_.m_flow = 8;
  Script script;
  script.devices = {Device(u"Lumeno 4100", kMacA, u"10.0.0.1"), Device(u"Lumeno 4200", kMacB, u"10.0.0.2")};
  std::vector<int> shown;
  // The states are read before the first row is unchecked, so they show what the page itself
  // chose. Next is clicked only after this callback.
  const LONG next = Run(script, {pal::ui::Click(CPrinterDiscoveryDlg::kNextId)}, 1, [&](CPrinterDiscoveryDlg& page) {
    for (int i = 0; i < page.List().GetItemCount(); ++i) shown.push_back(page.List().GetCheck(i) ? 1 : 0);
    EXPECT_EQ(std::u16string(page.List().GetItemText(1, 1).GetString()), u"10.0.0.2");
    page.List().SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
    page.List().SetCheck(0, FALSE);
  });
  EXPECT_EQ(shown, (std::vector<int>{1, 1}));
  EXPECT_EQ(next, 53);
  // Both lists must hold the remaining printer only, and the current printer and its name must
  // follow it rather than the first row.
  ASSERT_EQ(app_.m_vecInstallPrinters.size(), 1u);
  ASSERT_EQ(app_.m_vecTargetDevices.size(), 1u);
  EXPECT_EQ(std::u16string(app_.m_curInstallPrinter.m_szModelName), u"Lumeno 4200");
  EXPECT_EQ(app_.m_strPrinterName, u"Lumeno 4200");
  EXPECT_EQ(app_.m_flowInstall, INSTALL_ETHERNET);
  // The checks are kept by row index and include the unchecked rows. Their number is what a later
  // visit compares with its rows before restoring them.
  EXPECT_EQ(app_.m_mapListChecks, (std::map<int, int>{{0, 0}, {1, 1}}));
  // Flow 8 starts the community worker and shows no firewall notice.
  EXPECT_EQ(script.Count(u"EnumTarget "), 1);
  EXPECT_FALSE(BoxShown(u"IDS_MSG_INFO_FIREWALL", IDS_MSG_INFO_FIREWALL));
}

// A package whose quick set-up takes two of its three utilities, listed in
// another order than their kinds.
const char kQuickSoftwareIni[] =
    "[General Setting]\r\nVERSION=2\r\nSUPPORT_MANUFACTURER=Orbel\r\nSUPPORT_NUM=1\r\nSUPPORT_0=Lumeno 4200\r\n"
    "PACK_TYPE=2\r\n[Lumeno 4200]\r\nSUPPORT_CONNECTIONTYPE=USB,NET\r\nPDL=PCL\r\nQS_PDL=1\r\n"
    "SoftwareList=SupplyMonitor,ScanUtility,IntergratedUtility\r\nQS_Software=1,2\r\n"
    "SupplyMonitorPath=Utility\\SupplyMonitor\\monitor.exe\r\nScanUtilityPath=Utility\\ScanManager\\setup.exe\r\n"
    "IntergratedUtilityPath=Utility\\Suite\\SuiteSetup.exe\r\n[Logging]\r\nLogEnabled=OFF\r\n";

// The one-click face lists what the one-click installation of the first
// model installs: its quick set-up drivers, then its quick set-up software
// in the order of their kinds (not the whole software list).
TEST_F(DiscoveryTest, OneClickFaceListsWhatTheOneClickInstallationAdds) {
  const std::u16string scan = u"Orbel Scan Utility\u00A0\u00A0\u00A0",
                       monitor = u"Orbel Supply Monitor\u00A0\u00A0\u00A0";
  struct Case {
    const char* name;
    const char* ini;  // null: the sample media's
    std::u16string additions;
  } const cases[] = {
      {"the sample media", nullptr, u"PCL printer driver\n" + scan + monitor},
      {"two of three utilities", kQuickSoftwareIni, u"PCL printer driver\nScanner driver\n" + scan + monitor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    // The file has to be written before the settings are loaded below. The sample media's case
    // comes first, before any case puts a file of its own in place.
    if (c.ini) WriteSetupIni(c.ini);
    // Replaces the fixture's table, so the two models made in SetUp are gone and only those of the
    // set-up file count. The general settings are loaded first because they fill the list of
    // models the loop goes through.
    gINIFile = std::make_unique<CSetupIni>();
    ASSERT_TRUE(LoadGeneralSettings());
    for (const std::u16string& model : gINIFile->m_vecSupportModels) ASSERT_TRUE(LoadModelSettings(model));
    ASSERT_FALSE(gINIFile->m_mapModels.empty());
    app_.m_flow = 1;
    // The printer takes the first model in the map's order, so the case works for any set-up file
    // that supports at least one model.
    app_.m_vecDevices = {Record(gINIFile->m_mapModels.begin()->first, kMacA, u"10.0.0.1")};
    Script script;
    std::u16string additions;
    Run(script, {pal::ui::Call([&](HWND window) {
                   // The lookup finds the page's own control object, not a temporary wrapper,
                   // which the cast would turn into null. A failed assertion leaves only this
                   // step; the text then stays empty and the comparison after the visit fails as
                   // well.
                   auto* text = dynamic_cast<UXStyle::CUXStaticText*>(
                       CWnd::FromHandlePermanent(GetDlgItem(window, CPrinterDiscoveryDlg::kAdditionId)));
                   ASSERT_NE(text, nullptr);
                   additions = text->GetText();
                 }),
                 pal::ui::Click(CPrinterDiscoveryDlg::kBackId)});
    // The language table ends each software name with no-break spaces.
    EXPECT_EQ(pal::ToUtf8(additions), pal::ToUtf8(c.additions));
  }
}

// The first model's choice for the install worker follows the one-click
// face's supply-monitor box: unchecked on the way in, then each click.
TEST_F(DiscoveryTest, SupplyMonitorBoxSetsTheChoiceItShows) {
  app_.m_flow = 1;
  ModelSettings& model = Model(u"Lumeno 4100");
  // The quick set-up path gives the model a supply monitor, which the box on this face stands for.
  model.m_vecSupplyMonitorQsPath = {{0, u"SM\\setup.exe"}};
  // Cleared so that the first reading tells the page's own work apart from a leftover: -1 would
  // mean that no choice was written, whereas 0 means the page wrote "unchecked" on the way in.
  model.m_mapSoftwareSelection.clear();
  app_.m_vecDevices = {Record(u"Lumeno 4100", kMacA, u"10.0.0.1")};
  Script script;
  std::vector<int> choices;
  // One step used several times: every run appends the choice at that moment. Model and list are
  // captured by reference, so the readings follow the clicks in order.
  auto choice = pal::ui::Call([&](HWND) {
    const auto it = model.m_mapSoftwareSelection.find(u"SupplyMonitor");
    choices.push_back(it == model.m_mapSoftwareSelection.end() ? -1 : it->second);
  });
  Run(script, {choice, pal::ui::Click(CPrinterDiscoveryDlg::kSupplyMonitorId), choice,
               pal::ui::Click(CPrinterDiscoveryDlg::kSupplyMonitorId), choice,
               pal::ui::Click(CPrinterDiscoveryDlg::kBackId)});
  EXPECT_EQ(choices, (std::vector<int>{0, 1, 0}));
  // Back, and on the way in again the box stands unchecked: the choice of
  // the earlier visit goes with it.
  choices.clear();
  Run(script, {choice, pal::ui::Click(CPrinterDiscoveryDlg::kSupplyMonitorId), choice,
               pal::ui::Click(CPrinterDiscoveryDlg::kBackId)});
  // The visit before ended with the choice at 1. The third reading must be 0 again, so the list is
  // 0 and 1 from the first visit and 0 from this one.
  Run(script, {choice, pal::ui::Click(CPrinterDiscoveryDlg::kBackId)});
  EXPECT_EQ(choices, (std::vector<int>{0, 1, 0}));
}

TEST_F(DiscoveryTest, InstallLeavesForThePageTheFlowAndModelDecide) {
  // In flow 8 the next page depends on what is left to choose. Two drivers, one of them for a
  // scanner that works over USB only, leave a single driver and lead to 40; a supply monitor adds
  // a choice, so the same model leads to 53. A scanner on the network counts and is installed.
  struct Case {
    const char* name;
    LONG flow;
    LONG drivers;
    DWORD pdl;
    LONG scan;
    bool monitorForAll;
    LONG next;
    BOOL scanner;
  } const cases[] = {
      {"one-click", 1, 2, 0x9, 0, false, 43, TRUE},
      {"one driver", 8, 1, 0x1, 0, false, 40, FALSE},
      {"two, scanner over USB only", 8, 2, 0x9, 2, false, 40, FALSE},
      {"two, scanner over USB, supply monitor", 8, 2, 0x9, 2, true, 53, FALSE},
      {"two drivers", 8, 2, 0x3, 0, false, 53, FALSE},
      {"scanner on the network", 8, 3, 0x9, 1, false, 53, TRUE},
      // Any other flow goes on as the network flow rather than ending.
      {"another flow", 5, 2, 0x3, 0, false, 53, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_flow = c.flow;
    app_.m_bBack = 1;  // no firewall notice
    ModelSettings& model = Model(u"Lumeno 4100");
    model.m_nDriverCount = c.drivers;
    model.m_dwPdl = c.pdl;
    model.m_nScanConnection = c.scan;
    // The model entry is shared by all cases, so the path is cleared each time; otherwise the
    // supply monitor of one case would send the following ones to page 53.
    model.m_vecSupplyMonitorQsPath.clear();
    if (c.monitorForAll) model.m_vecSupplyMonitorQsPath.push_back({0, u"SM\\setup.exe"});
    app_.m_vecDevices = {Record(u"Lumeno 4100", kMacA, u"10.0.0.1")};
    Script script;
    script.devices = {Device(u"Lumeno 4100", kMacA, u"10.0.0.1")};
    EXPECT_EQ(Run(script, {pal::ui::Click(CPrinterDiscoveryDlg::kNextId)}), c.next);
    EXPECT_EQ(app_.m_bInstallScannerDriver, c.scanner);
    // Next resets the mark that was set to 1 above. Leaving by Back keeps it at 1 instead.
    EXPECT_EQ(app_.m_bBack, 0);
    // The one-click face shows the search page's result and searches not.
    EXPECT_EQ(script.Count(u"EnumTarget "), c.flow == 1 ? 0 : 1);
  }
}

TEST_F(DiscoveryTest, InstallWithoutRowsOrChecksKeepsThePage) {
  // The second printer has a hardware address but no IP address, so it gets a row that starts
  // unchecked. That is how the "none checked" case comes about without touching a box.
  struct Case {
    const char* name;
    std::vector<std::u16string> devices;
    const char16_t* key;
    UINT id;
  } const cases[] = {
      {"no rows", {}, u"MSG_ERR_NOT_FOUND_PRINTER", MSG_ERR_NOT_FOUND_PRINTER},
      {"none checked", {Device(u"Lumeno 4100", kMacA, u"")}, u"MSG_ERR_UNSELECTED_PRINTER", MSG_ERR_UNSELECTED_PRINTER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_flow = 8;
    Script script;
    script.devices = c.devices;
    std::vector<pal::ui::Step> steps;
    // An empty search first brings its own notice, which has to be answered before Next can be
    // clicked. The refusal that follows is a second box with another text.
    if (c.devices.empty()) steps.push_back(pal::ui::Answer(IDOK));  // nothing found
    steps.push_back(pal::ui::Click(CPrinterDiscoveryDlg::kNextId));
    steps.push_back(pal::ui::Answer(IDOK));
    steps.push_back(pal::ui::Click(CPrinterDiscoveryDlg::kBackId));
    // The 16 comes from the Back click at the end: had Next left the page, the result would be one
    // of its pages.
    EXPECT_EQ(Run(script, steps), 16);
    EXPECT_TRUE(BoxShown(c.key, c.id));
  }
}

TEST_F(DiscoveryTest, BackForgetsTheCommunityAndTheAddedPrinters) {
  // Only flow 8 heeds the return to page 45. Flow 5 with the same flag goes back to 16 like the
  // network flow without it, and the flag's reset is checked for flow 8 alone.
  struct Case {
    LONG flow;
    BOOL fromLocalUpdate;
    LONG next;
  } const cases[] = {{1, FALSE, 3}, {8, TRUE, 45}, {8, FALSE, 16}, {5, TRUE, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flow);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_flow = c.flow;
    // Coming back shows no firewall notice, which would otherwise stand before the search in flow
    // 5.
    app_.m_bBack = 1;
    app_.m_bBackToPreviousPage = c.fromLocalUpdate;
    app_.m_bUseCommunity = 1;
    app_.m_strCommunityName = u"\"office\"";
    app_.m_vecAddedPrinters = {Record(u"Lumeno 4100", u"", u"10.1.0.1")};
    app_.m_vecDevices = {Record(u"Lumeno 4100", kMacA, u"10.0.0.1")};
    Script script;
    script.devices = {Device(u"Lumeno 4100", kMacA, u"10.0.0.1")};
    EXPECT_EQ(Run(script, {pal::ui::Click(CPrinterDiscoveryDlg::kBackId)}), c.next);
    EXPECT_EQ(app_.m_bBack, 1);
    EXPECT_EQ(app_.m_bUseCommunity, 0);
    EXPECT_TRUE(app_.m_strCommunityName.empty());
    EXPECT_TRUE(app_.m_vecAddedPrinters.empty());
    EXPECT_TRUE(app_.m_mapListChecks.empty());
    if (c.fromLocalUpdate && c.flow == 8) {
      EXPECT_EQ(app_.m_bBackToPreviousPage, 0);
    }
  }
}

TEST_F(DiscoveryTest, FirewallNoticeComesFirstUntilConfirmed) {
  app_.m_flow = 5;
  // Arriving forwards in a flow other than 8 is what brings up the notice.
  app_.m_bBack = 0;
  Script script;
  script.devices = {Device(u"Lumeno 4100", kMacA, u"10.0.0.1")};
  // The visit is set up by hand rather than through Run, which queues the wait for the search
  // first; here the notice has to be dealt with before there is a search to wait for.
  engine_->Play(&script);
  CPrinterDiscoveryDlg page;
  // The close box is no confirmation: the notice comes back.
  pal::ui::Queue({pal::ui::Close(), pal::ui::Answer(IDOK), SearchEnded(page),
                  pal::ui::Click(CPrinterDiscoveryDlg::kBackId)});
  page.DoModal();
  engine_->Play(nullptr);
  int notices = 0;
  const std::u16string notice = Text(u"IDS_MSG_INFO_FIREWALL", IDS_MSG_INFO_FIREWALL);
  for (const auto& text : BoxTexts())
    if (text == notice) ++notices;
  // One notice was closed and one confirmed. That the engine is asked once shows that the closed
  // one did not start a second search.
  EXPECT_EQ(notices, 2);
  EXPECT_EQ(script.Count(u"EnumTarget "), 1);
}

TEST_F(DiscoveryTest, AddPrinterLinkLeavesForThePageOfTheSetUpData) {
  // An error code does not by itself decide the page: code 2 shows the box and still goes on to
  // 55, codes 1, 9 and 7 show a box and go to 41, and code 12 goes to 41 without a word. With the
  // mode at 0, page 41 is reached without any box.
  struct Case {
    LONG manyModes;
    LONG error;
    const char16_t* key;  // the box shown; null: none
    UINT id;
    LONG next;
  } const cases[] = {
      {0, 0, nullptr, 0, 41},
      {1, 0, nullptr, 0, 55},
      {1, 2, u"MSG_ERR_NAME_DRIVER", MSG_ERR_NAME_DRIVER, 55},
      {1, 1, u"MSG_ERR_NAME_DRIVER", MSG_ERR_NAME_DRIVER, 41},
      {1, 9, u"MSG_ERR_NAME_DRIVER", MSG_ERR_NAME_DRIVER, 41},
      {1, 7, u"MSG_ERR_NAME_DRIVER_LEVER1", MSG_ERR_NAME_DRIVER_LEVER1, 41},
      {1, 12, nullptr, 0, 41},
      {3, 0, u"MSG_ERR_FLAG_MANY_MODES", MSG_ERR_FLAG_MANY_MODES, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.manyModes << " " << c.error);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_flow = 8;
    // Starts at 0, so the 1 expected after the visit must have been set by the link.
    app_.m_bRestoreListChecks = 0;
    gINIFile->m_nEnableManyModes = c.manyModes;
    gCommonINIFile = std::make_unique<CCommonIni>();
    gCommonINIFile->m_nErrorCode = c.error;
    Script script;
    script.devices = {Device(u"Lumeno 4100", kMacA, u"10.0.0.1")};
    std::vector<pal::ui::Step> steps{pal::ui::Call([](HWND page) {
      // Enter on the link line runs the link.
      ::SetFocus(::GetDlgItem(page, CPrinterDiscoveryDlg::kAddLinkId));
    }),
                                     pal::ui::Key(VK_RETURN)};
    if (c.key) steps.push_back(pal::ui::Answer(IDOK));
    EXPECT_EQ(Run(script, steps), c.next);
    EXPECT_EQ(app_.m_bRestoreListChecks, 1);
    if (c.key) {
      EXPECT_TRUE(BoxShown(c.key, c.id));
    }
  }
}

// Back from the add-printer page the known printers come back with their
// checks and the added one checked, without a search; a later search
// finding a printer less checks none.
TEST_F(DiscoveryTest, AfterAddingAPrinterTheChecksAreRestored) {
  app_.m_flow = 8;
  Script script;
  script.devices = {Device(u"Lumeno 4100", kMacA, u"10.0.0.1"), Device(u"Lumeno 4200", kMacB, u"10.0.0.2")};
  Run(script, {pal::ui::Call([](HWND page) { ::SetFocus(::GetDlgItem(page, CPrinterDiscoveryDlg::kAddLinkId)); }),
               pal::ui::Key(VK_RETURN)},
      1, [](CPrinterDiscoveryDlg& page) {
        page.List().SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
        page.List().SetCheck(0, FALSE);
      });
  ASSERT_EQ(app_.m_bRestoreListChecks, 1);
  // What the add-printer page leaves.
  app_.m_vecAddedPrinters.push_back(Record(u"Lumeno 4100", u"", u"10.1.0.1"));
  // The map's size is the next free row index: after two rows the added printer becomes row 2,
  // checked. This keeps the number of stored checks equal to the rows of the next visit.
  app_.m_mapListChecks[static_cast<int>(app_.m_mapListChecks.size())] = 1;

  // Two found printers and one added make three rows, which matches the three stored checks: 0, 1,
  // 1. With one found there are two rows against three checks, so both start unchecked.
  struct Visit {
    const char* name;
    LONG marker;
    size_t found;  // printers the network answers with
    std::vector<int> checks;
    int searches;
  } const visits[] = {
      {"back, no search", 0, 2, {0, 1, 1}, 0},
      {"a search finding the same", 1, 2, {0, 1, 1}, 1},
      {"a search finding one less", 1, 1, {0, 0}, 1},
  };
  for (const Visit& v : visits) {
    SCOPED_TRACE(v.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    // Every visit ends with Back, which forgets the added printers and the checks, so each round
    // has to put back the state it starts from.
    app_.m_bRestoreListChecks = 1;
    app_.m_vecAddedPrinters = {Record(u"Lumeno 4100", u"", u"10.1.0.1")};
    Script again;
    again.devices = script.devices;
    again.devices.resize(v.found);
    std::vector<int> checks;
    // Read while the page is still open. Its start value of TRUE makes sure that the 0 expected
    // below was really seen by the callback.
    BOOL restorePending = TRUE;
    Run(again, {pal::ui::Click(CPrinterDiscoveryDlg::kBackId)}, v.marker, [&](CPrinterDiscoveryDlg& page) {
      for (int i = 0; i < page.List().GetItemCount(); ++i) checks.push_back(page.List().GetCheck(i) ? 1 : 0);
      restorePending = app_.m_bRestoreListChecks;
    });
    EXPECT_EQ(checks, v.checks);
    EXPECT_EQ(again.Count(u"EnumTarget "), v.searches);
    EXPECT_EQ(restorePending, 0);
    // The map keeps the restored states for the next visit.
    app_.m_mapListChecks = {{0, 0}, {1, 1}, {2, 1}};
  }
}

TEST_F(DiscoveryTest, RefreshWhileSearchingDoesNothing) {
  app_.m_flow = 8;
  Script script;
  script.devices = {Device(u"Lumeno 4100", kMacA, u"10.0.0.1")};
  // Written on the page's thread and read on the one that searches, hence atomic.
  std::atomic<bool> release{false};
  script.duringEnum = [&] {
    while (!release) Sleep(5);
  };
  engine_->Play(&script);
  CPrinterDiscoveryDlg page;
  // In the wait box's loop: the page's Refresh while the search runs.
  pal::ui::Queue(pal::ui::Call([&](HWND) {
    // SendMessage returns once the page has handled the click, so the search is still held while
    // Refresh is tried. Only then is it released; the other order would let the search end first
    // and test nothing.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CPrinterDiscoveryDlg::kRefreshId, BN_CLICKED),
                     reinterpret_cast<LPARAM>(page.GetDlgItem(CPrinterDiscoveryDlg::kRefreshId)->m_hWnd));
    release = true;
  }));
  pal::ui::Queue(SearchEnded(page));
  pal::ui::Queue(pal::ui::Click(CPrinterDiscoveryDlg::kRefreshId));  // after it: a second search
  pal::ui::Queue(SearchEnded(page, 2));
  pal::ui::Queue(pal::ui::Click(CPrinterDiscoveryDlg::kBackId));
  page.DoModal();
  engine_->Play(nullptr);
  // The search on arrival and the one from the later click. A third would mean that the click
  // during the search had started one, or had been kept for afterwards.
  EXPECT_EQ(script.Count(u"EnumTarget "), 2);
}

// With the community lines the page keeps its own Tab cycle; an empty list
// is passed over.
TEST_F(DiscoveryTest, TabFollowsThePagesCycleAndPassesOverAnEmptyList) {
  struct Case {
    const char* name;
    std::vector<std::u16string> devices;
    // From Next the focus goes to Back, the list, Refresh, the two links and back to Next. Without
    // rows the second Tab already lands on Refresh.
    std::vector<int> forward;  // where the focus goes from Next, Tab by Tab
  } const cases[] = {
      {"rows",
       {Device(u"Lumeno 4100", kMacA, u"10.0.0.1")},
       {CPrinterDiscoveryDlg::kBackId, CPrinterDiscoveryDlg::kListId, CPrinterDiscoveryDlg::kRefreshId,
        CPrinterDiscoveryDlg::kAddLinkId, CPrinterDiscoveryDlg::kCommunityLinkId, CPrinterDiscoveryDlg::kNextId}},
      {"no rows", {}, {CPrinterDiscoveryDlg::kBackId, CPrinterDiscoveryDlg::kRefreshId}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_flow = 8;
    // Mode 2 gives the page its community layout, and with it the community link in the cycle.
    gINIFile->m_nWsdSearchMode = 2;
    app_.m_vecAddedPrinters.clear();
    Script script;
    script.devices = c.devices;
    std::vector<int> reached;
    std::vector<pal::ui::Step> steps;
    if (c.devices.empty()) steps.push_back(pal::ui::Answer(IDOK));  // nothing found
    steps.push_back(pal::ui::Call([](HWND page) { ::SetFocus(::GetDlgItem(page, CPrinterDiscoveryDlg::kNextId)); }));
    for (size_t i = 0; i < c.forward.size(); ++i) {
      // The key and the reading are separate steps, so the message loop handles the Tab before the
      // focus is looked at.
      steps.push_back(pal::ui::Key(VK_TAB));
      steps.push_back(pal::ui::Call([&reached](HWND page) {
        // The loop has taken the Tab posted to pass over an empty list.
        const HWND focus = ::GetFocus();
        // The focus on the page itself, or nowhere, is recorded as 0, which matches none of the
        // expected controls.
        reached.push_back(focus == page || !focus ? 0 : ::GetDlgCtrlID(focus));
      }));
    }
    steps.push_back(pal::ui::Click(CPrinterDiscoveryDlg::kBackId));
    Run(script, steps);
    EXPECT_EQ(reached, c.forward);
  }
}

// The faces as a user sees them, every text whole: the address of the
// printer that answered over IPv4 and IPv6 is too long for its column and
// ends with an ellipsis, as the list draws it.
TEST_F(DiscoveryTest, PageFacesMatchTheirGoldenPicturesWithEveryTextShown) {
  struct Case {
    const char* golden;
    LONG flow;
    LONG wsdMode;
  } const cases[] = {
      {"discovery_list.png", 8, 1},
      {"discovery_list_wsd.png", 8, 0},
      {"discovery_one_click.png", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_flow = c.flow;
    gINIFile->m_nWsdSearchMode = c.wsdMode;
    ModelSettings& model = Model(u"Lumeno 4100");
    model.m_dwQsPdl = 0x9;
    model.m_nScanConnection = 0;
    model.m_vecSupplyMonitorQsPath = {{0, u"SM\\setup.exe"}};
    // Three lines of additions above the supply-monitor box.
    model.m_mapQsSoftware = {{7, u"ScanUtility"}, {9, u"SupplyMonitor"}};
    // The same two printers are given twice because the faces take them from different places: the
    // one-click face from the stored devices, the list from the search that the script answers.
    app_.m_vecDevices = {Record(u"Lumeno 4100", kMacA, u"192.168.1.20", u"fe80::21b:2cff:fe3d:4e5f"),
                         Record(u"Lumeno 4200", kMacB, u"192.168.1.21")};
    Script script;
    script.devices = {Device(u"Lumeno 4100", kMacA, u"192.168.1.20", u"fe80::21b:2cff:fe3d:4e5f"),
                      Device(u"Lumeno 4200", kMacB, u"192.168.1.21")};
    Run(script, {pal::ui::Call([&](HWND window) {
                   EXPECT_TRUE(MatchesGolden(window, c.golden));
                   // The picture alone would accept a text that was already cut off when it was
                   // taken, so every text that needs more room than it has is reported with both
                   // widths.
                   for (const pal::ui::UnfitText& u : pal::ui::TextsThatDoNotFit(window))
                     ADD_FAILURE() << pal::ToUtf8(u.kind) << " " << u.id << " \"" << pal::ToUtf8(u.text) << "\" "
                                   << u.needed << " px in " << u.room;
                 }),
                 pal::ui::Click(CPrinterDiscoveryDlg::kBackId)});
  }
}

// ------------------------------------------------------------- wait box --

TEST_F(DiscoveryTest, WaitBoxStaysForKeysAndClosesOnAResultPostedBeforeItsLoop) {
  HostWindow page(1024, 650);
  ::SetWindowPos(page.hwnd(), nullptr, 100, 50, 1024, 650, SWP_NOZORDER);
  // Declared after the host window and so destroyed before it: the handle is detached while the
  // window still exists.
  ParentWindow parentWindow(page.hwnd());
  CWnd* parent = parentWindow.get();
  const std::u16string text = u"Searching for printer. Please wait.";
  struct Case {
    const char* name;
    std::vector<pal::ui::Step> steps;
  };
  // The closing step is built before any box exists. It goes through this pointer, which each
  // round sets to its own box before the loop starts.
  CWaitDlg* open = nullptr;
  auto close = pal::ui::Call([&](HWND) { open->OnOK(); });
  std::vector<Case> cases;
  // The keys come first on purpose: if one of them closed the box, the measuring step after them
  // would no longer find it. The position is the page's centre: 100 + (1024 - 828) / 2 = 198 and
  // 50 + (650 - 105) / 2 = 322 in whole pixels.
  cases.push_back({"Enter and Esc", {pal::ui::Key(VK_RETURN), pal::ui::Key(VK_ESCAPE), pal::ui::Call([&](HWND box) {
                                       RECT rect{};
                                       ::GetWindowRect(box, &rect);
                                       EXPECT_EQ(rect.left, 100 + (1024 - 828) / 2);
                                       EXPECT_EQ(rect.top, 50 + (650 - 105) / 2);
                                       EXPECT_EQ(rect.right - rect.left, 828);
                                       EXPECT_TRUE(MatchesGolden(box, "wait_box.png"));
                                     }),
                                     close}});
  // Alt+F4 does not close it either.
  {
    std::vector<pal::ui::Step> steps = pal::ui::Chord({VK_MENU, VK_F4});
    steps.push_back(close);
    cases.push_back({"Alt+F4", steps});
  }
  // A minimised page: the box goes over its normal rectangle and the page
  // stays minimised.
  cases.push_back({"minimised page", {pal::ui::Call([&](HWND box) {
                                        RECT rect{};
                                        ::GetWindowRect(box, &rect);
                                        EXPECT_EQ(rect.left, 100 + (1024 - 828) / 2);
                                        EXPECT_EQ(rect.top, 50 + (650 - 105) / 2);
                                        EXPECT_TRUE(::IsIconic(page.hwnd()));
                                      }),
                                      close}});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    if (std::string(c.name) == "minimised page") ::ShowWindow(page.hwnd(), SW_MINIMIZE);
    CWaitDlg box(parent, &text);
    open = &box;
    pal::ui::Queue(std::move(c.steps));
    EXPECT_EQ(box.DoModal(), IDOK);
    const auto shown = pal::ui::Shown();
    ASSERT_FALSE(shown.empty());
    // Tells the box's own end from the driver closing it after the idle time.
    EXPECT_FALSE(shown.back().closed_by_driver);
  }
  // A result posted before the box's loop runs closes it: the box gets no
  // input, so a box the result did not close would be closed by the driver
  // when its idle time ran out, and noted so. That limit is generous (a
  // loaded machine may take its time over the search's thread) and costs
  // nothing when the box closes as it should.
  app_.m_flow = 8;
  Script script;
  script.devices = {Device(u"Lumeno 4100", kMacA, u"10.0.0.1")};
  pal::ui::Reset();
  pal::ui::SetIdleTime(20000);
  engine_->Play(&script);
  CPrinterDiscoveryDlg discovery;
  // No wait for the search is queued here, unlike in Run. The only step is for the page, so the
  // wait box has to close by the search's result alone.
  pal::ui::Queue(pal::ui::Click(CPrinterDiscoveryDlg::kBackId));
  discovery.DoModal();
  engine_->Play(nullptr);
  EXPECT_EQ(discovery.m_nNextPage, 16);
  const auto shown = pal::ui::Shown();
  EXPECT_FALSE(shown.empty());
  for (const auto& window : shown) EXPECT_FALSE(window.closed_by_driver) << pal::ToUtf8(window.caption);
}

// ------------------------------------------------------- community dialog --

TEST_F(DiscoveryTest, CommunityDialogStoresTheQuotedName) {
  HostWindow page(1024, 650);
  // The stored text includes its quotes. Null stands for the name of 255 letters, which is put
  // together at the comparison.
  struct Case {
    const char* name;
    std::vector<pal::ui::Step> steps;
    INT_PTR result;
    const char16_t* stored;
  };
  const std::u16string long255(255, u'c');
  std::vector<Case> cases;
  cases.push_back({"empty", {pal::ui::Click(CEnterCommunityNameDlg::kOkId)}, IDOK, u"\"public\""});
  cases.push_back({"a name, Enter in the box", {pal::ui::Type(CEnterCommunityNameDlg::kNameId, u"Office"),
                                                pal::ui::Key(VK_RETURN)},
                   IDOK, u"\"Office\""});
  // 256 characters are typed into a box that takes 255, so the final X must be dropped and the
  // rest kept whole.
  cases.push_back({"255 and one more", {pal::ui::Type(CEnterCommunityNameDlg::kNameId, long255 + u"X"),
                                        pal::ui::Click(CEnterCommunityNameDlg::kOkId)},
                   IDOK, nullptr});
  cases.push_back({"Cancel", {pal::ui::Type(CEnterCommunityNameDlg::kNameId, u"new"),
                              pal::ui::Click(CEnterCommunityNameDlg::kCancelId)},
                   IDCANCEL, u"\"earlier\""});
  cases.push_back({"Esc", {pal::ui::Key(VK_ESCAPE)}, IDCANCEL, u"\"earlier\""});
  cases.push_back({"Alt+F4", pal::ui::Chord({VK_MENU, VK_F4}), IDCANCEL, u"\"earlier\""});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    // Starts from the opposite of what OK should leave, so the 1 expected afterwards is the
    // dialog's work. For Cancel it starts at 1 and has to stay.
    app_.m_bUseCommunity = c.result == IDOK ? 0 : 1;
    app_.m_strCommunityName = u"\"earlier\"";
    ParentWindow parent(page.hwnd());
    CEnterCommunityNameDlg dialog(parent.get());
    LRESULT mask = 0;
    UINT limit = 0;
    // Queued ahead of the case's steps, because the box can be asked for its settings only while
    // the dialog is open.
    pal::ui::Queue(pal::ui::Call([&](HWND window) {
      const HWND box = ::GetDlgItem(window, CEnterCommunityNameDlg::kNameId);
      mask = ::SendMessageW(box, EM_GETPASSWORDCHAR, 0, 0);
      limit = static_cast<UINT>(::SendMessageW(box, EM_GETLIMITTEXT, 0, 0));
    }));
    pal::ui::Queue(std::move(c.steps));
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(app_.m_bUseCommunity, 1);
    EXPECT_EQ(app_.m_strCommunityName, c.stored ? std::u16string(c.stored) : u"\"" + long255 + u"\"");
    // 0x25CF is the black circle of Unicode: the name is masked while it is typed.
    EXPECT_EQ(mask, 0x25CF);
    EXPECT_EQ(limit, 255u);
  }
}

TEST_F(DiscoveryTest, CommunityLinkSearchesWithTheNewName) {
  app_.m_flow = 8;
  gINIFile->m_nWsdSearchMode = 2;
  Script script;
  script.devices = {Device(u"Lumeno 4100", kMacA, u"10.0.0.1")};
  // This community answers with one printer more than the plain search, so two rows show that the
  // list was filled by the second search.
  script.byCommunity[u"private"] = {Device(u"Lumeno 4100", kMacA, u"10.0.0.1"),
                                    Device(u"Lumeno 4200", kMacB, u"10.0.0.2")};
  engine_->Play(&script);
  CPrinterDiscoveryDlg page;
  int rows = 0;
  bool golden = false;
  pal::ui::Queue({SearchEnded(page), pal::ui::Call([&](HWND) {
                    EXPECT_TRUE(page.HasCommunityLayout());
                    ::SetFocus(page.GetDlgItem(CPrinterDiscoveryDlg::kCommunityLinkId)->m_hWnd);
                  }),
                  pal::ui::Key(VK_RETURN), pal::ui::Call([&](HWND dialog) {
                    golden = MatchesGolden(dialog, "community_dialog.png");
                  }),
                  pal::ui::Type(CEnterCommunityNameDlg::kNameId, u"private"),
                  pal::ui::Click(CEnterCommunityNameDlg::kOkId), SearchEnded(page, 2),
                  pal::ui::Call([&](HWND) { rows = page.List().GetItemCount(); }),
                  pal::ui::Click(CPrinterDiscoveryDlg::kBackId)});
  page.DoModal();
  engine_->Play(nullptr);
  EXPECT_TRUE(golden);
  EXPECT_EQ(rows, 2);
  // The name goes out in one request only: the search on arrival ran before it was entered.
  EXPECT_EQ(script.Count(u"&quot;private&quot;"), 1);
  // The overlay belongs to the time the dialog is open and must be gone when the page is left.
  EXPECT_FALSE(page.IsOverlayShown());
}

// --------------------------------------------------------- address dialog --

class AddressDialogTest : public DiscoveryTest {
 public:
  // A hosts file of the test's own makes the name resolve the same way on any machine. It is
  // closed by the inner block before the setting points to it, so a lookup finds it complete.
  void SetUp() override {
    DiscoveryTest::SetUp();
    {
      std::ofstream hosts(pal::Root() / "hosts");
      hosts << "192.168.1.20 lumeno-4200.office\n";
    }
    pal::SetSetting("net.hosts", "hosts");
  }
  // Runs the address dialog over a bare host window, without the discovery page. On Cancel it can
  // return while a check is still in the engine, so the caller must keep the script alive until
  // RunningChecks is back at zero.
  INT_PTR RunDialog(Script& script, std::vector<pal::ui::Step> steps) {
    HostWindow page(1024, 650);
    engine_->Play(&script);
    ParentWindow parent(page.hwnd());
    CEnterIPDlg dialog(parent.get());
    pal::ui::Queue(std::move(steps));
    const INT_PTR result = dialog.DoModal();
    engine_->Play(nullptr);
    return result;
  }
  // A step that waits for the check's result to be posted (the dialog's
  // loop takes it next), unless a box it brought is up already.
  static pal::ui::Step CheckPosted() {
    // If the top window has no address box, a message box is already up and there is nothing to
    // wait for. PM_NOREMOVE only looks at the message: taking it out would rob the dialog's loop
    // of the result.
    return pal::ui::Call([](HWND window) {
      if (!::GetDlgItem(window, CEnterIPDlg::kAddressId)) return;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      MSG msg{};
      while (!::PeekMessageW(&msg, window, CEnterIPDlg::kCheckResult, CEnterIPDlg::kCheckResult, PM_NOREMOVE)) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "no result";
        Sleep(5);
      }
    });
  }
  // A step that waits for the check's result to be handled.
  static pal::ui::Step CheckEnded() {
    // The OK button is disabled while a check runs, so its coming back shows that the result was
    // handled. Messages have to be pumped meanwhile, since the handling itself depends on them.
    return pal::ui::Call([](HWND dialog) {
      EXPECT_TRUE(pal::ui::PumpUntil([dialog] { return ::IsWindowEnabled(::GetDlgItem(dialog, CEnterIPDlg::kOkId)); },
                                     10000));
    });
  }
};

TEST_F(AddressDialogTest, AddressesTheEngineCannotReachAreRefused) {
  // Eight groups of four digits and seven colons make 39 characters; the assertion keeps an edit
  // from shortening the text unnoticed.
  const std::u16string v6 = u"2001:0db8:85a3:0000:0000:8a2e:0370:7334";
  ASSERT_EQ(v6.size(), 39u);
  // The name under "office" resolves through the test's hosts file, while names under "invalid"
  // are reserved never to resolve. The zero address with a leading blank differs from the refused
  // text and fails in the lookup instead.
  struct Case {
    std::u16string address;
    BOOL resolvable;
  } const cases[] = {
      {u"", FALSE},
      {u"0.0.0.0", FALSE},
      {u"255.255.255.255", FALSE},
      {u"no-such-printer.invalid", FALSE},
      {u"lumeno-4200.office", TRUE},
      {u"192.168.1.20", TRUE},
      {v6, TRUE},
      // Not the exact text: resolution decides.
      {u" 0.0.0.0", FALSE},
  };
  for (const Case& c : cases) EXPECT_EQ(IsResolvableAddress(c.address), c.resolvable) << pal::ToUtf8(c.address);

  for (const std::u16string& address : {std::u16string(u""), std::u16string(u"0.0.0.0"),
                                        std::u16string(u"255.255.255.255"), std::u16string(u"no-such.invalid")}) {
    SCOPED_TRACE(pal::ToUtf8(address));
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    Script script;
    std::vector<pal::ui::Step> steps;
    // The empty address is tested by leaving the box untouched.
    if (!address.empty()) steps.push_back(pal::ui::Type(CEnterIPDlg::kAddressId, address));
    steps.push_back(pal::ui::Click(CEnterIPDlg::kOkId));
    steps.push_back(CheckPosted());
    steps.push_back(pal::ui::Answer(IDOK));
    steps.push_back(CheckEnded());
    steps.push_back(pal::ui::Click(CEnterIPDlg::kCancelId));
    EXPECT_EQ(RunDialog(script, steps), IDCANCEL);
    EXPECT_TRUE(BoxShown(u"MSG_ERR_INCORRECT_IPADDRESS", MSG_ERR_INCORRECT_IPADDRESS));
    EXPECT_EQ(Text(u"MSG_ERR_INCORRECT_IPADDRESS", MSG_ERR_INCORRECT_IPADDRESS), u"Incorrect IP Address.");
    // The address is refused before the engine is asked to select anything.
    EXPECT_EQ(script.Count(u"SetTarget "), 0);
  }
}

TEST_F(AddressDialogTest, SelectionAndCommunityFollowTheBoxes) {
  const std::u16string v6 = u"2001:0db8:85a3:0000:0000:8a2e:0370:7334";
  // A search is needed only if the community changes. An empty box over a stored "private" means
  // "public", so one search runs; the same name again needs none; "PRIVATE" differs and needs one.
  // A name that no printer answers is stored all the same.
  struct Case {
    const char* name;
    std::u16string address, community, stored;
    int enumCount;
    bool selectReply;
    INT_PTR result;
    int searches;
    std::u16string storedAfter;
  } const cases[] = {
      {"host name, no community", u"lumeno-4200.office", u"", u"", 1, true, IDOK, 0, u""},
      {"39-character IPv6", v6, u"", u"", 1, true, IDOK, 0, u""},
      {"empty box, a community stored", u"192.168.1.20", u"", u"\"private\"", 1, true, IDOK, 1, u"\"public\""},
      {"the stored name", u"192.168.1.20", u"private", u"\"private\"", 1, true, IDOK, 0, u"\"private\""},
      // Communities are case-sensitive.
      {"the stored name in other case", u"192.168.1.20", u"PRIVATE", u"\"private\"", 1, true, IDOK, 1,
       u"\"PRIVATE\""},
      {"a name no printer answers", u"192.168.1.20", u"nobody", u"", 0, true, IDCANCEL, 1, u"\"nobody\""},
      {"no printer at the address", u"192.168.1.20", u"", u"", 1, false, IDCANCEL, 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_flow = 10;
    app_.m_bUseCommunity = c.stored.empty() ? 0 : 1;
    app_.m_strCommunityName = c.stored;
    // Cleared for every case, so a printer or mode list left by the one before cannot satisfy the
    // checks at the end.
    app_.m_curDevice = DeviceRecord{};
    app_.m_ipModeList = {};
    app_.m_ipv4ModeList = {};
    Script script;
    script.count = c.enumCount;
    script.selected = c.selectReply ? Device(u"Lumeno 4200", kMacA, u"192.168.1.20") : u"";
    script.selectAnswers = FALSE;
    std::vector<pal::ui::Step> steps{pal::ui::Type(CEnterIPDlg::kAddressId, c.address)};
    if (!c.community.empty()) steps.push_back(pal::ui::Type(CEnterIPDlg::kCommunityId, c.community));
    steps.push_back(pal::ui::Click(CEnterIPDlg::kOkId));
    // A refused address leaves the dialog open behind its message, so the box must be answered and
    // the dialog cancelled. An accepted one closes the dialog without further steps.
    if (c.result == IDCANCEL) {
      steps.push_back(CheckPosted());
      steps.push_back(pal::ui::Answer(IDOK));
      steps.push_back(CheckEnded());
      steps.push_back(pal::ui::Click(CEnterIPDlg::kCancelId));
    }
    EXPECT_EQ(RunDialog(script, steps), c.result);
    EXPECT_EQ(script.Count(u"EnumTarget "), c.searches);
    EXPECT_EQ(app_.m_strCommunityName, c.storedAfter);
    // The address is selected when no search was needed or when the search found something; a
    // search with no result ends the check there.
    const bool selection = c.searches == 0 || c.enumCount > 0;
    // A successful selection takes two calls, one to learn the size and one with the buffer.
    // Without a record the first call is refused and no second follows.
    EXPECT_EQ(script.Count(u"SetTarget "), !selection ? 0 : c.selectReply ? 2 : 1);
    // Both numbers are equal when every selection names the typed address and no other kind of
    // request does.
    EXPECT_EQ(script.Count(u">" + c.address + u"<"), script.Count(u"SetTarget "));
    if (c.result == IDOK) {
      EXPECT_EQ(std::u16string(app_.m_curDevice.m_szModelName), u"Lumeno 4200");
      EXPECT_EQ(app_.m_ipModeList.values.size(), 1u);
      EXPECT_EQ(app_.m_ipv4ModeList.values.size(), 1u);
    } else {
      EXPECT_TRUE(BoxShown(u"MSG_ERR_NOT_SUPPORT_PRINTER", MSG_ERR_NOT_SUPPORT_PRINTER));
    }
  }
}

// In the wireless tool's flow a printer without the wireless option keeps
// the dialog, its inputs back for another address.
TEST_F(AddressDialogTest, PrinterWithoutWirelessOptionKeepsTheDialogOpen) {
  app_.m_flow = 12;
  Script script;
  script.selected = Device(u"Lumeno 4200", kMacA, u"192.168.1.20");
  // The printer is found and selected as usual; the answer to the option question alone makes the
  // check fail.
  script.wlanOption = FALSE;
  bool enabled = false;
  const INT_PTR result = RunDialog(script, {pal::ui::Type(CEnterIPDlg::kAddressId, u"192.168.1.20"),
                                            pal::ui::Click(CEnterIPDlg::kOkId), CheckPosted(), pal::ui::Answer(IDOK),
                                            CheckEnded(), pal::ui::Call([&](HWND dialog) {
                                              // Read after the result was handled and before Esc,
                                              // while the dialog is still open.
                                              enabled = ::IsWindowEnabled(::GetDlgItem(dialog, CEnterIPDlg::kAddressId));
                                              EXPECT_TRUE(MatchesGolden(dialog, "address_dialog.png"));
                                            }),
                                            pal::ui::Key(VK_ESCAPE)});
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(BoxShown(u"MSG_ERR_NOT_CONNECT_WLMODULE_CONTENT", MSG_ERR_NOT_CONNECT_WLMODULE_CONTENT));
  EXPECT_EQ(script.Count(u"Is "), 1);
}

// Cancel while the check waits in the engine ends the dialog at once; the
// abandoned check's result reaches nothing.
TEST_F(AddressDialogTest, CancelDuringTheCheckEndsTheDialogAtOnce) {
  Script script;
  // The first flag tells the test that the check has arrived in the engine, the second lets it go
  // on. Both are shared with the check's thread.
  std::atomic<bool> entered{false}, release{false};
  script.duringEnum = [&] {
    entered = true;
    while (!release) Sleep(5);
  };
  app_.m_strCommunityName.clear();
  app_.m_curDevice = DeviceRecord{};
  // Typing a community that is not the stored one makes the check search, and the search is where
  // the hook holds it. Esc is pressed only after the check has arrived there, so it cannot come
  // too early.
  const INT_PTR result = RunDialog(
      script, {pal::ui::Type(CEnterIPDlg::kAddressId, u"192.168.1.20"),
               pal::ui::Type(CEnterIPDlg::kCommunityId, u"slow"), pal::ui::Click(CEnterIPDlg::kOkId),
               pal::ui::Call([&](HWND) { EXPECT_TRUE(pal::ui::PumpUntil([&] { return entered.load(); }, 5000)); }),
               pal::ui::Key(VK_ESCAPE)});
  EXPECT_EQ(result, IDCANCEL);
  // The check is held in the engine until the release below: the dialog
  // ended without waiting for it, and it still runs.
  EXPECT_FALSE(release);
  EXPECT_EQ(CEnterIPDlg::RunningChecks(), 1);
  // The held check uses the script and both flags, which are locals of this test. They must
  // outlive it, so it is released and waited for before the test ends.
  release = true;
  while (CEnterIPDlg::RunningChecks() > 0) Sleep(5);
  EXPECT_TRUE(app_.m_strCommunityName.empty());
  EXPECT_EQ(script.Count(u"SetTarget "), 0);
}

// After a community search and an address selection no log under the root
// holds the community in clear.
TEST_F(AddressDialogTest, NoLogHoldsTheCommunityInClear) {
  // The log settings have to stand before the new engine is made below, so that its gate comes up
  // with a log path.
  gINIFile->m_bLogEnabled = 1;
  gINIFile->m_strLogFile = u"log\\setuphost.log";
  // The pointer is cleared before the engine it refers to is destroyed, and the old engine goes
  // before the new one is built; a plain assignment would have both alive for a moment.
  app_.m_pEngineGate = nullptr;
  engine_.reset();
  engine_ = std::make_unique<ScriptedEngine>(u"C:\\Media\\Setup", nullptr);
  ASSERT_TRUE(engine_->Ready());
  ASSERT_FALSE(engine_->Gate().LogPath().empty());
  app_.m_pEngineGate = &engine_->Gate();
  app_.m_strLogPath = engine_->Gate().LogPath();
  app_.m_flow = 8;
  Script script;
  script.devices = {Device(u"Lumeno 4100", kMacA, u"10.0.0.1")};
  script.selected = Device(u"Lumeno 4100", kMacA, u"10.0.0.1");
  app_.m_bUseCommunity = 1;
  app_.m_strCommunityName = u"\"Secret-Community-7\"";
  Run(script, {pal::ui::Click(CPrinterDiscoveryDlg::kBackId)});
  // Leaving the page by Back switched the community off and forgot its name, so it is switched on
  // again for the dialog.
  app_.m_bUseCommunity = 1;
  RunDialog(script, {pal::ui::Type(CEnterIPDlg::kAddressId, u"10.0.0.1"),
                     pal::ui::Type(CEnterIPDlg::kCommunityId, u"Other-Secret-9"), pal::ui::Click(CEnterIPDlg::kOkId)});
  // Both names must really have gone to the engine; otherwise their absence from the logs would
  // prove nothing.
  ASSERT_EQ(script.Count(u"Secret-Community-7"), 1);
  ASSERT_EQ(script.Count(u"Other-Secret-9"), 1);
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(pal::Root())) {
    if (!entry.is_regular_file() || entry.path().extension() != ".log") continue;
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("Secret-Community-7"), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find("Other-Secret-9"), std::string::npos) << entry.path();
  }
  // Without a single log file the loop would pass with nothing examined.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace pellacore::test
