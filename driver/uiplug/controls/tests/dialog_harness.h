// A dialog of the sample's resource library with controls over it, routed
// as a display object routes them: each message to the control whose window
// or id it is about, WM_UPDATECONTROLS to every control in creation order
// after the constraint state is refreshed. The controls are made by the
// test when the dialog initialises.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "CtrlBase.h"
#include "controls_fixture.h"
#include "ToolTip.h"
#include "pal/controls.h"
#include "pal/modules.h"

namespace controls_test {

class DialogHarness {
 public:
  using Maker = std::function<void(HWND dialog, std::vector<std::unique_ptr<Kvpf::CCtrlBase>>& controls)>;

  DialogHarness(Kvpf::IDataMgr& data, Maker maker) : data_(data), maker_(std::move(maker)) {}

  // Runs the dialog of the resource library modally; the steps act as the user.
  INT_PTR Run(int template_id, std::vector<pal::ui::Step> steps) {
    // The template comes from the model's resource library, as the
    // display objects take it.
    std::u16string libraries;
    EXPECT_TRUE(data_.GetDefaultResourceDll("Layout", libraries));
    HMODULE library = data_.FindResourceModule(libraries, static_cast<UINT>(template_id), 5, 0);
    EXPECT_NE(library, nullptr);
    pal::ui::Queue(std::move(steps));
    return DialogBoxParamW(reinterpret_cast<HINSTANCE>(library), MAKEINTRESOURCEW(template_id), nullptr,
                           &DialogHarness::Proc, reinterpret_cast<LPARAM>(this));
  }

  std::vector<std::unique_ptr<Kvpf::CCtrlBase>>& controls() { return controls_; }
  int refreshes = 0;
  bool with_tips = true;
  // The dialog's own background (WM_CTLCOLORDLG); null for the default.
  HBRUSH background = nullptr;
  Kvpf::CToolTip tip;

 private:
  Kvpf::CCtrlBase* Target(const Kvpf::CMsgInfo& msg) {
    HWND window = Kvpf::GetMessageTargetWindow(msg);
    int id = 0;
    if (msg.message == WM_COMMAND) id = LOWORD(msg.wParam);
    if (msg.message == WM_NOTIFY && msg.lParam) id = static_cast<int>(reinterpret_cast<NMHDR*>(msg.lParam)->idFrom);
    for (auto& c : controls_)
      if ((window && (c->IsCtrlWindow(window) || c->IsTitleWindow(window))) || (id && c->IsCtrlId(id))) return c.get();
    return nullptr;
  }

  INT_PTR Handle(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    Kvpf::CMsgInfo msg(message, wparam, lparam, dialog);
    switch (message) {
      case WM_INITDIALOG: {
        if (with_tips) tip.Create(dialog, 300);
        maker_(dialog, controls_);
        // As the display object adds them: a control whose feature is not
        // in the model goes.
        for (auto it = controls_.begin(); it != controls_.end();)
          it = (*it)->Initialize(with_tips && (*it)->IsUseToolTip() ? &tip : nullptr) ? it + 1 : controls_.erase(it);
        for (auto& c : controls_) c->OnInitDialog(0);
        for (auto& c : controls_) c->UpdateState(0);
        return TRUE;
      }
      case Kvpf::WM_UPDATECONTROLS:
        ++refreshes;
        data_.RefreshConstrainedFeatures();
        for (auto& c : controls_) c->UpdateState(0);
        return TRUE;
      case WM_COMMAND:
        if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
          EndDialog(dialog, LOWORD(wparam));
          return TRUE;
        }
        if (auto* c = Target(msg)) c->OnCommand(msg);
        return TRUE;
      case WM_HELP:
        if (auto* c = Target(msg)) c->OnHelp(msg);
        return TRUE;
      case WM_DRAWITEM: {
        // Owner-drawn lists ask the control whose id they carry.
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
        for (auto& c : controls_)
          if (draw && c->IsCtrlId(static_cast<int>(draw->CtlID))) return c->OnDrawItem(draw) != 0;
        return FALSE;
      }
      case WM_CONTEXTMENU:
        if (auto* c = Target(msg)) {
          SetWindowLongPtrW(dialog, DWLP_MSGRESULT, c->OnContextMenu(msg));
          return TRUE;
        }
        return FALSE;
      case WM_NOTIFY:
        if (reinterpret_cast<NMHDR*>(lparam)->code == TTN_GETDISPINFOW)
          if (auto* c = Target(msg)) c->OnGetToolTipText(msg);
        // An arrow of an up-down control: a handled step is the control's.
        if (reinterpret_cast<NMHDR*>(lparam)->code == UDN_DELTAPOS)
          if (auto* c = Target(msg)) SetWindowLongPtrW(dialog, DWLP_MSGRESULT, c->OnDeltaPos(msg));
        return TRUE;
      case WM_CTLCOLORDLG:
        return reinterpret_cast<INT_PTR>(background);
      case WM_CTLCOLORSTATIC:
        if (!background) return FALSE;
        SetBkMode(reinterpret_cast<HDC>(wparam), TRANSPARENT);
        return reinterpret_cast<INT_PTR>(background);
      case WM_DESTROY:
        controls_.clear();
        return FALSE;
      default:
        return FALSE;
    }
  }

  static INT_PTR Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    auto* self = reinterpret_cast<DialogHarness*>(GetWindowLongPtrW(dialog, DWLP_USER));
    return self ? self->Handle(dialog, message, wparam, lparam) : FALSE;
  }

  Kvpf::IDataMgr& data_;
  Maker maker_;
  std::vector<std::unique_ptr<Kvpf::CCtrlBase>> controls_;
};

// A drop-down list of a feature's options as the combo boxes keep it: the
// selectable options listed, the choice carried through the rules, one
// refresh asked for.
class ComboUnderTest : public Kvpf::CCtrlBase {
 public:
  using CCtrlBase::CCtrlBase;
  void OnStateChanged() override {
    Kvpf::CDspInfo* info = GetDspInfo();
    SendMessageW(GetCtrlWindow(), CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < info->GetOptionCount(); ++i)
      if (info->GetOptionState(i) != Kvpf::kDspHidden)
        SendMessageW(GetCtrlWindow(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(info->GetOptionDisplayName(i).c_str()));
    SendMessageW(GetCtrlWindow(), CB_SETCURSEL, info->GetListIndex(info->GetSelectedIndex()), 0);
    RefreshWindows();
  }
  LRESULT OnCommand(Kvpf::CMsgInfo& msg) override {
    if (HIWORD(msg.wParam) != CBN_SELCHANGE) return 0;
    auto creator = MakeMessageCreator();
    const int list = static_cast<int>(SendMessageW(GetCtrlWindow(), CB_GETCURSEL, 0, 0));
    GetDspInfo()->SelectOption(creator.get(), list);
    Kvpf::PostUpdateControls(msg);
    return 0;
  }
  using CCtrlBase::MakeMessageCreator;
};

// A dialog of the model's resource library, shown without a modal loop;
// its procedure does nothing, the test routes what it needs itself.
inline INT_PTR QuietDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }
inline HWND ShowQuietDialog(Kvpf::IDataMgr& data, int template_id) {
  std::u16string libraries;
  EXPECT_TRUE(data.GetDefaultResourceDll("Layout", libraries));
  HMODULE library = data.FindResourceModule(libraries, static_cast<UINT>(template_id), 5, 0);
  HWND dialog = CreateDialogParamW(reinterpret_cast<HINSTANCE>(library), MAKEINTRESOURCEW(template_id), nullptr,
                                   &QuietDialogProc, 0);
  if (dialog) ShowWindow(dialog, SW_SHOW);
  return dialog;
}

// The tests on the sample's finishing details dialog: the model (its
// description extended by the test's own text) and the dialog, shown.
class OnFinishingDetails : public pal::test::SandboxTest {
 protected:
  explicit OnFinishingDetails(std::string extra = "") : extra_(std::move(extra)) {}
  void SetUp() override {
    pal::ui::Reset();
    model_ = std::make_unique<Model>(extra_);
    dialog_ = ShowQuietDialog(model_->Data(), 2500);  // IDD_DLG_FINISHING_DETAILS
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(dialog_);
    model_.reset();
    pal::ui::Reset();
  }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
  HWND dialog_ = nullptr;

 private:
  std::string extra_;
};

// A control that records the option dialogs it would open instead of
// opening them.
template <typename Base>
class RecordingOptionDialogs : public Base {
 public:
  using Base::Base;
  LRESULT OpenOptionDialog(int option) override {
    opened.push_back(option);
    return 0;
  }
  std::vector<int> opened;
};

}  // namespace controls_test
