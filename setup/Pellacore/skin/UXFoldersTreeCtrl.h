// Trees over the shell namespace. UXStyle::CFoldersTreeCtrlEx shows the
// folders under a Desktop node and inserts a folder's children when it is
// first expanded or selected; UXStyle::CUXNetworkTreeCtrl shows the Network
// folder and its computers, shares and printers, listed by worker threads of
// the lowest priority that hand their results to the tree's owner dialog.
//
// The owner dialog of a network tree (its parent when the fill starts)
// answers three messages, each sent, never posted:
//  - kEnumResultsMessage (wParam the NetworkEnumJob): InsertNetworkJobResults
//    with the job's parent item, enumerator, allocator and results, then an
//    erasing invalidation of the tree;
//  - kBrowseResetMessage: CUXNetworkTreeCtrl::ResetBrowseState;
//  - kExpansionDoneMessage: an expansion has completed.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pal/mfc/afxcmn.h"
#include "pal/shell_namespace.h"
#include "pal/sync.h"

namespace UXStyle {

// The item data of every item the trees insert, allocated with the shell
// allocator; freed with the item.
struct ShellTreeItem {
  IShellFolder* parentFolder = nullptr;  // the folder that listed the item; one reference
  LPITEMIDLIST relativeId = nullptr;     // the item's one-level list
  LPITEMIDLIST absoluteId = nullptr;     // the parent's absolute list and the relative id
  std::u16string displayName;            // SHGDN_NORMAL
  std::u16string parsingName;            // SHGDN_FORPARSING ("\\server" for a server)
};

// A new empty record from the shell allocator; null when it has no memory.
ShellTreeItem* NewShellTreeItem(IMalloc* allocator);
// Frees a record and what it holds; null does nothing.
void FreeShellTreeItem(ShellTreeItem* record);
ShellTreeItem* ShellTreeItemOf(const CTreeCtrl& tree, HTREEITEM item);
// The system small icon of an absolute list (the open one when asked).
int ShellSmallIcon(LPCITEMIDLIST absolute, BOOL open);
// The list's first id alone, from the allocator.
LPITEMIDLIST CopyFirstItemId(IMalloc* allocator, LPCITEMIDLIST id);

class CFoldersTreeCtrlEx : public CTreeCtrl {
 public:
  // Sent to the notify window on every left-button press (wParam, lParam 0).
  static constexpr UINT kTreeClickedMessage = WM_USER + 100;

  CFoldersTreeCtrlEx() = default;
  ~CFoldersTreeCtrlEx() override;

  // Empties the tree and builds the Desktop node (no record) with its
  // folders.
  void FillRoot();
  // From a TVN_SELCHANGED handler: 1 and the selected folder's path in
  // `path` when it has one (else 0 and `path` untouched); inserts the
  // children of the newly selected item when they were never inserted.
  int GetSelectedPath(NMTREEVIEWW* change, LRESULT* result, std::u16string& path);
  void InsertChildren(HTREEITEM parent, IShellFolder* folder, LPCITEMIDLIST parentList);
  static int CompareItems(LPARAM record1, LPARAM record2, LPARAM sort);
  void SetSystemImageList();
  void SetNotifyWindow(CWnd* window) { m_notifyWindow = window; }
  // Sorts a parent's children (TVI_ROOT for the top level) by CompareItems.
  void SortChildrenOf(HTREEITEM parent);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  afx_msg void OnItemExpanding(NMHDR* header, LRESULT* result);
  afx_msg void OnDeleteItem(NMHDR* header, LRESULT* result);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  // The records of the items still there go before the window.
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  void FreeRecords(HTREEITEM parent);

  CImageList m_systemImages;
  CWnd* m_notifyWindow = nullptr;
};

// A shell display name: GetDisplayNameOf, then StrRetToStrW; FALSE when
// the folder gives none.
BOOL GetShellDisplayName(IShellFolder* folder, LPCITEMIDLIST id, SHGDNF flags, std::u16string& name);
// The first list without its terminator followed by the whole second one,
// zero-filled from the shell allocator; null when that fails.
LPITEMIDLIST CombineItemIdLists(LPCITEMIDLIST first, LPCITEMIDLIST second);
// ".zip", ".cab", ".rar" and ".7zip" at the end of the name, in any case.
BOOL HasArchiveExtension(const std::u16string& parsingName);
// Whether the folder holds a subfolder; a listing that has not ended after
// 500 ms answers TRUE (it may). The clock is GetTickCount unless one is
// given.
BOOL ProbeFolderChildren(const std::u16string& path, const std::function<DWORD()>& clock = {});

// One result of a network listing, ready for TVM_INSERTITEMW.
struct NetworkInsert {
  HTREEITEM hParent = nullptr;
  HTREEITEM hInsertAfter = nullptr;
  TVITEMEXW itemex{};
};

class CUXNetworkTreeCtrl;

// The parameter block of a listing worker.
struct NetworkEnumJob {
  IEnumIDList* enumerator = nullptr;  // stored by the worker for the owner, which releases it
  HTREEITEM parentItem = nullptr;     // null for the fill job's root pass
  IShellFolder* folder = nullptr;     // listed; the job holds a reference until it is freed
  HWND treeWindow = nullptr;
  UINT osCode = 0;
  IMalloc* allocator = nullptr;  // stored by the worker for the owner, which releases it
  HRESULT enumResult = S_OK;
  LPITEMIDLIST parentList = nullptr;  // a copy of the parent's absolute list; null for the root pass
  std::vector<NetworkInsert> results;
  int mode = 1;             // 1 fill, 2 expansion
  unsigned generation = 0;  // the fill it belongs to
  std::atomic<bool> ended{false};  // counted out of the live workers

  NetworkEnumJob() = default;
  NetworkEnumJob(const NetworkEnumJob&) = delete;
  NetworkEnumJob& operator=(const NetworkEnumJob&) = delete;
  ~NetworkEnumJob();
};
// Frees what a delivery that is not inserted holds: the records of its
// results, its enumerator and its allocator.
void DiscardNetworkJobResults(NetworkEnumJob* job);

DWORD NetworkEnumWorker(LPVOID job);
// The owner's side of a delivery: unique items inserted, the parent's
// children sorted and the parent expanded (the root pass's parent becomes
// the Network node it delivered).
void InsertNetworkJobResults(HTREEITEM& parent, CUXNetworkTreeCtrl* tree, IEnumIDList* enumerator, IMalloc* allocator,
                             std::vector<NetworkInsert>& results);
// Drops each later record with the same text and image as an earlier one,
// inserts the rest in order and empties the list; the last item inserted.
HTREEITEM InsertUniqueItems(CUXNetworkTreeCtrl* tree, std::vector<NetworkInsert>& results);
int GetNetworkSelectedPath(CUXNetworkTreeCtrl* tree, LRESULT* result, std::u16string& path);

class CUXNetworkTreeCtrl : public CFoldersTreeCtrlEx {
 public:
  static constexpr UINT kBusyCursorMessage = WM_USER + 1000;
  static constexpr UINT kExpansionDoneMessage = WM_APP + 1002;
  static constexpr UINT kEnumResultsMessage = WM_APP + 1003;
  static constexpr UINT kBrowseResetMessage = WM_APP + 1004;
  static constexpr UINT_PTR kBusyTimer = 2000;
  static constexpr UINT kBusyCursorId = 2072;
  static constexpr DWORD kWorkerWait = 3000;  // milliseconds

  CUXNetworkTreeCtrl();
  // Stops the workers and waits for them (kWorkerWait for the fill job,
  // then for the expansion jobs), serving the messages they send meanwhile;
  // a worker still running then is terminated.
  ~CUXNetworkTreeCtrl() override;

  // Starts the fill job from the Desktop (again from the root on a second
  // call); 1.
  int StartFill();
  // The owner's reset: no expansion pending, the in-progress and
  // double-click block flags cleared, the normal cursor.
  void ResetBrowseState();
  // Waits for every worker that has been started, serving sent messages;
  // a worker still running after its wait is terminated. False when one
  // of them could not be ended (it keeps its job).
  bool JoinWorkers();

  int GetPendingExpansion() const { return m_pendingExpansion; }
  void SetPendingExpansion(int value) { m_pendingExpansion = value; }
  int GetExpansionCompleted() const { return m_expansionCompleted; }
  HCURSOR GetBusyCursor() const { return m_busyCursor; }
  HCURSOR GetNormalCursor() const { return m_normalCursor; }
  size_t WorkersStarted() const { return m_started; }
  // Whether a delivery belongs to the tree's latest fill (an earlier fill's
  // items are gone).
  BOOL IsCurrentJob(const NetworkEnumJob* job) const { return job && job->generation == m_generation; }

  // The process-wide browse state (one network tree at a time).
  static LONG IsRunning();
  static LONG IsExpansionInProgress();
  static LONG IsDoubleClickBlocked();
  static void ClearBrowseFlags();
  static void SetDoubleClickBlocked(LONG blocked);
  // Workers of any network tree that have not ended yet.
  static int LiveWorkers();
  static HWND OwnerWindow();
  static BOOL IsStopping();
  static void ClearRunningFlag();

 protected:
  afx_msg int OnCreate(CREATESTRUCTW* create);
  afx_msg void OnItemExpanding(NMHDR* header, LRESULT* result);
  afx_msg void OnItemExpanded(NMHDR* header, LRESULT* result);
  afx_msg BOOL OnDblClk(NMHDR* header, LRESULT* result);
  afx_msg LRESULT OnSetBusyCursor(WPARAM busy, LPARAM);
  afx_msg void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  void StartWorker(std::unique_ptr<NetworkEnumJob> job);

  struct Worker {
    HANDLE thread = nullptr;
    std::unique_ptr<NetworkEnumJob> job;
  };
  std::vector<Worker> m_workers;
  int m_pendingExpansion = 0;
  int m_expansionCompleted = 0;
  size_t m_started = 0;
  unsigned m_generation = 0;
  HCURSOR m_busyCursor = nullptr;
  HCURSOR m_normalCursor = nullptr;
};

}  // namespace UXStyle
