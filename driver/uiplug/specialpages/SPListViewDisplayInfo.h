// The special-pages list: the covers, inserts and exception pages of a job
// as one ordered list of entries, with the user's operations on them
// (covers from the settings, moving inserts, deleting, one level of undo)
// and the stored value "SpecialPagesSummary" it writes and reads back. Every
// user reaches a list through the process-wide registry by id: 0 is the
// list of the settings being edited, 1 the list in which the favorites
// decode a saved favorite's special pages.
//
// The entries keep this order: a front cover first; inserts before the first
// page only without a front cover; inserts after a page and exception
// ranges by page (a range before an insert of its first page); a back cover
// last. At most 250 inserts and 250 exception ranges, which with the two
// covers is what the value's 8283 bytes hold.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SPElement.h"
#include "SPSummaryDecoder.h"
#include "pal/types.h"

namespace Kvpf {

class IDataMgr;

// Last operations that the list's callers record.
enum SPLastOperation : DWORD {
  kSPOpNone = 0,
  kSPOpCovers = 1,
  kSPOpInserts = 2,
  kSPOpExceptions = 3,
  kSPOpEdit = 4,
  kSPOpDelete = 5,
  kSPOpDeleteAll = 6,
  kSPOpUndo = 7,
  kSPOpMove = 8,
};

// Selection kinds besides the entry kinds.
inline constexpr INT kSPSelectionMixed = 5;
// Result codes of the list's operations.
inline constexpr INT kSPResultDone = 0;
inline constexpr INT kSPResultTooManyPages = 1;       // too many inserts, or no usable maximum page
inline constexpr INT kSPResultTooManyExceptions = 3;
inline constexpr INT kSPResultWrongSelection = 5;     // the selection is not of the operation's kind
inline constexpr INT kSPResultNoSelection = 6;
inline constexpr INT kSPResultNothingToChange = 7;

class CSP_ListViewDisplayInfo {
 public:
  using Entries = std::vector<std::unique_ptr<CSPElement>>;
  // A code map: an option's "*Value:" code to its keyword. A later option of
  // the same code takes the code over; the earlier one is still written by
  // its code, and so reads back as the later.
  struct CodeMap {
    std::map<WORD, std::string> keywords;
    std::map<std::string, WORD> codes;  // the code each keyword is written by
  };

  CSP_ListViewDisplayInfo() = default;
  CSP_ListViewDisplayInfo(const CSP_ListViewDisplayInfo&) = delete;
  CSP_ListViewDisplayInfo& operator=(const CSP_ListViewDisplayInfo&) = delete;
  virtual ~CSP_ListViewDisplayInfo() = default;

  virtual DWORD GetLastOperation() const { return last_operation_; }
  virtual void SetLastOperation(const DWORD& code) { last_operation_ = code; }
  virtual DWORD GetOperationInProgress() const { return operation_in_progress_; }
  virtual void SetOperationInProgress(const DWORD& code) { operation_in_progress_ = code; }
  virtual bool DeleteSelectedEntries(IDataMgr* dm);
  virtual bool DeleteAllEntries(IDataMgr* dm);
  virtual bool UndoLastOperation(IDataMgr* dm);
  virtual bool MoveSelectionUp();
  virtual bool MoveSelectionDown();
  virtual bool CanEditSelection() const;
  virtual bool CanMoveSelectionUp(IDataMgr* dm) const;
  virtual bool CanMoveSelectionDown(IDataMgr* dm) const;
  virtual bool CanUndoLastOperation(IDataMgr* dm) const;
  virtual bool HasSelection() const;
  virtual bool HasEntries() const { return !entries_.empty(); }
  virtual bool CanAddInserts() const;
  virtual bool CanAddExceptions() const;
  // The kind of the selected entries (5 for none or mixed kinds; a front and
  // a back cover give the first one's kind) and their number.
  virtual INT GetSelectionKind(INT& count) const;
  virtual INT ApplyCoverSettings(IDataMgr* dm);
  virtual bool RemoveFrontOnlyCover();
  // Inserts and exception pages from the add dialogs' settings: added after
  // the pages of "InsertPages" (or before the first page), exception ranges
  // of "ExceptionPages" merged with those of the same paper and cut out of
  // the others; the edits change the selected entries. A result code.
  virtual INT AddInserts(IDataMgr* dm);
  virtual INT EditSelectedInserts(IDataMgr* dm);
  virtual INT AddExceptions(IDataMgr* dm);
  virtual INT EditSelectedExceptions(IDataMgr* dm);
  virtual void PairBothCoverSelection();
  virtual bool IsChanged() const { return changed_; }
  virtual bool RefreshNumberInSequence(IDataMgr* dm);
  virtual void SetChanged(bool changed) { changed_ = changed; }
  virtual bool GetChangedFlag() const { return changed_; }
  // Writes the list into the held value and returns its 8283 bytes (the
  // list keeps them).
  virtual const BYTE* SerializeSummary(DWORD& size);
  virtual bool LoadSummaryFromSettings(IDataMgr* dm);
  // Takes a value read from the settings; true when it differed from the
  // held one and the entries were rebuilt from it. Only the first `size`
  // bytes of `buffer` are read.
  virtual bool DeserializeSummary(IDataMgr* dm, std::vector<BYTE>&& buffer, DWORD size);
  virtual std::string GetExceptionPagesText(const CSPElement* entry) const;
  virtual void ResetList();
  virtual bool RemoveSelectedEntries();
  virtual bool RemoveAllEntries();
  virtual void SyncCoverOptions(IDataMgr* dm);
  virtual bool ReadCoverRecord();
  virtual bool ReadInsertRecord();
  virtual bool ReadExceptionRecord();
  virtual bool WriteCoverRecord(BYTE* out, const CSPElement* entry);
  virtual bool WriteInsertRecord(BYTE* out, const CSPElement* entry);
  virtual bool WriteExceptionRecord(BYTE* out, const CSPElement* entry);
  virtual bool IsUndoBlocked(IDataMgr* dm) const;
  // False only when "InsertPages" names the one page the insert is after.
  virtual bool IsInsertPageChanged(IDataMgr* dm, const CSPElement* entry) const;

  // Several inserts or several exception ranges edited together.
  bool IsEditingSeveralEntries() const;

  // The entries, front to back; readers change nothing but their state.
  Entries& GetEntries() { return entries_; }
  const Entries& GetEntries() const { return entries_; }
  const Entries& GetUndoCopy() const { return undo_; }
  const std::vector<BYTE>* GetHeldValue() const { return held_ ? &*held_ : nullptr; }
  DWORD GetDecodedCount() const { return decoded_count_; }
  LONG GetNumberInSequence() const { return number_in_sequence_; }
  INT GetFocusedRow() const { return focused_row_; }
  void SetFocusedRow(INT row) { focused_row_ = row; }

  // The code maps, filled from the options' "*Value:" codes.
  void BuildCodeMaps(IDataMgr* dm);
  static void FillCodeMap(IDataMgr* dm, const std::string& feature, CodeMap& map, bool sixteen_bits);
  static WORD FindCode(const CodeMap& map, const std::string& keyword);
  static std::string FindKeyword(const CodeMap& map, WORD code);

 private:
  void TakeUndoSnapshot();
  bool IsFrontCover(const CSPElement* e) const;
  bool IsBackCover(const CSPElement* e) const;
  bool FirstIsFrontCover() const { return !entries_.empty() && IsFrontCover(entries_.front().get()); }
  bool LastIsBackCover() const { return !entries_.empty() && IsBackCover(entries_.back().get()); }
  std::unique_ptr<CSPElement> MakeFrontCover(IDataMgr* dm, const std::string& cover_option) const;
  std::unique_ptr<CSPElement> MakeBackCover(IDataMgr* dm, const std::string& cover_option) const;
  bool RemoveCovers();
  INT ApplyFrontOnlyCover(IDataMgr* dm);
  INT ApplyBackOnlyCover(IDataMgr* dm);
  INT ApplyBothCovers(IDataMgr* dm);
  void RemoveLeadingBeforeInserts();
  // Whether a block of moved inserts can take the range [from, to].
  bool IsInsertRunOf(IDataMgr* dm, size_t from, size_t to, const std::u16string& pages) const;
  // The decoded records hold no more than the list may: one front cover in
  // the first place, one back cover in the last, 250 of each other kind.
  bool RecordsFitTheList() const;
  // The steps of the inserts and exception pages.
  void AddInsertAfterPage(std::unique_ptr<CSPElement> insert);
  void AddInsertBeforeFirstPage(std::unique_ptr<CSPElement> insert);
  // 0, or 2 when the ranges are not all exceptions on the first one's paper.
  static INT MergeSameSettingsRanges(IDataMgr* dm, Entries& ranges);
  static void CutRangesAround(Entries& other, Entries& merged);
  void MergeExceptionsIntoEntries(Entries&& ranges);
  // Every exception entry taken out of the list, in order: those on `paper`
  // into `same`, the others into `other`.
  void TakeExceptions(IDataMgr* dm, const std::u16string& paper, Entries& same, Entries& other);
  Entries CloneEntries(const Entries& from) const;
  // The edit of one selected entry: taken out and added afresh by `add`.
  INT ReAddSelected(IDataMgr* dm, INT (CSP_ListViewDisplayInfo::*add)(IDataMgr*));

  DWORD last_operation_ = kSPOpNone;
  DWORD operation_in_progress_ = 0;
  bool changed_ = false;
  Entries entries_;
  Entries undo_;
  std::unique_ptr<std::vector<BYTE>> held_;
  SPDecodedList decoded_;
  DWORD decoded_count_ = 0;
  LONG number_in_sequence_ = 1;
  CodeMap cover_options_, paper_sizes_, paper_colors_, paper_types_, printing_options_, insert_options_,
      exception_duplex_, tray8_inserters_, units_;
  INT focused_row_ = -1;
};

// The lists of the process by id, each made on its first request and kept to
// the end of the process.
class CSPListRegistry_Singleton {
 public:
  static CSPListRegistry_Singleton& GetInstance();
  CSP_ListViewDisplayInfo* GetListViewDisplayInfo(const INT& id);

 private:
  CSPListRegistry_Singleton() = default;
  std::mutex lock_;
  std::map<INT, std::unique_ptr<CSP_ListViewDisplayInfo>> lists_;
};

}  // namespace Kvpf
