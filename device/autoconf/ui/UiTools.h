// The module's small user-interface toolkit: resources in the device's
// chosen language, a dialog base with its table of message handlers, and a
// property-sheet wizard with its page base.
#pragma once

#include <cstddef>

#include "pal/controls.h"
#include "pal/resources.h"
#include "pal/types.h"
#include "pal/user.h"

// Texts, dialog templates and message boxes of the module in one language.
class CUiTools {
 public:
  enum class Box { Warning, Error };

  // The module whose resources are used (the process's main module for
  // none) and the language asked for first.
  CUiTools(HMODULE module, LANGID language);
  virtual ~CUiTools() = default;

  HMODULE Module() const { return module_; }
  LANGID Language() const { return language_; }
  void SetLanguage(LANGID language) { language_ = language; }
  void SetModule(HMODULE module) { module_ = module; }

  // The resource in the chosen language, else in its primary language with
  // the neutral sub-language, else as the platform finds it without one.
  HRSRC FindLocalizedResource(UINT id, LPCWSTR type) const;
  // Text `id` cut to capacity - 1 characters; its length (0 and an empty
  // text when no language has it).
  int LoadLocalizedString(UINT id, WCHAR* buffer, int capacity) const;
  // The same text in the ANSI code page.
  int LoadLocalizedStringA(UINT id, char* buffer, int size) const;
  // Shows dialog template `id` modally with `object` as its creation
  // parameter; the dialog's end value, 0 without a template or procedure.
  INT_PTR DialogBoxFromResource(UINT id, HWND parent, DLGPROC procedure, LPARAM object) const;
  // A copy of template `id` in the module heap (free with AdcFree), or null.
  LPCDLGTEMPLATEW CopyDialogTemplate(UINT id) const;
  int ShowMessage(HWND owner, UINT text_id, UINT caption_id, Box box) const;
  // Format `format_id` with its one "%s" replaced by `argument`; nothing is
  // shown for a null argument.
  int ShowMessageFormat(HWND owner, UINT format_id, UINT caption_id, Box box, const char* argument) const;

  // Fills `format` (a text of the module) into `out`: its first "%s" is
  // replaced by `argument`; nothing else of the text is read as a format.
  // Cut to `size` - 1 bytes, always terminated.
  static void FillFormat(const char* format, const char* argument, char* out, std::size_t size);

 private:
  HMODULE module_;
  LANGID language_;
};

class CUiWizard;

// A dialog of the toolkit: the window's messages reach the object's
// handlers through DialogProc.
class CUiDialog {
 public:
  explicit CUiDialog(UINT template_id) : template_id_(template_id) {}
  virtual ~CUiDialog() = default;
  CUiDialog(const CUiDialog&) = delete;
  CUiDialog& operator=(const CUiDialog&) = delete;

  virtual INT_PTR DoModal(const CUiTools* tools, HWND parent);
  // Every message first; true when handled, with the procedure's answer in
  // *answer.
  virtual bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR* answer);
  virtual INT_PTR OnInitDialog() { return 0; }
  virtual INT_PTR OnDestroy() { return 0; }
  // The default ends the dialog on OK and Cancel with their ids.
  virtual INT_PTR OnCommand(int id, HWND control, int code);
  // True when handled; the handler sets DWLP_MSGRESULT itself (it is 0 on entry).
  virtual bool OnNotify(int id, NMHDR* header);

  static INT_PTR DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  UINT TemplateId() const { return template_id_; }
  HWND Window() const { return window_; }
  const CUiTools* Tools() const { return tools_; }

 protected:
  // Attached to the window, as DialogProc does on initialisation.
  void Attach(HWND window) { window_ = window; }
  // The messages after initialisation, for DialogProc and the page procedure.
  static INT_PTR Dispatch(CUiDialog* self, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // The procedure of every toolkit window; `created` is the object that a
  // dialog initialisation brings (none for the other messages).
  static INT_PTR Route(HWND window, UINT message, WPARAM wparam, LPARAM lparam, CUiDialog* created);
  // Right after the object is given its window, before its initialisation.
  virtual void OnAttached() {}
  virtual void Detach() { window_ = nullptr; }

  UINT template_id_;
  const CUiTools* tools_ = nullptr;
  HWND window_ = nullptr;
};

// One page of a wizard, made from its own copy of its template in the
// chosen language.
class CUiWizPage : public CUiDialog {
 public:
  enum Position { kFirst = 0, kMiddle = 1, kLast = 2 };

  CUiWizPage(UINT template_id, Position position, UINT previous_id, UINT next_id, int title_id = 0,
             int title_points = 0);
  ~CUiWizPage() override;

  bool OnNotify(int id, NMHDR* header) override;
  // Makes the property-sheet page from the page record; null on failure.
  virtual HPROPSHEETPAGE CreatePage(const CUiTools* tools, CUiWizard* wizard);

  static INT_PTR PageProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  LPCDLGTEMPLATEW TemplateCopy() const { return template_; }
  void SetNextPage(UINT id) { next_id_ = id; }
  UINT NextPage() const { return next_id_; }
  CUiWizard* Wizard() const { return wizard_; }

 protected:
  // The title control gets its bold font.
  void OnAttached() override;

  Position position_;
  UINT previous_id_;
  UINT next_id_;
  int title_id_;
  int title_points_;
  LPCDLGTEMPLATEW template_ = nullptr;
  HFONT title_font_ = nullptr;
  CUiWizard* wizard_ = nullptr;
  PROPSHEETPAGEW record_{};
};

// A property-sheet wizard of up to 100 pages.
class CUiWizard {
 public:
  static constexpr int kMaxPages = 100;

  explicit CUiWizard(const CUiTools* tools);
  virtual ~CUiWizard();
  CUiWizard(const CUiWizard&) = delete;
  CUiWizard& operator=(const CUiWizard&) = delete;

  // Takes the page: added, or deleted when it cannot be.
  virtual bool AddPage(CUiWizPage* page);
  virtual INT_PTR Run(HWND parent);
  virtual void SetIcon(UINT icon_id);
  // Makes the sheet show the page with the template id next: the answer of
  // the notification that `page_window` is handling. False for no such page.
  virtual bool GoToPage(HWND page_window, UINT template_id);
  virtual CUiWizPage* FindPage(UINT template_id) const;

  int PageCount() const { return count_; }
  const CUiTools* Tools() const { return tools_; }

 protected:
  const CUiTools* tools_;
  PROPSHEETHEADERW header_{};
  CUiWizPage* pages_[kMaxPages] = {};
  HPROPSHEETPAGE handles_[kMaxPages] = {};
  int count_ = 0;
};
