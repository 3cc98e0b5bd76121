// Settings that choose a paper size without being the job's paper size: the
// output paper (the size printed on after scaling), the custom-size limits,
// the paper sizes of the per-size margins entries, the watermark editor's
// preview paper, the two papers of special pages and the body, finishing
// and cover sizes of perfect binding. Most take their options from
// "PaperSize" and ask it for their option attributes, so one list of forms
// serves them all.
//
// Lengths are micrometres unless said otherwise.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "features/PaperSize.h"

namespace Kvpf {

class CFeature_OutputPaperSize : public CFeature_PaperSize_Common {
 public:
  using CFeature_PaperSize_Common::CFeature_PaperSize_Common;

  HRESULT GetOptions(PCSTR** options, DWORD* count, DWORD group_mask) override;
  HRESULT GetOptionAttribute(PCSTR option, PCSTR name, DWORD* type, PBYTE* data, DWORD* size, DWORD language) override;
  HRESULT GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) override;
  HRESULT GetCurrentOptionRaw(PCSTR* option) override;
  HRESULT SetOptionInRaw(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs, DWORD count,
                         DWORD* written, DWORD* result) override;
  HRESULT SetCurrentOptionRaw(PCSTR option, DWORD* result) override;

 private:
  // The CRC of the option's form name as this feature answers it.
  bool FormNameCrc(PCSTR option, WORD* crc);
  // True when the stored form's name changed and the setting was reset.
  bool ResetWhenFormChanged(PCSTR option);
  void TakeInheritedValue();
  void RecordForm(PCSTR option);

  std::u16string same_name_;
  bool same_name_asked_ = false;
  LONG local_size_[2] = {0, 0};
  std::deque<std::string> texts_;
  std::string default_text_;
  std::string paper_;
  bool busy_ = false;
};

class CFeature_CustomSize : public CFeature_PlugIn {
 public:
  CFeature_CustomSize(IDeviceModelMgr* manager, CDeviceModelContainer* models, const char* keyword,
                      const DxdNodeHandle& entry)
      : CFeature_PlugIn(manager, models, keyword, entry, 0) {}

  HRESULT GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) override;

 private:
  HRESULT LoadLimits();
  HRESULT LoadLimitsFromCore();

  std::string minimum_;
  std::string maximum_;
};

class CFeature_MarginsPaperSize : public CFeature_PaperSize_Common {
 public:
  using CFeature_PaperSize_Common::CFeature_PaperSize_Common;

  HRESULT GetOptions(PCSTR** options, DWORD* count, DWORD group_mask) override;
  HRESULT GetOptionAttribute(PCSTR option, PCSTR name, DWORD* type, PBYTE* data, DWORD* size, DWORD language) override;
  HRESULT GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) override;
  HRESULT GetCurrentOptionRaw(PCSTR* option) override;
  HRESULT SetOptionInRaw(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs, DWORD count,
                         DWORD* written, DWORD* result) override;
  HRESULT SetCurrentOptionRaw(PCSTR option, DWORD* result) override;

  // The number a margins entry stores for an option: 0 for "NotDefined", the
  // "*DdmMap:" number of a standard paper, else the custom form's number.
  LONG GetMarginsPaperNumber(PCSTR option);
  // A custom form's number from its display name "<name> (<size>)".
  static LONG FormNumberOfDisplayName(const std::u16string& name);

 private:
  HRESULT StandardOptions(std::vector<std::string>& out);
  HRESULT CustomFormOptions(std::vector<std::string>& out);

  std::u16string not_defined_name_;
  std::deque<std::string> texts_;
  std::string stored_text_;
  std::string default_text_;
};

class CFeature_wmPreviewPaperSize : public CFeature_PaperSize_Common {
 public:
  using CFeature_PaperSize_Common::CFeature_PaperSize_Common;

  HRESULT GetOptions(PCSTR** options, DWORD* count, DWORD group_mask) override;
  HRESULT GetOptionAttribute(PCSTR option, PCSTR name, DWORD* type, PBYTE* data, DWORD* size, DWORD language) override;

 private:
  std::deque<std::string> texts_;
};

// The paper of special pages; "SpecifySize" takes its size from the
// settings named by the constructor. A special page is printed on the
// job's paper unless the user picks another: the default is the paper the
// add dialogs show as the job's (the output paper when the job is fitted
// to a new paper, else the paper size), when the special pages offer it.
class CFeature_PaperSize_SPPaperSize : public CFeature_PaperSize_Common {
 public:
  CFeature_PaperSize_SPPaperSize(IDeviceModelMgr* manager, CDeviceModelContainer* models, const char* keyword,
                                 const DxdNodeHandle& entry, BYTE need_option_update)
      : CFeature_PaperSize_Common(manager, models, keyword, entry, need_option_update) {}

  std::string GetRegionalDefaultOption() override;
  virtual HRESULT GetSpecialSizeAttribute(PCSTR option, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size);

 protected:
  virtual const char* WidthSetting() const { return "SPCustomPageWidth"; }
  virtual const char* LengthSetting() const { return "SPCustomPageLength"; }

 private:
  LONG custom_size_[2] = {0, 0};
};

class CFeature_PaperSize_SPPaperSize2nd : public CFeature_PaperSize_SPPaperSize {
 public:
  using CFeature_PaperSize_SPPaperSize::CFeature_PaperSize_SPPaperSize;

 protected:
  const char* WidthSetting() const override { return "SPCustomPageWidth2nd"; }
  const char* LengthSetting() const override { return "SPCustomPageLength2nd"; }
};

class CFeature_PaperSize_PerfectBinding : public CFeature_PaperSize_Common {
 public:
  using CFeature_PaperSize_Common::CFeature_PaperSize_Common;

  HRESULT GetOptions(PCSTR** options, DWORD* count, DWORD group_mask) override;
  HRESULT GetOptionAttribute(PCSTR option, PCSTR name, DWORD* type, PBYTE* data, DWORD* size, DWORD language) override;

 protected:
  HRESULT LoadDimensions();

  std::map<std::string, std::pair<LONG, LONG>> dimensions_;
  std::deque<std::string> texts_;
};

class CFeature_PaperSize_PerfectBinding_CoverPaperSize : public CFeature_PaperSize_PerfectBinding {
 public:
  using CFeature_PaperSize_PerfectBinding::CFeature_PaperSize_PerfectBinding;

  std::string GetRegionalDefaultOption() override;
};

class CFeature_PaperSize_PerfectBinding_FinishingSize : public CFeature_PaperSize_PerfectBinding {
 public:
  CFeature_PaperSize_PerfectBinding_FinishingSize(IDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                  const char* keyword, const DxdNodeHandle& entry,
                                                  BYTE need_option_update);

  HRESULT GetOptionAttribute(PCSTR option, PCSTR name, DWORD* type, PBYTE* data, DWORD* size, DWORD language) override;

 private:
  void LoadLimits();

  LONG answer_[2] = {0, 0};
  bool limits_read_ = false;
  std::u16string display_name_;
  // Tenths of a millimetre. Unreadable limits leave every size as it is.
  LONG min_length_ = 0;
  LONG max_length_ = 0x7FFFFFFF;
  LONG min_width_ = 0;
  LONG max_width_ = 0x7FFFFFFF;
};

// The derived paper-size feature of a keyword, or null for any other.
std::unique_ptr<CFeature> MakeDerivedPaperFeature(IDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                  const char* keyword, const DxdNodeHandle& entry);

}  // namespace Kvpf
