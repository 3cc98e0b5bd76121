// The class library's windows over the layer's own: run-time classes,
// message-map dispatch, reflection to the child, the pre-translation walk
// (control, then dialog), data exchange subclassing a template control,
// the handle map's temporary and permanent objects, and modal dialogs from
// .rc templates ended through the scripted driver from the library's own
// modal loop.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/mfc/afxwin.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "resources/uitest_ids.h"
#include "sandbox.h"

namespace {

namespace ui = pal::ui;

// Creates real windows, dialogs and device contexts and checks how the library's objects receive
// what happens to them. The recording classes append a line to a shared list from their handlers,
// and the tests compare that list after a SendMessage or a modal loop. Steps for a modal loop are
// queued before it starts, since the call returns only when the loop has ended. The fixture loads
// a DLL with dialog templates, makes it the library's resource source and resets the driver; its
// tear-down also drops temporary objects. The last test runs the program entry with a small
// application object.
constexpr UINT WM_PROBE = WM_APP + 1;
constexpr UINT WM_PROBE_BASE = WM_APP + 2;
constexpr int kEdit = 300;
constexpr int kButton = 301;
constexpr int kReflectEx = 302;
constexpr int kOwnerDrawn = 303;
constexpr UINT kNotifyCode = 0xFFFFFF00u;

// A window of the library's own class that writes down what its map saw.
class Probe : public CWnd {
 public:
  std::vector<std::string> heard;
  // Without a parent the window is a pop-up, with one it is a child. The caption "probe" is what
  // OnCreate later writes down.
  BOOL Make(HWND parent = nullptr) {
    return CreateEx(0, AfxRegisterWndClass(0), u"probe", parent ? WS_CHILD : WS_POPUP, 0, 0, 200, 100, parent,
                    nullptr);
  }

 protected:
  // The base's answer is passed on because WM_CREATE decides whether the window lives: -1 would
  // make the creation fail.
  afx_msg int OnCreate(CREATESTRUCTW* cs) {
    heard.push_back("create " + pal::ToUtf8(cs->lpszName));
    return CWnd::OnCreate(cs);
  }
  afx_msg void OnSize(UINT type, int cx, int cy) {
    heard.push_back("size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy));
  }
  afx_msg LRESULT OnProbe(WPARAM wparam, LPARAM) {
    heard.push_back("probe " + std::to_string(wparam));
    return 42;
  }
  afx_msg LRESULT OnProbeBase(WPARAM, LPARAM) {
    heard.push_back("probe-base");
    return 1;
  }
  afx_msg void OnApply() { heard.push_back("command 100"); }
  afx_msg void OnRange(UINT id) { heard.push_back("range " + std::to_string(id)); }
  afx_msg void OnEditChange() { heard.push_back("edit change"); }
  afx_msg void OnButton() { heard.push_back("parent clicked"); }
  afx_msg void OnReflectExClicked() { heard.push_back("parent clicked ex"); }
  // The value stored through result becomes the answer of the WM_NOTIFY message, so the sender
  // gets 7.
  afx_msg void OnNotifyItem(NMHDR* header, LRESULT* result) {
    heard.push_back("notify " + std::to_string(header->idFrom));
    *result = 7;
  }
  // Writes its line before calling the base, which offers the message to the child. That is why
  // the parent's line comes before the child's in the expected lists.
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    heard.push_back("parent color " + std::to_string(kind));
    return CWnd::OnCtlColor(dc, wnd, kind);
  }
  DECLARE_MESSAGE_MAP()
};

// The second name is the class whose map is searched when this one has no match. The command range
// includes both ends, 200 and 210. The notify entries need the code and the control id to match,
// so the same code from id 350 falls through.
BEGIN_MESSAGE_MAP(Probe, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_CTLCOLOR()
ON_MESSAGE(WM_PROBE, OnProbe)
ON_MESSAGE(WM_PROBE_BASE, OnProbeBase)
ON_COMMAND(100, OnApply)
ON_COMMAND_RANGE(200, 210, OnRange)
ON_EN_CHANGE(kEdit, OnEditChange)
ON_BN_CLICKED(kButton, OnButton)
ON_BN_CLICKED(kReflectEx, OnReflectExClicked)
ON_NOTIFY(kNotifyCode, kEdit, OnNotifyItem)
ON_NOTIFY(kNotifyCode, kButton, OnNotifyItem)
ON_NOTIFY(kNotifyCode, kReflectEx, OnNotifyItem)
END_MESSAGE_MAP()

// A derived map answers first; what it lacks goes to its base's map.
class DerivedProbe : public Probe {
 protected:
  // Does not call the base version, so a message it takes leaves one line in the list, not two.
  afx_msg LRESULT OnProbe(WPARAM, LPARAM) {
    heard.push_back("derived probe");
    return 43;
  }
  DECLARE_MESSAGE_MAP()
};

// This entry is what puts the derived handler in place. OnProbe is not virtual, so without the
// entry the search would reach the base's map and run Probe's version.
BEGIN_MESSAGE_MAP(DerivedProbe, Probe)
ON_MESSAGE(WM_PROBE, OnProbe)
END_MESSAGE_MAP()

// A button that takes its own notifications back from its parent.
class ReflectingButton : public CButton {
 public:
  // Points to a list owned by the test and is used without a null check, so it must be set before
  // a reflected message can arrive. Sharing the parent's list makes the order between child and
  // parent visible.
  std::vector<std::string>* heard = nullptr;
  HBRUSH brush = nullptr;  // answer to the reflected WM_CTLCOLOR
  BOOL pass_on = FALSE;    // answer of the _EX handlers

 protected:
  afx_msg void OnClicked() { heard->push_back("child clicked"); }
  afx_msg void OnNotifyReflect(NMHDR*, LRESULT* result) {
    heard->push_back("child notify");
    *result = 9;
  }
  // A null brush means that the child has no answer, and the parent's colours are used instead.
  afx_msg HBRUSH CtlColor(CDC*, UINT kind) {
    heard->push_back("child color " + std::to_string(kind));
    return brush;
  }
  // Reached as a virtual call, so it has no entry in the map below.
  void DrawItem(DRAWITEMSTRUCT* item) override { heard->push_back("child draw " + std::to_string(item->CtlID)); }
  DECLARE_MESSAGE_MAP()
};

// The plain reflect entries end the routing: once the child has handled the notification, the
// parent's own entry for the same id and code does not run.
BEGIN_MESSAGE_MAP(ReflectingButton, CButton)
ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
ON_NOTIFY_REFLECT(kNotifyCode, OnNotifyReflect)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class PassingButton : public CButton {
 public:
  std::vector<std::string>* heard = nullptr;

 protected:
  // The answer of an _EX handler tells whether the notification is finished. FALSE lets the
  // parent's map look at it next.
  afx_msg BOOL OnClicked() {
    heard->push_back("child clicked ex");
    return FALSE;
  }
  afx_msg BOOL OnNotifyReflect(NMHDR*, LRESULT*) {
    heard->push_back("child notify ex");
    return FALSE;
  }
  // Fills in the sender's own structure, so the height is available as soon as SendMessage
  // returns.
  afx_msg void MeasureItem(MEASUREITEMSTRUCT* item) {
    heard->push_back("child measure");
    item->itemHeight = 21;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PassingButton, CButton)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
ON_NOTIFY_REFLECT_EX(kNotifyCode, OnNotifyReflect)
ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

class MfcWindowTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    ui::SetIdleTime(50);
    module_ = LoadLibraryW(
        pal::ToWindowsPath(std::filesystem::path(PAL_TEST_BIN_DIR) / ".." / "bin" / "uitest.dll").c_str());
    ASSERT_NE(module_, nullptr);
    // From here on a dialog built from a resource id finds its template in this module.
    AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(module_));
  }
  void TearDown() override {
    // Cleared before the module is freed, so the library is not left with the handle of an
    // unloaded module.
    AfxSetResourceHandle(nullptr);
    // Temporary wrappers are dropped here for windows, device contexts and drawing objects, so
    // none carries over into the next test's counts.
    CWnd::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    FreeLibrary(module_);
    ui::Reset();
  }
  HMODULE module_ = nullptr;
};

TEST_F(MfcWindowTest, RunTimeClassesAnswerIsKindOfAlongTheirBases) {
  CButton button;
  CDialog dialog;
  CPaintDC* no_dc = nullptr;
  (void)no_dc;
  // IsKindOf begins at the object's own class and follows the base links. A button is therefore a
  // CWnd and a CObject but not its sibling CStatic, and a null class matches nothing.
  struct Case {
    const CObject* object;
    const CRuntimeClass* cls;
    bool kind;
  } cases[] = {
      {&button, RUNTIME_CLASS(CButton), true},   {&button, RUNTIME_CLASS(CWnd), true},
      {&button, RUNTIME_CLASS(CCmdTarget), true}, {&button, RUNTIME_CLASS(CObject), true},
      {&button, RUNTIME_CLASS(CStatic), false},  {&button, RUNTIME_CLASS(CDialog), false},
      {&dialog, RUNTIME_CLASS(CWnd), true},      {&dialog, RUNTIME_CLASS(CButton), false},
      {&dialog, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.object->GetRuntimeClass()->m_lpszClassName) + " / " +
                 (c.cls ? c.cls->m_lpszClassName : "null"));
    EXPECT_EQ(c.object->IsKindOf(c.cls) != FALSE, c.kind);
  }
  EXPECT_STREQ(RUNTIME_CLASS(CEdit)->m_lpszClassName, "CEdit");
  // Only classes made by name can be created from their run-time class.
  CObject* made = RUNTIME_CLASS(CWnd)->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CWnd)));
  // CreateObject gives a heap object that belongs to the caller.
  delete made;
  // A class that was not declared for creation by name answers null instead of an object.
  EXPECT_EQ(RUNTIME_CLASS(CDialog)->CreateObject(), nullptr);
}

// A failed registration is thrown as the resource exception; a class that
// keeps the screen under its pop-ups registers like any other.
TEST_F(MfcWindowTest, ResourceExceptionsAndScrollViewsHaveTheirRunTimeClasses) {
  EXPECT_TRUE(RUNTIME_CLASS(CResourceException)->IsDerivedFrom(RUNTIME_CLASS(CException)));
  EXPECT_TRUE(RUNTIME_CLASS(CScrollView)->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
  bool caught = false;
  try {
    AfxThrowResourceException();
  } catch (CException* e) {
    // The exception arrives as a pointer to its base type, so the run-time class tells what it
    // really is. It has to be asked before Delete, after which the pointer is dead.
    caught = e->IsKindOf(RUNTIME_CLASS(CResourceException));
    e->Delete();
  }
  EXPECT_TRUE(caught);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = AfxGetInstanceHandle();
  wc.lpszClassName = u"SavedBits";
  ASSERT_TRUE(AfxRegisterClass(&wc));
  HWND popup = CreateWindowExW(WS_EX_TOOLWINDOW, u"SavedBits", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               AfxGetInstanceHandle(), nullptr);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(GetClassLongPtrW(popup, GCL_STYLE), CS_SAVEBITS);
  DestroyWindow(popup);

  // A scroll view's position is its window's scroll bars'.
  CObject* made = RUNTIME_CLASS(CScrollView)->CreateObject();
  ASSERT_NE(made, nullptr);
  // The cast is sound because the object was made from CScrollView's own run-time class.
  auto* view = static_cast<CScrollView*>(made);
  ASSERT_TRUE(view->CreateEx(0, nullptr, u"", WS_POPUP | WS_HSCROLL | WS_VSCROLL, 0, 0, 100, 100, nullptr, nullptr));
  // The range is 0 to 99 with a page of 10, so positions up to 99 - 10 + 1 = 90 are reachable, and
  // 30 and 45 are stored unclamped. Two different values show that the axes are not swapped.
  SCROLLINFO across{sizeof across, SIF_ALL, 0, 99, 10, 30, 0}, down{sizeof down, SIF_ALL, 0, 99, 10, 45, 0};
  SetScrollInfo(view->m_hWnd, SB_HORZ, &across, FALSE);
  SetScrollInfo(view->m_hWnd, SB_VERT, &down, FALSE);
  const CPoint position = view->GetScrollPosition();
  EXPECT_EQ(position.x, 30);
  EXPECT_EQ(position.y, 45);
  view->DestroyWindow();
  // made and view are the same object, so it is deleted once, after its window is gone.
  delete made;
}

TEST_F(MfcWindowTest, MessageMapsDispatchMessagesCommandsAndNotifications) {
  DerivedProbe probe;
  ASSERT_TRUE(probe.Make());
  // The object is tied to its window before WM_CREATE.
  ASSERT_FALSE(probe.heard.empty());
  EXPECT_EQ(probe.heard.front(), "create probe");
  // Creation has left lines of its own, which must not count for the cases below.
  probe.heard.clear();
  // A plain system control without an object of the library, so no child handler can take its
  // notifications before the parent.
  HWND edit = CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 0, 50, 20, probe, reinterpret_cast<HMENU>(kEdit),
                              nullptr, nullptr);
  NMHDR header{edit, static_cast<UINT_PTR>(kEdit), kNotifyCode};
  // Same window and code but id 350, for which the map has no entry.
  NMHDR unknown{edit, static_cast<UINT_PTR>(kEdit + 50), kNotifyCode};
  // For WM_COMMAND a result of 1 means that an entry took it and 0 that none did. The high word is
  // 0 for a menu, 1 for an accelerator, or the control's code. Id 207 lies within 200 to 210, and
  // 211 is the first one past it. For WM_SIZE the low word is the width, giving 120x80.
  struct Case {
    const char* name;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    LRESULT result;
    const char* heard;  // null: nothing of the map
  } cases[] = {
      {"derived entry first", WM_PROBE, 5, 0, 43, "derived probe"},
      {"base entry where the derived map has none", WM_PROBE_BASE, 0, 0, 1, "probe-base"},
      {"window message cracked", WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 80), 0, "size 0 120x80"},
      {"menu command", WM_COMMAND, MAKEWPARAM(100, 0), 0, 1, "command 100"},
      {"accelerator command", WM_COMMAND, MAKEWPARAM(100, 1), 0, 1, "command 100"},
      {"command range", WM_COMMAND, MAKEWPARAM(207, 0), 0, 1, "range 207"},
      {"outside the range", WM_COMMAND, MAKEWPARAM(211, 0), 0, 0, nullptr},
      {"control notification", WM_COMMAND, MAKEWPARAM(kEdit, EN_CHANGE), reinterpret_cast<LPARAM>(edit), 1,
       "edit change"},
      {"other code of the control", WM_COMMAND, MAKEWPARAM(kEdit, EN_UPDATE), reinterpret_cast<LPARAM>(edit), 0,
       nullptr},
      {"notification with its result", WM_NOTIFY, kEdit, reinterpret_cast<LPARAM>(&header), 7, "notify 300"},
      {"notification of another id", WM_NOTIFY, kEdit + 50, reinterpret_cast<LPARAM>(&unknown), 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    probe.heard.clear();
    EXPECT_EQ(SendMessageW(probe, c.message, c.wparam, c.lparam), c.result);
    if (c.heard) {
      // Exactly one line shows that the search stopped at the first matching entry instead of
      // running the derived and the base handler.
      ASSERT_EQ(probe.heard.size(), 1u);
      EXPECT_EQ(probe.heard[0], c.heard);
    } else {
      EXPECT_TRUE(probe.heard.empty());
    }
  }
  // What no map takes goes to the window's own procedure.
  SetWindowTextW(probe, u"renamed");
  CString text;
  // The caption reads back as set although no map here has an entry for either text message.
  probe.GetWindowText(text);
  EXPECT_EQ(text.str(), u"renamed");
  probe.DestroyWindow();
  EXPECT_EQ(probe.m_hWnd, nullptr);
}

TEST_F(MfcWindowTest, ControlNotificationsAreReflectedToTheControlsObject) {
  Probe parent;
  ASSERT_TRUE(parent.Make());
  ReflectingButton taker;
  // Set before Create, because creating the control may already send messages that its handlers
  // write down.
  taker.heard = &parent.heard;
  PassingButton passer;
  passer.heard = &parent.heard;
  ASSERT_TRUE(taker.Create(u"Take", BS_PUSHBUTTON, CRect(0, 0, 50, 20), &parent, kButton));
  ASSERT_TRUE(passer.Create(u"Pass", BS_OWNERDRAW, CRect(0, 30, 50, 50), &parent, kReflectEx));
  CBrush green(RGB(0, 200, 0));
  HDC dc = GetDC(parent);
  // The headers carry the children's window handles, so they can be filled in only after both
  // controls exist.
  NMHDR take_header{taker, static_cast<UINT_PTR>(kButton), kNotifyCode};
  NMHDR pass_header{passer, static_cast<UINT_PTR>(kReflectEx), kNotifyCode};
  DRAWITEMSTRUCT draw{ODT_BUTTON, static_cast<UINT>(kButton), 0, ODA_DRAWENTIRE, 0, taker, dc, {0, 0, 50, 20}, 0};
  // The height starts at 0, so the 21 checked after the loop must have come from the child's
  // handler.
  MEASUREITEMSTRUCT measure{ODT_BUTTON, static_cast<UINT>(kReflectEx), 0, 0, 0, 0};
  struct Case {
    const char* name;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    HBRUSH child_brush;
    // The lines in the order they are written, parent and child mixed. The number in a colour line
    // is the message's distance from WM_CTLCOLORMSGBOX (0x0132): 0x0135 gives 3 for a button,
    // 0x0138 gives 6 for a static.
    std::vector<std::string> heard;
  } cases[] = {
      {"plain reflection keeps the command from the parent", WM_COMMAND, MAKEWPARAM(kButton, BN_CLICKED),
       reinterpret_cast<LPARAM>(taker.m_hWnd), nullptr, {"child clicked"}},
      {"_EX reflection answering FALSE lets the parent see it", WM_COMMAND, MAKEWPARAM(kReflectEx, BN_CLICKED),
       reinterpret_cast<LPARAM>(passer.m_hWnd), nullptr, {"child clicked ex", "parent clicked ex"}},
      {"plain notification reflection", WM_NOTIFY, kButton, reinterpret_cast<LPARAM>(&take_header), nullptr,
       {"child notify"}},
      {"_EX notification reflection passes on", WM_NOTIFY, kReflectEx, reinterpret_cast<LPARAM>(&pass_header),
       nullptr, {"child notify ex", "notify 302"}},
      {"colour from the child's brush", WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
       reinterpret_cast<LPARAM>(taker.m_hWnd), green, {"parent color 3", "child color 3"}},
      {"no brush from the child leaves the colours to the parent", WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
       reinterpret_cast<LPARAM>(taker.m_hWnd), nullptr, {"parent color 6", "child color 6"}},
      {"owner drawing goes to the button's DrawItem", WM_DRAWITEM, kButton, reinterpret_cast<LPARAM>(&draw), nullptr,
       {"child draw 301"}},
      {"measuring goes to the reflected handler", WM_MEASUREITEM, kReflectEx, reinterpret_cast<LPARAM>(&measure),
       nullptr, {"child measure"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    parent.heard.clear();
    // Changes what the child will answer in this case; null makes it decline the colour message.
    taker.brush = c.child_brush;
    LRESULT result = SendMessageW(parent, c.message, c.wparam, c.lparam);
    EXPECT_EQ(parent.heard, c.heard);
    // With no child brush the result depends on the message, so only the written lines are
    // compared.
    if (c.child_brush) {
      EXPECT_EQ(reinterpret_cast<HBRUSH>(result), c.child_brush);
    }
  }
  EXPECT_EQ(measure.itemHeight, 21u);
  // Notification results come back from the child's handler.
  EXPECT_EQ(SendMessageW(parent, WM_NOTIFY, kButton, reinterpret_cast<LPARAM>(&take_header)), 9);
  // The context belongs to the parent window and goes back before that window is destroyed.
  ReleaseDC(parent, dc);
  parent.DestroyWindow();
  // The children's objects let go of their windows as they went.
  EXPECT_EQ(taker.m_hWnd, nullptr);
  EXPECT_EQ(passer.m_hWnd, nullptr);
}

TEST_F(MfcWindowTest, HandleMapKeepsPermanentObjectsAndDropsTemporaryOnesWhenIdle) {
  // Made through the system call, so the library has no object for it yet.
  HWND plain = CreateWindowExW(0, u"Static", u"plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  Probe kept;
  ASSERT_TRUE(kept.Make());
  // Counted before the first FromHandle, so the difference of one below is due to that call alone.
  size_t before = pal::testing::TemporaryObjectCount();
  CWnd* temporary = CWnd::FromHandle(plain);
  ASSERT_NE(temporary, nullptr);
  EXPECT_EQ(CWnd::FromHandle(plain), temporary);  // one per window until idle
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  EXPECT_EQ(temporary->m_hWnd, plain);
  // A window with a permanent object answers with that object, and no temporary one is made; this
  // is why the count below rises by one and not by two.
  EXPECT_EQ(CWnd::FromHandle(kept), &kept);
  EXPECT_EQ(CWnd::FromHandlePermanent(kept), &kept);
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
  EXPECT_EQ(pal::testing::TemporaryObjectCount(), before + 1);
  // A window with an object cannot take a second one.
  CWnd second;
  EXPECT_FALSE(second.Attach(kept));

  // The library's loop goes idle once before the driver's step ends it.
  ui::Queue(ui::Call([&](HWND) { kept.EndModalLoop(5); }));
  EXPECT_EQ(kept.RunModalLoop(), 5);
  // Idle time removes every temporary object, including those counted in before. The pointer in
  // temporary is dead from here on and must not be used.
  EXPECT_EQ(pal::testing::TemporaryObjectCount(), 0u);
  EXPECT_EQ(CWnd::FromHandlePermanent(kept), &kept);

  // Attach and Detach make and end a permanent tie without touching the window.
  CWnd attached;
  ASSERT_TRUE(attached.Attach(plain));
  EXPECT_EQ(CWnd::FromHandle(plain), &attached);
  // Detach returns the handle and leaves the window alive, so the test still has to destroy it at
  // the end.
  EXPECT_EQ(attached.Detach(), plain);
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  EXPECT_TRUE(IsWindow(plain));
  // A permanent object lets go of its window at WM_NCDESTROY.
  HWND handle = kept;
  // Destroyed through the system call and not through the object, which shows that the tie is cut
  // by the window's own message. The handle was copied first because m_hWnd is null afterwards.
  DestroyWindow(handle);
  EXPECT_EQ(kept.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);
  DestroyWindow(plain);
}

// The dialog of IDD_CONTROLS with its name edit tied by data exchange.
class ControlsDialog : public CDialog {
 public:
  ControlsDialog() : CDialog(IDD_CONTROLS) {}

  class WatchedEdit : public CEdit {
   public:
    // Points to the dialog's list, so the edit's and the dialog's turns are written in one
    // sequence. It must be set before the first key arrives.
    std::vector<std::string>* order = nullptr;
    BOOL swallow = FALSE;
    // TRUE ends the walk, so the dialog is not asked. Messages other than WM_KEYDOWN are always
    // let through, even with swallow set.
    BOOL PreTranslateMessage(MSG* msg) override {
      if (msg->message == WM_KEYDOWN) order->push_back("edit");
      return msg->message == WM_KEYDOWN && swallow;
    }
  };

  WatchedEdit name;
  CString name_text;
  // Starts checked, so finding it unchecked after OK shows that the control was read back.
  int collate = BST_CHECKED;
  bool initialised = false;
  std::vector<std::string> order;
  HWND name_window_at_init = nullptr;
  WNDPROC name_proc_at_init = nullptr;

  // The windows the pointer's moves were pretranslated for.
  std::vector<HWND> moves;

  // Writes down the message before the base sees it, because the base may consume it.
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN) order.push_back("dialog");
    if (msg->message == WM_MOUSEMOVE) moves.push_back(msg->hwnd);
    return CDialog::PreTranslateMessage(msg);
  }

 protected:
  // The same function serves both directions, and dx says which one is running. At the start it
  // ties the edit to name and fills the controls from the members; on OK it reads the controls
  // back into them.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_NAME, name);
    DDX_Text(dx, IDC_NAME, name_text);
    DDX_Check(dx, IDC_AUTOCHECK, collate);
  }
  BOOL OnInitDialog() override {
    // Comes before the base call, because that call runs the data exchange and ties the edit,
    // whose handler writes through this pointer.
    name.order = &order;
    CDialog::OnInitDialog();
    initialised = true;
    // Kept now because the edit's window is gone, and name.m_hWnd null, by the time DoModal
    // returns.
    name_window_at_init = name.m_hWnd;
    name_proc_at_init = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(name.m_hWnd, GWLP_WNDPROC));
    return TRUE;
  }
};

TEST_F(MfcWindowTest, ModalDialogFromATemplateIsEndedThroughTheScriptedDriver) {
  // Only confirming stores the typed text. "dropped" reaches the control, but Cancel skips the
  // read-back, so the member is still "preset". With no steps at all, the driver cancels the
  // dialog by itself.
  struct Case {
    const char* name;
    std::vector<ui::Step> steps;
    INT_PTR result;
    bool closed_by_driver;
    std::u16string name_text;  // after the exchange
  } cases[] = {
      {"typed and confirmed", {ui::SetText(IDC_NAME, u"Lumeno"), ui::Check(IDC_AUTOCHECK, BST_UNCHECKED), ui::Click(IDOK)},
       IDOK, false, u"Lumeno"},
      {"cancelled", {ui::SetText(IDC_NAME, u"dropped"), ui::Click(IDCANCEL)}, IDCANCEL, false, u"preset"},
      {"closed by the driver for want of a step", {}, IDCANCEL, true, u"preset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    ui::SetIdleTime(50);
    ControlsDialog dialog;
    dialog.name_text = u"preset";
    ui::Queue(c.steps);
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_TRUE(dialog.initialised);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.name.m_hWnd, nullptr);  // the control went with its dialog
    EXPECT_EQ(dialog.name_text.str(), c.name_text);
    // Only the confirmed case has a step that clears the box, and only that one copies it back.
    if (c.result == IDOK) {
      EXPECT_EQ(dialog.collate, static_cast<int>(BST_UNCHECKED));
    }
    auto shown = ui::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, u"Controls");
    EXPECT_EQ(shown[0].result, c.result);
    EXPECT_EQ(shown[0].closed_by_driver, c.closed_by_driver);
    // The data exchange subclassed the template's own edit, and the edit
    // kept its own behaviour under the library's procedure.
    EXPECT_NE(dialog.name_window_at_init, nullptr);
    EXPECT_EQ(dialog.name_proc_at_init, &AfxWndProc);
    // Taken from the driver's record of the dialog, as the live control no longer exists.
    ASSERT_NE(shown[0].Control(IDC_NAME), nullptr);
    if (c.result == IDOK) {
      EXPECT_EQ(shown[0].Control(IDC_NAME)->text, u"Lumeno");
    }
  }
}

TEST_F(MfcWindowTest, PreTranslateMessageWalksFromTheControlUpToTheDialog) {
  struct Case {
    const char* name;
    BOOL control_swallows;
    std::vector<std::string> order;
  } cases[] = {
      {"control, then dialog", FALSE, {"edit", "dialog"}},
      {"a control that takes the message ends the walk", TRUE, {"edit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    ui::SetIdleTime(50);
    ControlsDialog dialog;
    dialog.name.swallow = c.control_swallows;
    // The focus is moved first because a key goes to the focused window. The steps hold references
    // to the local dialog, which is fine as they run inside DoModal below.
    ui::Queue({ui::Call([&](HWND d) { SetFocus(GetDlgItem(d, IDC_NAME)); }), ui::Key('A'),
               ui::Call([&](HWND) { dialog.EndDialog(IDOK); })});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.order, c.order);
  }
}

// The pointer moved over a control comes through the message loop as a
// user's move does, so the dialog's PreTranslateMessage (where tool tips
// take their moves) sees it for the control, before the control does.
TEST_F(MfcWindowTest, APointerMoveIsPretranslatedByTheDialogForTheControlUnderIt) {
  ui::Reset();
  ui::SetIdleTime(50);
  ControlsDialog dialog;
  HWND edit = nullptr;
  size_t seenBeforeTheNextStep = 0;
  // The edit's handle is looked up while the dialog is still open. Afterwards it serves only as a
  // value to compare with. The count is taken in the same step, so it shows what had been handled
  // by then.
  ui::Queue({ui::MoveOver(IDC_NAME), ui::Call([&](HWND d) {
               edit = GetDlgItem(d, IDC_NAME);
               seenBeforeTheNextStep = dialog.moves.size();
             }),
             ui::Call([&](HWND) { dialog.EndDialog(IDOK); })});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_NE(edit, nullptr);
  // One element with the edit's handle: the move was seen once, and for the control, not for the
  // dialog's own window.
  EXPECT_EQ(dialog.moves, std::vector<HWND>{edit});
  EXPECT_EQ(seenBeforeTheNextStep, 1u) << "the move is handled before the driver's next step";
}

TEST_F(MfcWindowTest, DataExchangeFailsForAControlTheTemplateLacks) {
  class Missing : public CDialog {
   public:
    Missing() : CDialog(IDD_CONTROLS) {}
    CEdit edit;
    // Starts TRUE, so the FALSE expected later can come only from UpdateData.
    BOOL exchanged = TRUE;

   protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, 4242, edit); }
    // Leaves out the base version, which would run the exchange itself, and calls UpdateData
    // directly to get its answer. Ending the dialog here makes DoModal return without any driver
    // step.
    BOOL OnInitDialog() override {
      exchanged = UpdateData(FALSE);
      EndDialog(IDABORT);
      return TRUE;
    }
  } dialog;
  EXPECT_EQ(dialog.DoModal(), IDABORT);
  EXPECT_FALSE(dialog.exchanged);
  EXPECT_EQ(dialog.edit.m_hWnd, nullptr);
}

TEST_F(MfcWindowTest, InMemoryTemplateRunsModallyAndAMissingTemplateGivesMinusOne) {
  // A template of one OK button, in the classic in-memory form.
  struct alignas(4) Template {
    // The 1 is the number of items that follow; the size 100 by 50 is in dialog units.
    DLGTEMPLATE head{WS_POPUP | WS_CAPTION, 0, 1, 0, 0, 100, 50};
    // Zero words mean no menu and the default dialog class. The title's second zero is padding, as
    // an item must start on a 4-byte boundary: 18 bytes of header, 2, 2 and 10 make 32.
    WORD menu = 0, cls = 0, title[5] = {'B', 'o', 'x', 0, 0};
    DLGITEMTEMPLATE item{WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 10, 10, 40, 14, IDOK};
    // 0xFFFF says that a predefined class number follows instead of a name, and 0x0080 is the
    // button.
    WORD item_class[2] = {0xFFFF, 0x0080};
    WORD item_title[3] = {'O', 'K', 0};
    // The item's count of extra creation bytes, which has to be present even when it is zero.
    WORD extra = 0;
  } bytes;
  CDialog dialog;
  ASSERT_TRUE(dialog.InitModalIndirect(&bytes.head));
  ui::Queue(ui::Click(IDOK));
  EXPECT_EQ(dialog.DoModal(), IDOK);

  CDialog missing(4711);
  // With no such template there is no window and no loop, so -1 comes back at once and no step is
  // needed.
  EXPECT_EQ(missing.DoModal(), -1);
}

// A dialog that refuses Cancel: the driver ends it with the layer's
// EndDialog on its next turn, and the library's loop sees that.
TEST_F(MfcWindowTest, DialogRefusingCancelIsStillEndedByTheDriver) {
  class Stubborn : public CDialog {
   public:
    Stubborn() : CDialog(IDD_CONTROLS) {}
    int refused = 0;
    // Without the base call nothing ends the dialog, so the request to cancel is counted and
    // otherwise ignored.
    void OnCancel() override { ++refused; }
  } dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // No steps are queued, so the driver asks for Cancel itself. It does so once and then forces the
  // end instead of asking again.
  EXPECT_EQ(dialog.refused, 1);
  auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].closed_by_driver);
}

TEST_F(MfcWindowTest, RegisteredWindowClassesAreNamedByTheirAttributes) {
  HBRUSH brush = GetSysColorBrush(COLOR_BTNFACE);
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  LPCWSTR plain = AfxRegisterWndClass(0);
  LPCWSTR styled = AfxRegisterWndClass(CS_DBLCLKS, arrow, brush);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(styled, nullptr);
  // The names are compared as text, since two pointers could differ even for equal names.
  EXPECT_NE(std::u16string(plain), std::u16string(styled));
  // Here the pointers are compared: the same attributes give back the very same name string.
  EXPECT_EQ(AfxRegisterWndClass(CS_DBLCLKS, arrow, brush), styled);  // once per set of attributes
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  ASSERT_TRUE(GetClassInfoExW(AfxGetInstanceHandle(), styled, &wc));
  EXPECT_EQ(wc.style, CS_DBLCLKS);
  EXPECT_EQ(wc.hCursor, arrow);
  EXPECT_EQ(wc.hbrBackground, brush);
  EXPECT_EQ(wc.lpfnWndProc, &DefWindowProcW);
  // A class registered already under that name is kept as it is.
  WNDCLASSEXW again = wc;
  // Changed on purpose, so the style read back below tells whether the second registration
  // replaced the first.
  again.style = CS_HREDRAW;
  EXPECT_TRUE(AfxRegisterClass(&again));
  ASSERT_TRUE(GetClassInfoExW(AfxGetInstanceHandle(), styled, &wc));
  EXPECT_EQ(wc.style, CS_DBLCLKS);
  EXPECT_FALSE(AfxRegisterClass(nullptr));
}

TEST_F(MfcWindowTest, LibraryModalLoopGivesTheScriptedDriverItsTurn) {
  Probe window;
  ASSERT_TRUE(window.Make());
  window.ShowWindow(SW_SHOW);
  // Steps run from the loop's idle turn, with the loop's window.
  HWND seen = nullptr;
  // The first step keeps the window handle it is given, the second ends the loop with 3. Both
  // refer to locals and run inside the loop below.
  ui::Queue({ui::Call([&](HWND w) { seen = w; }), ui::Call([&](HWND) { window.EndModalLoop(3); })});
  EXPECT_EQ(window.RunModalLoop(), 3);
  EXPECT_EQ(seen, window.m_hWnd);
  EXPECT_EQ(ui::PendingSteps(), 0u);
  // With nothing queued the driver closes the window, which ends the loop.
  EXPECT_EQ(window.RunModalLoop(), -1);
  // Uses the handle kept by the first step, because the object's own handle is null once the
  // window is closed.
  EXPECT_FALSE(IsWindow(seen));
  EXPECT_EQ(window.m_hWnd, nullptr);
}

TEST_F(MfcWindowTest, DeviceContextsAndGdiObjectsWrapTheirHandles) {
  // A null window means the whole screen. The context serves as the model for the memory context
  // and the bitmap.
  CClientDC screen(nullptr);
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 20, 10));
  BITMAP info{};
  bitmap.GetBitmap(&info);
  EXPECT_EQ(info.bmWidth, 20);
  // SelectObject answers what was selected before. It is kept because the bitmap must be taken out
  // again before it is deleted.
  CBitmap* old = memory.SelectObject(&bitmap);
  ASSERT_NE(old, nullptr);
  EXPECT_NE(old, &bitmap);  // the 1 by 1 bitmap a memory context starts with, as a temporary object
  EXPECT_EQ(CDC::FromHandle(memory.m_hDC), &memory);
  CBrush red(RGB(255, 0, 0));
  memory.FillRect(CRect(0, 0, 20, 10), &red);
  CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
  CPen* old_pen = memory.SelectObject(&pen);
  // The line covers row 5 from x = 0 to 19, as LineTo leaves out its end point. So (3, 5) turns
  // blue and (3, 2) stays red.
  memory.MoveTo(0, 5);
  memory.LineTo(20, 5);
  EXPECT_EQ(memory.GetPixel(3, 2), RGB(255, 0, 0));
  EXPECT_EQ(memory.GetPixel(3, 5), RGB(0, 0, 255));
  // Taken out while pen still exists: pen was declared after memory, so it is destroyed first, and
  // a pen should not be deleted while selected.
  memory.SelectObject(old_pen);
  EXPECT_EQ(memory.GetCurrentPen()->m_hObject, old_pen->m_hObject);

  CFont font;
  // The size is in tenths of a point: 90 is 9 points, and 9 * 96 / 72 = 12. The minus sign asks
  // for character height instead of cell height.
  ASSERT_TRUE(font.CreatePointFont(90, u"Segoe UI"));
  LOGFONTW lf{};
  font.GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -12);  // 9 points at 96 dots per inch

  CRgn a, b, both;
  a.CreateRectRgn(0, 0, 10, 10);
  b.CreateRectRgn(5, 5, 20, 20);
  // The target must already be a region before CombineRgn can store into it, hence the empty one.
  both.CreateRectRgn(0, 0, 0, 0);
  // The squares overlap from 5 to 10 on both axes, which is one rectangle. (7, 7) lies in it,
  // while (2, 2) is in the first square only.
  EXPECT_EQ(both.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
  CRect box;
  both.GetRgnBox(&box);
  EXPECT_EQ(box, CRect(5, 5, 10, 10));
  EXPECT_TRUE(both.PtInRegion(7, 7));
  EXPECT_FALSE(both.PtInRegion(2, 2));

  // Objects delete their handles when they go; a detached one survives.
  HGDIOBJ kept = nullptr;
  HGDIOBJ gone = nullptr;
  {
    CBrush detached(RGB(1, 2, 3));
    CBrush deleted(RGB(4, 5, 6));
    // The handle's value is copied so that it can be tested after the brush object has deleted it.
    // GetObjectType answers 0 for a handle that is no longer valid.
    gone = deleted.m_hObject;
    kept = detached.Detach();
  }
  EXPECT_EQ(GetObjectType(gone), 0u);
  EXPECT_EQ(GetObjectType(kept), OBJ_BRUSH);
  DeleteObject(kept);
  // Puts the first bitmap back. Locals go in reverse order, so bitmap is deleted before memory and
  // would otherwise still be selected at that moment.
  memory.SelectObject(old);
}

// Paints itself through a paint context: green over its whole client area.
class Painted : public Probe {
 protected:
  afx_msg void OnPaint() {
    // The paint context begins painting when constructed and ends it when destroyed, which also
    // marks the window as painted. A client context would leave the paint request pending.
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    CBrush green(RGB(0, 160, 0));
    dc.FillRect(&r, &green);
  }
  DECLARE_MESSAGE_MAP()
};

// Chains to Probe's map, so creation and size messages are still written down as before.
BEGIN_MESSAGE_MAP(Painted, Probe)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(MfcWindowTest, PaintAndClientContextsDrawIntoTheWindowsPicture) {
  Painted window;
  ASSERT_TRUE(window.Make());
  window.ShowWindow(SW_SHOW);
  ui::PaintWindow(window);
  EXPECT_EQ(ui::PictureColor(window, 10, 10), RGB(0, 160, 0));
  {
    // The inner block ends the context before the picture is read.
    CClientDC dc(&window);
    dc.SetPixel(1, 1, RGB(255, 255, 0));
  }
  EXPECT_EQ(ui::PictureColor(window, 1, 1), RGB(255, 255, 0));
  {
    // Counts from the window's corner, not the client area's. This pop-up has no frame or caption,
    // so both corners coincide and (2, 2) is the same pixel in the picture.
    CWindowDC dc(&window);
    dc.SetPixel(2, 2, RGB(0, 0, 255));
  }
  EXPECT_EQ(ui::PictureColor(window, 2, 2), RGB(0, 0, 255));
  // A context of GetDC goes back with ReleaseDC, its temporary object too.
  const size_t before = pal::testing::TemporaryObjectCount();
  CDC* dc = window.GetDC();
  ASSERT_NE(dc, nullptr);
  dc->SetPixel(3, 3, RGB(255, 0, 255));
  EXPECT_EQ(window.ReleaseDC(dc), 1);
  // Back to the earlier count at once, without waiting for an idle turn. The pointer in dc must
  // not be used after the release.
  EXPECT_EQ(pal::testing::TemporaryObjectCount(), before);
  EXPECT_EQ(ui::PictureColor(window, 3, 3), RGB(255, 0, 255));
  window.DestroyWindow();
}

}  // namespace

namespace {

class EntryApp : public CWinAppEx {
 public:
  BOOL InitInstance() override {
    order += "init ";
    // FALSE means that there is nothing to run, so the entry skips the message loop and goes
    // straight to ExitInstance.
    return FALSE;
  }
  int ExitInstance() override {
    order += "exit";
    // Becomes the program's exit code. 7 differs from the 1 given when there is no application
    // object, so the two outcomes cannot be confused.
    return 7;
  }
  std::string order;
};

TEST(MfcEntry, ProgramEntryRunsInitThenExitAndAnswersExitsCode) {
  EXPECT_EQ(AfxWinMain(), 1);  // no application object
  // Constructing the object is enough for the entry to find it; it is not passed to AfxWinMain.
  // The call without an application therefore has to come before this line.
  EntryApp app;
  app.EnableTaskbarInteraction(FALSE);
  app.LoadStdProfileSettings(4);
  EXPECT_EQ(AfxWinMain(), 7);
  EXPECT_EQ(app.order, "init exit");
  EXPECT_FALSE(app.m_bTaskbarInteraction);
  EXPECT_TRUE(AfxInitRichEdit2());
}

}  // namespace
