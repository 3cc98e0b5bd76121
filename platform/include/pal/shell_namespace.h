// The shell namespace: folders and items named by item id lists, listed and
// bound through IShellFolder and IEnumIDList, with the shell's task
// allocator, display and parsing names, attributes and the system image
// list's icons.
//
// What the namespace holds here:
//  - The Desktop (the empty id list) lies over the drives under the root
//    (each <root>/drive_x as "Local Disk (X:)", "Removable Disk (X:)" for a
//    removable one, parsing name "X:\") followed by the Network folder.
//  - A drive and every folder below it list their folders and files as the
//    file functions see them; hidden ones only with SHCONTF_INCLUDEHIDDEN.
//  - The Network folder (FOLDERID_NetworkFolder) lists the servers under
//    <root>/unc (parsing name "\\server") and the network shortcuts a test
//    registers (parsing name: the shortcut's target, a drive path or a UNC
//    name). A server lists its shares (the folders under <root>/unc/server,
//    parsing name "\\server\share") and the printers a test registers for it
//    (parsing name "\\server\printer"); a share lists its folders and files.
//    A server for which a test set a listing delay hands out each of its
//    items only after that delay (a slow machine on the network).
//
// Flags of EnumObjects: SHCONTF_FOLDERS lists folders, SHCONTF_NONFOLDERS
// files and printers, SHCONTF_STORAGE both, SHCONTF_NETPRINTERSRCH printers.
// Attributes: folders (drives, folders, the Network folder, servers, shares,
// shortcuts) carry SFGAO_FOLDER, and SFGAO_HASSUBFOLDER when they list a
// folder; what lies on a drive or a share carries SFGAO_FILESYSTEM, a share
// SFGAO_SHARE too, a removable drive SFGAO_REMOVABLE, a hidden item
// SFGAO_HIDDEN. SHGetPathFromIDListW gives the file-system path of an item
// with SFGAO_FILESYSTEM (a drive path or a UNC name), and for the Desktop
// the user's desktop folder (C:\Users\<user>\Desktop, CSIDL_DESKTOPDIRECTORY);
// it fails for the Network folder, servers and printers.
//
// Icons (SHGetFileInfoW with SHGFI_SYSICONINDEX): one system image list of
// 16 x 16 images (SHGFI_SMALLICON) and one of 32 x 32, made once for the
// process and never to be destroyed by a caller; every kind of item has an
// index of its own, and folders a different open icon (SHGFI_OPENICON).
//
// The objects are free-threaded: any thread may use a folder, an enumerator
// or the allocator, whichever thread made them.
#pragma once

#include <string>
#include <string_view>

#include "pal/com.h"
#include "pal/controls.h"
#include "pal/types.h"

#pragma pack(push, 1)
struct SHITEMID {
  USHORT cb;  // the id's size with this field; 0 ends the list
  BYTE abID[1];
};
struct ITEMIDLIST {
  SHITEMID mkid;
};
#pragma pack(pop)
static_assert(sizeof(SHITEMID) == 3);

using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
using PIDLIST_RELATIVE = ITEMIDLIST*;
using PCUIDLIST_RELATIVE = const ITEMIDLIST*;
using PITEMID_CHILD = ITEMIDLIST*;
using PCUITEMID_CHILD = const ITEMIDLIST*;
using PCUITEMID_CHILD_ARRAY = const PCUITEMID_CHILD*;
using SHCONTF = DWORD;
using SFGAOF = ULONG;
using SHGDNF = DWORD;
using REFKNOWNFOLDERID = const GUID&;

constexpr SHCONTF SHCONTF_FOLDERS = 0x20;
constexpr SHCONTF SHCONTF_NONFOLDERS = 0x40;
constexpr SHCONTF SHCONTF_INCLUDEHIDDEN = 0x80;
constexpr SHCONTF SHCONTF_NETPRINTERSRCH = 0x200;
constexpr SHCONTF SHCONTF_STORAGE = 0x800;

constexpr SFGAOF SFGAO_SHARE = 0x00020000;
constexpr SFGAOF SFGAO_HIDDEN = 0x00080000;
constexpr SFGAOF SFGAO_REMOVABLE = 0x02000000;
constexpr SFGAOF SFGAO_FOLDER = 0x20000000;
constexpr SFGAOF SFGAO_FILESYSTEM = 0x40000000;
constexpr SFGAOF SFGAO_HASSUBFOLDER = 0x80000000;
constexpr SFGAOF SFGAO_LINK = 0x00010000;
constexpr SFGAOF SFGAO_STREAM = 0x00400000;

constexpr SHGDNF SHGDN_NORMAL = 0x0000;
constexpr SHGDNF SHGDN_INFOLDER = 0x0001;
constexpr SHGDNF SHGDN_FORPARSING = 0x8000;

constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_NETWORK = 0x0012;

// The name of an item as GetDisplayNameOf hands it out.
constexpr UINT STRRET_WSTR = 0;
constexpr UINT STRRET_OFFSET = 1;
constexpr UINT STRRET_CSTR = 2;
struct STRRET {
  UINT uType;
  union {
    LPWSTR pOleStr;  // STRRET_WSTR: task memory, the receiver's to free
    UINT uOffset;    // STRRET_OFFSET: into the item's id
    char cStr[260];  // STRRET_CSTR
  };
};

constexpr IID IID_IMalloc = {0x00000002, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IShellFolder = {0x000214E6, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IEnumIDList = {0x000214F2, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID FOLDERID_NetworkFolder = {0xD20BEEC4, 0x5CA8, 0x4905, {0xAE, 0x3B, 0xBF, 0x25, 0x1E, 0xA0, 0x9B, 0x53}};
constexpr GUID FOLDERID_Desktop = {0xB4BFCC3A, 0xDB2C, 0x424C, {0xB0, 0x29, 0x7F, 0xE9, 0x9A, 0x87, 0xC6, 0x41}};

class IBindCtx;

// The shell's task allocator (task memory: CoTaskMemAlloc and its kin).
class IMalloc : public IUnknown {
 public:
  virtual void* Alloc(SIZE_T cb) = 0;
  virtual void* Realloc(void* pv, SIZE_T cb) = 0;
  virtual void Free(void* pv) = 0;
  virtual SIZE_T GetSize(void* pv) = 0;  // (SIZE_T)-1: not known
  virtual int DidAlloc(void* pv) = 0;    // -1: not known
  virtual void HeapMinimize() = 0;

 protected:
  ~IMalloc() = default;
};
using LPMALLOC = IMalloc*;

class IEnumIDList : public IUnknown {
 public:
  // Up to `celt` child ids, each a one-level list of task memory; S_FALSE
  // when fewer were left.
  virtual HRESULT Next(ULONG celt, PITEMID_CHILD* rgelt, ULONG* pceltFetched) = 0;
  virtual HRESULT Skip(ULONG celt) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumIDList** ppenum) = 0;

 protected:
  ~IEnumIDList() = default;
};

class IShellFolder : public IUnknown {
 public:
  virtual HRESULT ParseDisplayName(HWND hwnd, IBindCtx* pbc, LPWSTR pszDisplayName, ULONG* pchEaten,
                                   PIDLIST_RELATIVE* ppidl, ULONG* pdwAttributes) = 0;
  // S_FALSE (and a null enumerator) when there is nothing to list.
  virtual HRESULT EnumObjects(HWND hwnd, SHCONTF grfFlags, IEnumIDList** ppenumIDList) = 0;
  // The folder of a relative list (one or more levels) below this one.
  virtual HRESULT BindToObject(PCUIDLIST_RELATIVE pidl, IBindCtx* pbc, REFIID riid, void** ppv) = 0;
  virtual HRESULT BindToStorage(PCUIDLIST_RELATIVE pidl, IBindCtx* pbc, REFIID riid, void** ppv) = 0;
  // The code of the result holds -1, 0 or 1 (folders before files, then the
  // display names without regard to case).
  virtual HRESULT CompareIDs(LPARAM lParam, PCUIDLIST_RELATIVE pidl1, PCUIDLIST_RELATIVE pidl2) = 0;
  virtual HRESULT CreateViewObject(HWND hwndOwner, REFIID riid, void** ppv) = 0;
  // The attributes that all the items share, within the asked mask.
  virtual HRESULT GetAttributesOf(UINT cidl, PCUITEMID_CHILD_ARRAY apidl, SFGAOF* rgfInOut) = 0;
  virtual HRESULT GetUIObjectOf(HWND hwndOwner, UINT cidl, PCUITEMID_CHILD_ARRAY apidl, REFIID riid, UINT* rgfReserved,
                                void** ppv) = 0;
  virtual HRESULT GetDisplayNameOf(PCUITEMID_CHILD pidl, SHGDNF uFlags, STRRET* pName) = 0;
  virtual HRESULT SetNameOf(HWND hwnd, PCUITEMID_CHILD pidl, LPCWSTR pszName, SHGDNF uFlags,
                            PITEMID_CHILD* ppidlOut) = 0;

 protected:
  ~IShellFolder() = default;
};
using LPSHELLFOLDER = IShellFolder*;

PAL_EXPORT HRESULT SHGetMalloc(IMalloc** ppMalloc);
PAL_EXPORT HRESULT SHGetDesktopFolder(IShellFolder** ppshf);
// CSIDL_DESKTOP (the empty list) and CSIDL_NETWORK; E_INVALIDARG otherwise.
PAL_EXPORT HRESULT SHGetSpecialFolderLocation(HWND hwnd, int csidl, PIDLIST_ABSOLUTE* ppidl);
// FOLDERID_Desktop and FOLDERID_NetworkFolder; E_INVALIDARG otherwise.
PAL_EXPORT HRESULT SHGetKnownFolderIDList(REFKNOWNFOLDERID rfid, DWORD flags, HANDLE token, PIDLIST_ABSOLUTE* ppidl);
// `path` holds MAX_PATH characters; FALSE (and an empty path) for an item
// without a file-system path. The Desktop's is the user's desktop folder.
PAL_EXPORT BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR path);
// STRRET_WSTR hands its text over (the caller frees it with CoTaskMemFree);
// the other kinds are copied into new task memory.
PAL_EXPORT HRESULT StrRetToStrW(STRRET* pstr, PCUITEMID_CHILD pidl, LPWSTR* ppsz);
PAL_EXPORT UINT ILGetSize(PCUIDLIST_RELATIVE pidl);
PAL_EXPORT void ILFree(PIDLIST_RELATIVE pidl);

struct SHFILEINFOW {
  HICON hIcon;
  int iIcon;
  DWORD dwAttributes;
  WCHAR szDisplayName[260];
  WCHAR szTypeName[80];
};
constexpr UINT SHGFI_LARGEICON = 0x000000;
constexpr UINT SHGFI_SMALLICON = 0x000001;
constexpr UINT SHGFI_OPENICON = 0x000002;
constexpr UINT SHGFI_PIDL = 0x000008;
constexpr UINT SHGFI_SYSICONINDEX = 0x004000;
constexpr UINT SHGFI_DISPLAYNAME = 0x000200;
constexpr UINT SHGFI_ATTRIBUTES = 0x000800;
// `path` is a Windows path, or with SHGFI_PIDL an absolute id list. With
// SHGFI_SYSICONINDEX the answer is the system image list (small or large)
// and iIcon the item's index in it; otherwise TRUE. 0 when the item does not
// exist.
PAL_EXPORT DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD attributes, SHFILEINFOW* info, UINT size, UINT flags);

namespace pal::testing {
// The network's machines beyond their shares, registered for the current
// root (a new root forgets them).
PAL_API void RegisterNetworkPrinter(std::u16string_view server, std::u16string_view printer);
// A shortcut in the Network folder whose parsing name is its target.
PAL_API void RegisterNetworkShortcut(std::u16string_view name, std::u16string_view target);
// Each item a listing of the server (or of a share on it) hands out comes
// only after this many milliseconds of real time.
PAL_API void SetNetworkListingDelay(std::u16string_view server, DWORD milliseconds);
}  // namespace pal::testing
