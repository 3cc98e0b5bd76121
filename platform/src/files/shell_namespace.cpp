// The shell namespace over the root: the Desktop, the drives and their
// folders, and the Network folder with the servers, shares and printers.
//
// An item id is one byte naming the kind of item followed by its name in
// UTF-16: 'D' a drive (its letter), 'F' a folder and 'f' a file on a drive or
// share, 'N' the Network folder, 'S' a server, 'H' a share, 'P' a printer and
// 'L' a network shortcut (its name, U+0001, its target). A folder object
// keeps the decoded ids of its absolute list.
#include "pal/shell_namespace.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "folders.h"
#include "pal/files.h"
#include "pal/image_list.h"
#include "pal/root.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/sync.h"

namespace {

namespace fs = std::filesystem;

// A Location lists its items from the Desktop downward, and an empty one is the Desktop itself.
// Where, Children and AttributesOf rely on that order, since an item's path is built from those
// before it.
struct Item {
  char kind = 0;
  std::u16string name;
};
using Location = std::vector<Item>;

// The data tests register, per root.
struct Neighbourhood {
  // Guards the three collections below. It is not recursive, so code that holds it must not call
  // Servers or DelayOf, which take it themselves.
  std::mutex lock;
  std::vector<std::pair<std::u16string, std::u16string>> printers;   // server, printer
  std::vector<std::pair<std::u16string, std::u16string>> shortcuts;  // name, target
  // SetNetworkListingDelay and DelayOf both lower-case the name, so "SRV" and "srv" share one
  // entry.
  std::map<std::u16string, DWORD> delays;                            // lower-case server
};
Neighbourhood& Network() {
  // Built once on first use and never deleted, so the pointer the reset callback captured stays
  // valid for the life of the process.
  static Neighbourhood* data = [] {
    auto* made = new Neighbourhood;
    pal::OnRootReset([made] {
      std::lock_guard<std::mutex> hold(made->lock);
      made->printers.clear();
      made->shortcuts.clear();
      made->delays.clear();
    });
    return made;
  }();
  return *data;
}

// Folds the letters A to Z only. Names that differ in the case of any other letter stay different
// for SameName and the sorts.
std::u16string Lower(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}
bool SameName(std::u16string_view a, std::u16string_view b) {
  return Lower(std::u16string(a)) == Lower(std::u16string(b));
}

// No C++ exception leaves a method or a function of the namespace: a
// failure to allocate answers as the call's own failure would.
template <class Result, class Body>
Result Guarded(Result failure, Body&& body) {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// Item ids.
constexpr char16_t kShortcutSeparator = u'\x1';

// The leading size counts itself, the kind byte and the name, but not the two zero bytes that end
// the list. A drive "C" gives 2 + 1 + 2 = 5, in a block of 7 bytes. The caller frees the block
// with the task allocator; null means the allocation failed.
PITEMID_CHILD MakeId(const Item& item) {
  const size_t bytes = 2 + 1 + item.name.size() * 2;
  auto* id = static_cast<BYTE*>(CoTaskMemAlloc(bytes + 2));
  if (!id) return nullptr;
  const USHORT cb = static_cast<USHORT>(bytes);
  std::memcpy(id, &cb, 2);
  id[2] = static_cast<BYTE>(item.kind);
  std::memcpy(id + 3, item.name.data(), item.name.size() * 2);
  id[bytes] = 0;
  id[bytes + 1] = 0;
  return reinterpret_cast<PITEMID_CHILD>(id);
}

// Packs the ids one behind the other and ends them with a single zero size. The Network folder
// takes 3 + 7 * 2 = 17 bytes plus 2 for the end, so 19. An empty location gives just the two zero
// bytes, which Decode reads back as the Desktop.
PIDLIST_ABSOLUTE MakeList(const Location& items) {
  size_t total = 2;
  for (const Item& i : items) total += 3 + i.name.size() * 2;
  auto* list = static_cast<BYTE*>(CoTaskMemAlloc(total));
  if (!list) return nullptr;
  BYTE* at = list;
  for (const Item& i : items) {
    const USHORT cb = static_cast<USHORT>(3 + i.name.size() * 2);
    // Ids have odd lengths, so the next size can start at an odd address; it is copied bytewise
    // rather than stored through a USHORT pointer.
    std::memcpy(at, &cb, 2);
    at[2] = static_cast<BYTE>(i.kind);
    std::memcpy(at + 3, i.name.data(), i.name.size() * 2);
    at += cb;
  }
  at[0] = at[1] = 0;
  return reinterpret_cast<PIDLIST_ABSOLUTE>(list);
}

// The ids of a list; nullopt for an id that is not one of ours.
std::optional<Location> Decode(LPCITEMIDLIST list, size_t levels = SIZE_MAX) {
  Location items;
  // A null list counts as an empty one, so callers that need an item must check for empty as well
  // as for nullopt.
  if (!list) return items;
  const BYTE* at = reinterpret_cast<const BYTE*>(list);
  // With levels at 1 the loop ends after the first id without looking at what follows it, which is
  // how the folder methods read a single child.
  while (levels-- > 0) {
    USHORT cb;
    std::memcpy(&cb, at, 2);
    if (cb == 0) break;
    // An id needs its size and kind (3 bytes) and then whole UTF-16 units: a size of 5 is one
    // character, while 6 would leave half of one and is refused.
    if (cb < 3 || (cb - 3) % 2) return std::nullopt;
    Item item;
    item.kind = static_cast<char>(at[2]);
    if (!std::strchr("DFfNSHPL", item.kind)) return std::nullopt;
    item.name.resize((cb - 3) / 2);
    std::memcpy(item.name.data(), at + 3, cb - 3);
    items.push_back(std::move(item));
    at += cb;
  }
  return items;
}

// Without a separator find returns npos, and substr then yields the whole name.
std::u16string ShortcutName(const Item& item) {
  return item.name.substr(0, item.name.find(kShortcutSeparator));
}
std::u16string ShortcutTarget(const Item& item) {
  const size_t at = item.name.find(kShortcutSeparator);
  return at == std::u16string::npos ? std::u16string() : item.name.substr(at + 1);
}

// Where a location stands: its server (for the Network's machines) and its
// Windows path when it has one.
struct Place {
  bool network = false;
  // Stays set for shares and folders below the server, so a delay registered for the server
  // applies to their listings too.
  std::u16string server;
  // Empty for the Desktop, the Network folder and a bare server, which have no Windows path of
  // their own.
  std::optional<std::u16string> path;
  bool printer = false;
  bool file = false;
};

// Walks from the Desktop down, each id refining the result. The ids D "C", F "Data", f "a.txt"
// turn the path into "C:\", then "C:\Data", then "C:\Data\a.txt".
Place Where(const Location& items) {
  Place place;
  for (const Item& i : items) {
    switch (i.kind) {
      case 'D':
        place.path = i.name + u":\\";
        break;
      case 'F':
      case 'f':
        // A file or folder needs a drive, share or shortcut before it; without one the whole
        // location counts as having no place.
        if (!place.path) return Place{};
        // A drive's path already ends in a backslash, while those of shares and folders do not.
        if (place.path->back() != u'\\') *place.path += u'\\';
        *place.path += i.name;
        place.file = i.kind == 'f';
        break;
      case 'N':
        place.network = true;
        break;
      case 'S':
        place.server = i.name;
        break;
      case 'H':
        // Uses the server set by the id before it: server "srv" and share "docs" give
        // "\\srv\docs".
        place.path = u"\\\\" + place.server + u"\\" + i.name;
        break;
      case 'P':
        place.printer = true;
        break;
      case 'L':
        place.path = ShortcutTarget(i);
        break;
    }
  }
  return place;
}

bool IsFolderKind(char kind) {
  return kind != 'f' && kind != 'P';
}

DWORD Attributes(const std::u16string& path) {
  return GetFileAttributesW(path.c_str());
}

// The entries of a folder as the file functions list them.
struct Entry {
  std::u16string name;
  bool folder;
  bool hidden;
};
// A folder that can't be opened gives the same empty result as one without entries. EnumObjects
// therefore checks the attributes first, to report a missing path as an error.
std::vector<Entry> ListFolder(const std::u16string& path) {
  std::vector<Entry> entries;
  std::u16string pattern = path;
  if (pattern.empty() || pattern.back() != u'\\') pattern += u'\\';
  pattern += u'*';
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return entries;
  do {
    std::u16string name(data.cFileName);
    // In a do-while loop, continue goes on to the condition, so FindNextFileW still moves to the
    // next entry.
    if (name == u"." || name == u"..") continue;
    entries.push_back({name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                       (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0});
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return entries;
}

bool HasFolder(const std::u16string& path) {
  for (const Entry& e : ListFolder(path))
    if (e.folder) return true;
  return false;
}

// Returns an empty list when the folder is missing or the path is empty, as ServerFolder's is for
// a server without a folder; the error code keeps the opening of the directory from throwing.
std::vector<std::u16string> SubfolderNames(const fs::path& folder) {
  std::vector<std::u16string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.is_directory(error)) names.push_back(pal::ToUtf16(entry.path().filename().string()));
  // Directory iteration has no set order; sorting without regard to ASCII case makes listings
  // repeatable.
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return Lower(a) < Lower(b); });
  return names;
}

// Finds the folder by comparing names, so that a server asked for as "SRV" matches "srv" and the
// returned path has the spelling on disk. Returns an empty path when there is no match.
fs::path ServerFolder(const std::u16string& server) {
  for (const auto& name : SubfolderNames(pal::Root() / "unc"))
    if (SameName(name, server)) return pal::Root() / "unc" / pal::ToUtf8(name);
  return {};
}

// Joins the servers that have a folder with those known from a registered printer. With a folder
// "alpha" and printers on "ALPHA" and "beta", the result is "alpha", "beta": folders first in
// sorted order, then the added names as registered.
std::vector<std::u16string> Servers() {
  std::vector<std::u16string> servers = SubfolderNames(pal::Root() / "unc");
  Neighbourhood& net = Network();
  std::lock_guard<std::mutex> hold(net.lock);
  for (const auto& entry : net.printers) {
    const std::u16string& server = entry.first;
    // The search covers names added by earlier rounds too, so two printers on one server add it
    // once.
    if (std::none_of(servers.begin(), servers.end(), [&](const auto& s) { return SameName(s, server); }))
      servers.push_back(server);
  }
  return servers;
}

// Returns a copy and drops the lock, so an enumerator that sleeps for the delay doesn't hold up
// other users of the network data.
DWORD DelayOf(const std::u16string& server) {
  Neighbourhood& net = Network();
  std::lock_guard<std::mutex> hold(net.lock);
  auto found = net.delays.find(Lower(server));
  return found == net.delays.end() ? 0 : found->second;
}

// The attributes of a child of `parent`.
SFGAOF AttributesOf(const Location& parent, const Item& item) {
  // Where needs the full chain of ids to work out the child's path, so the item is joined to its
  // parent first.
  Location whole = parent;
  whole.push_back(item);
  const Place place = Where(whole);
  SFGAOF attributes = 0;
  switch (item.kind) {
    case 'D':
      attributes = SFGAO_FOLDER | SFGAO_FILESYSTEM;
      if (GetDriveTypeW(place.path->c_str()) == DRIVE_REMOVABLE) attributes |= SFGAO_REMOVABLE;
      if (HasFolder(*place.path)) attributes |= SFGAO_HASSUBFOLDER;
      break;
    case 'F':
    case 'f': {
      attributes = SFGAO_FILESYSTEM | (item.kind == 'F' ? SFGAO_FOLDER : SFGAO_STREAM);
      const DWORD a = Attributes(*place.path);
      // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a file that has gone
      // would be shown as hidden.
      if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_HIDDEN)) attributes |= SFGAO_HIDDEN;
      if (item.kind == 'F' && HasFolder(*place.path)) attributes |= SFGAO_HASSUBFOLDER;
      break;
    }
    case 'N':
      attributes = SFGAO_FOLDER;
      if (!Servers().empty()) attributes |= SFGAO_HASSUBFOLDER;
      break;
    // A server carries no SFGAO_FILESYSTEM, and that is why SHGetPathFromIDListW refuses it.
    case 'S':
      attributes = SFGAO_FOLDER;
      if (!SubfolderNames(ServerFolder(item.name)).empty()) attributes |= SFGAO_HASSUBFOLDER;
      break;
    case 'H':
      attributes = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_SHARE;
      if (HasFolder(*place.path)) attributes |= SFGAO_HASSUBFOLDER;
      break;
    case 'L':
      attributes = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_LINK;
      if (place.path && HasFolder(*place.path)) attributes |= SFGAO_HASSUBFOLDER;
      break;
    case 'P':
      break;
  }
  return attributes;
}

constexpr char16_t kNetworkParsingName[] = u"::{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}";

// SHGDN_FORPARSING asks for a name that identifies the item outside its folder; without it the
// result is the text shown to the user. CompareIDs sorts by the latter.
std::u16string DisplayName(const Location& parent, const Item& item, SHGDNF flags) {
  Location whole = parent;
  whole.push_back(item);
  const Place place = Where(whole);
  const bool parsing = (flags & SHGDN_FORPARSING) != 0;
  switch (item.kind) {
    case 'D':
      if (parsing) return *place.path;
      return (GetDriveTypeW(place.path->c_str()) == DRIVE_REMOVABLE ? u"Removable Disk (" : u"Local Disk (") +
             item.name + u":)";
    case 'F':
    case 'f':
    case 'H':
      // For "a.txt" in "C:\Data", parsing gives "C:\Data\a.txt"; parsing together with
      // SHGDN_INFOLDER, or no parsing at all, gives "a.txt".
      return parsing && !(flags & SHGDN_INFOLDER) ? *place.path : item.name;
    case 'N':
      return parsing ? kNetworkParsingName : u"Network";
    case 'S':
      return parsing ? u"\\\\" + item.name : item.name;
    case 'P':
      return parsing ? u"\\\\" + place.server + u"\\" + item.name : item.name;
    case 'L':
      return parsing ? ShortcutTarget(item) : ShortcutName(item);
  }
  return {};
}

// The children of a folder for the flags.
std::vector<Item> Children(const Location& where, SHCONTF flags) {
  // SHCONTF_STORAGE asks for folders and files alike, so it switches on both this flag and the
  // next.
  const bool folders = flags & (SHCONTF_FOLDERS | SHCONTF_STORAGE);
  const bool others = flags & (SHCONTF_NONFOLDERS | SHCONTF_STORAGE);
  // Printers are listed with other non-folders, and also when SHCONTF_NETPRINTERSRCH is the only
  // flag set.
  const bool printers = others || (flags & SHCONTF_NETPRINTERSRCH);
  std::vector<Item> items;
  if (where.empty()) {
    if (!folders) return items;
    std::error_code error;
    std::vector<std::u16string> letters;
    for (const auto& entry : fs::directory_iterator(pal::Root(), error)) {
      const std::string name = entry.path().filename().string();
      // Takes exactly the names "drive_a" to "drive_z": six characters of prefix and one
      // lower-case letter. The length test comes first, so name[6] exists when it is read.
      // "drive_c" becomes the item "C".
      if (name.size() == 7 && name.rfind("drive_", 0) == 0 && entry.is_directory(error) && name[6] >= 'a' &&
          name[6] <= 'z')
        letters.push_back(std::u16string(1, static_cast<char16_t>(name[6] - 'a' + 'A')));
    }
    // Puts the drives in letter order; the Network folder is then added behind them, even if it
    // has no servers.
    std::sort(letters.begin(), letters.end());
    for (const auto& l : letters) items.push_back({'D', l});
    items.push_back({'N', u"Network"});
    return items;
  }
  const Item& last = where.back();
  if (last.kind == 'N') {
    if (!folders) return items;
    // Servers takes the network lock itself, so this loop must finish before the lock is taken
    // below, or the thread would block on its own lock.
    for (const auto& server : Servers()) items.push_back({'S', server});
    Neighbourhood& net = Network();
    std::lock_guard<std::mutex> hold(net.lock);
    // Packing the target into the name lets the id alone lead to the target later, even when the
    // registration has been cleared.
    for (const auto& [name, target] : net.shortcuts) items.push_back({'L', name + kShortcutSeparator + target});
    return items;
  }
  if (last.kind == 'S') {
    if (folders)
      for (const auto& share : SubfolderNames(ServerFolder(last.name))) items.push_back({'H', share});
    if (printers) {
      Neighbourhood& net = Network();
      std::lock_guard<std::mutex> hold(net.lock);
      for (const auto& [server, printer] : net.printers)
        if (SameName(server, last.name)) items.push_back({'P', printer});
    }
    return items;
  }
  const Place place = Where(where);
  if (!place.path) return items;
  const bool hidden = flags & SHCONTF_INCLUDEHIDDEN;
  for (const Entry& e : ListFolder(*place.path)) {
    if (e.hidden && !hidden) continue;
    // A folder is listed when folders are asked for and a file when non-folders are; with both
    // flags off the result stays empty.
    if (e.folder ? folders : others) items.push_back({e.folder ? 'F' : 'f', e.name});
  }
  return items;
}

// Icons of the system image list.
enum Icon : int {
  // The values are positions in both system image lists and the iIcon that SHGetFileInfoW returns.
  // A new icon goes before kIconCount and needs a case in Picture, or its image stays fully
  // transparent.
  kFileIcon,
  kFolderIcon,
  kOpenFolderIcon,
  kDriveIcon,
  kRemovableIcon,
  kNetworkIcon,
  kServerIcon,
  kShareIcon,
  kPrinterIcon,
  kDesktopIcon,
  kShortcutIcon,
  kIconCount
};

int IconOf(const Location& parent, const Item& item, bool open) {
  switch (item.kind) {
    case 'D':
      return AttributesOf(parent, item) & SFGAO_REMOVABLE ? kRemovableIcon : kDriveIcon;
    case 'F':
      // The open state changes the picture of plain folders; the other kinds ignore it.
      return open ? kOpenFolderIcon : kFolderIcon;
    case 'f':
      return kFileIcon;
    case 'N':
      return kNetworkIcon;
    case 'S':
      return kServerIcon;
    case 'H':
      return kShareIcon;
    case 'P':
      return kPrinterIcon;
    case 'L':
      return kShortcutIcon;
  }
  return kFileIcon;
}

// The pictures, drawn on a 16-unit grid as filled boxes.
struct Box {
  // Right and bottom are exclusive: {1, 3, 7, 5} fills columns 1 to 6 and rows 3 to 4.
  int left, top, right, bottom;
  COLORREF color;
};
// Boxes are painted in order, later ones over earlier ones, so an edge box comes before the
// smaller box that fills its inside.
std::vector<Box> Picture(int icon) {
  constexpr COLORREF kTab = 0x3CA8E0, kBody = 0x60D0F8, kEdge = 0x2880C0, kGrey = 0xA0A0A0, kDark = 0x505050,
                     kWhite = 0xFFFFFF, kBlue = 0xD08030, kGreen = 0x40B040, kLight = 0xA0E8FF;
  // Shared base of the closed, open, shared and shortcut folders, which add their own boxes on
  // top.
  std::vector<Box> folder = {{1, 3, 7, 5, kEdge}, {2, 3, 6, 4, kTab}, {1, 5, 15, 14, kEdge}, {2, 6, 14, 13, kBody}};
  switch (icon) {
    case kFileIcon:
      return {{3, 1, 13, 15, kDark}, {4, 2, 12, 14, kWhite}, {5, 5, 11, 6, kGrey}, {5, 8, 11, 9, kGrey}};
    case kFolderIcon:
      return folder;
    case kOpenFolderIcon:
      folder.push_back({3, 8, 15, 14, kEdge});
      folder.push_back({4, 9, 14, 13, kLight});
      return folder;
    case kDriveIcon:
      return {{1, 6, 15, 12, kDark}, {2, 7, 14, 11, kGrey}, {11, 9, 13, 10, kGreen}};
    case kRemovableIcon:
      return {{2, 5, 14, 13, kDark}, {3, 6, 13, 12, kGrey}, {5, 8, 11, 9, kDark}};
    case kNetworkIcon:
      return {{2, 2, 14, 14, kBlue}, {3, 3, 13, 13, 0xF0C070}, {7, 2, 9, 14, kBlue}, {2, 7, 14, 9, kBlue}};
    case kServerIcon:
      return {{1, 2, 15, 11, kDark}, {2, 3, 14, 10, kBlue}, {7, 11, 9, 13, kDark}, {4, 13, 12, 14, kDark}};
    case kShareIcon:
      folder.push_back({7, 13, 9, 16, kGreen});
      folder.push_back({3, 15, 13, 16, kGreen});
      return folder;
    case kPrinterIcon:
      return {{4, 1, 12, 7, kDark},  {5, 2, 11, 7, kWhite},  {1, 6, 15, 12, kDark},
              {2, 7, 14, 11, kGrey}, {4, 11, 12, 15, kDark}, {5, 12, 11, 14, kWhite}};
    case kDesktopIcon:
      return {{1, 2, 15, 12, kDark}, {2, 3, 14, 11, 0xC0A040}, {4, 12, 12, 14, kDark}};
    case kShortcutIcon:
      folder.push_back({1, 9, 7, 15, kDark});
      folder.push_back({2, 10, 6, 14, kWhite});
      folder.push_back({3, 11, 5, 13, kBlue});
      return folder;
  }
  return {};
}

// Marks the transparent pixels. No box may use this colour, because its pixels would be masked out
// as well.
constexpr COLORREF kKeyColor = 0xFF00FF;

// Draws the icons side by side in one strip, which ImageList_AddMasked cuts into images of the
// list's width. At size 32 the strip is 11 * 32 = 352 pixels wide and 32 high.
HIMAGELIST MakeSystemList(int size) {
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, kIconCount, 4);
  if (!list) return nullptr;
  // The division is whole, so the size should be a multiple of 16: 32 doubles each grid unit, 16
  // keeps it at one pixel.
  const int scale = size / 16;
  std::vector<DWORD> pixels(static_cast<size_t>(size) * size * kIconCount);
  const int width = size * kIconCount;
  // COLORREF has red in the low byte, while a 32-bit bitmap pixel has blue there, so the two are
  // swapped: 0x3CA8E0 becomes 0xE0A83C.
  auto toPixel = [](COLORREF c) { return static_cast<DWORD>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)); };
  std::fill(pixels.begin(), pixels.end(), toPixel(kKeyColor));
  // A pixel's index is its row times the strip width, plus the icon's left edge, plus its column.
  // At size 32 the drive icon (3) starts its outer box at x = 2, y = 12, which is 12 * 352 + 96 +
  // 2 = 4322.
  for (int icon = 0; icon < kIconCount; ++icon)
    for (const Box& b : Picture(icon))
      for (int y = b.top * scale; y < b.bottom * scale; ++y)
        for (int x = b.left * scale; x < b.right * scale; ++x)
          pixels[static_cast<size_t>(y) * width + icon * size + x] = toPixel(b.color);
  HBITMAP strip = CreateBitmap(width, size, 1, 32, pixels.data());
  ImageList_AddMasked(list, strip, kKeyColor);
  // The list holds its own copy of the images by now, so the strip can go.
  DeleteObject(strip);
  return list;
}

HIMAGELIST SystemList(bool small) {
  // Both lists are made on the first call and kept for the life of the process. Callers share the
  // same handles and must not destroy them.
  static HIMAGELIST lists[2] = {MakeSystemList(32), MakeSystemList(16)};
  return lists[small ? 1 : 0];
}

// The allocator.
class TaskAllocator final : public IMalloc {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IMalloc) {
      *ppv = static_cast<IMalloc*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The one allocator is a static object in SHGetMalloc, so nothing is counted. The fixed results
  // keep Release from ever reporting zero, and QueryInterface needs no AddRef.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  void* Alloc(SIZE_T cb) override { return CoTaskMemAlloc(cb); }
  void* Realloc(void* pv, SIZE_T cb) override { return CoTaskMemRealloc(pv, cb); }
  void Free(void* pv) override { CoTaskMemFree(pv); }
  SIZE_T GetSize(void*) override { return static_cast<SIZE_T>(-1); }
  // By the IMalloc contract, -1 means that the allocator can't tell.
  int DidAlloc(void*) override { return -1; }
  void HeapMinimize() override {}
};

template <class Interface>
class RefCounted : public Interface {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is kept in a local because the member is gone once the object has deleted itself.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Virtual because Release deletes through this base, and protected so that outside code can't
  // bypass the count.
  virtual ~RefCounted() = default;

 private:
  // Starts at one for whoever creates the object, so a new object can be handed out without
  // another AddRef.
  std::atomic<ULONG> refs_{1};
};

// Walks a list taken when the enumeration began; files added or removed later don't show up in it,
// and a later change of the server's delay has no effect.
class IdEnumerator final : public RefCounted<IEnumIDList> {
 public:
  IdEnumerator(std::vector<Item> items, DWORD delay) : items_(std::move(items)), delay_(delay) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IEnumIDList) {
      *ppv = static_cast<IEnumIDList*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT Next(ULONG celt, PITEMID_CHILD* rgelt, ULONG* fetched) override {
    return Guarded<HRESULT>(E_OUTOFMEMORY, [&]() -> HRESULT {
      // The count may be left out for a single item, where the result alone tells whether one was
      // returned.
      if (!rgelt || (celt > 1 && !fetched)) return E_INVALIDARG;
      ULONG n = 0;
      while (n < celt && next_ < items_.size()) {
        // The layer's own Sleep, so that a thread ended with TerminateThread
        // while it waits on a slow machine ends there.
        if (delay_) Sleep(delay_);
        rgelt[n] = MakeId(items_[next_++]);
        if (!rgelt[n]) return E_OUTOFMEMORY;
        ++n;
      }
      if (fetched) *fetched = n;
      // S_FALSE means that fewer items came than were asked for. With five items, Next(3) returns
      // three and S_OK, and the next call returns two and S_FALSE.
      return n == celt ? S_OK : S_FALSE;
    });
  }
  HRESULT Skip(ULONG celt) override {
    // The position never passes the end of the list, so this can't wrap around.
    const size_t left = items_.size() - next_;
    next_ += std::min<size_t>(celt, left);
    return celt <= left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    next_ = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumIDList** out) override {
    return Guarded<HRESULT>(E_OUTOFMEMORY, [&]() -> HRESULT {
      if (!out) return E_POINTER;
      // The copy has its own items and starts at the same position; from then on the two move
      // independently.
      auto* copy = new IdEnumerator(items_, delay_);
      copy->next_ = next_;
      *out = copy;
      return S_OK;
    });
  }

 private:
  std::vector<Item> items_;
  size_t next_ = 0;
  DWORD delay_;
};

// Holds nothing but its place in the namespace. Each call reads the disk and the registered
// network data afresh, so an object remains usable after the folder's contents change.
class Folder final : public RefCounted<IShellFolder> {
 public:
  explicit Folder(Location where) : where_(std::move(where)) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IShellFolder) {
      *ppv = static_cast<IShellFolder*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT ParseDisplayName(HWND, IBindCtx*, LPWSTR, ULONG*, PIDLIST_RELATIVE* out, ULONG*) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT EnumObjects(HWND, SHCONTF flags, IEnumIDList** out) override {
    return Guarded<HRESULT>(E_OUTOFMEMORY, [&]() -> HRESULT {
      if (!out) return E_INVALIDARG;
      *out = nullptr;
      const Place place = Where(where_);
      if (!where_.empty() && (place.printer || place.file)) return E_FAIL;
      // ListFolder can't tell a missing folder from an empty one, so the difference is made here.
      // The Network folder and servers have no path and skip the test.
      if (!where_.empty() && place.path && Attributes(*place.path) == INVALID_FILE_ATTRIBUTES)
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
      *out = new IdEnumerator(Children(where_, flags), place.server.empty() ? 0 : DelayOf(place.server));
      return S_OK;
    });
  }
  HRESULT BindToObject(PCUIDLIST_RELATIVE pidl, IBindCtx*, REFIID riid, void** ppv) override {
    return Guarded<HRESULT>(E_OUTOFMEMORY, [&]() -> HRESULT {
      if (!ppv) return E_POINTER;
      *ppv = nullptr;
      auto more = Decode(pidl);
      if (!more || more->empty()) return E_INVALIDARG;
      // The list may go down several levels at once, and each of them has to be a folder. Whether
      // they exist isn't checked here; EnumObjects reports that.
      for (const Item& i : *more)
        if (!IsFolderKind(i.kind)) return E_FAIL;
      Location whole = where_;
      whole.insert(whole.end(), more->begin(), more->end());
      auto* folder = new Folder(std::move(whole));
      // On success QueryInterface adds the caller's reference and Release drops the one from
      // creation. If the interface is not supported, that same Release deletes the folder.
      HRESULT hr = folder->QueryInterface(riid, ppv);
      folder->Release();
      return hr;
    });
  }
  HRESULT BindToStorage(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOTIMPL;
  }
  HRESULT CompareIDs(LPARAM, PCUIDLIST_RELATIVE a, PCUIDLIST_RELATIVE b) override {
    return Guarded<HRESULT>(E_OUTOFMEMORY, [&]() -> HRESULT {
      // Compares the first id of each list; deeper levels are not looked at.
      auto first = Decode(a, 1), second = Decode(b, 1);
      if (!first || !second) return E_INVALIDARG;
      int order = 0;
      if (first->empty() || second->empty()) {
        order = first->empty() == second->empty() ? 0 : first->empty() ? -1 : 1;
      } else {
        const bool f1 = IsFolderKind(first->front().kind), f2 = IsFolderKind(second->front().kind);
        if (f1 != f2) {
          // Folders come before files and printers, whatever their names.
          order = f1 ? -1 : 1;
        } else {
          // The order follows the displayed text, so "Local Disk (D:)" comes before "Removable
          // Disk (A:)" although its letter is later.
          const std::u16string n1 = DisplayName(where_, first->front(), SHGDN_NORMAL);
          const std::u16string n2 = DisplayName(where_, second->front(), SHGDN_NORMAL);
          const int c = lstrcmpiW(n1.c_str(), n2.c_str());
          order = c < 0 ? -1 : c > 0 ? 1 : 0;
        }
      }
      // The order travels in the low 16 bits of a success code: -1 becomes 0x0000FFFF, and the
      // caller casts the code part back to a short.
      return MAKE_HRESULT(0, 0, static_cast<USHORT>(static_cast<short>(order)));
    });
  }
  HRESULT CreateViewObject(HWND, REFIID, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetAttributesOf(UINT cidl, PCUITEMID_CHILD_ARRAY apidl, SFGAOF* inout) override {
    return Guarded<HRESULT>(E_OUTOFMEMORY, [&]() -> HRESULT {
      if (!inout || (cidl && !apidl)) return E_INVALIDARG;
      // Starts with all bits set and keeps those that every item has; the result then masks the
      // attributes the caller asked about. With no items the caller's mask comes back unchanged.
      SFGAOF shared = ~SFGAOF{0};
      for (UINT i = 0; i < cidl; ++i) {
        auto item = Decode(apidl[i], 1);
        if (!item || item->empty()) return E_INVALIDARG;
        shared &= AttributesOf(where_, item->front());
      }
      *inout &= shared;
      return S_OK;
    });
  }
  HRESULT GetUIObjectOf(HWND, UINT, PCUITEMID_CHILD_ARRAY, REFIID, UINT*, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetDisplayNameOf(PCUITEMID_CHILD pidl, SHGDNF flags, STRRET* name) override {
    return Guarded<HRESULT>(E_OUTOFMEMORY, [&]() -> HRESULT {
      if (!name) return E_INVALIDARG;
      auto item = Decode(pidl, 1);
      if (!item) return E_INVALIDARG;
      std::u16string text;
      if (item->empty()) {
        // The folder itself: only the Desktop is asked so.
        if (!where_.empty()) return E_INVALIDARG;
        text = u"Desktop";
      } else {
        text = DisplayName(where_, item->front(), flags);
      }
      // The caller owns this string; StrRetToStrW passes it on without copying it.
      auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
      if (!copy) return E_OUTOFMEMORY;
      std::copy(text.begin(), text.end(), copy);
      copy[text.size()] = 0;
      name->uType = STRRET_WSTR;
      name->pOleStr = copy;
      return S_OK;
    });
  }
  HRESULT SetNameOf(HWND, PCUITEMID_CHILD, LPCWSTR, SHGDNF, PITEMID_CHILD* out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }

 private:
  Location where_;
};

// The kind of item a Windows path names, for SHGetFileInfoW.
std::optional<int> IconOfPath(std::u16string_view path) {
  // Just the three-character form such as "C:\" counts as a drive; longer paths are judged by
  // their file attributes.
  if (path.size() == 3 && path[1] == u':' && path[2] == u'\\') {
    const UINT type = GetDriveTypeW(std::u16string(path).c_str());
    if (type == DRIVE_NO_ROOT_DIR) return std::nullopt;
    return type == DRIVE_REMOVABLE ? kRemovableIcon : kDriveIcon;
  }
  const DWORD a = GetFileAttributesW(std::u16string(path).c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return a & FILE_ATTRIBUTE_DIRECTORY ? kFolderIcon : kFileIcon;
}

}  // namespace

HRESULT SHGetMalloc(IMalloc** out) {
  static TaskAllocator allocator;
  if (!out) return E_INVALIDARG;
  *out = &allocator;
  return S_OK;
}

HRESULT SHGetDesktopFolder(IShellFolder** out) {
  return Guarded<HRESULT>(E_OUTOFMEMORY, [&]() -> HRESULT {
    if (!out) return E_INVALIDARG;
    *out = new Folder(Location{});
    return S_OK;
  });
}

HRESULT SHGetSpecialFolderLocation(HWND, int csidl, PIDLIST_ABSOLUTE* out) {
  return Guarded<HRESULT>(E_OUTOFMEMORY, [&]() -> HRESULT {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Left empty for CSIDL_DESKTOP, which MakeList turns into the bare two-byte end mark.
    Location where;
    if (csidl == CSIDL_NETWORK)
      where.push_back({'N', u"Network"});
    else if (csidl != CSIDL_DESKTOP)
      return E_INVALIDARG;
    *out = MakeList(where);
    return *out ? S_OK : E_OUTOFMEMORY;
  });
}

HRESULT SHGetKnownFolderIDList(REFKNOWNFOLDERID id, DWORD, HANDLE, PIDLIST_ABSOLUTE* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (id == FOLDERID_NetworkFolder) return SHGetSpecialFolderLocation(nullptr, CSIDL_NETWORK, out);
  if (id == FOLDERID_Desktop) return SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, out);
  return E_INVALIDARG;
}

// The buffer must hold MAX_PATH characters, as no size is passed in.
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR path) {
  return Guarded<BOOL>(FALSE, [&]() -> BOOL {
    if (!path) return FALSE;
    // Cleared before any other check, so a failed call leaves an empty string rather than old
    // contents.
    path[0] = 0;
    auto items = Decode(pidl);
    if (!items) return FALSE;
    if (items->empty()) {
      // The Desktop lies over the user's desktop folder.
      pal::files::EnsureStandardFolders();
      const std::u16string desktop = pal::files::DesktopFolder();
      // A length equal to MAX_PATH is refused too, since the closing NUL needs a place: 259
      // characters are the most that fit.
      if (desktop.size() >= MAX_PATH) return FALSE;
      std::copy(desktop.begin(), desktop.end(), path);
      path[desktop.size()] = 0;
      return TRUE;
    }
    // AttributesOf takes the parent and the child apart, so the last item is copied out, removed
    // for the check and put back for Where.
    const Item last = items->back();
    items->pop_back();
    if (!(AttributesOf(*items, last) & SFGAO_FILESYSTEM)) return FALSE;
    items->push_back(last);
    const Place place = Where(*items);
    if (!place.path || place.path->size() >= MAX_PATH) return FALSE;
    std::copy(place.path->begin(), place.path->end(), path);
    path[place.path->size()] = 0;
    return TRUE;
  });
}

HRESULT StrRetToStrW(STRRET* str, PCUITEMID_CHILD pidl, LPWSTR* out) {
  return Guarded<HRESULT>(E_OUTOFMEMORY, [&]() -> HRESULT {
    if (!str || !out) return E_INVALIDARG;
    *out = nullptr;
    std::u16string text;
    switch (str->uType) {
      case STRRET_WSTR:
        *out = str->pOleStr;
        // The string now belongs to the caller; clearing the pointer keeps the STRRET from leading
        // to a second free.
        str->pOleStr = nullptr;
        return *out ? S_OK : E_FAIL;
      case STRRET_CSTR:
        // The array may be filled to its end without a NUL, so the length is bounded by its size.
        text = pal::ToUtf16(std::string_view(str->cStr, strnlen(str->cStr, sizeof str->cStr)));
        break;
      case STRRET_OFFSET: {
        if (!pidl) return E_INVALIDARG;
        // The offset counts bytes from the start of the id, and the text there must end in a NUL.
        const char* at = reinterpret_cast<const char*>(pidl) + str->uOffset;
        text = pal::ToUtf16(at);
        break;
      }
      default:
        return E_FAIL;
    }
    *out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
    if (!*out) return E_OUTOFMEMORY;
    std::copy(text.begin(), text.end(), *out);
    (*out)[text.size()] = 0;
    return S_OK;
  });
}

// Adds up the sizes until a zero one and includes that end mark: a lone drive id gives 5 + 2 = 7,
// the Desktop 2 and a null pointer 0. Unlike Decode it doesn't check the ids, so the list has to
// be well formed.
UINT ILGetSize(PCUIDLIST_RELATIVE pidl) {
  if (!pidl) return 0;
  const BYTE* at = reinterpret_cast<const BYTE*>(pidl);
  UINT size = 0;
  for (;;) {
    USHORT cb;
    std::memcpy(&cb, at + size, 2);
    if (!cb) return size + 2;
    size += cb;
  }
}

void ILFree(PIDLIST_RELATIVE pidl) {
  CoTaskMemFree(pidl);
}

DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD, SHFILEINFOW* info, UINT size, UINT flags) {
  return Guarded<DWORD_PTR>(0, [&]() -> DWORD_PTR {
    if (!path) return 0;
    if (info && size < sizeof(SHFILEINFOW)) return 0;
    std::optional<int> icon;
    std::u16string display;
    SFGAOF attributes = 0;
    if (flags & SHGFI_PIDL) {
      // With SHGFI_PIDL the pointer is really an absolute id list and must not be read as text.
      auto items = Decode(reinterpret_cast<LPCITEMIDLIST>(path));
      if (!items) return 0;
      if (items->empty()) {
        icon = kDesktopIcon;
        display = u"Desktop";
      } else {
        const Item last = items->back();
        items->pop_back();
        icon = IconOf(*items, last, (flags & SHGFI_OPENICON) != 0);
        display = DisplayName(*items, last, SHGDN_NORMAL);
        attributes = AttributesOf(*items, last);
      }
    } else {
      icon = IconOfPath(path);
      if (!icon) return 0;
      // Drives and files keep their icon when the open state is asked for.
      if ((flags & SHGFI_OPENICON) && *icon == kFolderIcon) icon = kOpenFolderIcon;
      std::u16string_view p(path);
      // Keeps what follows the last backslash, "a.txt" for "C:\Data\a.txt", or the whole text if
      // there is none.
      display =
          std::u16string(p.substr(p.find_last_of(u'\\') == std::u16string_view::npos ? 0 : p.find_last_of(u'\\') + 1));
    }
    if (info) {
      info->hIcon = nullptr;
      info->iIcon = *icon;
      if (flags & SHGFI_ATTRIBUTES) info->dwAttributes = attributes;
      // The limit of 260 includes the closing NUL, so longer names are cut to 259 characters.
      if (flags & SHGFI_DISPLAYNAME) lstrcpynW(info->szDisplayName, display.c_str(), 260);
    }
    // The return value is then the image list that iIcon indexes, in the size asked for, and
    // belongs to the system; otherwise it is just a nonzero success.
    if (flags & SHGFI_SYSICONINDEX) return reinterpret_cast<DWORD_PTR>(SystemList((flags & SHGFI_SMALLICON) != 0));
    return TRUE;
  });
}

namespace pal::testing {

// The server needs no folder under the root: Servers adds it from this entry. The entry lasts
// until the root is reset, and registering a printer twice lists it twice.
void RegisterNetworkPrinter(std::u16string_view server, std::u16string_view printer) {
  Neighbourhood& net = Network();
  std::lock_guard<std::mutex> hold(net.lock);
  net.printers.emplace_back(server, printer);
}

void RegisterNetworkShortcut(std::u16string_view name, std::u16string_view target) {
  Neighbourhood& net = Network();
  std::lock_guard<std::mutex> hold(net.lock);
  net.shortcuts.emplace_back(name, target);
}

// A second call for the same server replaces the delay, and zero turns it off. The wait applies to
// each item listed, so 100 ms and three items take at least 300 ms.
void SetNetworkListingDelay(std::u16string_view server, DWORD milliseconds) {
  Neighbourhood& net = Network();
  std::lock_guard<std::mutex> hold(net.lock);
  net.delays[Lower(std::u16string(server))] = milliseconds;
}

}  // namespace pal::testing
