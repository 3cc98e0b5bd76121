#include "FileDlg.h"

#include <algorithm>
#include <cstring>

#include "DspTab.h"
#include "pal/actctx.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/system.h"

namespace Kvpf {

namespace {

using GetFileNameProc = BOOL (*)(OPENFILENAMEW*);
using ExtendedErrorProc = DWORD (*)();
using CreateItemProc = HRESULT (*)(LPCWSTR, IBindCtx*, REFIID, void**);

// The system's own modules, never one found on the search path.
HMODULE LoadSystemModule(const char16_t* name) { return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32); }

// The common dialog library, loaded on first use and kept with the three
// functions the dialogs call.
struct CommonDialogs {
  GetFileNameProc open = nullptr;
  GetFileNameProc save = nullptr;
  ExtendedErrorProc error = nullptr;
};
const CommonDialogs& Comdlg() {
  static const CommonDialogs functions = [] {
    CommonDialogs f;
    if (HMODULE module = LoadSystemModule(u"Comdlg32.dll")) {
      f.open = reinterpret_cast<GetFileNameProc>(GetProcAddress(module, "GetOpenFileNameW"));
      f.save = reinterpret_cast<GetFileNameProc>(GetProcAddress(module, "GetSaveFileNameW"));
      f.error = reinterpret_cast<ExtendedErrorProc>(GetProcAddress(module, "CommDlgExtendedError"));
    }
    return f;
  }();
  return functions;
}

std::u16string CurrentDirectory() {
  WCHAR buffer[MAX_PATH] = {};
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, buffer);
  return length > 0 && length < MAX_PATH ? std::u16string(buffer, length) : std::u16string();
}

std::u16string DocumentsFolder() {
  WCHAR buffer[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, buffer) != S_OK) return {};
  return buffer;
}

bool IsDirectory(const std::u16string& path) { return !path.empty() && PathIsDirectoryW(path.c_str()); }

// A prefix that names no folder to make: empty (a network path's start) or
// a bare drive.
bool IsRootPrefix(const std::u16string& prefix) {
  return prefix.empty() || (prefix.size() == 2 && prefix[1] == u':');
}

// The folder exists afterwards, or has become the documents folder.
void CreateFolderChain(std::u16string& folder) {
  for (size_t at = folder.find(u'\\'); ; at = folder.find(u'\\', at + 1)) {
    const std::u16string prefix = at == std::u16string::npos ? folder : folder.substr(0, at);
    if (!IsRootPrefix(prefix) && !IsDirectory(prefix) && !CreateDirectoryW(prefix.c_str(), nullptr)) {
      folder = DocumentsFolder();
      return;
    }
    if (at == std::u16string::npos) return;
  }
}

void CopyCut(WCHAR (&buffer)[MAX_PATH], const std::u16string& text) {
  const size_t length = std::min<size_t>(text.size(), MAX_PATH - 1);
  std::memcpy(buffer, text.data(), length * sizeof(WCHAR));
  buffer[length] = 0;
}

// The record of a classic dialog over the caller's buffers of MAX_PATH.
OPENFILENAMEW FileNameRecord(HWND owner, const std::u16string& filterText, WCHAR* file, WCHAR* fileTitle,
                             LPCWSTR initialDir, LPCWSTR title, DWORD flags) {
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filterText.empty() ? nullptr : filterText.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrFileTitle = fileTitle;
  ofn.nMaxFileTitle = MAX_PATH;
  ofn.lpstrInitialDir = initialDir;
  ofn.lpstrTitle = title;
  ofn.Flags = flags;
  return ofn;
}

// A shell item of the folder, through Shell32's own export.
IShellItem* CreateFolderItem(const std::u16string& folder, const std::u16string* retry) {
  HMODULE shell = LoadSystemModule(u"Shell32.dll");
  if (!shell) return nullptr;
  IShellItem* item = nullptr;
  if (auto create = reinterpret_cast<CreateItemProc>(GetProcAddress(shell, "SHCreateItemFromParsingName"))) {
    if (create(folder.c_str(), nullptr, IID_IShellItem, reinterpret_cast<void**>(&item)) != S_OK) item = nullptr;
    if (!item && retry &&
        create(retry->c_str(), nullptr, IID_IShellItem, reinterpret_cast<void**>(&item)) != S_OK)
      item = nullptr;
  }
  FreeLibrary(shell);
  return item;
}

// The file-system path of the dialog's result; false when it has none.
bool ReadResult(IFileDialog* dialog, std::u16string& path) {
  IShellItem* result = nullptr;
  if (dialog->GetResult(&result) != S_OK || !result) return false;
  LPWSTR name = nullptr;
  if (result->GetDisplayName(SIGDN_FILESYSPATH, &name) == S_OK && name) {
    path = name;
    CoTaskMemFree(name);
  }
  result->Release();
  return true;
}

void SetFileTypes(IFileDialog* dialog, const FileFilters& filters) {
  std::vector<COMDLG_FILTERSPEC> types;
  types.reserve(filters.size());
  for (const auto& [name, pattern] : filters) types.push_back({name.c_str(), pattern.c_str()});
  if (!types.empty()) dialog->SetFileTypes(static_cast<UINT>(types.size()), types.data());
}

}  // namespace

bool IsItemDialogSystem() {
  static const bool answer = [] {
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
    info.dwMajorVersion = 6;
    info.dwMinorVersion = 0;
    ULONGLONG mask = VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION, mask) != FALSE;
  }();
  return answer;
}

void SplitChosenPath(const std::u16string& path, std::u16string& folder, std::u16string& fileName) {
  const size_t slash = path.find_last_of(u"\\/");
  size_t cut = slash == std::u16string::npos ? 0 : slash + 1;
  if (cut == 0 && path.size() >= 2 && path[1] == u':') cut = 2;
  folder = path.substr(0, std::min<size_t>(cut, MAX_PATH - 1));
  fileName = path.substr(cut);
}

bool BuildFilterText(const FileFilters& filters, std::u16string& out) {
  out.clear();
  for (const auto& [name, pattern] : filters) {
    // The pair, its two zeros and the closing zero must fit.
    if (out.size() + name.size() + pattern.size() + 3 > MAX_PATH) return false;
    out += name;
    out += u'\0';
    out += pattern;
    out += u'\0';
  }
  return true;
}

std::u16string ResolveRelativeFolder(const std::u16string& folder) {
  const std::u16string current = CurrentDirectory();
  const std::u16string relative = folder == u"/" ? std::u16string(u"\\") : folder;
  WCHAR combined[MAX_PATH] = {};
  if (!PathCombineW(combined, current.c_str(), relative.c_str())) return current;
  std::u16string path;
  for (const char16_t* p = combined; *p; ++p) {
    const bool separator = *p == u'\\' || *p == u'/';
    if (!separator) {
      path += *p;
      continue;
    }
    size_t run = 1;
    while (p[1] == u'\\' || p[1] == u'/') ++p, ++run;
    // A single slash inside the path stays as it is.
    path += run > 1 || p[1] == 0 ? u'\\' : *p;
  }
  return IsDirectory(path) ? path : current;
}

// ---------------------------------------------------------------- open

bool CCommOpenFileDlg::Show(std::u16string& folder, std::u16string& fileName) {
  return IsItemDialogSystem() ? ShowItemDialog(folder, fileName) : ShowClassicDialog(folder, fileName);
}

bool CCommOpenFileDlg::PrepareFolder(std::u16string& folder) {
  if (IsDirectory(folder)) return true;
  if (!createMissingFolders_) {
    folder = CurrentDirectory();
    return false;
  }
  CreateFolderChain(folder);
  return IsDirectory(folder);
}

bool CCommOpenFileDlg::InitOpenFileName(OPENFILENAMEW& ofn) {
  // Filters that do not fit the dialog's buffer are left out.
  BuildFilterText(filters_, filterText_);
  file_[0] = 0;
  fileTitle_[0] = 0;
  std::u16string folder = folder_;
  PrepareFolder(folder);
  CopyCut(initialDir_, folder);
  CopyCut(titleBuffer_, title_);
  ofn = FileNameRecord(owner_, filterText_, file_, fileTitle_, initialDir_, titleBuffer_, flags_);
  return true;
}

bool CCommOpenFileDlg::ShowClassicDialog(std::u16string& folder, std::u16string& fileName) {
  CPluginActCtxScope context;
  OPENFILENAMEW ofn;
  InitOpenFileName(ofn);
  if (!Comdlg().open || !Comdlg().open(&ofn)) return false;
  std::u16string name;
  SplitChosenPath(file_, folder, name);
  fileName = fileTitle_;
  return true;
}

bool CCommOpenFileDlg::PrepareFileOpenDialog(IFileDialog* dialog) {
  SetFileTypes(dialog, filters_);
  std::u16string folder = folder_;
  PrepareFolder(folder);
  if (folder.find(u':') == std::u16string::npos) folder = ResolveRelativeFolder(folder);
  const std::u16string current = CurrentDirectory();
  IShellItem* item = CreateFolderItem(folder, &current);
  const bool set = item && dialog->SetFolder(item) == S_OK;
  if (item) item->Release();
  if (!set) {
    dialog->Release();
    return false;
  }
  dialog->SetTitle(title_.c_str());
  dialog->SetOptions(flags_);
  return true;
}

bool CCommOpenFileDlg::ShowItemDialog(std::u16string& folder, std::u16string& fileName) {
  CPluginActCtxScope context;
  IFileDialog* dialog = nullptr;
  if (CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                       reinterpret_cast<void**>(&dialog)) != S_OK ||
      !dialog)
    return false;
  if (!PrepareFileOpenDialog(dialog)) return false;
  std::u16string path;
  const bool chosen = dialog->Show(owner_) == S_OK && ReadResult(dialog, path);
  dialog->Release();
  if (!chosen) return false;
  SplitChosenPath(path, folder, fileName);
  if (!folder.empty()) SetCurrentDirectoryW(folder.c_str());
  return true;
}

// ---------------------------------------------------------------- save

bool CCommSaveFileDlg::Show(std::u16string& folder, std::u16string& fileName) {
  return IsItemDialogSystem() ? ShowItemDialog(folder, fileName) : ShowClassicDialog(folder, fileName);
}

bool CCommSaveFileDlg::PrepareFolder(std::u16string& folder) {
  if (IsDirectory(folder)) return true;
  CreateFolderChain(folder);
  return IsDirectory(folder);
}

bool CCommSaveFileDlg::ShowClassicDialog(std::u16string& folder, std::u16string& fileName) {
  CPluginActCtxScope context;
  WCHAR file[MAX_PATH] = {};
  WCHAR fileTitle[MAX_PATH] = {};
  CopyCut(file, fileName_);
  std::u16string filterText;
  BuildFilterText(filters_, filterText);
  std::u16string initial = folder_;
  PrepareFolder(initial);
  OPENFILENAMEW ofn = FileNameRecord(owner_, filterText, file, fileTitle, initial.c_str(), title_.c_str(), flags_);
  ofn.lpstrDefExt = extension_.empty() ? nullptr : extension_.c_str();
  if (!Comdlg().save || !Comdlg().save(&ofn)) {
    if (Comdlg().error) Comdlg().error();
    return false;
  }
  std::u16string name;
  SplitChosenPath(file, folder, name);
  fileName = fileTitle;
  return true;
}

bool CCommSaveFileDlg::ShowItemDialog(std::u16string& folder, std::u16string& fileName) {
  CPluginActCtxScope context;
  IFileSaveDialog* dialog = nullptr;
  if (CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                       reinterpret_cast<void**>(&dialog)) != S_OK ||
      !dialog)
    return false;
  SetFileTypes(dialog, filters_);
  if (!extension_.empty()) dialog->SetDefaultExtension(extension_.c_str());
  std::u16string initial = folder_;
  PrepareFolder(initial);
  IShellItem* item = CreateFolderItem(initial, nullptr);
  const bool set = item && dialog->SetFolder(item) == S_OK;
  if (item) item->Release();
  if (set) {
    dialog->SetTitle(title_.c_str());
    if (!fileName_.empty()) dialog->SetFileName(fileName_.c_str());
  }
  std::u16string path;
  const bool chosen = dialog->Show(owner_) == S_OK && ReadResult(dialog, path);
  dialog->Release();
  if (!chosen) return false;
  SplitChosenPath(path, folder, fileName);
  return true;
}

}  // namespace Kvpf
