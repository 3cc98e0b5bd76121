// The link to the direct-fax module: an outside library, named by the device
// description, that asks the user for a fax job's destinations. The proxy
// loads it with the driver's layout resource library, tells it the help
// file and a data folder, builds its option flags from the settings and
// calls the richest start function it exports.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pal/types.h"

namespace Kvpf {

class CDeviceDescription_PlugIn;
class IDataMgr;

// The address record the module fills: a count, three byte values, the
// destinations (zero-terminated wide strings ending with an empty one) and
// seven further wide strings, each of which may be null.
struct FaxAddressRecord {
  DWORD count;
  BYTE values[3];
  BYTE unused;
  WCHAR* destinations;
  WCHAR* texts[7];
};
static_assert(sizeof(FaxAddressRecord) == 72 && offsetof(FaxAddressRecord, destinations) == 8);

// What StartDocFaxEx3 takes beside the address record.
struct FaxExtraRecord {
  DWORD reserved;  // always 0
  DWORD account_popup;
  WCHAR* sys_object_id;
  WCHAR* extension_module;
  WCHAR* address_resources;
  HMODULE layout_library;
};
static_assert(sizeof(FaxExtraRecord) == 40 && offsetof(FaxExtraRecord, layout_library) == 32);

// The module's exports as the proxy calls them.
using SetHelpFaxFn = int (*)(WCHAR* help_file);
using StartDocFaxFn = int (*)(int reserved, HWND parent, void* exchange, DWORD flags);
using StartDocFaxExFn = int (*)(int reserved, HWND parent, void* exchange, DWORD flags, HANDLE printer,
                                FaxAddressRecord* addresses);
using StartDocFaxEx3Fn = int (*)(int reserved, HWND parent, void* exchange, DWORD flags, HANDLE printer,
                                 FaxAddressRecord* addresses, FaxExtraRecord* extra, DWORD address_max);
using FreeAllocatedMemoryFaxFn = void (*)(FaxAddressRecord* addresses);
using PhonebookFn = int (*)(HWND owner, WCHAR* folder, DWORD flags);

// The phone-book flag of the extended phone book.
inline constexpr DWORD kFaxPhonebookExtended = 0x1000000;

// The buffer the module reads its data-folder key from and writes its answer
// to.
inline constexpr DWORD kFaxExchangeSize = 25712;

// The record packed with the texts its pointers name, each pointer at its
// own copy; empty without a record.
std::vector<BYTE> PackFaxAddressRecord(const FaxAddressRecord* record);
// The destinations of a packed block in order; false when it has none.
bool SplitMultiSz(const std::vector<BYTE>& block, std::vector<std::u16string>& out);
// The plain library name before the first comma of a "*Name:" value; empty
// when it is no plain file name.
std::u16string FaxLibraryName(const std::string& value);
// The plug-in's activation context, under which the libraries are loaded
// so that they meet the common controls the plug-in asks for. The context
// belongs to the display objects, above the document events: the plug-in's
// root hands its source over when the plug-in starts. Without a source, or
// without a context, the libraries load as they are.
using PluginActCtxSource = HANDLE (*)();
void SetPluginActCtxSource(PluginActCtxSource source);
// Loads `name` from `folder` under the plug-in's context, first with the
// suffix of `language` (0: the user's interface language); null when
// neither file loads.
HMODULE LoadLocalisedLibrary(const std::u16string& folder, const std::u16string& name, LANGID language = 0);

// The folder of the module this code lives in (the plug-in), with its
// closing backslash; empty when it cannot be read.
std::u16string PluginModuleFolder();

class CDFaxHandlerProxy {
 public:
  // What the proxy needs of the job: its printer, settings and description,
  // the help file, and the folder of the plug-in (the module's home).
  CDFaxHandlerProxy(HANDLE printer, IDataMgr* data, CDeviceDescription_PlugIn* description,
                    std::u16string help_file, std::u16string plugin_folder);
  virtual ~CDFaxHandlerProxy();
  CDFaxHandlerProxy(const CDFaxHandlerProxy&) = delete;
  CDFaxHandlerProxy& operator=(const CDFaxHandlerProxy&) = delete;

  bool bound() const { return module_.bound != 0; }
  bool HasStartDocFaxEx3() const { return module_.start_ex3 != nullptr; }

  int CheckHelpFax();
  std::u16string PrepareFaxDataKey();
  DWORD GetFaxFlags();
  DWORD GetFaxFlagsEx();
  DWORD GetPhonebookAddressMax();

  // The phone book of the fax tab: the help file handed to the module (0
  // without module, export or help file), the module's data folder
  // (created when missing; empty on failure), the flags, and the call of
  // the plain or extended phone book by the flags' extended bit; false when
  // the module does not export the one the flags ask for.
  int SetHelp() { return CheckHelpFax(); }
  std::u16string GetPhonebookFolder();
  DWORD GetPhonebookFlags();
  bool OpenPhonebook(HWND owner, const std::u16string& folder, DWORD flags);

  // The module's result; 1 gives the answer, 0 sets `cancelled`.
  int StartDocFax(HWND parent, std::string& answer, bool* cancelled);
  int StartDocFaxEx(HWND parent, std::string& answer, std::vector<BYTE>& addresses, bool* cancelled);
  int StartDocFaxEx3(HWND parent, std::string& answer, std::vector<BYTE>& addresses, bool* cancelled,
                     bool cover_sheet);
  // The richest start the module offers: StartDocFaxEx3 when exported, else
  // StartDocFaxEx for a model with the cover sheet, else StartDocFax.
  int Start(HWND parent, bool cover_sheet, std::string& answer, std::vector<BYTE>& addresses, bool* cancelled);

 private:
  struct Module {
    HMODULE fax = nullptr;
    DWORD bound = 0;
    HMODULE layout = nullptr;
    SetHelpFaxFn set_help = nullptr;
    void* phonebook = nullptr;
    void* phonebook_ex = nullptr;
    StartDocFaxFn start = nullptr;
    StartDocFaxExFn start_ex = nullptr;
    StartDocFaxEx3Fn start_ex3 = nullptr;
    FreeAllocatedMemoryFaxFn free_memory = nullptr;
  };

  void Bind(const std::u16string& plugin_folder);
  bool Is(const char* feature, const char* value);
  // Zeroes the exchange buffer and puts the data-folder key in; false
  // without a key.
  bool PrepareExchange(std::vector<BYTE>& exchange);
  // Takes the result: the answer on 1, the cancelled flag on 0.
  static int Finish(int result, const std::vector<BYTE>& exchange, std::string& answer, bool* cancelled);

  HANDLE printer_;
  IDataMgr* data_;
  CDeviceDescription_PlugIn* description_;
  std::u16string help_file_;
  Module module_;
};

}  // namespace Kvpf
