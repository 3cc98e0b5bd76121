// The shell namespace over the root: what the Desktop, drives, folders, the
// Network folder, servers and shares list for each flag, with their names,
// attributes, paths and icons.
#include "pal/shell_namespace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "pal/files.h"
#include "pal/image_list.h"
#include "pal/paths.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

namespace fs = std::filesystem;

// One item as List read it: names and attributes come from the folder that holds it, the path and
// icons from shell calls on its absolute list. The tests compare these with each other and with
// their tables.
struct Listed {
  std::u16string display, parsing;
  SFGAOF attributes;
  std::u16string path;  // SHGetPathFromIDListW of the absolute list; empty when it fails
  // Indexes into the system image list. The second is asked for with SHGFI_OPENICON and equals the
  // first for items that have no open picture.
  int icon, open_icon;
};

std::u16string Name(IShellFolder* folder, PCUITEMID_CHILD id, SHGDNF flags) {
  STRRET ret{};
  if (FAILED(folder->GetDisplayNameOf(id, flags, &ret))) return u"<none>";
  LPWSTR text = nullptr;
  EXPECT_EQ(StrRetToStrW(&ret, id, &text), S_OK);
  std::u16string name(text);
  CoTaskMemFree(text);
  return name;
}

// ILGetSize counts the two-byte terminator, so the parent is copied without it and the child's own
// terminator ends the joined list. A Desktop list is the terminator alone: 2 - 2 gives a = 0, and
// the result is a plain copy of the child. The caller frees it with CoTaskMemFree.
PIDLIST_ABSOLUTE Join(PCIDLIST_ABSOLUTE parent, PCUITEMID_CHILD child) {
  const UINT a = parent ? ILGetSize(parent) - 2 : 0, b = ILGetSize(child);
  auto* list = static_cast<BYTE*>(CoTaskMemAlloc(a + b));
  if (a) std::memcpy(list, parent, a);
  std::memcpy(list + a, child, b);
  return reinterpret_cast<PIDLIST_ABSOLUTE>(list);
}

// A folder by its absolute list, bound from the Desktop.
struct Bound {
  // An owned reference. It stays null when BindPath stops at a failed assertion, since both
  // members are set only at its end.
  IShellFolder* folder = nullptr;
  PIDLIST_ABSOLUTE list = nullptr;
  // CoTaskMemFree accepts null, so a list that was never filled needs no check.
  ~Bound() {
    if (folder) folder->Release();
    CoTaskMemFree(list);
  }
};

// The second argument must be the folder's own absolute list, because each item is joined to it
// for the path and icon calls. Any EnumObjects result but S_OK, S_FALSE for nothing to list
// included, gives an empty vector.
std::vector<Listed> List(IShellFolder* folder, PCIDLIST_ABSOLUTE where, SHCONTF flags) {
  std::vector<Listed> out;
  IEnumIDList* items = nullptr;
  if (folder->EnumObjects(nullptr, flags, &items) != S_OK) return out;
  PITEMID_CHILD id = nullptr;
  ULONG fetched = 0;
  while (items->Next(1, &id, &fetched) == S_OK) {
    Listed l;
    l.display = Name(folder, id, SHGDN_NORMAL);
    l.parsing = Name(folder, id, SHGDN_FORPARSING);
    // The value goes in as the set of bits asked about and comes back as those the item has. A bit
    // left out here could not be relied on in the expected attributes.
    l.attributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM | SFGAO_SHARE | SFGAO_REMOVABLE | SFGAO_HIDDEN;
    PCUITEMID_CHILD ids[] = {id};
    EXPECT_EQ(folder->GetAttributesOf(1, ids, &l.attributes), S_OK);
    PIDLIST_ABSOLUTE whole = Join(where, id);
    WCHAR path[MAX_PATH];
    // On failure the path keeps its empty default, whatever the call left in the buffer.
    if (SHGetPathFromIDListW(whole, path)) l.path = path;
    SHFILEINFOW info{};
    // With SHGFI_PIDL the first argument is read as an item list instead of a path, hence the
    // cast.
    SHGetFileInfoW(reinterpret_cast<LPCWSTR>(whole), 0, &info, sizeof info,
                   SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    l.icon = info.iIcon;
    SHGetFileInfoW(reinterpret_cast<LPCWSTR>(whole), 0, &info, sizeof info,
                   SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON);
    l.open_icon = info.iIcon;
    CoTaskMemFree(whole);
    CoTaskMemFree(id);
    out.push_back(l);
  }
  items->Release();
  return out;
}

// Binds the folder whose display names lead there from the Desktop.
void BindPath(const std::vector<std::u16string>& names, Bound* bound) {
  // Walks down from the Desktop one display name at a time, keeping the folder and its absolute
  // list in step. No names at all gives the Desktop itself. The ASSERT macros need a void function
  // and return only from it, so a caller learns of a failure from the null members.
  IShellFolder* folder = nullptr;
  ASSERT_EQ(SHGetDesktopFolder(&folder), S_OK);
  PIDLIST_ABSOLUTE list = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &list), S_OK);
  for (const auto& name : names) {
    IEnumIDList* items = nullptr;
    // Hidden folders are included so that a path may lead through one.
    ASSERT_EQ(folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN, &items), S_OK);
    PITEMID_CHILD id = nullptr, found = nullptr;
    // The first match ends the loop and keeps its id for binding; the ids passed over are freed on
    // the way.
    while (!found && items->Next(1, &id, nullptr) == S_OK) {
      if (Name(folder, id, SHGDN_NORMAL) == name)
        found = id;
      else
        CoTaskMemFree(id);
    }
    items->Release();
    ASSERT_NE(found, nullptr) << pal::ToUtf8(name);
    IShellFolder* next = nullptr;
    ASSERT_EQ(folder->BindToObject(found, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&next)), S_OK);
    // Join reads both lists, so they are freed only after it. Likewise the current folder is
    // released only once the next one has been bound from it.
    PIDLIST_ABSOLUTE longer = Join(list, found);
    CoTaskMemFree(list);
    CoTaskMemFree(found);
    folder->Release();
    folder = next;
    list = longer;
  }
  // Both references pass to the caller's Bound, whose destructor gives them up.
  bound->folder = folder;
  bound->list = list;
}

class ShellNamespaceTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    // Parents are created too, so Reports comes into being with 2026 inside it. That child is what
    // gives Reports SFGAO_HASSUBFOLDER, while Empty goes without.
    for (const char16_t* folder : {u"C:\\Data\\Reports\\2026", u"C:\\Data\\Empty", u"C:\\Data\\.cache"})
      fs::create_directories(*pal::ToLinuxPath(folder));
    // Keeps .cache out of the plain SHCONTF_FOLDERS listing; only the case with
    // SHCONTF_INCLUDEHIDDEN expects it.
    SetFileAttributesW(u"C:\\Data\\.cache", FILE_ATTRIBUTE_HIDDEN);
    std::ofstream(*pal::ToLinuxPath(u"C:\\Data\\notes.txt")) << "x";
    // A directory below "unc" acts as a server and the directories in it as its shares. Scans
    // holds a subfolder and Public does not, so the two differ in SFGAO_HASSUBFOLDER.
    fs::create_directories(pal::Root() / "unc" / "office" / "Scans" / "Inbox");
    fs::create_directories(pal::Root() / "unc" / "office" / "Public");
    std::ofstream(pal::Root() / "unc" / "office" / "Scans" / "page.pdf") << "x";
    // The printer and the shortcut are registered, not made as directories. The shortcut appears
    // in the Network folder under its own name but with the path and attributes of C:\Data.
    pal::testing::RegisterNetworkPrinter(u"office", u"Lumeno");
    pal::testing::RegisterNetworkShortcut(u"Team folder", u"C:\\Data");
  }
};

constexpr SFGAOF kFolder = SFGAO_FOLDER, kSub = SFGAO_HASSUBFOLDER, kFs = SFGAO_FILESYSTEM;

TEST_F(ShellNamespaceTest, EachFolderListsItsItemsWithNamesAttributesAndPaths) {
  struct Row {
    std::u16string display, parsing;
    SFGAOF attributes;
    std::u16string path;
  };
  struct Case {
    // Display names leading from the Desktop to the folder, as BindPath takes them; empty for the
    // Desktop.
    std::vector<std::u16string> at;
    SHCONTF flags;
    // Rows must stand in code unit order of their display names, because the listing is sorted
    // that way before comparing. So "Team folder" comes before "office": capital T is below small
    // o.
    std::vector<Row> want;
  } const cases[] = {
      {{},
       SHCONTF_FOLDERS,
       {{u"Local Disk (C:)", u"C:\\", kFolder | kSub | kFs, u"C:\\"},
        {u"Network", u"::{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}", kFolder | kSub, u""}}},
      {{u"Local Disk (C:)", u"Data"},
       SHCONTF_FOLDERS,
       {{u"Empty", u"C:\\Data\\Empty", kFolder | kFs, u"C:\\Data\\Empty"},
        {u"Reports", u"C:\\Data\\Reports", kFolder | kSub | kFs, u"C:\\Data\\Reports"}}},
      {{u"Local Disk (C:)", u"Data"},
       SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN,
       {{u".cache", u"C:\\Data\\.cache", kFolder | kFs | SFGAO_HIDDEN, u"C:\\Data\\.cache"},
        {u"Empty", u"C:\\Data\\Empty", kFolder | kFs, u"C:\\Data\\Empty"},
        {u"Reports", u"C:\\Data\\Reports", kFolder | kSub | kFs, u"C:\\Data\\Reports"}}},
      {{u"Local Disk (C:)", u"Data"},
       SHCONTF_NONFOLDERS,
       {{u"notes.txt", u"C:\\Data\\notes.txt", kFs, u"C:\\Data\\notes.txt"}}},
      {{u"Network"},
       SHCONTF_FOLDERS,
       {{u"Team folder", u"C:\\Data", kFolder | kSub | kFs, u"C:\\Data"},
        {u"office", u"\\\\office", kFolder | kSub, u""}}},
      {{u"Network", u"office"},
       SHCONTF_FOLDERS,
       {{u"Public", u"\\\\office\\Public", kFolder | kFs | SFGAO_SHARE, u"\\\\office\\Public"},
        {u"Scans", u"\\\\office\\Scans", kFolder | kSub | kFs | SFGAO_SHARE, u"\\\\office\\Scans"}}},
      {{u"Network", u"office"}, SHCONTF_NETPRINTERSRCH, {{u"Lumeno", u"\\\\office\\Lumeno", 0, u""}}},
      {{u"Network", u"office", u"Scans"},
       SHCONTF_NONFOLDERS | SHCONTF_NETPRINTERSRCH | SHCONTF_STORAGE,
       {{u"Inbox", u"\\\\office\\Scans\\Inbox", kFolder | kFs, u"\\\\office\\Scans\\Inbox"},
        {u"page.pdf", u"\\\\office\\Scans\\page.pdf", kFs, u"\\\\office\\Scans\\page.pdf"}}},
  };
  for (const Case& c : cases) {
    // The Desktop case has no last name, and back() on an empty vector is undefined.
    SCOPED_TRACE(c.at.empty() ? std::string("Desktop") : pal::ToUtf8(c.at.back()));
    SCOPED_TRACE(c.flags);
    Bound bound;
    BindPath(c.at, &bound);
    // A failed assertion inside BindPath ends only that function, so this one ends the test before
    // a null folder is used.
    ASSERT_NE(bound.folder, nullptr);
    std::vector<Listed> got = List(bound.folder, bound.list, c.flags);
    // Sorting keeps the table independent of the order in which the folder enumerates.
    std::sort(got.begin(), got.end(), [](const Listed& a, const Listed& b) { return a.display < b.display; });
    // Fatal, because the loop below indexes the expected rows by the number of listed ones.
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].display, c.want[i].display);
      EXPECT_EQ(got[i].parsing, c.want[i].parsing);
      EXPECT_EQ(got[i].attributes, c.want[i].attributes) << pal::ToUtf8(got[i].display);
      EXPECT_EQ(got[i].path, c.want[i].path);
    }
  }
}

TEST_F(ShellNamespaceTest, TheSystemListGivesEveryKindItsIconAndFoldersAnOpenOne) {
  SHFILEINFOW info{};
  // With SHGFI_SYSICONINDEX the return value is the image list itself, and the item's index goes
  // into info.
  auto small = reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoW(u"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  ASSERT_NE(small, nullptr);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(small, &cx, &cy);
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 16);
  // Another path must give the same list; otherwise the indexes of two items could not be
  // compared, as the rest of this test does.
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(
                SHGetFileInfoW(u"C:\\Data", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON)),
            small);
  auto large = reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(u"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX));
  ImageList_GetIconSize(large, &cx, &cy);
  EXPECT_EQ(cx, 32);
  EXPECT_EQ(SHGetFileInfoW(u"C:\\Missing", 0, &info, sizeof info, SHGFI_SYSICONINDEX), 0u);

  Bound desktop, office, data;
  BindPath({}, &desktop);
  BindPath({u"Network", u"office"}, &office);
  BindPath({u"Local Disk (C:)", u"Data"}, &data);
  const auto top = List(desktop.folder, desktop.list, SHCONTF_FOLDERS);
  // These listings are not sorted, so the indexes below rest on enumeration order: the drive
  // before the network, and the two shares at 0 and 1 before the printer at 2.
  auto machine = List(office.folder, office.list, SHCONTF_FOLDERS | SHCONTF_NETPRINTERSRCH);
  auto folders = List(data.folder, data.list, SHCONTF_STORAGE);
  ASSERT_EQ(top.size(), 2u);
  ASSERT_EQ(machine.size(), 3u);
  const int network = top[1].icon;
  // The Network folder's list got by its known-folder id must lead to the same icon as the list
  // joined from the enumeration.
  PIDLIST_ABSOLUTE known = nullptr;
  ASSERT_EQ(SHGetKnownFolderIDList(FOLDERID_NetworkFolder, 0, nullptr, &known), S_OK);
  SHGetFileInfoW(reinterpret_cast<LPCWSTR>(known), 0, &info, sizeof info,
                 SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  CoTaskMemFree(known);
  EXPECT_EQ(info.iIcon, network);
  // The two shares share an icon; the drive, the network, a share and the
  // printer each have one of their own.
  EXPECT_EQ(machine[0].icon, machine[1].icon);
  // A set drops duplicates, so four entries mean that all four icons differ.
  std::set<int> kinds = {top[0].icon, network, machine[0].icon, machine[2].icon};
  EXPECT_EQ(kinds.size(), 4u);
  for (const auto& l : folders) {
    SCOPED_TRACE(pal::ToUtf8(l.display));
    // Checks both directions: a folder must have a different open icon, and a file must not.
    EXPECT_EQ(l.icon != l.open_icon, (l.attributes & SFGAO_FOLDER) != 0);
  }
  // Shares carry SFGAO_FOLDER too, yet like the printer they look the same open and closed.
  for (const auto& l : machine) EXPECT_EQ(l.icon, l.open_icon);
}

TEST_F(ShellNamespaceTest, FilesAndPrintersDoNotBindAndFoldersSortBeforeFiles) {
  Bound data, office;
  BindPath({u"Local Disk (C:)", u"Data"}, &data);
  BindPath({u"Network", u"office"}, &office);
  IEnumIDList* items = nullptr;
  ASSERT_EQ(data.folder->EnumObjects(nullptr, SHCONTF_STORAGE, &items), S_OK);
  // The entries start as null and those past the fetched count stay so, which lets the loop at the
  // end free all eight.
  std::vector<PITEMID_CHILD> ids(8);
  ULONG fetched = 0;
  // Fewer items than asked for gives S_FALSE, though the three that exist are still handed over.
  EXPECT_EQ(items->Next(8, ids.data(), &fetched), S_FALSE);
  ASSERT_EQ(fetched, 3u);
  items->Release();
  // Returns the id still owned by the vector, so callers must not free it; null when no name
  // matches.
  auto find = [&](std::u16string_view name) {
    for (ULONG i = 0; i < fetched; ++i)
      if (Name(data.folder, ids[i], SHGDN_NORMAL) == name) return ids[i];
    return PITEMID_CHILD{};
  };
  void* bound = nullptr;
  EXPECT_EQ(data.folder->BindToObject(find(u"notes.txt"), nullptr, IID_IShellFolder, &bound), E_FAIL);
  EXPECT_EQ(bound, nullptr);
  struct Order {
    std::u16string_view a, b;
    short want;
  } const orders[] = {
      {u"Empty", u"Reports", -1}, {u"Reports", u"Empty", 1}, {u"notes.txt", u"Reports", 1}, {u"Empty", u"Empty", 0}};
  for (const Order& o : orders) {
    const HRESULT hr = data.folder->CompareIDs(0, find(o.a), find(o.b));
    // CompareIDs puts the order into the low 16 bits as a signed number: 0xFFFF there reads as -1
    // after the cast. By letters alone, ignoring case, notes.txt would come before Reports; the
    // expected 1 shows that folders go first.
    EXPECT_EQ(static_cast<short>(hr & 0xFFFF), o.want) << pal::ToUtf8(o.a) << " " << pal::ToUtf8(o.b);
  }
  for (PITEMID_CHILD id : ids) CoTaskMemFree(id);

  ASSERT_EQ(office.folder->EnumObjects(nullptr, SHCONTF_NETPRINTERSRCH, &items), S_OK);
  PITEMID_CHILD printer = nullptr;
  ASSERT_EQ(items->Next(1, &printer, nullptr), S_OK);
  items->Release();
  EXPECT_EQ(office.folder->BindToObject(printer, nullptr, IID_IShellFolder, &bound), E_FAIL);
  CoTaskMemFree(printer);
}

TEST_F(ShellNamespaceTest, ASlowServerHandsOutEachItemAfterItsDelay) {
  // The server is registered as "office", so this also relies on its name matching without regard
  // to case.
  pal::testing::SetNetworkListingDelay(u"OFFICE", 60);
  Bound office;
  BindPath({u"Network", u"office"}, &office);
  IEnumIDList* items = nullptr;
  ASSERT_EQ(office.folder->EnumObjects(nullptr, SHCONTF_FOLDERS, &items), S_OK);
  // The clock starts after EnumObjects, so the time measured is that spent in the Next calls.
  const auto start = std::chrono::steady_clock::now();
  PITEMID_CHILD id = nullptr;
  int n = 0;
  while (items->Next(1, &id, nullptr) == S_OK) {
    CoTaskMemFree(id);
    ++n;
  }
  items->Release();
  EXPECT_EQ(n, 2);
  // Two shares at 60 ms each make at least 120 ms. There is no upper limit, as a busy machine may
  // take longer.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(120));
}

TEST_F(ShellNamespaceTest, StrRetTextsAndSpecialLocations) {
  STRRET ret{};
  // This form keeps its text inside the STRRET in single-byte characters, so no item is needed to
  // convert it.
  ret.uType = STRRET_CSTR;
  std::strcpy(ret.cStr, "Plain");
  LPWSTR text = nullptr;
  ASSERT_EQ(StrRetToStrW(&ret, nullptr, &text), S_OK);
  EXPECT_EQ(std::u16string(text), u"Plain");
  CoTaskMemFree(text);
  PIDLIST_ABSOLUTE desktop = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop), S_OK);
  // The Desktop is the root of the namespace, so its list is nothing but the two-byte terminator.
  EXPECT_EQ(ILGetSize(desktop), 2u);
  IShellFolder* folder = nullptr;
  ASSERT_EQ(SHGetDesktopFolder(&folder), S_OK);
  // An empty list passed as the child names the folder itself.
  EXPECT_EQ(Name(folder, desktop, SHGDN_NORMAL), u"Desktop");
  folder->Release();
  CoTaskMemFree(desktop);
  EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, 0x0005, &desktop), E_INVALIDARG);
  IMalloc* malloc = nullptr;
  ASSERT_EQ(SHGetMalloc(&malloc), S_OK);
  void* block = malloc->Alloc(16);
  EXPECT_NE(block, nullptr);
  malloc->Free(block);
  malloc->Release();
}

// The Desktop's file-system path is the user's desktop folder, made with
// the other standard folders; the Network folder has none.
TEST_F(ShellNamespaceTest, SpecialLocationsHaveTheirFileSystemPaths) {
  struct Case {
    const char* user;  // the layer's user setting; null: the default user
    int csidl;
    BOOL found;
    std::u16string path;
  } const cases[] = {
      {nullptr, CSIDL_DESKTOP, TRUE, u"C:\\Users\\user\\Desktop"},
      {"anna", CSIDL_DESKTOP, TRUE, u"C:\\Users\\anna\\Desktop"},
      {nullptr, CSIDL_NETWORK, FALSE, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.empty() ? "network" : pal::ToUtf8(c.path));
    // The setting is not put back between rows, so the default-user row has to come before the one
    // that sets a user.
    if (c.user) pal::SetSetting("user", c.user);
    PIDLIST_ABSOLUTE where = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, c.csidl, &where), S_OK);
    // Starts non-empty, so that the Network row proves a failing call clears the buffer.
    WCHAR path[MAX_PATH] = u"x";
    EXPECT_EQ(SHGetPathFromIDListW(where, path), c.found);
    CoTaskMemFree(where);
    EXPECT_EQ(std::u16string(path), c.path);
    if (c.found) {
      // The path must exist as a directory, not merely be spelled correctly.
      const DWORD attributes = GetFileAttributesW(path);
      EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
      EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
      WCHAR shell[MAX_PATH] = {};
      // The path-based call must agree with the path derived from the item list.
      ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, shell), S_OK);
      EXPECT_EQ(std::u16string(shell), c.path);
    }
  }
}

}  // namespace
