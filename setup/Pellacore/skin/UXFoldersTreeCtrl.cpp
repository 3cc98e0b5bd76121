// The folder tree: the Desktop node, folders inserted once per node when
// they are first expanded or selected, the system's small icons, and a thumb
// drag turned into line steps.
#include "skin/UXFoldersTreeCtrl.h"

#include <cstring>
#include <new>

#include "pal/mfc/afx.h"
#include "pal/strings.h"
#include "pal/time.h"

namespace UXStyle {

int ShellSmallIcon(LPCITEMIDLIST absolute, BOOL open) {
  SHFILEINFOW info{};
  SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absolute), 0, &info, sizeof info,
                 SHGFI_SYSICONINDEX | SHGFI_PIDL | SHGFI_SMALLICON | (open ? SHGFI_OPENICON : 0));
  return info.iIcon;
}

LPITEMIDLIST CopyFirstItemId(IMalloc* allocator, LPCITEMIDLIST id) {
  USHORT cb = 0;
  std::memcpy(&cb, id, sizeof cb);
  auto* copy = static_cast<BYTE*>(allocator->Alloc(cb + 2u));
  if (!copy) return nullptr;
  std::memcpy(copy, id, cb);
  copy[cb] = copy[cb + 1] = 0;
  return reinterpret_cast<LPITEMIDLIST>(copy);
}

ShellTreeItem* NewShellTreeItem(IMalloc* allocator) {
  void* memory = allocator->Alloc(sizeof(ShellTreeItem));
  return memory ? new (memory) ShellTreeItem : nullptr;
}

ShellTreeItem* ShellTreeItemOf(const CTreeCtrl& tree, HTREEITEM item) {
  return item ? reinterpret_cast<ShellTreeItem*>(tree.GetItemData(item)) : nullptr;
}

void FreeShellTreeItem(ShellTreeItem* record) {
  if (!record) return;
  IMalloc* allocator = nullptr;
  SHGetMalloc(&allocator);
  if (record->parentFolder) record->parentFolder->Release();
  if (allocator) {
    allocator->Free(record->relativeId);
    allocator->Free(record->absoluteId);
  }
  record->~ShellTreeItem();
  if (allocator) {
    allocator->Free(record);
    allocator->Release();
  }
}

BOOL GetShellDisplayName(IShellFolder* folder, LPCITEMIDLIST id, SHGDNF flags, std::u16string& name) {
  STRRET ret{};
  if (!folder || FAILED(folder->GetDisplayNameOf(id, flags, &ret))) return FALSE;
  LPWSTR text = nullptr;
  if (FAILED(StrRetToStrW(&ret, id, &text)) || !text) return FALSE;
  name = text;
  CoTaskMemFree(text);
  return TRUE;
}

LPITEMIDLIST CombineItemIdLists(LPCITEMIDLIST first, LPCITEMIDLIST second) {
  IMalloc* allocator = nullptr;
  if (FAILED(SHGetMalloc(&allocator)) || !allocator) return nullptr;
  const UINT head = first ? ILGetSize(first) - 2 : 0;
  const UINT tail = ILGetSize(second);
  auto* list = static_cast<BYTE*>(allocator->Alloc(head + tail));
  if (list) {
    std::memset(list, 0, head + tail);
    if (head) std::memcpy(list, first, head);
    if (tail) std::memcpy(list + head, second, tail);
  }
  allocator->Release();
  return reinterpret_cast<LPITEMIDLIST>(list);
}

BOOL HasArchiveExtension(const std::u16string& parsingName) {
  // ".7zip" is five characters long: it is compared on its own length.
  for (const char16_t* extension : {u".zip", u".cab", u".rar", u".7zip"}) {
    const size_t n = std::char_traits<char16_t>::length(extension);
    const std::u16string tail = parsingName.size() > n ? parsingName.substr(parsingName.size() - n) : parsingName;
    if (_wcsicoll(tail.c_str(), extension) == 0) return TRUE;
  }
  return FALSE;
}

BOOL ProbeFolderChildren(const std::u16string& path, const std::function<DWORD()>& clock) {
  auto now = [&] { return clock ? clock() : GetTickCount(); };
  CFileFind find;
  const DWORD start = now();
  if (!find.FindFile((path + u"\\*.*").c_str())) return FALSE;
  BOOL more = TRUE;
  while (more) {
    more = find.FindNextFile();
    if (find.IsDirectory() && !find.IsDots()) return TRUE;
    // A listing that runs out of time may yet hold a folder.
    if (now() - start > 500) return TRUE;
  }
  return FALSE;
}

BEGIN_MESSAGE_MAP(CFoldersTreeCtrlEx, CTreeCtrl)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGW, OnItemExpanding)
ON_NOTIFY_REFLECT(TVN_DELETEITEMW, OnDeleteItem)
ON_WM_LBUTTONDOWN()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CFoldersTreeCtrlEx::~CFoldersTreeCtrlEx() {
  // The system's list is shared: it must outlive this tree.
  m_systemImages.Detach();
  m_notifyWindow = nullptr;
}

void CFoldersTreeCtrlEx::SetSystemImageList() {
  if (GetImageList(TVSIL_NORMAL)) m_systemImages.Detach();
  SHFILEINFOW info{};
  auto list = reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoW(u"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  if (!list) return;
  m_systemImages.Detach();
  m_systemImages.Attach(list);
  SetImageList(&m_systemImages, TVSIL_NORMAL);
}

void CFoldersTreeCtrlEx::SortChildrenOf(HTREEITEM parent) {
  TVSORTCB sort{parent, &CFoldersTreeCtrlEx::CompareItems, 0};
  SortChildrenCB(&sort);
}

void CFoldersTreeCtrlEx::FillRoot() {
  SetSystemImageList();
  IShellFolder* desktop = nullptr;
  HTREEITEM root = GetRootItem();
  if (SUCCEEDED(SHGetDesktopFolder(&desktop)) && desktop) {
    DeleteAllItems();
    LPITEMIDLIST desktopList = nullptr;
    SHGetSpecialFolderLocation(m_hWnd, CSIDL_DESKTOP, &desktopList);
    std::u16string name;
    GetShellDisplayName(desktop, desktopList, SHGDN_NORMAL, name);
    root = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, name.c_str(), ShellSmallIcon(desktopList, FALSE),
                      ShellSmallIcon(desktopList, TRUE), 0, 0, 0, TVI_ROOT, TVI_LAST);
    CoTaskMemFree(desktopList);
    InsertChildren(root, desktop, nullptr);
    desktop->Release();
  }
  SortChildrenOf(root);
  Expand(root, TVE_EXPAND);
}

void CFoldersTreeCtrlEx::InsertChildren(HTREEITEM parent, IShellFolder* folder, LPCITEMIDLIST parentList) {
  IMalloc* allocator = nullptr;
  if (FAILED(SHGetMalloc(&allocator)) || !allocator) return;
  IEnumIDList* items = nullptr;
  CWnd* owner = GetParent();
  if (folder->EnumObjects(owner ? owner->m_hWnd : nullptr, SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN, &items) != S_OK ||
      !items) {
    allocator->Release();
    return;
  }
  LPITEMIDLIST id = nullptr;
  while (items->Next(1, &id, nullptr) == S_OK) {
    SFGAOF attributes = SFGAO_HASSUBFOLDER | SFGAO_FOLDER;
    LPCITEMIDLIST ids[] = {id};
    folder->GetAttributesOf(1, ids, &attributes);
    bool stop = false;
    if (attributes & SFGAO_FOLDER) {
      UINT mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_SELECTEDIMAGE;
      ShellTreeItem* record = NewShellTreeItem(allocator);
      if (!record) {
        stop = true;
      } else if (!GetShellDisplayName(folder, id, SHGDN_NORMAL, record->displayName) ||
                 !GetShellDisplayName(folder, id, SHGDN_FORPARSING, record->parsingName)) {
        FreeShellTreeItem(record);
        stop = true;
      } else {
        record->absoluteId = CombineItemIdLists(parentList, id);
        record->relativeId = CopyFirstItemId(allocator, id);
        record->parentFolder = folder;
        folder->AddRef();
        TVINSERTSTRUCTW insert{};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        if (attributes & SFGAO_HASSUBFOLDER) {
          mask |= TVIF_CHILDREN;
          insert.item.cChildren = 1;
        }
        insert.item.mask = mask;
        insert.item.pszText = const_cast<LPWSTR>(record->displayName.c_str());
        insert.item.iImage = ShellSmallIcon(record->absoluteId, FALSE);
        insert.item.iSelectedImage = ShellSmallIcon(record->absoluteId, TRUE);
        insert.item.lParam = reinterpret_cast<LPARAM>(record);
        if (!InsertItem(&insert)) FreeShellTreeItem(record);
      }
    }
    allocator->Free(id);
    if (stop) break;
  }
  items->Release();
  allocator->Release();
}

int CFoldersTreeCtrlEx::CompareItems(LPARAM record1, LPARAM record2, LPARAM) {
  auto* first = reinterpret_cast<ShellTreeItem*>(record1);
  auto* second = reinterpret_cast<ShellTreeItem*>(record2);
  if (!first || !second || !first->parentFolder) return 0;
  const HRESULT hr = first->parentFolder->CompareIDs(0, first->relativeId, second->relativeId);
  if (FAILED(hr)) return 0;
  return static_cast<short>(hr & 0xFFFF);
}

void CFoldersTreeCtrlEx::OnItemExpanding(NMHDR* header, LRESULT* result) {
  auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
  *result = 0;
  HTREEITEM item = change->itemNew.hItem;
  if (GetItemState(item, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE) return;
  ShellTreeItem* record = ShellTreeItemOf(*this, item);
  if (!record || !record->parentFolder) return;
  IShellFolder* folder = nullptr;
  if (SUCCEEDED(record->parentFolder->BindToObject(record->relativeId, nullptr, IID_IShellFolder,
                                                   reinterpret_cast<void**>(&folder))) &&
      folder) {
    InsertChildren(item, folder, record->absoluteId);
    folder->Release();
  }
  SortChildrenOf(item);
}

void CFoldersTreeCtrlEx::OnDeleteItem(NMHDR* header, LRESULT* result) {
  auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
  FreeShellTreeItem(reinterpret_cast<ShellTreeItem*>(change->itemOld.lParam));
  *result = 0;
}

void CFoldersTreeCtrlEx::FreeRecords(HTREEITEM parent) {
  for (HTREEITEM child = parent == TVI_ROOT ? GetRootItem() : GetChildItem(parent); child;
       child = GetNextSiblingItem(child)) {
    FreeRecords(child);
    if (ShellTreeItem* record = ShellTreeItemOf(*this, child)) {
      SetItemData(child, 0);
      FreeShellTreeItem(record);
    }
  }
}

void CFoldersTreeCtrlEx::OnDestroy() {
  FreeRecords(TVI_ROOT);
  Default();
}

int CFoldersTreeCtrlEx::GetSelectedPath(NMTREEVIEWW* change, LRESULT* result, std::u16string& path) {
  int found = 0;
  if (result) *result = 0;
  HTREEITEM selected = GetSelectedItem();
  if (!selected) return 0;
  ShellTreeItem* record = ShellTreeItemOf(*this, selected);
  if (!record || !record->parentFolder || !record->relativeId) return 0;
  IShellFolder* folder = nullptr;
  if (FAILED(record->parentFolder->BindToObject(record->relativeId, nullptr, IID_IShellFolder,
                                                reinterpret_cast<void**>(&folder))) ||
      !folder)
    return 0;
  SFGAOF attributes = SFGAO_FILESYSTEM;
  LPCITEMIDLIST ids[] = {record->relativeId};
  record->parentFolder->GetAttributesOf(1, ids, &attributes);
  WCHAR buffer[MAX_PATH] = {};
  if ((attributes & SFGAO_FILESYSTEM) && SHGetPathFromIDListW(record->absoluteId, buffer)) {
    path = buffer;
    found = 1;
  }
  if (change) {
    HTREEITEM item = change->itemNew.hItem;
    const UINT state = GetItemState(item, TVIS_EXPANDEDONCE);
    if (ItemHasChildren(item) && !(state & TVIS_EXPANDEDONCE) && !GetChildItem(item)) {
      InsertChildren(item, folder, record->absoluteId);
      SortChildrenOf(item);
      // Marked expanded once, so that a later expansion inserts nothing more.
      change->itemNew.state |= TVIS_EXPANDEDONCE;
      change->itemNew.stateMask |= TVIS_EXPANDEDONCE;
      change->itemNew.mask |= TVIF_STATE;
      SetItemState(item, TVIS_EXPANDEDONCE, TVIS_EXPANDEDONCE);
    }
  }
  folder->Release();
  return found;
}

void CFoldersTreeCtrlEx::OnLButtonDown(UINT, CPoint) {
  Default();
  if (m_notifyWindow && m_notifyWindow->m_hWnd) m_notifyWindow->SendMessage(kTreeClickedMessage, 0, 0);
}

LRESULT CFoldersTreeCtrlEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_VSCROLL || message == WM_HSCROLL) &&
      (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION)) {
    const int bar = message == WM_VSCROLL ? SB_VERT : SB_HORZ;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(m_hWnd, bar, &info);
    CRect client;
    GetClientRect(&client);
    const long long extent = bar == SB_VERT ? client.Height() : client.Width();
    const long long range = static_cast<long long>(info.nMax) + 1;
    const long long content = info.nPage ? range * extent / info.nPage : extent;
    const long long moved = range ? (static_cast<long long>(HIWORD(wParam)) - info.nPos) * content / range : 0;
    const WORD step =
        moved > 0 ? (bar == SB_VERT ? SB_LINEDOWN : SB_LINERIGHT) : (bar == SB_VERT ? SB_LINEUP : SB_LINELEFT);
    SendMessage(message, MAKEWPARAM(step, 0), 0);
    return 1;
  }
  return CTreeCtrl::WindowProc(message, wParam, lParam);
}

}  // namespace UXStyle
