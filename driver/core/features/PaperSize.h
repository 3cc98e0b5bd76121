// The paper-size feature "PaperSize". Its options are not the description's
// list as it stands: a description option is offered only when it is a form
// of the spooler's forms database (or the custom-size entry "SpecifySize"),
// and the driver's custom forms (common ones of every user, local ones of the
// current user) are offered beside them. The current option follows the form
// recorded by name in the settings and the paper fields of the public
// DEVMODE, not only the stored option.
//
// What depends on the printer-driver core (where a description option's size
// and form name come from, how a custom size is written, the imageable areas)
// lives in the two variants: CFeature_PaperSize_PS for the PostScript core,
// CFeature_PaperSize_Uni for the Unidrv core.
//
// All lengths are micrometres, the unit of the spooler's forms.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "features/Feature.h"
#include "pal/spooler.h"
#include "settings/CustomForms.h"
#include "settings/PaperFormInfo.h"

namespace Kvpf {

// Option groups of the paper-size list.
enum PaperOptionGroups : DWORD {
  kPaperGroupStandard = 0x01,
  kPaperGroupCustomSize = 0x02,
  kPaperGroupCommon = 0x04,
  kPaperGroupLocal = 0x08,
  kPaperGroupEmulation = 0x10,
  kPaperGroupNoMacroFilter = 0x20,
  kPaperGroupAll = 0x1F,
};

// The custom forms' view of one printer's device model manager.
class CModelFormContext : public IFormContext {
 public:
  explicit CModelFormContext(IDeviceModelMgr* manager) : manager_(manager) {}
  HANDLE GetPrinterHandle() override;
  std::u16string GetDecimalComma() override;
  LONG GetMaxLocalForm() override;
  LONG GetMaxCommonForm() override;
  bool IsDevicePaperName(const std::u16string& name, DWORD* flags) override;
  std::u16string FormatPaperSizeText(const std::u16string& name, const std::u16string& decimal_comma, LONG width,
                                     LONG length) override;
  bool LoadReservedName(UINT id, std::u16string& name) override;

 private:
  LONG ReadNumber(const char* keyword);
  IDeviceModelMgr* manager_;
};

// The base of every paper-size feature: the regional default.
class CFeature_PaperSize_Common : public CFeature_PlugIn {
 public:
  using CFeature_PlugIn::CFeature_PlugIn;

  // An uncustomised default is the paper of the user's region, whatever the
  // description's "*DefaultOption:" says.
  HRESULT GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) override;
  virtual std::string GetRegionalDefaultOption();

 private:
  std::string default_text_;
};

class CFeature_PaperSize : public CFeature_PaperSize_Common {
 public:
  CFeature_PaperSize(IDeviceModelMgr* manager, CDeviceModelContainer* models, const char* keyword,
                     const DxdNodeHandle& entry);
  ~CFeature_PaperSize() override;

  HRESULT GetOptions(PCSTR** options, DWORD* count, DWORD group_mask) override;
  HRESULT GetOptionAttribute(PCSTR option, PCSTR name, DWORD* type, PBYTE* data, DWORD* size,
                             DWORD language) override;
  bool IsSpoolerFormName(const WCHAR* name, DWORD* flags) override;
  HRESULT GetCurrentOptionRaw(PCSTR* option) override;
  HRESULT GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option) override;
  HRESULT SetOptionInRaw(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs, DWORD count,
                         DWORD* written, DWORD* result) override;
  HRESULT SetCurrentOptionRaw(PCSTR option, DWORD* result) override;

  virtual HRESULT SetCustomPaperSize(DEVMODEW* devmode, DWORD size, LONG width, LONG length, DWORD* result) = 0;
  virtual HRESULT GetOptionPaperDimension(PCSTR option, LONG& width, LONG& length) = 0;
  virtual bool GetOptionFormName(PCSTR option, std::u16string& name, LANGID language) = 0;
  virtual LONG GetOptionDmPaperSize(PCSTR option);
  virtual DWORD FindSpoolerForm(PCSTR option, const FORM_INFO_1W* forms, DWORD count);
  virtual HRESULT GetStoredOptionIn(const DEVMODEW* devmode, DWORD size, PCSTR* option);
  virtual bool ComputeCustomImageableArea() = 0;
  virtual bool ComputeFormImageableArea(PaperFormInfo&) { return true; }
  virtual bool LoadOptionImageableArea(PaperFormInfo&) { return true; }
  virtual bool ApplyMarginsNone(PaperFormInfo&) { return true; }
  virtual bool ApplySpecifiedMargins(PaperFormInfo&) { return true; }
  virtual LONG GetCustomSizePaperCode() = 0;
  LONG GetUserPaperCode() const { return 256; }

  // Micrometres (divisor 1000) or tenths of a millimetre (divisor 100) to
  // points and back, truncating toward zero unless rounding is asked.
  static LONG ToPoints(LONG value, LONG divisor, bool round);
  static LONG FromPoints(LONG points, LONG multiplier, bool round);

  // Writes the paper number and form name of a spooler form into the public part.
  void SetDevmodeForm(DEVMODEW* devmode, DWORD size, const PaperFormInfo& record);
  // Writes a user-defined size into the public DEVMODE: paper number 256,
  // length and width in tenths of a millimetre, the paper fields marked and
  // the form name unmarked. Always succeeds.
  HRESULT SetDevmodeCustomSize(DEVMODEW* devmode, DWORD size, LONG width, LONG length, DWORD* result);
  HRESULT SetDevmodeFields(DEVMODEW* devmode, DWORD size, DWORD bits, bool set);

  // SelectedFormName of the devmode, or of the current settings without one;
  // empty when unset.
  std::u16string GetSelectedFormName(const DEVMODEW* devmode, DWORD size);
  bool IsSelectedFormLocal();
  // PaperLength and PaperWidth of the public part, tenths of a millimetre.
  HRESULT GetDevmodePaperLength(const DEVMODEW* devmode, DWORD size, LONG* out);
  HRESULT GetDevmodePaperWidth(const DEVMODEW* devmode, DWORD size, LONG* out);
  // dmFormName of the current public DEVMODE; E_FAIL without that part.
  HRESULT GetDevmodeFormName(std::u16string& out);
  // The custom size in micrometres: from PaperWidth and PaperLength of the
  // current public DEVMODE, or from the settings CustomPageWidth and
  // CustomPageLength.
  bool GetDevmodeCustomSize(LONG& width, LONG& length);
  bool GetCustomPageSize(LONG& width, LONG& length);
  // The languages a form name is looked up in: the user's interface
  // language, then English (United States) and Japanese, each once.
  std::vector<LANGID> SearchLanguages() const;

 protected:
  // The description's "*rcRegisterNameID:" of an option in a language.
  bool GetRegisteredFormName(PCSTR option, std::u16string& name, LANGID language);
  bool EnsureSpoolerFormList();
  bool BuildSpoolerFormList();
  void LoadCustomFormList(bool force);
  CForm& Forms();
  const PaperFormInfo* FindFormRecord(PCSTR keyword, LANGID language);
  const PaperFormInfo* FindFormByName(const std::u16string& name, bool local);
  // The record named by SelectedFormName of the devmode (the current
  // settings without one), local or not as SelectedFormType says now.
  const PaperFormInfo* GetSelectedForm(const DEVMODEW* devmode, DWORD size);
  const PaperFormInfo* FindFormForDevmode(const DEVMODEW* devmode, DWORD size);
  bool FormMatchesDevmode(const DEVMODEW* devmode, DWORD size, const PaperFormInfo& form);
  HRESULT AddFormOptions(const std::vector<PaperFormInfo>& list, LONG type, bool limits, int emulation);
  bool ReadCustomSizeLimits(LONG limits[4]);
  bool IsOversizedPaperHidden();
  void SelectForm(const std::u16string& name, LONG type);
  LONG GetDevmodePaperSize(const DEVMODEW* devmode, DWORD size);
  HRESULT GetDevmodeItem(const DEVMODEW* devmode, DWORD size, PCSTR item, LONG* out);
  bool LoadCustomGeometry();
  bool LoadCustomPaperSize();
  // The record of the custom-size entry "SpecifySize" in a language.
  PaperFormInfo MakeCustomSizeRecord(LANGID language);
  // The description's paper sizes that are spooler forms, in the user's
  // language, less those the oversized-paper and "@CM_PaperSize" macros take out.
  void AddStandardOptions(DWORD groups);
  static void ConvertFormArea(LONG area[4]);

  BYTE set_ = 0;
  LONG custom_width_ = 0;
  LONG custom_length_ = 0;
  LONG custom_area_[4] = {0, 0, 0, 0};
  std::vector<PaperFormInfo> CustomFormList;
  std::vector<PaperFormInfo> SpoolerFormList;
  CModelFormContext form_context_;
  std::vector<std::string> option_texts_;
  LONG answer_value_ = 0;
};

class CFeature_PaperSize_PS : public CFeature_PaperSize {
 public:
  using CFeature_PaperSize::CFeature_PaperSize;

  HRESULT SetCustomPaperSize(DEVMODEW* devmode, DWORD size, LONG width, LONG length, DWORD* result) override;
  HRESULT GetOptionPaperDimension(PCSTR option, LONG& width, LONG& length) override;
  bool GetOptionFormName(PCSTR option, std::u16string& name, LANGID language) override;
  DWORD FindSpoolerForm(PCSTR option, const FORM_INFO_1W* forms, DWORD count) override;
  bool ComputeCustomImageableArea() override;
  bool ComputeFormImageableArea(PaperFormInfo& form) override;
  bool LoadOptionImageableArea(PaperFormInfo& form) override;
  LONG GetCustomSizePaperCode() override { return 32767; }

 private:
  HRESULT AskCore(PCSTR option, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size);
  bool ReadHWMargins(LONG margins[4]);
};

class CFeature_PaperSize_Uni : public CFeature_PaperSize {
 public:
  using CFeature_PaperSize::CFeature_PaperSize;

  HRESULT SetCustomPaperSize(DEVMODEW* devmode, DWORD size, LONG width, LONG length, DWORD* result) override;
  HRESULT GetOptionPaperDimension(PCSTR option, LONG& width, LONG& length) override;
  bool GetOptionFormName(PCSTR option, std::u16string& name, LANGID language) override;
  HRESULT GetStoredOptionIn(const DEVMODEW* devmode, DWORD size, PCSTR* option) override;
  bool ComputeCustomImageableArea() override;
  bool ComputeFormImageableArea(PaperFormInfo& form) override;
  bool LoadOptionImageableArea(PaperFormInfo& form) override;
  bool ApplyMarginsNone(PaperFormInfo& form) override;
  bool ApplySpecifiedMargins(PaperFormInfo& form) override;
  LONG GetCustomSizePaperCode() override { return GetUserPaperCode(); }

  LONG GetCustPrintableOriginX() { return GetCustomSizeAttribute("*CustPrintableOriginX:"); }
  LONG GetCustPrintableOriginY() { return GetCustomSizeAttribute("*CustPrintableOriginY:"); }
  LONG GetMaxPrintableWidth() { return GetCustomSizeAttribute("*MaxPrintableWidth:"); }
  LONG GetMaxPrintableHeight() { return GetCustomSizeAttribute("*MaxPrintableHeight:"); }
  LONG GetCustomSizeAttribute(PCSTR attribute);
  std::string GetMarginsPrefix(const PaperFormInfo& form);

 private:
  LONG GetMasterUnits();
  LONG FromMasterUnits(LONG value);
  bool ReadPair(PCSTR option, PCSTR attribute, LONG& first, LONG& second);
  bool ReadCustomValue(PCSTR attribute, LONG& out);
  static void CentreArea(LONG area[4], LONG width, LONG length, LONG x, LONG y, LONG max_width, LONG max_height);

  LONG master_units_ = 0;
};

// The custom-size limits of the description, in micrometres: minimum width,
// maximum width, minimum length, maximum length (CustomPageWidth and
// CustomPageLength "*MinValue:"/"*MaxValue:" in tenths of a millimetre).
bool ReadCustomSizeLimits(IDeviceModelMgr* manager, LONG limits[4]);

// "PAIR(x, y)": the numbers between "(" and "," and between "," and ")".
bool ParseNumberPair(const char* text, LONG& first, LONG& second);

}  // namespace Kvpf
