// The item-based file dialogs over the layer's file dialog, and shell items
// of file-system paths.
#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "../com/builtin.h"
#include "pal/commdlg.h"
#include "pal/files.h"
#include "pal/shell_dialogs.h"
#include "pal/strings.h"
#include "window_table.h"

namespace pal::shell {
namespace {

// Gives file-system paths as shell items and runs the open and save dialogs of IFileDialog on top
// of the layer's classic file dialog. The setters store texts, folder, file types and options in
// fields; Show turns these into an OPENFILENAMEW, runs the dialog and keeps the chosen path, which
// GetResult hands out as a ShellItem. So the setters have to come before Show, and GetResult after
// a Show that returned S_OK. Strings handed out through CopyOut come from CoTaskMemAlloc and
// belong to the caller.
HRESULT FromWin32(DWORD error) {
  // The low 16 bits of the error go into the Win32 facility: error 2 (file not found) becomes
  // 0x80070002.
  return error == 0 ? S_OK : static_cast<HRESULT>(0x80070000u | (error & 0xFFFF));
}

// The caller owns the copy and frees it with CoTaskMemFree. An empty text still gives a valid
// string that holds just the final zero.
HRESULT CopyOut(const std::u16string& text, LPWSTR* out) {
  if (!out) return E_POINTER;
  *out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
  if (!*out) return E_OUTOFMEMORY;
  std::copy(text.begin(), text.end(), *out);
  (*out)[text.size()] = 0;
  return S_OK;
}

// The last folder of a path ("C:\a\b.txt" -> "C:\a"; "C:\a" -> "C:\").
std::u16string ParentOf(const std::u16string& path) {
  size_t slash = path.find_last_of(u"\\/");
  // A path without a separator has no parent; the empty result is what GetParent tests for.
  if (slash == std::u16string::npos) return {};
  std::u16string parent = path.substr(0, slash);
  // "C:" alone would mean the current folder of the drive, so the root gets its backslash back.
  if (parent.size() == 2 && parent[1] == u':') parent += u'\\';
  return parent;
}

class ShellItem final : public pal::com::Object<IShellItem> {
 public:
  explicit ShellItem(std::u16string path) : path_(std::move(path)) {}
  HRESULT BindToHandler(IBindCtx*, REFGUID, REFIID, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetParent(IShellItem** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    std::u16string up = ParentOf(path_);
    // The root is its own parent here: "C:\" is cut to "C:" and completed to "C:\" again.
    // Comparing with path_ ends a caller's walk up the tree instead of letting it loop at the
    // root.
    if (up.empty() || up == path_) return E_FAIL;
    *parent = new (std::nothrow) ShellItem(up);
    return *parent ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT GetDisplayName(SIGDN form, LPWSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    // CopyOut and substr work with allocated strings, and no C++ exception may cross a COM call,
    // so a failed allocation turns into a result code.
    try {
      if (form == SIGDN_FILESYSPATH) return CopyOut(path_, name);
      if (form == SIGDN_NORMALDISPLAY) {
        size_t slash = path_.find_last_of(u"\\/");
        // The display name is the part after the last separator: "C:\a\b.txt" gives "b.txt". A
        // path that ends in a separator, such as "C:\", has nothing after it and is shown whole.
        return CopyOut(slash == std::u16string::npos || slash + 1 == path_.size() ? path_ : path_.substr(slash + 1),
                       name);
      }
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return E_INVALIDARG;
  }
  HRESULT GetAttributes(SFGAOF, SFGAOF* attributes) override {
    if (attributes) *attributes = 0;
    return E_NOTIMPL;
  }
  // Goes by the paths without regard to case, so "C:\A" and "c:\a" are equal. Unequal items give
  // S_FALSE, which still passes SUCCEEDED; a caller has to look at the order or at the exact
  // result.
  HRESULT Compare(IShellItem* other, DWORD, int* order) override {
    if (!other || !order) return E_POINTER;
    LPWSTR theirs = nullptr;
    // Asked through the interface, not by a cast, because the other item may be of another
    // implementation. The name is ours to free.
    if (FAILED(other->GetDisplayName(SIGDN_FILESYSPATH, &theirs))) return E_FAIL;
    int c = _wcsicmp(path_.c_str(), theirs);
    CoTaskMemFree(theirs);
    *order = c;
    return c == 0 ? S_OK : S_FALSE;
  }

 private:
  void* Find(REFIID riid) override {
    return IsEqualIID(riid, IID_IShellItem) ? static_cast<IShellItem*>(this) : nullptr;
  }

  std::u16string path_;
};

// The path of an item of this layer (or of any item that gives one).
bool PathOf(IShellItem* item, std::u16string* path) {
  LPWSTR name = nullptr;
  if (!item || FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) || !name) return false;
  *path = name;
  CoTaskMemFree(name);
  return true;
}

// What the open and the save dialog share: everything of IFileDialog.
template <typename Interface, bool kSave>
class FileDialog : public pal::com::Object<Interface> {
 public:
  // Runs the dialog modally from the stored fields. The result path and the filter index are
  // written back on success alone; a cancelled dialog leaves the index as it was.
  HRESULT Show(HWND owner) override {
    try {
      // The filter text of the classic dialog: pairs of name and pattern.
      std::u16string filter;
      // Each pair adds two zero-terminated strings and one more zero ends the list: {"Text",
      // "*.txt"} becomes "Text\0*.txt\0\0". The string must live until the dialog returns, since
      // ofn points into it.
      for (auto& [name, spec] : types_) {
        filter += name;
        filter += u'\0';
        filter += spec;
        filter += u'\0';
      }
      filter += u'\0';
      std::vector<WCHAR> file(MAX_PATH, 0);
      // The buffer starts as zeros and at most MAX_PATH - 1 characters go in, so the proposed name
      // is terminated even when it is cut.
      std::copy_n(file_name_.begin(), std::min<size_t>(file_name_.size(), MAX_PATH - 1), file.begin());
      OPENFILENAMEW ofn{};
      ofn.lStructSize = sizeof ofn;
      ofn.hwndOwner = owner;
      ofn.lpstrFilter = types_.empty() ? nullptr : filter.c_str();
      ofn.nFilterIndex = type_index_;
      ofn.lpstrFile = file.data();
      ofn.nMaxFile = MAX_PATH;
      ofn.lpstrInitialDir = folder_.empty() ? nullptr : folder_.c_str();
      ofn.lpstrTitle = title_.empty() ? nullptr : title_.c_str();
      ofn.lpstrDefExt = extension_.empty() ? nullptr : extension_.c_str();
      // These four flags have the same values as their OFN_ counterparts, so the masked bits can
      // be passed on without translation. Other options stay in options_ for GetOptions.
      ofn.Flags = options_ & (FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST | FOS_NOREADONLYRETURN);
      // Cleared before the dialog runs, so that after a cancelled second Show GetResult answers
      // E_UNEXPECTED and not the path of the first.
      result_.clear();
      if (!pal::user::RunFileDialog(&ofn, kSave, ok_label_)) {
        // A false return covers both cancelling and failing; an extended error of zero means the
        // user cancelled.
        DWORD error = CommDlgExtendedError();
        return error ? E_FAIL : kCancelledByUser;
      }
      result_ = file.data();
      type_index_ = ofn.nFilterIndex;
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  HRESULT SetFileTypes(UINT count, const COMDLG_FILTERSPEC* types) override {
    // A null array is fine with a count of zero. That call leaves the list empty, so the types can
    // still be set later.
    if (!types && count) return E_INVALIDARG;
    if (!types_.empty()) return E_UNEXPECTED;  // once only, as the shell allows
    try {
      for (UINT i = 0; i < count; ++i) {
        if (!types[i].pszName || !types[i].pszSpec) return E_INVALIDARG;
        types_.emplace_back(types[i].pszName, types[i].pszSpec);
      }
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT SetFileTypeIndex(UINT index) override {
    // The index counts from 1, as nFilterIndex does; 0 is taken as the first type.
    type_index_ = index == 0 ? 1 : index;
    return S_OK;
  }
  HRESULT GetFileTypeIndex(UINT* index) override {
    if (!index) return E_POINTER;
    *index = type_index_;
    return S_OK;
  }
  HRESULT Advise(IFileDialogEvents*, DWORD* cookie) override {
    if (cookie) *cookie = 0;
    return E_NOTIMPL;
  }
  HRESULT Unadvise(DWORD) override { return E_NOTIMPL; }
  // Replaces the whole set. A caller that wants to keep the defaults reads them with GetOptions
  // and adds its own flags.
  HRESULT SetOptions(FILEOPENDIALOGOPTIONS options) override {
    options_ = options;
    return S_OK;
  }
  HRESULT GetOptions(FILEOPENDIALOGOPTIONS* options) override {
    if (!options) return E_POINTER;
    *options = options_;
    return S_OK;
  }
  HRESULT SetDefaultFolder(IShellItem* folder) override {
    std::u16string path;
    if (!PathOf(folder, &path)) return E_INVALIDARG;
    // The default yields to a folder already set, whereas SetFolder replaces whatever is there.
    // The order of the two calls therefore doesn't matter.
    if (folder_.empty()) folder_ = path;
    return S_OK;
  }
  HRESULT SetFolder(IShellItem* folder) override {
    std::u16string path;
    if (!PathOf(folder, &path)) return E_INVALIDARG;
    folder_ = path;
    return S_OK;
  }
  HRESULT GetFolder(IShellItem** folder) override {
    if (!folder) return E_POINTER;
    *folder = folder_.empty() ? nullptr : new (std::nothrow) ShellItem(folder_);
    return *folder ? S_OK : E_FAIL;
  }
  HRESULT GetCurrentSelection(IShellItem** item) override {
    if (item) *item = nullptr;
    return E_NOTIMPL;
  }
  HRESULT SetFileName(LPCWSTR name) override { return SetText(name, &file_name_); }
  HRESULT GetFileName(LPWSTR* name) override {
    try {
      return CopyOut(file_name_, name);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT SetTitle(LPCWSTR title) override { return SetText(title, &title_); }
  HRESULT SetOkButtonLabel(LPCWSTR text) override { return SetText(text, &ok_label_); }
  HRESULT SetFileNameLabel(LPCWSTR) override { return S_OK; }
  HRESULT GetResult(IShellItem** item) override {
    if (!item) return E_POINTER;
    *item = nullptr;
    if (result_.empty()) return E_UNEXPECTED;
    *item = new (std::nothrow) ShellItem(result_);
    return *item ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT AddPlace(IShellItem*, FDAP) override { return S_OK; }
  HRESULT SetDefaultExtension(LPCWSTR extension) override {
    HRESULT hr = SetText(extension, &extension_);
    // Given with or without its dot.
    if (SUCCEEDED(hr) && !extension_.empty() && extension_[0] == u'.') extension_.erase(0, 1);
    return hr;
  }
  HRESULT Close(HRESULT) override { return S_OK; }
  HRESULT SetClientGuid(REFGUID) override { return S_OK; }
  HRESULT ClearClientData() override { return S_OK; }
  HRESULT SetFilter(IShellItemFilter*) override { return E_NOTIMPL; }

 protected:
  // The modal window and file dialog interfaces are bases of Interface, so one pointer serves all
  // three ids. An open dialog doesn't answer to the save dialog's id, nor the reverse.
  void* Find(REFIID riid) override {
    bool answers = IsEqualIID(riid, IID_IModalWindow) || IsEqualIID(riid, IID_IFileDialog) ||
                   IsEqualIID(riid, kSave ? IID_IFileSaveDialog : IID_IFileOpenDialog);
    return answers ? static_cast<Interface*>(this) : nullptr;
  }

  static HRESULT SetText(LPCWSTR text, std::u16string* field) {
    try {
      *field = text ? std::u16string(pal::WideView(text)) : std::u16string();
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  std::vector<std::pair<std::u16string, std::u16string>> types_;
  UINT type_index_ = 1;
  FILEOPENDIALOGOPTIONS options_ =
      kSave ? FOS_OVERWRITEPROMPT | FOS_NOREADONLYRETURN | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR
            : FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST | FOS_NOCHANGEDIR;
  std::u16string folder_, file_name_, title_, ok_label_, extension_, result_;
};

class OpenDialog final : public FileDialog<IFileOpenDialog, false> {
 public:
  HRESULT GetResults(IShellItemArray** items) override {
    if (items) *items = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetSelectedItems(IShellItemArray** items) override {
    if (items) *items = nullptr;
    return E_NOTIMPL;
  }
};

class SaveDialog final : public FileDialog<IFileSaveDialog, true> {
 public:
  // Splits the item into the starting folder and the proposed name: "C:\docs\a.txt" gives
  // "C:\docs" and "a.txt". It overwrites what SetFolder and SetFileName stored.
  HRESULT SetSaveAsItem(IShellItem* item) override {
    std::u16string path;
    if (!PathOf(item, &path)) return E_INVALIDARG;
    folder_ = ParentOf(path);
    size_t slash = path.find_last_of(u"\\/");
    file_name_ = slash == std::u16string::npos ? path : path.substr(slash + 1);
    return S_OK;
  }
  HRESULT SetProperties(IPropertyStore*) override { return E_NOTIMPL; }
  HRESULT SetCollectedProperties(IPropertyDescriptionList*, BOOL) override { return E_NOTIMPL; }
  HRESULT GetProperties(IPropertyStore** store) override {
    if (store) *store = nullptr;
    return E_NOTIMPL;
  }
  HRESULT ApplyProperties(IShellItem*, IPropertyStore*, HWND, IFileOperationProgressSink*) override {
    return E_NOTIMPL;
  }
};

}  // namespace

// Both factories are built on the first call and live until the program ends; the pointer returned
// is to a shared object, not to a new one.
IClassFactory* FileDialogFactory(bool save) {
  static pal::com::BuiltinClassFactory<OpenDialog> open;
  static pal::com::BuiltinClassFactory<SaveDialog> save_as;
  return save ? static_cast<IClassFactory*>(&save_as) : static_cast<IClassFactory*>(&open);
}

}  // namespace pal::shell

HRESULT SHCreateItemFromParsingName(LPCWSTR path, IBindCtx*, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!path || !*path) return E_INVALIDARG;
  try {
    std::u16string full(pal::WideView(path));
    // An item is made just for a path that exists; otherwise the caller gets the file error, for
    // example 0x80070002.
    if (GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES) return pal::shell::FromWin32(GetLastError());
    auto* item = new pal::shell::ShellItem(full);
    HRESULT hr = item->QueryInterface(riid, ppv);
    // Drops the reference from creation. After a successful QueryInterface the caller's reference
    // keeps the item alive; after a refused riid the item goes away here.
    item->Release();
    return hr;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}
