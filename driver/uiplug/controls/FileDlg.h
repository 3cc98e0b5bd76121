// Kvpf::CCommOpenFileDlg and Kvpf::CCommSaveFileDlg: the feature dialogs ask
// for a file to read or to write (a form overlay, a colour profile, an
// exported favorites file) through these. The caller sets a title, a
// starting folder and the file types, calls Show, and gets back the folder
// and the file name of the choice. From version 6.0 of the system the
// shell's item dialogs are shown, before it the classic common dialogs; a
// missing starting folder is made, or replaced by one that exists, first.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/DataMgr.h"
#include "pal/commdlg.h"
#include "pal/shell_dialogs.h"

namespace Kvpf {

// Filters of the dialogs: display name and pattern list.
using FileFilters = std::vector<std::pair<std::u16string, std::u16string>>;

// Whether the system is version 6.0 or later; asked once per process.
bool IsItemDialogSystem();
// A chosen path split into its folder (drive and directory, with the
// trailing backslash) and its file name with its extension.
void SplitChosenPath(const std::u16string& path, std::u16string& folder, std::u16string& fileName);
// The classic dialogs' filter text: each name and pattern ended by a zero,
// one more zero at the end; false (and nothing) when it does not fit the
// 260 characters of the dialogs' buffer.
bool BuildFilterText(const FileFilters& filters, std::u16string& out);
// A relative folder made absolute under the current directory, its runs of
// slashes and backslashes made one backslash; the current directory itself
// when the result is no folder.
std::u16string ResolveRelativeFolder(const std::u16string& folder);

class CCommOpenFileDlg {
 public:
  CCommOpenFileDlg(HWND owner, IDataMgr* dataMgr, bool createMissingFolders = false)
      : owner_(owner), dataMgr_(dataMgr), createMissingFolders_(createMissingFolders) {}
  virtual ~CCommOpenFileDlg() = default;
  CCommOpenFileDlg(const CCommOpenFileDlg&) = delete;
  CCommOpenFileDlg& operator=(const CCommOpenFileDlg&) = delete;

  virtual void SetTitle(const std::u16string& title) { title_ = title; }
  virtual void SetInitialFolder(const std::u16string& folder) { folder_ = folder; }
  virtual void SetFlags(DWORD flags) { flags_ = flags; }
  virtual void AddFilter(const std::u16string& name, const std::u16string& pattern) {
    filters_.emplace_back(name, pattern);
  }
  // True when the user chose a file; the outputs are untouched otherwise.
  virtual bool Show(std::u16string& folder, std::u16string& fileName);
  // Makes the folder exist, or replaces it (the documents folder when it
  // cannot be made, the current directory when it must not be).
  virtual bool PrepareFolder(std::u16string& folder);
  virtual bool ShowClassicDialog(std::u16string& folder, std::u16string& fileName);
  virtual bool ShowItemDialog(std::u16string& folder, std::u16string& fileName);
  virtual bool InitOpenFileName(OPENFILENAMEW& ofn);
  // Sets the dialog up; on false it has released the dialog.
  virtual bool PrepareFileOpenDialog(IFileDialog* dialog);

  DWORD GetFlags() const { return flags_; }

 protected:
  HWND owner_;
  IDataMgr* dataMgr_;
  std::u16string title_;
  std::u16string folder_;
  FileFilters filters_;
  DWORD flags_ = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  bool createMissingFolders_;

 private:
  // The buffers InitOpenFileName points the record at.
  WCHAR file_[MAX_PATH] = {};
  WCHAR fileTitle_[MAX_PATH] = {};
  WCHAR initialDir_[MAX_PATH] = {};
  WCHAR titleBuffer_[MAX_PATH] = {};
  std::u16string filterText_;
};

class CCommSaveFileDlg {
 public:
  CCommSaveFileDlg(HWND owner, IDataMgr* dataMgr) : owner_(owner), dataMgr_(dataMgr) {}
  virtual ~CCommSaveFileDlg() = default;
  CCommSaveFileDlg(const CCommSaveFileDlg&) = delete;
  CCommSaveFileDlg& operator=(const CCommSaveFileDlg&) = delete;

  virtual void SetTitle(const std::u16string& title) { title_ = title; }
  virtual void SetFileName(const std::u16string& name) { fileName_ = name; }
  virtual void SetInitialFolder(const std::u16string& folder) { folder_ = folder; }
  virtual void SetFlags(DWORD flags) { flags_ = flags; }
  virtual void AddFilter(const std::u16string& name, const std::u16string& pattern) {
    filters_.emplace_back(name, pattern);
  }
  virtual void SetDefaultExtension(const std::u16string& extension) { extension_ = extension; }
  virtual bool Show(std::u16string& folder, std::u16string& fileName);
  // The save dialog always makes a missing folder.
  virtual bool PrepareFolder(std::u16string& folder);
  virtual bool ShowClassicDialog(std::u16string& folder, std::u16string& fileName);
  virtual bool ShowItemDialog(std::u16string& folder, std::u16string& fileName);

 protected:
  HWND owner_;
  IDataMgr* dataMgr_;
  std::u16string title_;
  std::u16string fileName_;
  std::u16string folder_;
  std::u16string extension_;
  FileFilters filters_;
  DWORD flags_ = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
};

}  // namespace Kvpf
