// Free feature helpers shared by the core and the user interfaces: the small
// codes and texts other parts need from the settings (finishing picture
// codes, booklet papers, paper numbers for outside tools), locale questions,
// text utilities, the host process and the switch of the debug log. They keep
// no state and report failure by their result.
#pragma once

#include <list>
#include <string>
#include <tuple>
#include <vector>

#include "pal/types.h"

namespace Kvpf {

class CDeviceDescription_PlugIn;
class IDeviceModelMgr;
class IDataMgr;
class IResourceHandler;
class CDXDSingleton;

// ---------------------------------------------------------------- model

// The description's top-level "*ModelID:" as a number (hexadecimal after
// "0x", else decimal) with its low four bits cleared: models of one family
// differ only there. 0 without a "*ModelID:".
WORD GetModelFamilyId(CDeviceDescription_PlugIn* description);

// Families whose "GradationCorrection" setting reads inverted.
bool IsInvertedGradationModel(WORD family);

// The number under which the device-option settings of a tray composition
// ("TrayComposition") name tray `tray`: the compositions count their trays
// differently from the user's numbering.
DWORD MapTrayNumberByComposition(const std::string& composition, DWORD tray);
DWORD GetTrayNumberForComposition(IDataMgr* data, DWORD tray);

// What tells one device description from another for lists a module keeps
// per model: the description object, its folder and its stamp, so that a
// description loaded later at the same address is never taken for the old
// one. A data manager without a description gives the empty key.
using DescriptionKey = std::tuple<const void*, std::u16string, DWORD>;
DescriptionKey GetDescriptionKey(IDataMgr* data);

// ---------------------------------------------------------------- job identity

// The minimum number of passcode (and billing ID password) characters:
// "MinDigitPasscode" reads "1" to "12" for 1 to 12; "0", any other text or
// a value that cannot be read give 0.
unsigned GetMinDigitPasscode(IDataMgr* data);

// Whether the secure-print user ID is the login name: "SpecifySecurePrintUserID"
// reads "LoginName" on a model whose "pfsst_AccountingType" is "Simple" or,
// only where that setting cannot be read, whose "pfsst_OEM" is "Dravo".
bool IsSecurePrintUserIDSpecifiable(IDataMgr* data);

// ---------------------------------------------------------------- locale

// Country codes (international dialling codes) of the regions that use
// Letter paper and of those that want bitmap fonts.
bool IsLetterPaperCountry(int country);
bool IsBitmapFontCountry(int country);
// The same questions for the user's locale; false when it cannot be read.
bool IsLetterPaperRegion();
bool IsBitmapFontRegion();
UINT GetFeatureSetCodePage(IDeviceModelMgr* mgr);

// A value in tenths as text: "21" for 210; otherwise string 50128 of the
// libraries ("%1.%2") with its full stop replaced by the separator.
std::u16string FormatDecimalText(IResourceHandler* resources, const std::u16string& libraries,
                                 const std::u16string& separator, DWORD tenths);

// "A4 (210 x 297 mm)": the paper name and its size in whole millimetres or,
// for a user of the US system, in tenths of an inch, in the formats of the
// printer's resource library. Sizes in thousandths of a millimetre.
std::u16string FormatPaperSizeText(HANDLE printer, const std::u16string& name, const std::u16string& separator,
                                   DWORD width, DWORD length, CDXDSingleton* loader = nullptr);

// Fills a message text's numbered inserts from `args`. A text that asks for
// an insert beyond the arguments given gives false and an empty result
// instead of reading past them.
bool FormatMessageInserts(const std::u16string& format, const std::vector<std::u16string>& args,
                          std::u16string& out);

// ---------------------------------------------------------------- paper

bool IsA3Device(IDeviceModelMgr* mgr);
bool IsBookletPaperPair(IDeviceModelMgr* mgr, const std::string& paper, const std::string& output);
bool GetBookletOutputPaperSize(IDeviceModelMgr* mgr, const std::string& paper, const std::string& output,
                               std::string& out);
bool GetPSSignaturePaperSize(IDeviceModelMgr* mgr, const std::string& paper, const std::string& output,
                             std::string& out);
// "Portrait" or "Landscape": the orientation of the sheet once the N-up
// layout has turned the pages.
std::string GetNupOrientation(IDeviceModelMgr* mgr);

// Paper-size numbers for outside tools: "0" or "NotDefined" when nothing
// applies.
const std::string& PaperSizeToId(std::string& out, IDeviceModelMgr* mgr, const std::string& option);
const std::string& PaperSizeFromId(std::string& out, IDeviceModelMgr* mgr, const std::string& id);

// ---------------------------------------------------------------- finishing codes

int GetStaplePositionCode(IDeviceModelMgr* mgr);
int GetPunchPositionCode(IDeviceModelMgr* mgr);
int GetFoldingCode(IDeviceModelMgr* mgr);
int GetCreaseCode(IDeviceModelMgr* mgr);

// ---------------------------------------------------------------- setting tests

bool IsWatermarkSet(IDeviceModelMgr* mgr);
bool IsHeaderFooterOn(IDeviceModelMgr* mgr);
bool IsCenterDefaultOutputBin(IDeviceModelMgr* mgr);
bool IsCurrentOption(IDataMgr* data, const std::string& feature, const std::string& option);
bool IsWarningDisplayOn(IDeviceModelMgr* mgr);
HRESULT GetBidiQueryName(IDataMgr* data, std::string& out);
bool IsPjlUtf8Enabled(IDeviceModelMgr* mgr);
bool IsPjlUtf8On(IDataMgr* data);
bool IsOptionMarked(IDataMgr* data, const std::string& feature, const std::string& option);
bool IsCurrentOptionMarked(IDataMgr* data, const std::string& feature);
bool IsCurrentOptionListed(IDataMgr* data, const std::string& feature);
bool ResetOptionsToDefault(IDataMgr* data, const std::string& layout_entry);
// The model's resolution setting: "DriverResolution" under Unidrv and
// "Resolution" under PScript5, or the other of the two where the model
// names its resolution so; empty when it has neither.
std::string GetResolutionFeature(IDeviceModelMgr* mgr);
// The dots per inch a resolution option names ("dpi600", "DPI1200",
// "600dpi"); 0 for one that names none ("Auto").
LONG GetOptionResolution(const std::string& option);
// Writes a text setting as the user gave it, an empty text included (the
// wide write refuses an empty one), with no constraint messages.
HRESULT WriteTextSetting(IDataMgr& data, const std::string& feature, const std::u16string& text);

// ---------------------------------------------------------------- settings

// Sets keyword/value pairs of a buffer of zero-terminated texts; the walk
// ends at an empty keyword, at the buffer's end, or at a text whose zero
// does not lie inside the buffer.
void SetFeatureValuesFromPairs(IDeviceModelMgr* mgr, DWORD size, const BYTE* buffer);
bool ApplySystemMailboxBin(IDeviceModelMgr* mgr, const std::string& wanted);
void GetExePrefixList(IDeviceModelMgr* mgr, std::list<std::u16string>& out);
void RemoveAppNameFromDocName(IDeviceModelMgr* mgr, std::u16string& document);
// Short edge first, in tenths of the description's hundredths.
bool GetPaperEdges(IDeviceModelMgr* mgr, const std::string& feature, DWORD edges[2]);
bool GetCutMethodForSize(const DWORD body[2], const DWORD finishing[2], std::string& method);

// ---------------------------------------------------------------- utilities

WORD CalcCrc16(const BYTE* bytes, size_t length);
DWORD GetDataTypeSize(const std::string& data_type);
bool GetTempDirectory(std::u16string& out);

// ---------------------------------------------------------------- process and system

bool GetProcessExeName(std::u16string& out);
bool IsSplwow64Process();
bool GetWinlogonDefaultUserName(std::u16string& out);

// ---------------------------------------------------------------- texts

bool IsBlankText(const std::u16string& text);
// Drops whole characters from the end until the text's encoding in the code
// page fits the byte limit: a surrogate pair goes as one character.
bool TruncateToByteLength(std::u16string& text, UINT code_page, size_t byte_limit);
bool TruncateToCharLength(std::u16string& text, size_t limit, bool force);
std::u16string SelectTextVariant(const std::string& key, const std::u16string& text);
LONG StringToInt(const char* text);
std::u16string ApplyRot47(const std::u16string& text);
bool GetMd5HexDigest(const std::string& bytes, std::string& hex);

// ---------------------------------------------------------------- debug-log switch

// The name of the printer's log enabler file (the MD5 digest, in lower-case
// hexadecimal, of its driver name turned by ROT47) written as the printer
// data "LogEnablerFileName"; `name` gets it. False when the digest cannot be
// made (nothing is written) or the write fails.
bool WriteLogEnablerFileName(HANDLE printer, std::u16string* name = nullptr);
// The enabler file of the printer in the temporary folder and its three
// settings. Its destination folder is kept only when it lies under the
// user's own or the driver's log folder (`log_folder`); any other
// destination is dropped (empty), since the file is open to every user.
bool ReadLogEnablerSettings(HANDLE printer, std::u16string& folder, DWORD& flag, DWORD& expiry,
                            std::u16string& path);
// The rule on its own: whether `destination` is the folder `root` or below it.
bool IsLogDestinationAllowed(const std::u16string& destination, const std::u16string& root);

// ---------------------------------------------------------------- screen and customization

// A length laid out for 96 dots per inch, scaled to the resolution `dc`
// reports for `axis` (LOGPIXELSX; any other value reads LOGPIXELSY) and
// truncated toward zero, so a scaled control never outgrows its layout.
LONG ScaleFrom96Dpi(HDC dc, LONG length, int axis);

// Whether choosing `option` for `feature` stays within what the driver
// customization allows: the feature itself must not be fixed to another
// option, a refusing constraint must not be caused by a fixed choice, and no
// change the choice brings along may move a fixed feature. True when the
// package is not customized or the option is already current.
bool CanSelectUnderCustomization(IDataMgr* data, const std::string& feature, const std::string& option);

}  // namespace Kvpf
