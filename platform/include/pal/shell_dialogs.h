// The shell's item-based file dialogs (IFileOpenDialog, IFileSaveDialog)
// and the shell items they take and give (IShellItem of a file-system path).
//
// The dialogs are classes of the layer (CLSID_FileOpenDialog,
// CLSID_FileSaveDialog through CoCreateInstance). Show runs the layer's file
// dialog (the one GetOpenFileNameW/GetSaveFileNameW show, so the scripted
// driver answers both alike) with the file types, folder, file name, title,
// OK label and default extension set before; the options are FOS_ flags,
// whose checks (FOS_PATHMUSTEXIST, FOS_FILEMUSTEXIST, FOS_OVERWRITEPROMPT)
// have the classic dialog's meaning. A cancelled dialog answers
// HRESULT_FROM_WIN32(ERROR_CANCELLED); GetResult then fails with E_UNEXPECTED.
#pragma once

#include "pal/com.h"
#include "pal/errors.h"

struct COMDLG_FILTERSPEC {
  LPCWSTR pszName;
  LPCWSTR pszSpec;
};

using FILEOPENDIALOGOPTIONS = DWORD;
constexpr DWORD FOS_OVERWRITEPROMPT = 0x2;
constexpr DWORD FOS_STRICTFILETYPES = 0x4;
constexpr DWORD FOS_NOCHANGEDIR = 0x8;
constexpr DWORD FOS_PICKFOLDERS = 0x20;
constexpr DWORD FOS_FORCEFILESYSTEM = 0x40;
constexpr DWORD FOS_NOVALIDATE = 0x100;
constexpr DWORD FOS_PATHMUSTEXIST = 0x800;
constexpr DWORD FOS_FILEMUSTEXIST = 0x1000;
constexpr DWORD FOS_NOREADONLYRETURN = 0x8000;

using SIGDN = int;
constexpr SIGDN SIGDN_NORMALDISPLAY = 0;
constexpr SIGDN SIGDN_FILESYSPATH = static_cast<SIGDN>(0x80058000u);
using SFGAOF = ULONG;
using FDAP = int;

constexpr HRESULT kCancelledByUser = static_cast<HRESULT>(0x800704C7u);  // HRESULT_FROM_WIN32(ERROR_CANCELLED)

constexpr CLSID CLSID_FileOpenDialog = {0xdc1c5a9c, 0xe88a, 0x4dde, {0xa5, 0xa1, 0x60, 0xf8, 0x2a, 0x20, 0xae, 0xf7}};
constexpr CLSID CLSID_FileSaveDialog = {0xc0b4e2f3, 0xba21, 0x4773, {0x8d, 0xba, 0x33, 0x5e, 0xc9, 0x46, 0xeb, 0x8b}};
constexpr IID IID_IModalWindow = {0xb4db1657, 0x70d7, 0x485e, {0x8e, 0x3e, 0x6f, 0xcb, 0x5a, 0x5c, 0x18, 0x02}};
constexpr IID IID_IFileDialog = {0x42f85136, 0xdb7e, 0x439c, {0x85, 0xf1, 0xe4, 0x07, 0x5d, 0x13, 0x5f, 0xc8}};
constexpr IID IID_IFileOpenDialog = {0xd57c7288, 0xd4ad, 0x4768, {0xbe, 0x02, 0x9d, 0x96, 0x95, 0x32, 0xd9, 0x60}};
constexpr IID IID_IFileSaveDialog = {0x84bccd23, 0x5fde, 0x4cdb, {0xae, 0xa4, 0xaf, 0x64, 0xb8, 0x3d, 0x78, 0xab}};
constexpr IID IID_IShellItem = {0x43826d1e, 0xe718, 0x42ee, {0xbc, 0x55, 0xa1, 0xe2, 0x61, 0xc3, 0x7b, 0xfe}};

class IBindCtx;
class IFileDialogEvents;
class IShellItemFilter;
class IShellItemArray;
class IPropertyStore;
class IPropertyDescriptionList;
class IFileOperationProgressSink;

class IShellItem : public IUnknown {
 public:
  virtual HRESULT BindToHandler(IBindCtx* context, REFGUID handler, REFIID riid, void** ppv) = 0;
  virtual HRESULT GetParent(IShellItem** parent) = 0;
  // SIGDN_FILESYSPATH and SIGDN_NORMALDISPLAY; the text is freed with CoTaskMemFree.
  virtual HRESULT GetDisplayName(SIGDN form, LPWSTR* name) = 0;
  virtual HRESULT GetAttributes(SFGAOF mask, SFGAOF* attributes) = 0;
  virtual HRESULT Compare(IShellItem* other, DWORD hint, int* order) = 0;

 protected:
  ~IShellItem() = default;
};

class IModalWindow : public IUnknown {
 public:
  virtual HRESULT Show(HWND owner) = 0;

 protected:
  ~IModalWindow() = default;
};

class IFileDialog : public IModalWindow {
 public:
  virtual HRESULT SetFileTypes(UINT count, const COMDLG_FILTERSPEC* types) = 0;
  virtual HRESULT SetFileTypeIndex(UINT index) = 0;
  virtual HRESULT GetFileTypeIndex(UINT* index) = 0;
  virtual HRESULT Advise(IFileDialogEvents* events, DWORD* cookie) = 0;
  virtual HRESULT Unadvise(DWORD cookie) = 0;
  virtual HRESULT SetOptions(FILEOPENDIALOGOPTIONS options) = 0;
  virtual HRESULT GetOptions(FILEOPENDIALOGOPTIONS* options) = 0;
  virtual HRESULT SetDefaultFolder(IShellItem* folder) = 0;
  virtual HRESULT SetFolder(IShellItem* folder) = 0;
  virtual HRESULT GetFolder(IShellItem** folder) = 0;
  virtual HRESULT GetCurrentSelection(IShellItem** item) = 0;
  virtual HRESULT SetFileName(LPCWSTR name) = 0;
  virtual HRESULT GetFileName(LPWSTR* name) = 0;
  virtual HRESULT SetTitle(LPCWSTR title) = 0;
  virtual HRESULT SetOkButtonLabel(LPCWSTR text) = 0;
  virtual HRESULT SetFileNameLabel(LPCWSTR label) = 0;
  virtual HRESULT GetResult(IShellItem** item) = 0;
  virtual HRESULT AddPlace(IShellItem* item, FDAP where) = 0;
  virtual HRESULT SetDefaultExtension(LPCWSTR extension) = 0;
  virtual HRESULT Close(HRESULT result) = 0;
  virtual HRESULT SetClientGuid(REFGUID guid) = 0;
  virtual HRESULT ClearClientData() = 0;
  virtual HRESULT SetFilter(IShellItemFilter* filter) = 0;

 protected:
  ~IFileDialog() = default;
};

class IFileOpenDialog : public IFileDialog {
 public:
  virtual HRESULT GetResults(IShellItemArray** items) = 0;
  virtual HRESULT GetSelectedItems(IShellItemArray** items) = 0;

 protected:
  ~IFileOpenDialog() = default;
};

class IFileSaveDialog : public IFileDialog {
 public:
  virtual HRESULT SetSaveAsItem(IShellItem* item) = 0;
  virtual HRESULT SetProperties(IPropertyStore* store) = 0;
  virtual HRESULT SetCollectedProperties(IPropertyDescriptionList* list, BOOL append_default) = 0;
  virtual HRESULT GetProperties(IPropertyStore** store) = 0;
  virtual HRESULT ApplyProperties(IShellItem* item, IPropertyStore* store, HWND owner,
                                  IFileOperationProgressSink* sink) = 0;

 protected:
  ~IFileSaveDialog() = default;
};

// An item of an existing file or folder; HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
// (or ..._PATH_NOT_FOUND) for a path that does not exist.
PAL_EXPORT HRESULT SHCreateItemFromParsingName(LPCWSTR path, IBindCtx* context, REFIID riid, void** ppv);
