// The paper adapters of the data map: the output paper size, the three
// sizes of perfect binding, the paper loaded in each tray and the driver's
// custom forms, all seen as numbers. Paper numbers are those outside
// programs know: a size's `*DdmMap:` number, 267 for "same as the paper",
// 273 an undefined tray size, 275 a free size, 262-266 and 287-301 a custom
// form by its place in the list.
#pragma once

#include <string>
#include <vector>

#include "DdmAdapter.h"
#include "features/PaperSize.h"
#include "settings/PaperFormInfo.h"

namespace Kvpf {

// Paper codes of the data map.
enum : INT {
  kDdmPaperNoNumber = 256,
  kDdmPaperCustomFirst = 262,
  kDdmPaperSameAsPaper = 267,
  kDdmPaperUndefined = 273,
  kDdmPaperFreeSize = 275,
  kDdmPaperCustomSixth = 287,
  kDdmPaperLongA = 311,
  kDdmPaperLongB = 312,
  kDdmPaperTypeUndefined = 28,
};

// What the paper adapters share: paper numbers and the custom form list.
class CDdmPaperAdapter : public CDdmAdapter {
 public:
  CDdmPaperAdapter(IDeviceModelMgr* owner, INT input_type, UINT byte_size)
      : CDdmAdapter(owner, input_type, byte_size), forms_context_(owner) {}

 protected:
  // The number of a "PaperSize" option for outside programs.
  INT PaperNumber(const std::string& option);
  // The first `*DdmMap:` value of an option of `feature`; the read's result
  // (S_OK only when there is a value).
  HRESULT OptionNumber(const char* feature, const std::string& option, INT* value);
  HRESULT ReadOptionHr(DEVMODEW* dm, DWORD dm_size, const char* feature, std::string& option);
  HRESULT ListOptions(const char* feature, std::vector<std::string>& options);
  // The numbers of the options of `feature` other than "SameAsPaperSize",
  // as the paper sizes of the same keywords carry them.
  void AppendPaperNumbers(const char* feature, std::vector<INT>& values);
  // The driver's custom forms as the forms database lists them, read afresh.
  std::vector<PaperFormInfo> CustomForms();

 private:
  CModelFormContext forms_context_;
};

#define KVPF_DDM_PAPER_SIZE_ADAPTER(Class, ...)                                                   \
  class Class : public CDdmPaperAdapter {                                                         \
   public:                                                                                         \
    using CDdmPaperAdapter::CDdmPaperAdapter;                                                     \
    void GetFunctionIds(std::vector<WORD>& ids) override { ids.insert(ids.end(), {__VA_ARGS__}); } \
    HRESULT SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) override;                 \
    HRESULT GetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT* value) override;                \
    bool GetValueRange(WORD id, std::vector<INT>& values) override;                               \
  };

// Output paper size (262) of the non-PostScript languages: "OutputPaperSize"
// and, outside QDV, "FitToNewPage".
KVPF_DDM_PAPER_SIZE_ADAPTER(CDdmAdpt_OutputPaperSize, 262)
// Output paper size (262) of PostScript, where a booklet has an output size
// of its own.
KVPF_DDM_PAPER_SIZE_ADAPTER(CDdmAdpt_OutputPaperSize_PS, 262)
// The finishing (29280), body (29277) and cover (29299) sizes of perfect
// binding.
KVPF_DDM_PAPER_SIZE_ADAPTER(CDdmAdpt_PaperSize_PerfectBinding, 29280, 29277, 29299)
#undef KVPF_DDM_PAPER_SIZE_ADAPTER

// The paper loaded in each tray: size, feed direction, type, width, length
// and colour of up to nine trays, in two banks of 15 slots per kind
// (6145-6324).
class CDdmAdpt_PaperInDevice : public CDdmPaperAdapter {
 public:
  using CDdmPaperAdapter::CDdmPaperAdapter;
  void GetFunctionIds(std::vector<WORD>& ids) override;
  HRESULT SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) override;
  HRESULT GetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT* value) override;
  bool GetValueRange(WORD, std::vector<INT>&) override { return true; }

  // A tray slot: its kind (1 size, 2 direction, 3 type, 4 width, 5 length,
  // 6 colour) and its feature, empty for a slot without a tray. False for an
  // id outside the table.
  static bool TraySlot(WORD id, int* kind, std::string* feature);
  // The id a slot is addressed under once the high-capacity feeder option
  // `hcf` has moved trays to the other bank.
  static WORD ExchangeBank(WORD id, const std::string& hcf);

 private:
  WORD Exchanged(DEVMODEW* dm, DWORD dm_size, WORD id, std::vector<std::string>* hcf_options);
  bool FeedsForward(DEVMODEW* dm, DWORD dm_size);
  HRESULT GetPaperSize(DEVMODEW* dm, DWORD dm_size, WORD exchanged, const std::string& feature, int feeder,
                       bool four_hc, INT* value);
  HRESULT SetPaperSize(DEVMODEW* dm, DWORD dm_size, WORD received, const std::string& feature, INT value);
  HRESULT GetNumbered(DEVMODEW* dm, DWORD dm_size, const std::string& feature, const char* options_of,
                      INT undefined, INT* value);
};

// Widths (5889-5908) and heights (5909-5928) of the first 20 custom forms,
// in tenths of a millimetre; read-only.
class CDdmAdpt_CustomPaperSize : public CDdmPaperAdapter {
 public:
  using CDdmPaperAdapter::CDdmPaperAdapter;
  void GetFunctionIds(std::vector<WORD>& ids) override;
  HRESULT SetInteger(DEVMODEW*, DWORD, WORD, INT) override { return S_OK; }
  HRESULT GetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT* value) override;
};

// Display names of the first 20 custom forms (5929-5948); read-only.
class CDdmAdpt_CustomPaperName : public CDdmPaperAdapter {
 public:
  using CDdmPaperAdapter::CDdmPaperAdapter;
  void GetFunctionIds(std::vector<WORD>& ids) override;
  HRESULT GetStringW(DEVMODEW* dm, DWORD dm_size, WORD id, std::u16string& out) override;
  HRESULT SetStringW(DEVMODEW*, DWORD, WORD, const std::u16string&) override { return S_OK; }
};

}  // namespace Kvpf
