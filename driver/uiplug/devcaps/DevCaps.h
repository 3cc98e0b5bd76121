// The DeviceCapabilities answerers and their handler. Kvpf::CDevCaps runs the
// flows every capability shares: answer from a kept answer (the user's copy
// of the printer's, or the printer's own), from the answer given in the last
// ten seconds, or by computing it from the device model; store the answers
// of a refresh for the printer or the user. Each answerer below says how its
// capability is computed, named, sized and stored. Kvpf::CDevCaps_Handler
// makes an answerer on the first use of its index and refreshes lists of
// capabilities; Kvpf::CDevCaps_HandlerForDevice does so over a device model
// of its own made from the printer's default DEVMODE.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DevCapsCache.h"
#include "model/DeviceModelMgr.h"
#include "settings/PrinterDriverSettings.h"

namespace Kvpf {

class CDevCaps {
 public:
  CDevCaps(CDeviceModelMgr* model, CDevCapsCache* cache, HRESULT return_code)
      : model_(model), cache_(cache), return_code_(return_code) {}
  virtual ~CDevCaps() = default;
  CDevCaps(const CDevCaps&) = delete;
  CDevCaps& operator=(const CDevCaps&) = delete;

  virtual bool Answer(WORD index, bool compute_now, void* output, DWORD old_result, DWORD* result);
  virtual bool Refresh(WORD index, int target, bool only_if_changed);
  virtual bool HandlesIndex(WORD index) = 0;
  virtual HRESULT GetReturnCode() { return return_code_; }
  virtual bool Compute(WORD index, void* output, DWORD old_result, DWORD* result) = 0;
  virtual bool ComputeAndStore(WORD index, void* output, DWORD old_result, DWORD* result, int target);
  virtual bool GetAnswerName(WORD index, std::u16string& name);
  virtual DWORD GetDataSize(WORD index, DWORD count);
  virtual bool ReadRecentUserAnswer(WORD index, void* output, DWORD old_result, DWORD* result);
  virtual bool ReadStoredAnswer(WORD index, void* output, DWORD old_result, DWORD* result, bool compute_now);
  virtual bool WriteRecentUserAnswer(WORD index, void* output, DWORD result);
  virtual bool WriteStoredAnswer(WORD index, const void* output, DWORD result, int target, LANGID language);
  virtual bool IsChanged(WORD index, int target);
  virtual bool UsesCache(bool compute_now) { return !compute_now && cache_; }

  // The model an answer is computed from; the handler points its answerers
  // at the model it was given.
  void SetModel(CDeviceModelMgr* model) { model_ = model; }

 protected:
  bool IsListAnswerer() const { return return_code_ == kDevCapsListReplaces; }
  // A kept answer of the user's key or of printer data: its count, and its
  // array when `output` is given.
  bool ReadKeptAnswer(WORD index, const std::u16string& name, bool user, void* output, DWORD* result);
  // The current option of a feature of the model; false when unreadable.
  bool CurrentOption(const char* feature, std::string& option);
  bool FlagIsOn(const char* feature);

  CDeviceModelMgr* model_;
  CDevCapsCache* cache_;
  HRESULT return_code_;
};

// One paper of the paper answers.
struct DevCapPaper {
  WORD index = 0;
  LONG width = 0, length = 0;  // tenths of a millimetre
  LONG form_type = 0;
  std::string keyword;
  std::u16string form_name;
  std::u16string display_name;
  // A form of the spooler's that the DEVMODE added: named by the spooler in
  // every language.
  bool spooler_form = false;
};

class CDevCap_PaperCaps : public CDevCaps {
 public:
  CDevCap_PaperCaps(CDeviceModelMgr* model, CDevCapsCache* cache, bool pscript, HANDLE printer);

  bool HandlesIndex(WORD index) override {
    return index == kDcPapers || index == kDcPaperSize || index == kDcPaperNames;
  }
  bool Compute(WORD index, void* output, DWORD old_result, DWORD* result) override;
  bool ComputeAndStore(WORD index, void* output, DWORD old_result, DWORD* result, int target) override;
  bool GetAnswerName(WORD index, std::u16string& name) override;
  DWORD GetDataSize(WORD index, DWORD count) override;
  bool ReadStoredAnswer(WORD index, void* output, DWORD old_result, DWORD* result, bool compute_now) override;
  bool WriteRecentUserAnswer(WORD index, void* output, DWORD result) override;
  bool IsChanged(WORD index, int target) override;

  virtual bool BuildList();
  virtual void AddPapers(const std::vector<std::string>& keywords, std::vector<DevCapPaper>& list);
  virtual bool AddPaper(const std::string& keyword, std::vector<DevCapPaper>& list);
  virtual bool IsCurrentFormCustom(bool compute_now);
  virtual void AddCurrentDevmodeForm(std::vector<DevCapPaper>& list);
  virtual void FillOutput(WORD index, void* output);
  virtual void FillPaperIndices(void* output);
  virtual void FillPaperNames(void* output);
  virtual void FillPaperSizes(void* output);
  virtual void ToTenthsOfMillimetre(LONG& width, LONG& length);
  virtual bool GetFormName(const std::string& keyword, std::u16string& name);
  virtual bool GetDisplayName(const std::string& keyword, std::u16string& name, LANGID language);
  virtual const std::u16string& GetOutputName(const DevCapPaper& paper) { return paper.display_name; }
  virtual bool GetPaperDimension(const std::string& keyword, LONG& width, LONG& length);
  virtual bool GetFormID(const std::string& keyword, DWORD& id);
  virtual bool GetFormType(const std::string& keyword, LONG& type);
  virtual bool StoreOneList(WORD index, BYTE* buffer, DWORD count, int target, LANGID language);
  virtual bool StoreLists(DWORD count, int target);
  virtual bool StoreOtherLanguageNames(DWORD count);

  const std::vector<DevCapPaper>& papers() const { return papers_; }

 protected:
  // The spooler's forms of the printer (EnumFormsW level 1): name and size
  // in thousandths of a millimetre.
  struct SpoolerForm {
    std::u16string name;
    LONG width = 0, length = 0;
  };
  static std::vector<SpoolerForm> ReadSpoolerForms(HANDLE printer);

  std::vector<DevCapPaper> papers_;
  bool pscript_;
  HANDLE printer_;
  std::vector<SpoolerForm> spooler_forms_;
  bool spooler_forms_read_ = false;
};

class CDevCap_PaperCaps_Uni final : public CDevCap_PaperCaps {
 public:
  CDevCap_PaperCaps_Uni(CDeviceModelMgr* model, CDevCapsCache* cache, HANDLE printer)
      : CDevCap_PaperCaps(model, cache, false, printer) {}
};

class CDevCap_PaperCaps_PS final : public CDevCap_PaperCaps {
 public:
  CDevCap_PaperCaps_PS(CDeviceModelMgr* model, CDevCapsCache* cache, HANDLE printer);
  bool BuildList() override;
  bool AddPaper(const std::string& keyword, std::vector<DevCapPaper>& list) override;
  const std::u16string& GetOutputName(const DevCapPaper& paper) override { return paper.form_name; }

 private:
  std::vector<SpoolerForm> ps_forms_;
};

class CDevCap_xxxExtentCaps final : public CDevCaps {
 public:
  CDevCap_xxxExtentCaps(CDeviceModelMgr* model, CDevCapsCache* cache) : CDevCaps(model, cache, S_OK) {}
  bool HandlesIndex(WORD index) override { return index == kDcMinExtent || index == kDcMaxExtent; }
  bool Compute(WORD index, void* output, DWORD old_result, DWORD* result) override;
  bool ComputeAndStore(WORD index, void* output, DWORD old_result, DWORD* result, int target) override;
  bool GetAnswerName(WORD index, std::u16string& name) override;
  DWORD GetDataSize(WORD, DWORD) override { return 4; }
  bool IsChanged(WORD, int) override { return FlagIsOn("CapsExtentChanged"); }

  virtual bool BuildList();
  virtual void AddDimensions(const std::vector<std::string>& keywords, std::vector<std::pair<LONG, LONG>>& list);
  virtual bool GetPaperDimension(const std::string& keyword, std::pair<LONG, LONG>& pair);
  virtual DWORD GetMaxExtent() const;
  virtual DWORD GetMinExtent() const;

 private:
  std::vector<std::pair<LONG, LONG>> sizes_;
};

struct DevCapBin {
  std::string keyword;
  WORD number = 0;
  std::u16string name;  // at most 23 characters
};

class CDevCap_InputBinCaps final : public CDevCaps {
 public:
  CDevCap_InputBinCaps(CDeviceModelMgr* model, CDevCapsCache* cache, HANDLE printer)
      : CDevCaps(model, cache, kDevCapsListReplaces), printer_(printer) {}
  bool HandlesIndex(WORD index) override { return index == kDcBins || index == kDcBinNames; }
  bool Compute(WORD index, void* output, DWORD old_result, DWORD* result) override;
  bool ComputeAndStore(WORD index, void* output, DWORD old_result, DWORD* result, int target) override;
  bool GetAnswerName(WORD index, std::u16string& name) override;
  DWORD GetDataSize(WORD index, DWORD count) override;
  bool IsChanged(WORD, int) override { return FlagIsOn("CapsInputBinsChanged"); }

  virtual bool BuildList(LANGID language);
  virtual bool BuildBinList(const std::vector<std::string>& keywords, std::vector<DevCapBin>& list, LANGID language);
  virtual void FillOutput(WORD index, void* output);
  // The numbers, or the names in their 24-character slots, of `bins` (the
  // answer's list, or its names in another language).
  virtual void FillBinNumbers(void* output, const std::vector<DevCapBin>& bins);
  virtual void FillBinNames(void* output, const std::vector<DevCapBin>& bins);

  const std::vector<DevCapBin>& bins() const { return bins_; }

 private:
  bool BinName(const std::string& keyword, LANGID language, std::u16string& name);
  std::vector<DevCapBin> bins_;
  HANDLE printer_;
};

class CDevCap_Duplex final : public CDevCaps {
 public:
  CDevCap_Duplex(CDeviceModelMgr* model, CDevCapsCache* cache) : CDevCaps(model, cache, S_OK) {}
  bool HandlesIndex(WORD index) override { return index == kDcDuplex; }
  bool Compute(WORD index, void* output, DWORD old_result, DWORD* result) override;
  bool ComputeAndStore(WORD index, void* output, DWORD old_result, DWORD* result, int target) override;
  bool GetAnswerName(WORD, std::u16string& name) override {
    name = u"DC_DUPLEX";
    return true;
  }
};

class CDevCap_EnumResolutions final : public CDevCaps {
 public:
  CDevCap_EnumResolutions(CDeviceModelMgr* model, CDevCapsCache* cache)
      : CDevCaps(model, cache, kDevCapsListReplaces) {}
  bool HandlesIndex(WORD index) override { return index == kDcEnumResolutions; }
  bool Compute(WORD index, void* output, DWORD old_result, DWORD* result) override;
  bool Refresh(WORD index, int target, bool only_if_changed) override;
  bool ReadStoredAnswer(WORD index, void* output, DWORD old_result, DWORD* result, bool compute_now) override;
  bool GetAnswerName(WORD, std::u16string& name) override {
    name = u"DC_ENUMRESOLUTIONS";
    return true;
  }
  DWORD GetDataSize(WORD, DWORD count) override { return count * 8; }

  bool BuildList();
  void FillOutput(void* output);

 private:
  std::vector<std::pair<LONG, LONG>> resolutions_;
};

// Answers fixed by the model's kind: no cache, computed at once.
class CDevCap_TrueType final : public CDevCaps {
 public:
  explicit CDevCap_TrueType(CDeviceModelMgr* model) : CDevCaps(model, nullptr, S_OK) {}
  bool HandlesIndex(WORD index) override { return index == kDcTrueType; }
  bool Compute(WORD, void*, DWORD, DWORD* result) override;
};

class CDevCap_OrientationCaps final : public CDevCaps {
 public:
  explicit CDevCap_OrientationCaps(CDeviceModelMgr* model) : CDevCaps(model, nullptr, S_OK) {}
  bool HandlesIndex(WORD index) override { return index == kDcOrientation; }
  bool Compute(WORD, void*, DWORD, DWORD* result) override;
};

class CDevCap_CollateCaps final : public CDevCaps {
 public:
  explicit CDevCap_CollateCaps(CDeviceModelMgr* model) : CDevCaps(model, nullptr, S_OK) {}
  bool HandlesIndex(WORD index) override { return index == kDcCollate; }
  bool Compute(WORD, void*, DWORD, DWORD* result) override;
};

class CDevCap_CollateCaps_PS final : public CDevCaps {
 public:
  CDevCap_CollateCaps_PS(CDeviceModelMgr* model, CDevCapsCache* cache)
      : CDevCaps(model, cache, kDevCapsListReplaces) {}
  bool Answer(WORD index, bool compute_now, void* output, DWORD old_result, DWORD* result) override;
  bool HandlesIndex(WORD index) override { return index == kDcCollate; }
  bool Compute(WORD index, void* output, DWORD old_result, DWORD* result) override;
  bool ComputeAndStore(WORD index, void* output, DWORD old_result, DWORD* result, int target) override;
  bool GetAnswerName(WORD, std::u16string& name) override {
    name = u"DC_COLLATE";
    return true;
  }

  bool IsHardwareCollate(DWORD* result);
  bool WriteLocalMachineCollate(WORD index, const void* output, DWORD result);
};

class CDevCap_Staple final : public CDevCaps {
 public:
  CDevCap_Staple(CDeviceModelMgr* model, CDevCapsCache* cache) : CDevCaps(model, cache, S_OK) {}
  bool HandlesIndex(WORD index) override { return index == kDcStaple; }
  bool Compute(WORD index, void* output, DWORD old_result, DWORD* result) override;
  bool ComputeAndStore(WORD index, void* output, DWORD old_result, DWORD* result, int target) override;
  bool GetAnswerName(WORD, std::u16string& name) override {
    name = u"DC_STAPLE";
    return true;
  }
};

class CDevCap_ColorDevice final : public CDevCaps {
 public:
  CDevCap_ColorDevice(CDeviceModelMgr* model, CDevCapsCache* cache) : CDevCaps(model, cache, S_OK) {}
  bool HandlesIndex(WORD index) override { return index == kDcColorDevice; }
  bool Compute(WORD index, void* output, DWORD old_result, DWORD* result) override;
  bool Refresh(WORD index, int target, bool only_if_changed) override;
  bool ReadStoredAnswer(WORD index, void* output, DWORD old_result, DWORD* result, bool compute_now) override;
  bool GetAnswerName(WORD, std::u16string& name) override {
    name = u"DC_COLORDEVICE";
    return true;
  }
};

class CDevCap_NupCaps final : public CDevCaps {
 public:
  explicit CDevCap_NupCaps(CDeviceModelMgr* model) : CDevCaps(model, nullptr, kDevCapsListReplaces) {}
  bool HandlesIndex(WORD index) override { return index == kDcNup; }
  bool Compute(WORD, void* output, DWORD, DWORD* result) override;
};

class CDevCaps_Handler {
 public:
  CDevCaps_Handler(CDeviceModelMgr* model, bool pscript, HANDLE printer, bool stamp_printer_answers);
  virtual ~CDevCaps_Handler();
  CDevCaps_Handler(const CDevCaps_Handler&) = delete;
  CDevCaps_Handler& operator=(const CDevCaps_Handler&) = delete;

  virtual bool Answer(bool compute_now, WORD index, void* output, DWORD old_result, DWORD* result);
  virtual void RefreshList(const WORD* indices, DWORD count, int target, bool reset_flags);

  CDevCaps* FindCapability(WORD index);
  CDevCaps* CreateCapability(WORD index);
  void ResetChangeFlags();
  CDevCapsCache* cache() { return cache_.get(); }

  // False only when no change flag is on and the printer's paper answers
  // were kept under the spooler's current forms.
  static bool IsRefreshNeeded(HANDLE printer, IDeviceModelMgr* model);

 protected:
  CDeviceModelMgr* model_;
  std::vector<std::unique_ptr<CDevCaps>> answerers_;
  bool pscript_;
  HANDLE printer_;
  std::unique_ptr<CDevCapsCache> cache_;
};

class CDevCaps_HandlerForDevice final : public CDevCaps_Handler {
 public:
  CDevCaps_HandlerForDevice(CDeviceModelMgr* model, bool pscript, HANDLE printer);
  ~CDevCaps_HandlerForDevice() override;

  // Where the plug-in's part begins in a copy of a DEVMODE whose core part
  // is of `pscript`'s kind; 0 when the copy cannot hold it.
  static size_t PluginPartOffset(const BYTE* devmode, size_t size, bool pscript);

 private:
  std::vector<BYTE> devmode_;
  std::unique_ptr<CPrivateDevmodeContext> private_context_;
  std::unique_ptr<CDeviceModelMgr> own_model_;
};

// The eight capabilities a refresh of the whole device stores, in order,
// and the six a property sheet's apply refreshes.
inline constexpr WORD kDeviceRefreshList[] = {kDcPapers,  kDcBins,   kDcMaxExtent,       kDcCollate,
                                              kDcDuplex,  kDcStaple, kDcEnumResolutions, kDcColorDevice};
inline constexpr WORD kSheetRefreshList[] = {kDcPapers, kDcBins, kDcMaxExtent, kDcCollate, kDcDuplex, kDcStaple};

}  // namespace Kvpf
