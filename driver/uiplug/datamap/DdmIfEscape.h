// The data-map escape: a settings program outside the driver creates a named
// mutex, creates a device context for the printer and sends the private
// escape 4608 once per request. The document-event code of the device
// context hands each escape here with the escape's input and output; the
// answers go into the output at the places of the request block:
//
//   0  result, int32 (written)      8  parameter or flags, int32
//   4  request class, int16         12 size of the data area, uint32
//   6  function number, int16       16 data area
//
// Classes: 0 control, 1 size query, 2 get, 3 set. Nothing here throws.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DeviceModelMgrDdm.h"
#include "WatermarkLists.h"
#include "pal/printdriver.h"
#include "settings/PrinterDriverSettings.h"

namespace Kvpf {

constexpr int kDdmIfEscape = 4608;
constexpr DWORD kDdmIfHeaderSize = 16;

// The mutex the settings program holds for the conversation, by core.
extern const WCHAR kDdmIfMutexPostScript[];
extern const WCHAR kDdmIfMutexUnidrv[];

// Whether a settings program has created the conversation's mutex: only
// then does the document-event code ask for the escape events.
bool IsDdmIfMutexHeld(bool postscript);

// Result codes written into the request block.
enum : INT {
  kDdmIfOk = 1,
  kDdmIfUnsupportedParameter = -4,
  kDdmIfAreaTooSmall = -5,
  kDdmIfSizeDiffers = -8,
  kDdmIfFailure = -10,
  kDdmIfUnsupportedType = -12,
  kDdmIfNoFreeMarginsEntry = -21,
  kDdmIfUnknownWatermark = -22,
  kDdmIfPrinterNotOpened = -26,
  kDdmIfRetrievalFirst = -27,  // retrieval results 1 to 8 give -27 to -34
  kDdmIfNoDeviceData = -28,
  kDdmIfCapabilityOff = -35,
};

// One escape as the device context delivers it: the input data and the
// output buffer with their real sizes. A settings program usually passes one
// buffer as both.
struct DdmIfBlock {
  const BYTE* in = nullptr;
  DWORD in_size = 0;
  BYTE* out = nullptr;
  DWORD out_size = 0;
};

struct DdmIfHeader {
  SHORT request_class = 0;
  SHORT function = 0;
  INT parameter = 0;
  DWORD size = 0;
};

enum class DdmIfBlockCheck {
  kOk,
  kNoHeader,  // input or output too short for the header: nothing can be answered
  kOverrun,   // the data area claims more than the block carries
};

// Reads the header and checks the data area against the real sizes: a set
// reads its area from the input, a get writes it into the output.
DdmIfBlockCheck ReadDdmIfHeader(const DdmIfBlock& block, DdmIfHeader& header);

// One entry of an all-settings block: external item number, value type
// (1 integer, 2 text, 3 font), value size and the value inside the block.
struct DdmIfSettingEntry {
  WORD item = 0;
  WORD type = 0;
  DWORD size = 0;
  DWORD offset = 0;
  const BYTE* value = nullptr;
};

// Reads the entries of an all-settings block of `size` bytes: false when the
// count, the value area and the block's size do not add up or a value lies
// outside the value area.
bool ParseAllSettingsBlock(const BYTE* area, DWORD size, std::vector<DdmIfSettingEntry>& entries);

// The conversation of one device context.
class DdmIfContext {
 public:
  DdmIfContext(HANDLE printer, IPrintCoreHelper* helper, int kind);
  ~DdmIfContext();
  DdmIfContext(const DdmIfContext&) = delete;
  DdmIfContext& operator=(const DdmIfContext&) = delete;

  CDeviceModelMgrDdm* manager() const { return manager_.get(); }
  int kind() const { return kind_; }
  // The DEVMODE copy: public part followed by the private part.
  DEVMODEW* devmode() { return devmode_.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode_.data()); }
  DWORD devmode_size() const { return static_cast<DWORD>(devmode_.size()); }

  // Control 1001: the session over a copy of the printer's default DEVMODE
  // (the user's document defaults, or with kind 1 the printer's global
  // defaults), its model and its lists.
  INT DocDataOpen(bool postscript);
  // Control 1002: the session written back to the printer, and the
  // capability answers of what was written refreshed.
  INT DocDataCommit(INT flags, bool postscript);
  void TakeHelper(IPrintCoreHelper* helper, bool postscript);
  bool Dispatch(const DdmIfHeader& header, const DdmIfBlock& block, bool postscript, INT& result);

 private:
  bool SetupManager(BYTE* part, DWORD part_size, bool postscript);
  void ReadFontSubstitutes();
  void WriteFontSubstitutes();
  // Item 2 get with flags: the DEVMODE copy with the document properties
  // written into the session's own file (bit 1, named in the copy only) or
  // into the file the DEVMODE names (bit 0).
  INT CopyDevmodeWithDocumentProperties(INT flags, BYTE* out);
  void SaveDocumentProperties();
  void LoadDocumentProperties();
  // A file the document properties may be written to or read from on the
  // word of a DEVMODE: the session's own, or one of the driver's temporary
  // document-property files.
  bool IsDocumentPropertyFile(const std::u16string& path) const;
  DWORD AllSettingsSize();
  INT GetAllSettings(BYTE* area, DWORD size);
  INT SetAllSettings(const BYTE* area, DWORD size, bool postscript);
  std::vector<WORD> PresentStampItems();
  DWORD TextMapSize() const;
  // The names of the predefined watermarks, then the user's own, as the
  // settings program reads them (ANSI code page).
  std::vector<std::string> WatermarkNames();
  INT DdmIfWatermarkOperation(INT flags, const BYTE* area, DWORD size);
  // The paper ids of the margins entries that name a paper, then "0" (the
  // entry of every other paper), each with its NUL, then a NUL.
  std::string DdmIfGetMarginsList();
  INT DdmIfMarginsOperation(INT flags, const BYTE* area, DWORD size);
  // The user's watermark list as the session found it at its opening; it
  // replaces the user's own only at the commit.
  void CopyOwnWatermarks();
  bool WriteBackOwnWatermarks();
  void DropOwnWatermarks();
  // The device configuration request: the installed options read from the
  // printer at the given address (ANSI texts at offsets 0 and 512).
  INT DdmIfRetrieveInstalledOptions(const BYTE* area, DWORD size, bool postscript);

  std::unique_ptr<CDeviceModelMgrDdm> manager_;
  IPrintCoreHelper* helper_;
  HANDLE printer_;
  std::vector<BYTE> devmode_;
  std::unique_ptr<CPrivateDevmodeContext> private_part_;
  int kind_;
  std::map<std::string, std::string> texts_;
  BYTE kept_value_[8] = {};
  std::vector<BYTE> blob_;
  // The document-property file the session made for a DEVMODE it hands out
  // ("ddm" in the user's temporary folder); removed with the session.
  std::u16string ddm_file_;
  std::vector<std::string> margins_entries_;  // the options of "MarginsEntryList"
  SHORT margins_[4] = {};                      // left, top, right, bottom
  std::u16string own_watermarks_key_;   // the user's list
  std::u16string session_watermarks_key_;  // the session's copy
  std::unique_ptr<CWaterMarkUserDef> own_watermarks_;
};

// The first escape of a device context: a context for escape 4608, class 0,
// function 1000 (bit 0 of the parameter gives its kind), with result 1;
// null for anything else, which the event answers as not supported.
DdmIfContext* CreateDdmIfContext(HANDLE printer, IPrintCoreHelper* helper, int escape, const DdmIfBlock& block,
                                 bool postscript);

// Every later escape of the device context: false when it is not handled
// (another escape, an unknown request, a block too short for its header);
// the result field is then left alone.
bool DispatchDdmIf(DdmIfContext* context, IPrintCoreHelper* helper, int escape, const DdmIfBlock& block,
                   bool postscript);

}  // namespace Kvpf
