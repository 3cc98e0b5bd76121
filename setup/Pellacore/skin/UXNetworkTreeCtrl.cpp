// The network tree: a fill job that finds the Network folder on the
// Desktop, an expansion job for every node first expanded, each a worker
// thread of the lowest priority that lists one folder and hands the items to
// the owner dialog through SendMessage; the tree waits a bounded time for its
// workers when it goes, serving what they send meanwhile.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

#include "pal/strings.h"
#include "pal/time.h"
#include "pal/user.h"
#include "skin/SkinHelpers.h"
#include "skin/UXFoldersTreeCtrl.h"

namespace UXStyle {

namespace {

// The browse state shared by the tree, its workers and its owner.
std::atomic<LONG> g_running{0};
std::atomic<LONG> g_expansionInProgress{0};
std::atomic<LONG> g_doubleClickBlock{0};
std::atomic<HWND> g_owner{nullptr};
std::atomic<bool> g_stopping{false};
std::atomic<int> g_liveWorkers{0};
IShellFolder* g_desktop = nullptr;
CRITICAL_SECTION g_lock;

constexpr SHCONTF kServerFlags = SHCONTF_NONFOLDERS | SHCONTF_NETPRINTERSRCH | SHCONTF_STORAGE;

bool BeginsWithTwoBackslashes(const std::u16string& name) {
  return name.size() >= 2 && name[0] == u'\\' && name[1] == u'\\';
}

bool HasPath(IShellFolder* folder, LPCITEMIDLIST id, LPCITEMIDLIST absolute, const std::u16string& parsing,
             std::u16string* path) {
  SFGAOF attributes = SFGAO_FILESYSTEM;
  LPCITEMIDLIST ids[] = {id};
  folder->GetAttributesOf(1, ids, &attributes);
  if (!(attributes & SFGAO_FILESYSTEM) && !BeginsWithTwoBackslashes(parsing)) return false;
  WCHAR buffer[MAX_PATH] = {};
  if (!SHGetPathFromIDListW(absolute, buffer) || !buffer[0]) return false;
  if (path) *path = buffer;
  return true;
}

void FreeResults(std::vector<NetworkInsert>& results) {
  for (NetworkInsert& r : results) FreeShellTreeItem(reinterpret_cast<ShellTreeItem*>(r.itemex.lParam));
  results.clear();
}

// One pass of a job: the folder listed into the job's results.
void ListFolder(NetworkEnumJob* job) {
  const int mode = job->mode;
  const HWND tree = job->treeWindow;
  job->results.clear();
  LPITEMIDLIST network = nullptr;
  SHGetKnownFolderIDList(FOLDERID_NetworkFolder, 0, nullptr, &network);
  const int networkIcon = network ? ShellSmallIcon(network, FALSE) : -1;
  CoTaskMemFree(network);
  if (!g_running) return;
  IMalloc* allocator = nullptr;
  if (FAILED(SHGetMalloc(&allocator)) || !allocator) return;
  // Kept in the job from the start, so that what a terminated worker held is
  // released with its job.
  job->allocator = allocator;
  SendMessageW(tree, CUXNetworkTreeCtrl::kBusyCursorMessage, 1, 0);
  job->osCode = GetWindowsVersionCode();
  const bool root = job->parentItem == nullptr;
  SHCONTF flags = SHCONTF_FOLDERS;
  if (!root) {
    if (job->osCode >= 18) {
      flags = kServerFlags;
    } else if (!IsWindow(tree)) {
      CUXNetworkTreeCtrl::ClearBrowseFlags();
      DiscardNetworkJobResults(job);
      return;
    } else {
      TVITEMW item{};
      item.mask = TVIF_PARAM;
      item.hItem = job->parentItem;
      SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
      auto* parent = reinterpret_cast<ShellTreeItem*>(item.lParam);
      if (parent && BeginsWithTwoBackslashes(parent->parsingName)) flags = kServerFlags;
    }
  }
  IEnumIDList* items = nullptr;
  job->enumResult = job->folder->EnumObjects(tree, flags, &items);
  job->enumerator = items;
  IShellFolder* folder = job->folder;
  LPITEMIDLIST id = nullptr;
  while (items && job->enumResult == S_OK && !g_stopping && items->Next(1, &id, nullptr) == S_OK) {
    std::u16string display, parsing;
    if (!GetShellDisplayName(folder, id, SHGDN_NORMAL, display) ||
        !GetShellDisplayName(folder, id, SHGDN_FORPARSING, parsing)) {
      allocator->Free(id);
      break;
    }
    SFGAOF attributes = SFGAO_HASSUBFOLDER | SFGAO_FOLDER | SFGAO_REMOVABLE | SFGAO_SHARE;
    LPCITEMIDLIST ids[] = {id};
    folder->GetAttributesOf(1, ids, &attributes);
    const bool drivePath = parsing.size() >= 3 && parsing[1] == u':' && parsing[2] == u'\\';
    ShellTreeItem* record = nullptr;
    if (!HasArchiveExtension(parsing) && !drivePath && (record = NewShellTreeItem(allocator)) != nullptr) {
      record->parsingName = parsing;
      record->displayName = display;
      record->absoluteId = CombineItemIdLists(job->parentList, id);
      record->relativeId = CopyFirstItemId(allocator, id);
      const int image = ShellSmallIcon(record->absoluteId, FALSE);
      // The root pass keeps the Network folder alone.
      bool keep = !root || image == networkIcon;
      const bool children = keep && ((attributes & SFGAO_HASSUBFOLDER) || ProbeFolderChildren(parsing));
      if (keep && !children) keep = HasPath(folder, id, record->absoluteId, parsing, nullptr);
      if (keep) {
        record->parentFolder = folder;
        folder->AddRef();
        NetworkInsert insert;
        insert.hParent = job->parentItem;
        insert.hInsertAfter = TVI_FIRST;
        insert.itemex.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_SELECTEDIMAGE | (children ? TVIF_CHILDREN : 0);
        insert.itemex.cChildren = children ? 1 : 0;
        insert.itemex.pszText = record->displayName.data();
        insert.itemex.iImage = image;
        insert.itemex.iSelectedImage = ShellSmallIcon(record->absoluteId, TRUE);
        insert.itemex.lParam = reinterpret_cast<LPARAM>(record);
        job->results.push_back(insert);
      } else {
        FreeShellTreeItem(record);
      }
    }
    allocator->Free(id);
  }
  // Delivery (the job holds the allocator, the enumeration result and the
  // enumerator): the owner inserts the results while this worker waits. A
  // listing that could not be opened is delivered too (empty), so that the
  // expansion it was started for ends.
  const HWND owner = g_owner;
  if (!g_stopping && owner && IsWindow(owner))
    SendMessageW(owner, CUXNetworkTreeCtrl::kEnumResultsMessage, reinterpret_cast<WPARAM>(job), 0);
  // What the owner did not take is freed here.
  DiscardNetworkJobResults(job);
  if (mode == 2) {
    EnterCriticalSection(&g_lock);
    g_running = 0;
    LeaveCriticalSection(&g_lock);
  }
  if (IsWindow(tree)) SendMessageW(tree, CUXNetworkTreeCtrl::kBusyCursorMessage, 0, 0);
}

}  // namespace

NetworkEnumJob::~NetworkEnumJob() {
  DiscardNetworkJobResults(this);
  if (folder) folder->Release();
  CoTaskMemFree(parentList);
}

void DiscardNetworkJobResults(NetworkEnumJob* job) {
  FreeResults(job->results);
  if (job->enumerator) job->enumerator->Release();
  if (job->allocator) job->allocator->Release();
  job->enumerator = nullptr;
  job->allocator = nullptr;
}

DWORD NetworkEnumWorker(LPVOID parameter) {
  // The shell objects here are free-threaded; the worker has an apartment
  // of its own all the same.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  try {
    ListFolder(static_cast<NetworkEnumJob*>(parameter));
  } catch (...) {
  }
  if (SUCCEEDED(com)) CoUninitialize();
  if (!static_cast<NetworkEnumJob*>(parameter)->ended.exchange(true)) --g_liveWorkers;
  return 0;
}

HTREEITEM InsertUniqueItems(CUXNetworkTreeCtrl* tree, std::vector<NetworkInsert>& results) {
  for (size_t i = 0; i < results.size(); ++i) {
    const std::u16string_view text(results[i].itemex.pszText);
    for (size_t j = i + 1; j < results.size();) {
      if (results[j].itemex.iImage == results[i].itemex.iImage && text == results[j].itemex.pszText) {
        FreeShellTreeItem(reinterpret_cast<ShellTreeItem*>(results[j].itemex.lParam));
        results.erase(results.begin() + static_cast<std::ptrdiff_t>(j));
      } else {
        ++j;
      }
    }
  }
  HTREEITEM last = nullptr;
  for (NetworkInsert& r : results) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = r.hParent;
    insert.hInsertAfter = r.hInsertAfter;
    std::memcpy(&insert.item, &r.itemex, sizeof(TVITEMW));
    HTREEITEM item = tree->InsertItem(&insert);
    if (item)
      last = item;
    else
      FreeShellTreeItem(reinterpret_cast<ShellTreeItem*>(r.itemex.lParam));
  }
  results.clear();
  return last;
}

void InsertNetworkJobResults(HTREEITEM& parent, CUXNetworkTreeCtrl* tree, IEnumIDList* enumerator, IMalloc* allocator,
                             std::vector<NetworkInsert>& results) {
  const bool root = parent == nullptr;
  HTREEITEM last = InsertUniqueItems(tree, results);
  tree->SortChildrenOf(root ? TVI_ROOT : parent);
  if (root) parent = last;
  if (parent) tree->Expand(parent, TVE_EXPAND);
  // The expansion this delivery was listed for has ended.
  if (!root) tree->SetPendingExpansion(0);
  if (enumerator) enumerator->Release();
  if (allocator) allocator->Release();
}

int GetNetworkSelectedPath(CUXNetworkTreeCtrl* tree, LRESULT* result, std::u16string& path) {
  if (result) *result = 0;
  ShellTreeItem* record = ShellTreeItemOf(*tree, tree->GetSelectedItem());
  if (!record || !record->parentFolder || !record->relativeId) return 0;
  return HasPath(record->parentFolder, record->relativeId, record->absoluteId, record->parsingName, &path) ? 1 : 0;
}

BEGIN_MESSAGE_MAP(CUXNetworkTreeCtrl, CFoldersTreeCtrlEx)
ON_WM_CREATE()
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGW, OnItemExpanding)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDEDW, OnItemExpanded)
ON_NOTIFY_REFLECT_EX(NM_DBLCLK, OnDblClk)
ON_MESSAGE(kBusyCursorMessage, OnSetBusyCursor)
ON_WM_TIMER()
END_MESSAGE_MAP()

CUXNetworkTreeCtrl::CUXNetworkTreeCtrl() {
  if (g_desktop) g_desktop->Release();
  g_desktop = nullptr;
  SHGetDesktopFolder(&g_desktop);
  g_running = 1;
  g_doubleClickBlock = 0;
  g_stopping = false;
  InitializeCriticalSectionAndSpinCount(&g_lock, 1024);
  m_normalCursor = GetCursor();
  if (!m_normalCursor) m_normalCursor = LoadCursorW(nullptr, IDC_ARROW);
  m_busyCursor = LoadCursorFromBinaryResource(kBusyCursorId);
  if (!m_busyCursor) m_busyCursor = m_normalCursor;
}

CUXNetworkTreeCtrl::~CUXNetworkTreeCtrl() {
  g_stopping = true;
  g_running = 0;
  const bool ended = JoinWorkers();
  g_owner = nullptr;
  // A worker that could not be ended may still take the lock.
  if (ended) DeleteCriticalSection(&g_lock);
  if (g_desktop) g_desktop->Release();
  g_desktop = nullptr;
}

bool CUXNetworkTreeCtrl::JoinWorkers() {
  // The fill job first, then the expansion jobs, each kind given up to
  // kWorkerWait. A worker waiting in SendMessage to this thread is served
  // meanwhile, so that it can finish; one still running when its time is up
  // is terminated.
  std::vector<Worker> kept;
  for (const int mode : {1, 2}) {
    // Waits on objects keep the real clock, whatever the tick count does.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWorkerWait);
    for (Worker& w : m_workers) {
      if (w.job->mode != mode) continue;
      for (;;) {
        if (WaitForSingleObject(w.thread, 0) == WAIT_OBJECT_0) break;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        MsgWaitForMultipleObjects(1, &w.thread, FALSE, static_cast<DWORD>(std::min<long long>(left, 50)),
                                  QS_SENDMESSAGE);
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
      }
      if (WaitForSingleObject(w.thread, 0) != WAIT_OBJECT_0) {
        TerminateThread(w.thread, 0);
        // The layer ends the thread at its wait; one that does not end keeps
        // its job, which it may still use.
        if (WaitForSingleObject(w.thread, kWorkerWait) != WAIT_OBJECT_0) {
          kept.push_back(std::move(w));
          continue;
        }
      }
      if (!w.job->ended.exchange(true)) --g_liveWorkers;
      CloseHandle(w.thread);
      w.thread = nullptr;
    }
  }
  for (Worker& w : kept) {
    (void)w.job.release();
    CloseHandle(w.thread);
  }
  m_workers.clear();
  return kept.empty();
}

LONG CUXNetworkTreeCtrl::IsRunning() {
  return g_running;
}
LONG CUXNetworkTreeCtrl::IsExpansionInProgress() {
  return g_expansionInProgress;
}
LONG CUXNetworkTreeCtrl::IsDoubleClickBlocked() {
  return g_doubleClickBlock;
}
HWND CUXNetworkTreeCtrl::OwnerWindow() {
  return g_owner;
}
BOOL CUXNetworkTreeCtrl::IsStopping() {
  return g_stopping;
}
void CUXNetworkTreeCtrl::ClearRunningFlag() {
  g_running = 0;
}
void CUXNetworkTreeCtrl::SetDoubleClickBlocked(LONG blocked) {
  g_doubleClickBlock = blocked;
}
int CUXNetworkTreeCtrl::LiveWorkers() {
  return g_liveWorkers;
}
void CUXNetworkTreeCtrl::ClearBrowseFlags() {
  g_expansionInProgress = 0;
  g_doubleClickBlock = 0;
}

void CUXNetworkTreeCtrl::ResetBrowseState() {
  m_pendingExpansion = 0;
  ClearBrowseFlags();
  SetCursor(m_normalCursor);
}

void CUXNetworkTreeCtrl::StartWorker(std::unique_ptr<NetworkEnumJob> job) {
  // Workers that have ended are let go; the rest are joined at the end.
  for (auto it = m_workers.begin(); it != m_workers.end();) {
    if (WaitForSingleObject(it->thread, 0) == WAIT_OBJECT_0) {
      CloseHandle(it->thread);
      it = m_workers.erase(it);
    } else {
      ++it;
    }
  }
  job->generation = m_generation;
  ++g_liveWorkers;
  HANDLE thread = CreateThread(nullptr, 0, &NetworkEnumWorker, job.get(), 0, nullptr);
  if (!thread) {
    --g_liveWorkers;
    return;
  }
  SetThreadPriority(thread, THREAD_PRIORITY_LOWEST);
  ++m_started;
  m_workers.push_back({thread, std::move(job)});
}

int CUXNetworkTreeCtrl::StartFill() {
  if (GetStyle() & TVS_EDITLABELS) ModifyStyle(TVS_EDITLABELS, 0);
  SetSystemImageList();
  // A new fill starts afresh at the root; what earlier jobs still deliver
  // belongs to items that are gone.
  ++m_generation;
  DeleteAllItems();
  // The owner is the dialog the tree belongs to, also when the tree sits
  // in the window of its skinned scroll bars.
  CWnd* parent = GetParent();
  for (CWnd* up = parent; up; up = up->GetParent()) {
    if (CWnd* object = CWnd::FromHandlePermanent(up->m_hWnd); object && object->IsKindOf(RUNTIME_CLASS(CDialog))) {
      parent = object;
      break;
    }
    if (!(up->GetStyle() & WS_CHILD)) break;
  }
  g_owner = parent ? parent->m_hWnd : nullptr;
  if (parent && parent->m_hWnd) parent->SendMessage(kBrowseResetMessage, 0, 0);
  auto job = std::make_unique<NetworkEnumJob>();
  job->folder = g_desktop;
  if (job->folder)
    job->folder->AddRef();
  else
    return 1;
  job->treeWindow = m_hWnd;
  job->mode = 1;
  g_running = 1;
  StartWorker(std::move(job));
  return 1;
}

int CUXNetworkTreeCtrl::OnCreate(CREATESTRUCTW* create) {
  if (CFoldersTreeCtrlEx::OnCreate(create) == -1) return -1;
  StartFill();
  return 0;
}

void CUXNetworkTreeCtrl::OnItemExpanding(NMHDR* header, LRESULT* result) {
  auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
  *result = 0;
  g_running = 1;
  if ((change->action & TVE_TOGGLE) != TVE_EXPAND) return;
  SetCursor(m_busyCursor);
  HTREEITEM item = change->itemNew.hItem;
  ShellTreeItem* record = ShellTreeItemOf(*this, item);
  const bool firstTime = !(GetItemState(item, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE);
  if (firstTime && record && record->parentFolder) {
    if (m_pendingExpansion >= 1) {
      // Another node's listing is under way: this one stays closed and can
      // be opened once that has been delivered.
      *result = TRUE;
    } else if (!g_doubleClickBlock && !g_expansionInProgress) {
      IShellFolder* folder = nullptr;
      if (SUCCEEDED(record->parentFolder->BindToObject(record->relativeId, nullptr, IID_IShellFolder,
                                                       reinterpret_cast<void**>(&folder))) &&
          folder) {
        auto job = std::make_unique<NetworkEnumJob>();
        job->folder = folder;
        job->parentItem = item;
        job->treeWindow = m_hWnd;
        job->parentList = CombineItemIdLists(nullptr, record->absoluteId);
        job->mode = 2;
        m_pendingExpansion = 1;
        g_expansionInProgress = 1;
        SetTimer(kBusyTimer, 1, nullptr);
        StartWorker(std::move(job));
      }
    }
  }
  Sleep(200);
  SetCursor(m_normalCursor);
}

void CUXNetworkTreeCtrl::OnItemExpanded(NMHDR*, LRESULT* result) {
  *result = 0;
  m_expansionCompleted = 1;
  g_expansionInProgress = 0;
  const HWND owner = g_owner;
  if (owner && IsWindow(owner)) {
    SendMessageW(owner, kExpansionDoneMessage, 0, 0);
    KillTimer(kBusyTimer);
    SetCursor(m_normalCursor);
  }
}

BOOL CUXNetworkTreeCtrl::OnDblClk(NMHDR*, LRESULT* result) {
  if (m_expansionCompleted == 0) {
    g_doubleClickBlock = 1;
  } else {
    m_expansionCompleted = 0;
    g_doubleClickBlock = 0;
  }
  *result = 0;
  return FALSE;  // the tree's own double click goes on
}

LRESULT CUXNetworkTreeCtrl::OnSetBusyCursor(WPARAM busy, LPARAM) {
  SetCursor(busy ? m_busyCursor : m_normalCursor);
  return 0;
}

void CUXNetworkTreeCtrl::OnTimer(UINT_PTR id) {
  if (id == kBusyTimer)
    SetCursor(m_busyCursor);
  else
    Default();
}

}  // namespace UXStyle
