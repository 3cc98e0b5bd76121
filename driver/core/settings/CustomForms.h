// The custom forms database: common forms (user forms of the spooler's
// forms database, seen by every user) and local forms (one user's forms in
// the registry under the per-user root, shared by the printers of the
// root). CForm is the process-wide facade that the paper-size features and
// the dialogs reach both lists through; each form is an option of the
// paper-size feature named "KVC_" or "KVL_" and a number.
//
// The number is made from the form's name, not from its place in a list,
// so that a setting saved with a form's keyword keeps naming that form when
// other forms are added or removed.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "settings/PaperFormInfo.h"
#include "settings/PrinterUserKey.h"

namespace Kvpf {

class CFormDBAccess;

// What the forms need of the printer's device model: its printer, the
// current "DecimalComma", the description's limits, its own paper sizes,
// the size text of a form and the reserved form names of its resources.
class IFormContext {
 public:
  virtual ~IFormContext() = default;
  virtual HANDLE GetPrinterHandle() = 0;
  virtual std::u16string GetDecimalComma() = 0;
  // "*MaxLocalForm:" and "*MaxCommonForm:" as numbers; 0 when absent.
  virtual LONG GetMaxLocalForm() = 0;
  virtual LONG GetMaxCommonForm() = 0;
  // True when the name is one of the device's paper sizes (other than the
  // custom size), with the spooler flags of that paper.
  virtual bool IsDevicePaperName(const std::u16string& name, DWORD* flags) = 0;
  virtual std::u16string FormatPaperSizeText(const std::u16string& name, const std::u16string& decimal_comma,
                                             LONG width, LONG length) = 0;
  // The reserved form names, string identifiers 20110 to 20129.
  virtual bool LoadReservedName(UINT id, std::u16string& name) = 0;
};

// The number of a form's keyword, from its name.
DWORD FormKeywordNumber(const std::u16string& name);

class CAbstractForm {
 public:
  CAbstractForm(LONG kind, LONG max_count, IFormContext* context);
  virtual ~CAbstractForm() = default;

  virtual bool AddForm(const PaperFormInfo& form) = 0;
  virtual bool SetForm(const PaperFormInfo& form) = 0;
  virtual bool DeleteForm(const PaperFormInfo& form) = 0;
  virtual bool FindByName(const std::u16string& name, PaperFormInfo& form) const;
  virtual bool FindByKeyword(const std::string& keyword, PaperFormInfo& form) const;
  virtual bool AppendForms(std::vector<PaperFormInfo>& out, bool other) const;
  virtual bool IsKind(const PaperFormInfo& form) const { return form.FormType == kind_; }
  virtual bool Load() = 0;
  virtual bool IsKnownFormName(const std::u16string& name, LONG kind, DWORD* flags) = 0;
  virtual bool IsModifiable(const PaperFormInfo& form, DWORD mode) = 0;
  virtual void SetPrinterHandle(HANDLE printer) { printer_ = printer; }
  virtual void SetContext(IFormContext* context) { context_ = context; }
  virtual void SetDecimalComma(const std::u16string& text) { decimal_comma_ = text; }
  virtual const std::vector<PaperFormInfo>& GetList(bool other) const;
  virtual void ReplaceList(const std::vector<PaperFormInfo>& forms) { forms_ = forms; }
  virtual std::string MakeKeyword(DWORD number) const = 0;
  virtual LONG GetMaxCount() const { return max_count_; }
  virtual const std::u16string& GetDecimalComma() const { return decimal_comma_; }

 protected:
  // A keyword for `name` that no form of `taken` has yet.
  std::string UniqueKeyword(const std::u16string& name, const std::vector<PaperFormInfo>& taken) const;
  std::u16string SizeText(const std::u16string& name, LONG width, LONG length);

  std::vector<PaperFormInfo> forms_;
  HANDLE printer_ = nullptr;
  std::u16string decimal_comma_;
  LONG kind_;
  LONG max_count_;
  IFormContext* context_;
};

class CFormLocal : public CAbstractForm {
 public:
  // `root` is the per-user root of the driver (Software\<*RegSubKey:>).
  CFormLocal(const std::u16string& root, LONG max_count, IFormContext* context);

  bool AddForm(const PaperFormInfo& form) override;
  bool SetForm(const PaperFormInfo& form) override { return AddForm(form); }
  bool DeleteForm(const PaperFormInfo& form) override;
  bool Load() override;
  bool IsKnownFormName(const std::u16string& name, LONG kind, DWORD* flags) override;
  bool IsModifiable(const PaperFormInfo&, DWORD) override { return true; }
  std::string MakeKeyword(DWORD number) const override { return "KVL_" + std::to_string(number); }

 private:
  std::u16string path_;
  CUserRegAccess access_;
};

class CFormCommon : public CAbstractForm {
 public:
  CFormCommon(HANDLE printer, LONG max_count, IFormContext* context);
  ~CFormCommon() override;

  bool AddForm(const PaperFormInfo& form) override;
  bool SetForm(const PaperFormInfo& form) override;
  bool DeleteForm(const PaperFormInfo& form) override;
  bool Load() override;
  bool IsKnownFormName(const std::u16string& name, LONG kind, DWORD* flags) override;
  bool IsModifiable(const PaperFormInfo& form, DWORD mode) override;
  void SetPrinterHandle(HANDLE printer) override;
  const std::vector<PaperFormInfo>& GetList(bool other) const override { return other ? other_ : forms_; }
  std::string MakeKeyword(DWORD number) const override { return "KVC_" + std::to_string(number); }

 private:
  void LoadReservedNames();
  bool IsReservedName(const std::u16string& name) const;
  bool Enumerate(std::vector<BYTE>& buffer, DWORD* count);

  std::vector<PaperFormInfo> other_;
  std::unique_ptr<CFormDBAccess> spooler_;
  std::vector<std::u16string> reserved_;
};

class CForm {
 public:
  // The process-wide facade, bound to the caller's context; the lists are
  // made and loaded at the first binding.
  static CForm& GetInstance(IFormContext* context);
  // Forget the lists and the probe's answer; for tests.
  static void ResetForTests();

  virtual ~CForm() = default;
  virtual bool AddForm(const PaperFormInfo& form);
  virtual bool SetForm(const PaperFormInfo& form);
  virtual bool DeleteForm(const PaperFormInfo& form);
  virtual bool Reload();
  virtual bool FindByName(std::u16string name, LONG kind, PaperFormInfo& form);
  virtual bool FindByKeyword(std::string keyword, PaperFormInfo& form);
  // Bit 2 (value 2): the common list (its other forms when `other`); bit 1:
  // the local forms.
  virtual bool GetForms(std::vector<PaperFormInfo>& out, DWORD kinds, bool other);
  virtual bool IsKnownFormName(const std::u16string& name, LONG kind, DWORD* flags);
  virtual bool IsModifiable(const PaperFormInfo& form, DWORD mode);
  // 1 the spooler's forms cannot be written, 2 added but not changed, 3
  // added and changed; probed once per process.
  virtual DWORD TryDBAccess();
  virtual size_t GetLocalFormCount();
  virtual size_t GetCommonFormCount();
  virtual LONG GetMaxLocalForm();
  virtual LONG GetMaxCommonForm();
  virtual bool Bind(IFormContext* context);

 private:
  CForm() = default;
  CAbstractForm* ListOf(LONG kind);
  DWORD ProbeFormDBAccess();

  std::recursive_mutex lock_;
  std::vector<std::unique_ptr<CAbstractForm>> lists_;
  DWORD probe_ = 0;
  IFormContext* context_ = nullptr;
};

}  // namespace Kvpf
