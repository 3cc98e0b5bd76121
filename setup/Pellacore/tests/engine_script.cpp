/*
 * Runs setup pages against an engine whose answers come from a script. ScriptedEngine copies the
 * gateway and plug-in modules into the setup folder, loads them and hands the plug-in a
 * ReplyScript, which logs the requests it gets and answers them from rules and document lists, all
 * under one lock. A page test installs a script, queues its user interface steps, runs the page
 * modally and takes the script away again. Because searches finish in the background, some steps
 * wait for an end message before they queue the steps that depend on it.
 */
#include "engine_script.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "pages/PageTable.h"
#include "pages/search/AccessPointPages.h"
#include "pages/search/DiscoverySearch.h"
#include "pages/search/PrinterDiscoveryDlg.h"
#include "pages/search/WaitDlg.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/user.h"
#include "sandbox.h"

namespace pellacore::test {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string, not
// an error.
std::u16string SampleReply(const std::string& name) {
  std::ifstream in(pal::test::SamplePath("setup/replies/" + name), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return pal::ToUtf16(bytes);
}

namespace {

// Changes only the first element of this tag that has a string child directly inside it. Empty
// text or a missing tag leaves the document as it was. The text goes in verbatim, so markup
// characters must arrive already escaped.
void ReplaceElement(std::u16string& document, const std::u16string& tag, const std::u16string& text) {
  if (text.empty()) return;
  const std::u16string open = u"<" + tag + u"><string>", close = u"</string>";
  const size_t at = document.find(open);
  if (at == std::u16string::npos) return;
  const size_t from = at + open.size();
  document.replace(from, document.find(close, from) - from, text);
}

}  // namespace

std::u16string DeviceReply(const std::u16string& model, const std::u16string& mac, const std::u16string& ip) {
  std::u16string document = SampleReply("device-found.xml");
  if (!model.empty()) {
    // The model element holds its text directly, without a string child, so ReplaceElement would
    // not find it. 7 is the length of the opening tag; the sample must contain this element.
    const size_t from = document.find(u"<model>") + 7;
    document.replace(from, document.find(u"</model>") - from, model);
  }
  ReplaceElement(document, u"mac", mac);
  ReplaceElement(document, u"ip", ip);
  return document;
}

// Reads the first element of this tag, which must be written without attributes. A missing or
// unclosed element gives the same empty result as an empty one.
std::u16string ElementText(const std::u16string& document, const std::u16string& tag) {
  const std::u16string open = u"<" + tag + u">", close = u"</" + tag + u">";
  const size_t at = document.find(open);
  if (at == std::u16string::npos) return {};
  const size_t from = at + open.size();
  const size_t to = document.find(close, from);
  return to == std::u16string::npos ? std::u16string() : document.substr(from, to - from);
}

// Adds a rule at the end without looking for an earlier one. For the same call and title, use
// Answer before Reply: Reply then adds its document to this rule, whereas a rule made by Reply
// first would be matched first and hide these values.
ReplyScript& ReplyScript::Answer(const std::u16string& exportName, const std::u16string& title,
                                 std::vector<INT> values) {
  std::lock_guard hold(m_lock);
  Rule rule;
  rule.exportName = exportName;
  rule.title = title;
  rule.values = std::move(values);
  // Tells an empty value list, which answers 0, from a rule that only carries a document and
  // leaves the default answer in force.
  rule.hasValues = true;
  m_rules.push_back(std::move(rule));
  return *this;
}

ReplyScript& ReplyScript::Reply(const std::u16string& exportName, const std::u16string& title,
                                std::u16string document) {
  std::lock_guard hold(m_lock);
  for (Rule& rule : m_rules)
    if (rule.exportName == exportName && rule.title == title) {
      rule.document = std::move(document);
      return *this;
    }
  Rule rule;
  rule.exportName = exportName;
  rule.title = title;
  rule.document = std::move(document);
  m_rules.push_back(std::move(rule));
  return *this;
}

ReplyScript& ReplyScript::Targets(const std::u16string& title, std::vector<std::u16string> documents) {
  std::lock_guard hold(m_lock);
  m_targets.push_back(List{title, std::move(documents)});
  // push_back may move the lists in memory, so the pointer to the current one is dropped until the
  // next EnumTarget selects again.
  m_currentTargets = nullptr;
  return *this;
}

ReplyScript& ReplyScript::Items(const std::u16string& title, std::vector<std::u16string> documents) {
  std::lock_guard hold(m_lock);
  m_items.push_back(List{title, std::move(documents)});
  m_currentItems = nullptr;
  return *this;
}

std::vector<std::u16string> ReplyScript::Requests() const {
  std::lock_guard hold(m_lock);
  return m_requests;
}

std::vector<std::u16string> ReplyScript::Requests(const std::u16string& exportName, const std::u16string& title) const {
  std::vector<std::u16string> found;
  // The trailing space keeps a query for Enum from also matching EnumTarget. The title is searched
  // for after the prefix, so it cannot match the call's name.
  const std::u16string prefix = exportName + u" ";
  for (const std::u16string& request : Requests())
    if (request.starts_with(prefix) && request.find(title, prefix.size()) != std::u16string::npos)
      found.push_back(request.substr(prefix.size()));
  return found;
}

int ReplyScript::Count(const std::u16string& exportName, const std::u16string& title) const {
  return static_cast<int>(Requests(exportName, title).size());
}

// The caller must hold m_lock, also while it uses the returned rule. The request is logged whether
// or not a rule fits. The first fitting rule wins and an empty title fits any text, so specific
// rules must be added before general ones.
ReplyScript::Rule* ReplyScript::Note(const std::u16string& exportName, const std::u16string& text) {
  if (terminated) ++callsAfterTerminate;
  m_requests.push_back(exportName + u" " + text);
  for (Rule& rule : m_rules)
    if (rule.exportName == exportName && text.find(rule.title) != std::u16string::npos) return &rule;
  return nullptr;
}

// Hands out the values in order and then repeats the last: {1, 0} gives 1, 0, 0 and so on. The
// empty check must come first, as size() - 1 would wrap around.
INT ReplyScript::Take(Rule& rule) {
  if (rule.values.empty()) return 0;
  const INT value = rule.values[std::min(rule.next, rule.values.size() - 1)];
  ++rule.next;
  return value;
}

const ReplyScript::List* ReplyScript::FindList(const std::vector<List>& lists, const std::u16string& text) {
  for (const List& list : lists)
    if (text.find(list.title) != std::u16string::npos) return &list;
  return nullptr;
}

INT ReplyScript::EnumTarget(const std::u16string& request) {
  // Sleeping before taking the lock lets other threads use the script while this call is being
  // slow.
  std::this_thread::sleep_for(callTime);
  std::lock_guard hold(m_lock);
  Rule* rule = Note(u"EnumTarget", request);
  m_currentTargets = FindList(m_targets, request);
  m_nextTarget = 0;
  // Scripted values replace the count only; NextTarget still walks the list chosen above.
  if (rule && rule->hasValues) return Take(*rule);
  return m_currentTargets ? static_cast<INT>(m_currentTargets->documents.size()) : 0;
}

std::u16string ReplyScript::NextTarget(bool first) {
  std::lock_guard hold(m_lock);
  if (first) m_nextTarget = 0;
  // An empty string marks the end of the list, and also that no list matched.
  if (!m_currentTargets || m_nextTarget >= m_currentTargets->documents.size()) return {};
  return m_currentTargets->documents[m_nextTarget++];
}

BOOL ReplyScript::SetTarget(const std::u16string& target, std::u16string& reply) {
  std::this_thread::sleep_for(callTime);
  std::lock_guard hold(m_lock);
  Rule* rule = Note(u"SetTarget", target);
  // Without a rule the target is accepted and reply stays untouched. A rule always overwrites
  // reply, even with an empty document.
  if (!rule) return TRUE;
  reply = rule->document;
  return rule->hasValues ? Take(*rule) : TRUE;
}

BOOL ReplyScript::Is(const std::u16string& request) {
  std::lock_guard hold(m_lock);
  Rule* rule = Note(u"Is", request);
  return rule ? Take(*rule) : FALSE;
}

std::u16string ReplyScript::Get(const std::u16string& request) {
  std::this_thread::sleep_for(callTime);
  std::lock_guard hold(m_lock);
  Rule* rule = Note(u"Get", request);
  return rule ? rule->document : std::u16string();
}

INT ReplyScript::Enum(const std::u16string& request) {
  std::lock_guard hold(m_lock);
  Rule* rule = Note(u"Enum", request);
  // Items have their own list and position, so this does not disturb a walk through the targets.
  m_currentItems = FindList(m_items, request);
  m_nextItem = 0;
  if (rule && rule->hasValues) return Take(*rule);
  return m_currentItems ? static_cast<INT>(m_currentItems->documents.size()) : 0;
}

std::u16string ReplyScript::NextItem(bool first) {
  std::lock_guard hold(m_lock);
  if (first) m_nextItem = 0;
  if (!m_currentItems || m_nextItem >= m_currentItems->documents.size()) return {};
  return m_currentItems->documents[m_nextItem++];
}

BOOL ReplyScript::Set(const std::u16string& data) {
  std::lock_guard hold(m_lock);
  Rule* rule = Note(u"Set", data);
  // Unlike Action, Set fails when no rule fits.
  return rule ? Take(*rule) : FALSE;
}

// Without a rule an action succeeds.
BOOL ReplyScript::Action(const std::u16string& request) {
  std::this_thread::sleep_for(callTime);
  std::lock_guard hold(m_lock);
  Rule* rule = Note(u"Action", request);
  // A rule without values makes Take return 0, so a rule that only has a document turns the action
  // into a failure.
  return rule ? Take(*rule) : TRUE;
}

// Not logged as a request; from here on Note counts further requests in callsAfterTerminate.
BOOL ReplyScript::Terminate() {
  ++terminated;
  return TRUE;
}

namespace {

// A module copied in under a new file: a second engine of the same test
// must not overwrite the file the first one may still have mapped.
void PlaceModule(const fs::path& from, const fs::path& to) {
  fs::path fresh = to;
  fresh += ".new";
  fs::copy_file(from, fresh, fs::copy_options::overwrite_existing);
  // The new file lies beside the target, so the rename stays on one file system. It swaps the name
  // only, and a mapping of the old file keeps its contents.
  fs::rename(fresh, to);
}

}  // namespace

ScriptedEngine::ScriptedEngine(const std::u16string& windowsSetupFolder, EngineScript* script) {
  const fs::path folder = *pal::ToLinuxPath(windowsSetupFolder);
  fs::create_directories(folder / "ComDLL");
  PlaceModule(ENGINEGATE_MODULE, folder / "enginegate.dll");
  PlaceModule(ENGINEPLUGIN_MODULE, folder / "ComDLL" / "scriptengine.dll");
  // The test holds the plug-in too, so its script can be set before the
  // gateway takes it and cleared after the gateway let it go.
  m_plugin = LoadLibraryW((windowsSetupFolder + u"\\ComDLL\\scriptengine.dll").c_str());
  if (m_plugin)
    m_install = reinterpret_cast<InstallEngineScriptFn>(GetProcAddress(m_plugin, "InstallEngineScript"));
  if (m_install) m_install(script);
  m_gate = std::make_unique<CEngineGate>();
  // Clearing m_install after a failed start turns Play into a no-op.
  if (!m_gate->Initialize()) m_install = nullptr;
}

void ScriptedEngine::Play(EngineScript* script) {
  if (m_install) m_install(script);
}

bool ScriptedEngine::Reinitialize() { return m_gate->Initialize() != FALSE; }

// m_install points into the plug-in, so it must be called before the library is freed. The gateway
// also goes before this handle on the plug-in does.
ScriptedEngine::~ScriptedEngine() {
  if (m_install) m_install(nullptr);
  m_gate.reset();
  if (m_plugin) FreeLibrary(m_plugin);
}

// Leaves exactly one model in the settings. gINIFile must already exist, as it does after
// ScriptedPageTest::SetUp.
void UseSetupModel(SetupModelFlags flags) {
  gINIFile->m_mapModels.clear();
  ModelSettings& model = gINIFile->m_mapModels[u"Orbel Lumeno 4200"];
  model.m_strName = u"Orbel Lumeno 4200";
  model.m_bConnectionUsb = flags.usb;
  model.m_bConnectionNet = flags.net;
  model.m_bFeatureIp = flags.ip;
  model.m_bFeatureWireless = flags.wireless;
  model.m_bFeatureFax = flags.fax;
}

void ScriptedPageTest::SetUp() {
  ComMediaTest::SetUp();
  LoadLanguageTables(u"C:\\Media\\Setup\\setuphost.xml", FALSE);
  pal::ui::Reset();
  pal::ui::SetIdleTime(20000);
  engine_ = std::make_unique<ScriptedEngine>(u"C:\\Media\\Setup", nullptr);
  ASSERT_TRUE(engine_->Ready());
  app_.m_pEngineGate = &engine_->Gate();
  app_.m_rcPagePlacement = RECT{0, 0, 1024, 650};
  gINIFile = std::make_unique<CSetupIni>();
  gINIFile->m_nSearchTimeOut = 30;
}

void ScriptedPageTest::TearDown() {
  // The application holds a plain pointer to a gateway that engine_ owns, so it is cleared before
  // the engine is destroyed.
  app_.m_pEngineGate = nullptr;
  engine_.reset();
  gINIFile.reset();
  pal::ui::Reset();
  ComMediaTest::TearDown();
}

// The code must be in the page table, as the lookup is not checked. Steps are queued first because
// DoModal blocks until the page closes. The script is needed only during this call, and it is
// removed before the page object is destroyed.
LONG ScriptedPageTest::RunPage(LONG code, std::vector<pal::ui::Step> steps, ReplyScript* script) {
  auto page = BuildPage(*FindPage(code));
  engine_->Play(script);
  pal::ui::Queue(std::move(steps));
  page->DoModal();
  engine_->Play(nullptr);
  return page->m_nNextPage;
}

LONG Discover(ScriptedEngine& engine, std::vector<std::u16string> devices, EngineScript* after) {
  ReplyScript search;
  // The empty title matches any EnumTarget request, so whatever the page searches for, it finds
  // these devices.
  search.Targets(u"", std::move(devices));
  auto page = BuildPage(*FindPage(kPrinterDiscoveryPage));
  engine.Play(&search);
  pal::ui::Queue(DiscoverySearchEnded({pal::ui::Click(CPrinterDiscoveryDlg::kNextId)}));
  page->DoModal();
  // Replaces the local script before it goes out of scope, so the plug-in is not left with a
  // pointer to it.
  engine.Play(after);
  return page->m_nNextPage;
}

pal::ui::Step DiscoverySearchEnded(std::vector<pal::ui::Step> rest) {
  return pal::ui::Call([rest = std::move(rest)](HWND window) mutable {
    auto* page = dynamic_cast<CPrinterDiscoveryDlg*>(CWnd::FromHandlePermanent(window));
    if (!page) page = dynamic_cast<CPrinterDiscoveryDlg*>(CWnd::FromHandlePermanent(::GetParent(window)));
    ASSERT_NE(page, nullptr) << "no discovery page";
    MSG msg{};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The end message may already be handled, which SearchEnds() shows, or still be queued, since
    // this loop dispatches no posted messages. PM_NOREMOVE leaves it there for the page. A failed
    // ASSERT leaves only this step, and the remaining steps are then never queued.
    while (page->SearchEnds() == 0 &&
           !::PeekMessageW(&msg, page->m_hWnd, kRefreshSearchEnd, kRefreshSearchEnd, PM_NOREMOVE) &&
           !::PeekMessageW(&msg, page->m_hWnd, kCommunitySearchEnd, kCommunitySearchEnd, PM_NOREMOVE)) {
      ASSERT_LT(std::chrono::steady_clock::now(), until) << "the search did not end";
      Sleep(5);
    }
    pal::ui::Queue(std::move(rest));
  });
}

// Under the wait dialog, blocks until the finished message is queued, then queues itself again to
// look at the window that comes next. On the page, it repeats while a worker or a search message
// is outstanding.
pal::ui::Step SurveyEnded(std::vector<pal::ui::Step> rest) {
  return pal::ui::Call([rest = std::move(rest)](HWND window) mutable {
    auto* page = dynamic_cast<CSelectAPDlg*>(CWnd::FromHandlePermanent(window));
    MSG msg{};
    auto pending = [&](UINT message) { return ::PeekMessageW(&msg, nullptr, message, message, PM_NOREMOVE) != FALSE; };
    if (dynamic_cast<CWaitDlg*>(CWnd::FromHandlePermanent(window))) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!pending(CSelectAPDlg::kSearchFinished)) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the survey did not end";
        Sleep(5);
      }
      pal::ui::Queue(SurveyEnded(std::move(rest)));
      return;
    }
    if (page && (page->HasWorker() || pending(CSelectAPDlg::kSearchStarted) ||
                 pending(CSelectAPDlg::kSearchFinished))) {
      Sleep(5);
      // Queues itself and returns instead of looping, so that the message loop can deliver the
      // pending messages.
      pal::ui::Queue(SurveyEnded(std::move(rest)));
      return;
    }
    pal::ui::Queue(std::move(rest));
  });
}

// Waits until any one of the messages is queued or taken() reports that the result was already
// handled; checking just one could miss it. The page is captured by reference and must outlive the
// step.
pal::ui::Step QueuedOrTaken(const CWnd& page, std::vector<UINT> messages, std::function<bool()> taken,
                            int seconds) {
  return pal::ui::Call([&page, messages = std::move(messages), taken = std::move(taken), seconds](HWND) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    const auto queued = [&] {
      MSG msg{};
      for (UINT message : messages)
        if (::PeekMessageW(&msg, page.m_hWnd, message, message, PM_NOREMOVE)) return true;
      return false;
    };
    while (!taken() && !queued()) {
      ASSERT_LT(std::chrono::steady_clock::now(), until) << "the page's result did not come";
      Sleep(5);
    }
  });
}

// Closes the dialog directly, without sending a cancel command for the page to handle.
pal::ui::Step ScriptedPageTest::EndPage() {
  return pal::ui::Call([](HWND window) { EndDialog(window, IDCANCEL); });
}

// Text beyond 299 characters is cut, as the buffer includes the terminator. The zeroed buffer
// gives an empty string if nothing is written.
std::u16string ScriptedPageTest::ItemTextOf(HWND window, int id) {
  WCHAR text[300] = {};
  GetDlgItemTextW(window, id, text, 300);
  return text;
}

}  // namespace pellacore::test
