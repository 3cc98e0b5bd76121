// The scripted engine of the page tests: the real engine gateway in the
// media's program folder with the scripted plug-in in its ComDLL folder, and
// a script that answers by the export and the request's title with values
// and the reply documents of samples/setup/replies, recording every
// request.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "client/EngineGate.h"
#include "engineplugin/EngineScript.h"
#include "pal/user.h"
#include "support.h"

namespace pellacore::test {

// A reply document of samples/setup/replies, as the engine hands it out.
std::u16string SampleReply(const std::string& name);
// The device record of samples/setup/replies/device-found.xml with these
// fields replaced (empty: kept).
std::u16string DeviceReply(const std::u16string& model, const std::u16string& mac = u"",
                           const std::u16string& ip = u"");
// The text between <tag> and </tag> of a request; empty when absent.
std::u16string ElementText(const std::u16string& document, const std::u16string& tag);

class ReplyScript : public EngineScript {
 public:
  // Answers of `exportName` for requests holding `title` (anywhere in the
  // text; empty matches any), used in turn, the last one repeated. The first
  // matching rule in the order they were given answers.
  ReplyScript& Answer(const std::u16string& exportName, const std::u16string& title, std::vector<INT> values);
  // The document a Get or a SetTarget of that title answers with.
  ReplyScript& Reply(const std::u16string& exportName, const std::u16string& title, std::u16string document);
  // The device records an EnumTarget of that title lists; its count, unless
  // an Answer says otherwise.
  ReplyScript& Targets(const std::u16string& title, std::vector<std::u16string> documents);
  // The documents an Enum of that title lists.
  ReplyScript& Items(const std::u16string& title, std::vector<std::u16string> documents);

  // Every request as "<export> <text>", in order.
  std::vector<std::u16string> Requests() const;
  // The requests of one export holding `title`.
  std::vector<std::u16string> Requests(const std::u16string& exportName, const std::u16string& title = u"") const;
  int Count(const std::u16string& exportName, const std::u16string& title = u"") const;

  // Each call takes this long, as a device answers.
  std::chrono::milliseconds callTime{0};
  std::atomic<int> terminated{0};
  std::atomic<int> callsAfterTerminate{0};

  INT EnumTarget(const std::u16string& request) override;
  std::u16string NextTarget(bool first) override;
  BOOL SetTarget(const std::u16string& target, std::u16string& reply) override;
  BOOL Is(const std::u16string& request) override;
  std::u16string Get(const std::u16string& request) override;
  INT Enum(const std::u16string& request) override;
  std::u16string NextItem(bool first) override;
  BOOL Set(const std::u16string& data) override;
  BOOL Action(const std::u16string& request) override;
  BOOL Terminate() override;

 private:
  struct Rule {
    std::u16string exportName, title;
    std::vector<INT> values;
    size_t next = 0;
    std::u16string document;
    bool hasValues = false;
  };
  struct List {
    std::u16string title;
    std::vector<std::u16string> documents;
  };
  // Records the call and finds its rule (null: none); under the lock.
  Rule* Note(const std::u16string& exportName, const std::u16string& text);
  static INT Take(Rule& rule);
  static const List* FindList(const std::vector<List>& lists, const std::u16string& text);

  mutable std::mutex m_lock;
  std::vector<Rule> m_rules;
  std::vector<List> m_targets, m_items;
  const List* m_currentTargets = nullptr;
  const List* m_currentItems = nullptr;
  size_t m_nextTarget = 0, m_nextItem = 0;
  std::vector<std::u16string> m_requests;
};

// The engine gate of a test on the media of C:\Media\Setup: the real
// gateway, initialised, with the scripted plug-in behind it playing
// `script`. The script is removed before the gate goes.
class ScriptedEngine {
 public:
  // `windowsSetupFolder` is the media's program folder.
  ScriptedEngine(const std::u16string& windowsSetupFolder, EngineScript* script);
  ~ScriptedEngine();
  ScriptedEngine(const ScriptedEngine&) = delete;
  ScriptedEngine& operator=(const ScriptedEngine&) = delete;

  CEngineGate& Gate() { return *m_gate; }
  bool Ready() const { return m_install != nullptr; }
  // The script that answers from now on (null: none).
  void Play(EngineScript* script);
  // The gateway takes the plug-in again after a Terminate.
  bool Reinitialize();

 private:
  std::unique_ptr<CEngineGate> m_gate;
  HMODULE m_plugin = nullptr;
  InstallEngineScriptFn m_install = nullptr;
};

// A step that waits until `taken()` holds or one of `messages` is queued for
// `page` (the loop in front takes it before the next step); it fails when
// neither comes within `seconds`.
pal::ui::Step QueuedOrTaken(const CWnd& page, std::vector<UINT> messages, std::function<bool()> taken,
                            int seconds = 10);
// A step that lets the access-point page's survey end, then queues `rest`:
// in the wait box's loop it waits for the end message and comes again; on
// the page it waits for the worker's end and for the start and end messages
// to be taken.
pal::ui::Step SurveyEnded(std::vector<pal::ui::Step> rest);
// A step that waits for the search of the discovery page open now (in the
// wait box's loop or on the page) to end, lets the page take its result and
// queues `rest`.
pal::ui::Step DiscoverySearchEnded(std::vector<pal::ui::Step> rest);
// The discovery page of the current flow finding `devices` (engine device
// records) through `engine`, left by Next with every row checked: what it
// leaves is what the pages after it read. `after` plays from then on. Its
// next page code.
LONG Discover(ScriptedEngine& engine, std::vector<std::u16string> devices, EngineScript* after = nullptr);
// The set-up INI's one model, the sample's, with these connections and
// set-up features.
struct SetupModelFlags {
  bool usb, net, ip, wireless, fax;
};
void UseSetupModel(SetupModelFlags flags);

// A page test: the media with its language tables, the scripted driver, the
// application object with the scripted engine (no script yet), the pages'
// screen place and a set-up INI with a 30-second search time-out.
class ScriptedPageTest : public ComMediaTest {
 public:
  void SetUp() override;
  void TearDown() override;

  // The page of `code` as the page loop builds it, run with `steps` while
  // `script` (null: none) plays; its next page code.
  LONG RunPage(LONG code, std::vector<pal::ui::Step> steps, ReplyScript* script = nullptr);
  // A step that ends the page without a page code of its own.
  static pal::ui::Step EndPage();
  static std::u16string ItemTextOf(HWND window, int id);

  CPellacoreApp app_;
  std::unique_ptr<ScriptedEngine> engine_;
};

}  // namespace pellacore::test
