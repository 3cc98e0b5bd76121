// Every page code of the wizard's pages through the page loop: each builds
// its own page class (no stand-in left but the pages being built now) and
// is left by its own way out or the quit confirmation.
#include <gtest/gtest.h>
#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "root/PageLoop.h"
#include "app/PellacoreApp.h"
#include "engine_script.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pages/PageTable.h"
#include "pages/StandInPage.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/user.h"
#include "skin/UXMessageBox.h"
#include "support.h"

namespace pellacore::test {
namespace {

// The rows still shown by the stand-in while their pages are being built:
// the IP, fax, guide, confirm-and-apply and completion pages
// (4, 28, 30, 32, 33, 34, 35). A row leaves this list when its page comes.
const std::vector<PageCode> kPagesBeingBuilt = {};

// The .NET notice belongs to the program's start-up, not to the wizard.
bool IsWizardPage(PageCode code) { return code != kNetFrameworkPage; }

std::string ClassName(const CTemplateDlg& page) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(page).name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : typeid(page).name();
  std::free(name);
  return out;
}

// Pages whose quit confirmation ends the whole process (their worker may be
// inside an engine call) are left by their own way out: Back on the USB
// pages, the worker's own end on the others (the connection fails without
// an engine; the restart check and the wireless test ask the scripted
// engine, which finds no printer). The "setting now" page takes no Esc and ends when its bar is
// full (a second here).
struct OwnWayOut {
  PageCode code;
  int button;         // 0: the page ends by itself
  LONG flow;          // the wizard's flow that offers that way
  bool engine;        // the scripted engine answers
  LONG searchSeconds;  // the set-up INI's search time-out
};
constexpr OwnWayOut kOwnWaysOut[] = {{12, 1011, 10, false, 30}, {13, 0, 0, false, 30}, {18, 1011, 10, false, 30},
                                     {26, 0, 0, true, 30},      {29, 0, 0, true, 30},     {37, 0, 0, false, 1}};

// The user of one row: on the row's page, Esc (or its own way out); in the
// quit confirmation that follows, Exit; any other box of the page (before
// or after Esc) is answered with its first button; a page the row's page
// led to is ended at once, only the first being this row's.
class RowUser {
 public:
  RowUser(const OwnWayOut* own, const std::vector<LONG>& shown) : m_own(own), m_shown(shown) {}

  pal::ui::Step Next() {
    return pal::ui::Call([this](HWND window) { Act(window); });
  }

  static constexpr int kPatience = 500;
  bool confirmed = false;  // the quit confirmation was answered
  int tries = 0;

 private:
  void Act(HWND window) {
    auto* page = dynamic_cast<CTemplateDlg*>(CWnd::FromHandlePermanent(window));
    const bool rowPage = m_shown.size() == 1;
    // A page that does not leave is ended here rather than by the driver,
    // whose closing could answer a confirmation that ends the process.
    if (++tries > kPatience) {
      if (!page) {
        EndDialog(window, IDOK);
        pal::ui::Queue(Next());
        return;
      }
      page->m_nNextPage = 0;
      page->EndDialog(IDOK);
      return;
    }
    if (page && !rowPage) {
      page->m_nNextPage = 0;
      page->EndDialog(IDOK);
      return;
    }
    if (page && !m_acted) {
      m_acted = true;
      m_exitText = GetLocalizedString(page->GetLangId(), u"IDS_MSG_EXIT_CONFIRM", IDS_MSG_EXIT_CONFIRM);
      if (!m_own)
        pal::ui::Queue(pal::ui::Key(VK_ESCAPE));
      else if (m_own->button)
        pal::ui::Queue(pal::ui::Click(m_own->button));
    } else if (!page && rowPage && m_acted && !m_own && !confirmed && IsExitConfirmation(window)) {
      confirmed = true;
      pal::ui::Queue(pal::ui::Click(IDCANCEL));  // Exit
    } else if (!page) {
      pal::ui::Queue(pal::ui::Click(IDOK));
    } else {
      Sleep(20);  // the page is still at work
    }
    pal::ui::Queue(Next());
  }

  // The quit confirmation, told from the page's other boxes (a search's
  // wait box, its "not found" message) by its message: a box that comes
  // between Esc and the confirmation is answered with its first button.
  bool IsExitConfirmation(HWND window) const {
    const pal::ui::WindowShown box = pal::ui::Describe(window);
    return std::ranges::any_of(box.controls, [&](const pal::ui::ControlShown& c) { return c.text == m_exitText; });
  }

  const OwnWayOut* m_own;
  const std::vector<LONG>& m_shown;
  bool m_acted = false;
  std::u16string m_exitText;
};

using PageLoopTest = ScriptedPageTest;

TEST_F(PageLoopTest, EveryPageCodeBuildsItsPageAndIsLeft) {
  app_.m_pEngineGate = nullptr;
  for (const PageEntry& entry : PageTable()) {
    if (!IsWizardPage(entry.code)) continue;
    const std::string name = pal::ToUtf8(entry.className);
    SCOPED_TRACE(std::to_string(entry.code) + " " + name);
    const bool beingBuilt = std::ranges::find(kPagesBeingBuilt, entry.code) != kPagesBeingBuilt.end();
    EXPECT_EQ(entry.make == nullptr, beingBuilt) << "a stand-in row outside the list, or a listed row with its page";
    {
      std::unique_ptr<CTemplateDlg> page = BuildPage(entry);
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(dynamic_cast<CStandInPage*>(page.get()) != nullptr, beingBuilt);
      if (!beingBuilt) {
        EXPECT_EQ(ClassName(*page), name);
      }
    }

    pal::ui::Reset();
    pal::ui::SetIdleTime(5000);
    app_.m_vecPagesShown.clear();
    const OwnWayOut* own = nullptr;
    for (const OwnWayOut& o : kOwnWaysOut)
      if (o.code == entry.code) own = &o;
    app_.m_flow = own ? own->flow : 0;
    gINIFile->m_nSearchTimeOut = own ? own->searchSeconds : 30;
    ReplyScript nothingFound;
    nothingFound.Answer(u"Action", u"Detect Device on the network", {FALSE});
    const bool engine = own && own->engine;
    app_.m_pEngineGate = engine ? &engine_->Gate() : nullptr;
    engine_->Play(engine ? &nothingFound : nullptr);
    RowUser user(own, app_.m_vecPagesShown);
    pal::ui::Queue(user.Next());
    RunPageLoop(app_, entry.code);
    engine_->Play(nullptr);
    app_.m_pEngineGate = nullptr;

    ASSERT_FALSE(app_.m_vecPagesShown.empty());
    EXPECT_EQ(app_.m_vecPagesShown.front(), entry.code);
    EXPECT_LE(app_.m_vecPagesShown.size(), 2u);
    EXPECT_LE(user.tries, RowUser::kPatience) << "the page did not leave";
    for (const auto& shown : pal::ui::Shown()) EXPECT_FALSE(shown.closed_by_driver) << pal::ToUtf8(shown.caption);
  }
}

}  // namespace
}  // namespace pellacore::test
