/*
 * Loads a pair of device data images, a .ddd main file and a .cdd companion, and reads fields and
 * numbered records out of them. Both images are held in memory; the main one carries the
 * directory, whose index entries say which of the two holds a record. Record reads go through
 * QdvLocateRecord, which leaves the chosen file's position at the record, and then through a
 * bounded Reader that decodes the body by kind and format level. The position belongs to the file
 * object and not to the Reader, so nested reads must save and restore it. The pair shares one
 * scratch object that caches the default string library.
 */
#include "QdvDataFile.h"

#include <cstring>

#include "Qdv.h"
#include "pal/codepage.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/resources.h"

namespace {

// The field area starts here, after the 160-byte header and a gap. Its first four bytes are field
// 0, which QdvLocateRecord also reads as the length it needs to get past the fields.
constexpr DWORD kFieldArea = 224;
constexpr DWORD kHeaderSize = 160;
// The index in this table is the record kind's slot in the file's directory, and the slots do not
// follow the numbers: kind 17 is in slot 4 and kind 7 in slot 5. The loops over it count to 23, so
// the length must stay in step.
constexpr WORD kDirectoryOrder[] = {3, 4, 5, 6, 17, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25};
// The largest count of texts a font record may list.
constexpr WORD kMaxFontTexts = 8191;

// The format level of the device data loaded last, for the output layer.
DWORD g_device_data_level = 0;

// Describes how to step over one field. Nothing in the file gives a field's offset, so one wrong
// shape shifts every field after it. For example, field 0 lies at 224, field 1 at 228, field 2 at
// 230, and field 3 begins with its count at 234.
struct FieldShape {
  WORD count;  // 0: a 16-bit count in the file
  WORD size;   // 0: every element starts with its own 16-bit size
};
constexpr FieldShape kFields[42] = {
    {1, 4}, {1, 2}, {1, 4}, {0, 2}, {1, 2}, {1, 1}, {1, 4}, {1, 1}, {1, 4}, {1, 4}, {1, 2}, {1, 4}, {1, 4}, {1, 0},
    {0, 1}, {1, 4}, {1, 2}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 2}, {1, 4}, {0, 2},
    {0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {0, 2}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {0, 4}, {1, 2}, {1, 2},
};

// Positioned, bounded reads on one loaded image. A read past the end sets
// the reader's status and yields zeros, so a record reader can read on and
// test the status once.
class Reader {
 public:
  explicit Reader(QdvDataFile* file) : f_(file) {}
  bool ok() const { return status_ == kQdvOk; }
  WORD status() const { return status_; }
  // Keeps the first failure, so a later error caused by reading on does not hide the original
  // reason.
  void Fail(WORD status) {
    if (status_ == kQdvOk) status_ = status;
  }
  // The position is also set directly from offsets in the file and may lie past the end; that
  // counts as 0 bytes left, where a plain subtraction would wrap.
  DWORD Remaining() const {
    return f_->position <= f_->image.size() ? static_cast<DWORD>(f_->image.size() - f_->position) : 0;
  }
  bool Need(DWORD n) {
    if (!ok()) return false;
    if (n > Remaining()) {
      Fail(kQdvBad);
      return false;
    }
    return true;
  }
  // Moves the position only when all n bytes are there. The pointer leads into the image itself,
  // so it is valid only while the image is neither resized nor freed.
  const BYTE* Take(DWORD n) {
    if (!Need(n)) return nullptr;
    const BYTE* p = f_->image.data() + f_->position;
    f_->position += n;
    return p;
  }
  void Skip(DWORD n) { Take(n); }
  BYTE U8() {
    const BYTE* p = Take(1);
    return p ? p[0] : 0;
  }
  WORD U16() {
    const BYTE* p = Take(2);
    return p ? static_cast<WORD>(p[0] | p[1] << 8) : 0;
  }
  DWORD U32() {
    const BYTE* p = Take(4);
    // Low byte first. The top byte is widened before the shift, since shifting a promoted int by
    // 24 could run into its sign bit.
    return p ? static_cast<DWORD>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24) : 0;
  }
  // A count of elements that each take at least `min_size` bytes: more than
  // the rest of the image can hold is malformed.
  WORD Count(DWORD min_size) {
    WORD n = U16();
    // The product is taken in 64 bits. With 7-byte elements, a count of 100 needs 700 bytes and
    // fails when 699 remain; the result is then 0, so the caller's loop does not run.
    if (ok() && static_cast<uint64_t>(n) * min_size > Remaining()) Fail(kQdvBad);
    return ok() ? n : 0;
  }
  QdvDataFile* file() { return f_; }

 private:
  QdvDataFile* f_;
  WORD status_ = kQdvOk;
};

std::u16string FromAnsi(const BYTE* bytes, size_t n) {
  std::string s(reinterpret_cast<const char*>(bytes), n);
  // Cuts the text at its first zero byte, so padding after a terminator in a fixed-width field is
  // dropped.
  s = s.c_str();
  if (s.empty()) return {};
  int chars = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  if (chars <= 0) return {};
  std::u16string out(static_cast<size_t>(chars), u'\0');
  MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), out.data(), chars);
  return out;
}

// FinishLoad gives only the companion a partner, so a main file leads back to itself.
QdvDataFile* MainOf(QdvDataFile* file) { return file->partner ? file->partner : file; }

// A string-resource library of the pair, named by element k-1 of field 35,
// in the plug-in module's folder.
HMODULE LoadStringLibrary(QdvDataFile* file, WORD number) {
  std::u16string name;
  // The field read moves the main file's position, which a record being
  // read may still stand on.
  QdvDataFile* main = MainOf(file);
  // Saved and put back around the field read. Without this, a text inside a main-file record would
  // leave its Reader somewhere in the field area.
  const DWORD position = main->position;
  const WORD status = QdvReadFieldText(main, 35, static_cast<WORD>(number - 1), &name);
  main->position = position;
  if (status != kQdvOk || name.empty()) return nullptr;
  // The library of the user's display language where it is installed.
  QdvLocalizeDllName(name);
  WCHAR folder[261] = {};
  if (!QdvGetModuleFolder(folder, 261)) return nullptr;
  std::u16string path = std::u16string(folder) + name;
  if (path.size() > 259) return nullptr;
  // Loaded as data only: the library serves for its string resources and its code is not run.
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

bool ResolveReference(QdvDataFile* file, const BYTE* bytes, WORD n, std::u16string* out) {
  // A reference is the last six bytes: a 16-bit library number, a 16-bit string id and two zero
  // bytes. 01 00 2A 00 00 00 means string 42 of library 1. Stored text is complemented, so its
  // terminator is FF and does not look like this ending.
  if (n < 6 || bytes[n - 1] != 0) return false;
  const BYTE* r = bytes + n - 6;
  const WORD library = static_cast<WORD>(r[0] | r[1] << 8), id = static_cast<WORD>(r[2] | r[3] << 8);
  if (library == 0 || id == 0 || r[4] != 0) return false;
  auto scratch = MainOf(file)->scratch;
  if (!scratch || !scratch->strings_usable) return false;
  HMODULE module = nullptr;
  bool once = library > 1;
  // Library 1 is loaded once and kept in the shared scratch, under lock 1 so that two threads do
  // not both load it. If it cannot be loaded, strings_usable is cleared and later references are
  // refused without another try. Other libraries are loaded and freed for each string.
  if (library == 1) {
    QdvEnterLock(1);
    if (!scratch->default_library) scratch->default_library = LoadStringLibrary(file, 1);
    if (!scratch->default_library) scratch->strings_usable = false;
    module = scratch->default_library;
    QdvLeaveLock(1);
  } else {
    module = LoadStringLibrary(file, library);
  }
  if (!module) return false;
  WCHAR text[512] = {};
  int length = LoadStringW(reinterpret_cast<HINSTANCE>(module), id, text, 512);
  if (once) FreeLibrary(module);
  if (length <= 0) return false;
  *out = std::u16string(text, static_cast<size_t>(length));
  return true;
}

// A text body: a string-resource reference when it is one and resolves,
// else stored text with every byte complemented.
std::u16string DecodeText(QdvDataFile* file, const BYTE* bytes, WORD n) {
  std::u16string out;
  if (ResolveReference(file, bytes, n, &out)) return out;
  std::vector<BYTE> plain(bytes, bytes + n);
  // For example, a stored BE becomes 41, the letter A, and a stored FF becomes the terminating
  // zero.
  for (auto& b : plain) b = static_cast<BYTE>(~b);
  return FromAnsi(plain.data(), plain.size());
}

// A text field: 16-bit byte length and the bytes; length 0 has no text.
bool QdvReadText(Reader& r, std::u16string* text, bool* present = nullptr) {
  WORD n = r.U16();
  const BYTE* bytes = n ? r.Take(n) : nullptr;
  if (!r.ok()) return false;
  // Lets the caller tell an absent text from one that is present but decodes to nothing.
  if (present) *present = n != 0;
  *text = n ? DecodeText(r.file(), bytes, n) : std::u16string();
  return true;
}

// Reads one value whose layout depends on its type byte. Type 1 takes one byte and type 10 takes
// four, whatever length the file gives; the other types take exactly that length. A length of 0
// ends the value at once, with no body read.
void QdvReadTypedValue(Reader& r, QdvTypedValue* v) {
  v->type = r.U8();
  v->length = r.U16();
  if (!r.ok() || v->length == 0) return;
  if (v->type == 1) {
    DWORD b = r.U8() != 0;
    std::memcpy(v->bytes, &b, 4);
    v->length = 4;
  } else if (v->type == 6) {
    const BYTE* bytes = r.Take(v->length);
    if (!bytes) return;
    v->text = DecodeText(r.file(), bytes, v->length);
    // The length changes from stored bytes to the size of the decoded wide text with its
    // terminator: "A4" becomes (2 + 1) * 2 = 6.
    v->length = static_cast<WORD>((v->text.size() + 1) * sizeof(WCHAR));
  } else if (v->type == 10) {
    DWORD d = r.U32();
    std::memcpy(v->bytes, &d, 4);
    v->length = 4;
  } else {
    const BYTE* bytes = r.Take(v->length);
    if (!bytes) return;
    // The first eight bytes always go into the fixed array; a longer value is also kept whole in
    // data.
    std::memcpy(v->bytes, bytes, v->length < 8 ? v->length : 8);
    if (v->length > 8) v->data.assign(bytes, bytes + v->length);
  }
}

// A list: 32-bit byte length, 16-bit count, elements. References are kept;
// other elements are read through and dropped.
void QdvReadList(Reader& r, WORD element, std::vector<WORD>* refs) {
  DWORD length = r.U32();
  if (!r.Need(length)) return;
  // The length counts from here and includes the 16-bit element count, so a list of three
  // references has length 2 + 3 * 2 = 8.
  const DWORD end = r.file()->position + length;
  WORD n = r.Count(1);
  for (WORD i = 0; i < n && r.ok(); ++i) {
    std::u16string text;
    QdvTypedValue value;
    switch (element) {
      case 515: {
        WORD id = r.U16();
        if (refs) refs->push_back(id);
        break;
      }
      // Both elements share one layout, except that 521 has one more byte at its end. The case
      // must consume it or the check against the list's end fails.
      case 517: case 521:
        r.U16(); r.U8(); r.U16();
        QdvReadTypedValue(r, &value);
        if (element == 521) r.U8();
        break;
      case 518: r.U16(); r.U16(); r.U16(); break;
      case 520: QdvReadText(r, &text); break;
      case 526: r.U16(); r.U16(); r.U16(); break;
      case 527: QdvReadTypedValue(r, &value); break;
      default: r.Fail(kQdvBad);
    }
  }
  // The elements must fill exactly the length the list gives.
  if (r.ok() && r.file()->position != end) r.Fail(kQdvBad);
}

// Replaces the id of a kind 17 record with that record's numbers, stored in the given slot. A pair
// that is missing or malformed fails the outer reader too, so the whole outer record is rejected.
void ReadSizeLink(Reader& r, QdvDataFile* main, QdvDataFile* companion, QdvRecord* rec, int slot, WORD id) {
  rec->link_ids[slot] = id;
  if (!r.ok()) return;
  QdvRecord* pair = nullptr;
  // The reader's position is kept across the nested read of the pair.
  const DWORD position = r.file()->position;
  WORD status = QdvReadRecordById(false, main, companion, 17, id, &pair);
  r.file()->position = position;
  if (status != kQdvOk) {
    r.Fail(status);
    return;
  }
  // The kind 17 reader fills slot 0 of its own record, whichever slot the outer record wants; the
  // numbers are copied before that record is freed.
  rec->links[slot] = pair->links[0];
  QdvFreeRecord(&pair, 17);
}

WORD QdvLocateRecord(bool by_ordinal, QdvDataFile* main, QdvDataFile* companion, WORD kind, WORD key,
                  QdvDataFile** chosen, BYTE* selector) {
  // Finds a record by id or by 1-based ordinal and leaves the chosen file's position at its start.
  // The directory is always read from the main file, whose position moves even when nothing is
  // found.
  if (!main || !main->loaded || !companion || !companion->loaded) return kQdvBad;
  int index = -1;
  for (int i = 0; i < 23; ++i)
    if (kDirectoryOrder[i] == kind) index = i;
  if (index < 0) return kQdvMissing;
  Reader r(main);
  main->position = kFieldArea;
  DWORD fields = r.U32();
  main->position = kFieldArea;
  if (!r.Need(static_cast<DWORD>(10 + 7 * 23) + fields)) return kQdvBad;
  // Skips the fields and a 10-byte head, then goes to the offset inside the kind's 7-byte
  // directory entry. For kind 17, in slot 4, with a field length of 1000, that is 224 + 10 + 1000
  // + 28 + 3 = 1265.
  main->position = kFieldArea + 10 + fields + 7 * static_cast<DWORD>(index) + 3;
  DWORD offset = r.U32();
  main->position = offset;
  r.U32();
  // Each index entry takes 7 bytes: selector, 16-bit id and 32-bit offset.
  WORD n = r.Count(7);
  if (!r.ok()) return kQdvBad;
  if (by_ordinal && key > n) return kQdvMissing;
  for (WORD i = 1; i <= n; ++i) {
    BYTE sel = r.U8();
    WORD id = r.U16();
    DWORD at = r.U32();
    if (!r.ok()) return kQdvBad;
    // Entries are read in full before being compared, which keeps the position in step. If an id
    // occurs twice, the first entry wins.
    if (by_ordinal ? i != key : id != key) continue;
    QdvDataFile* file = sel == 2 ? main : companion;
    if (at >= file->image.size()) return kQdvBad;
    file->position = at;
    *chosen = file;
    *selector = sel;
    return kQdvOk;
  }
  return kQdvMissing;
}

void QdvReadRecordBody(bool full, Reader& r, QdvDataFile* main, QdvDataFile* companion, QdvRecord* rec) {
  // The main file's level governs the layout even when the record lies in the companion. Values
  // that nobody keeps must still be read, since later ones are found only by reading past them.
  const DWORD level = main->level;
  std::u16string text;
  QdvTypedValue value;
  switch (rec->kind) {
    case 3: case 4:
      QdvReadText(r, &rec->name, &rec->has_name);
      rec->attribute = r.U8();
      rec->default_option = r.U16();
      rec->reference = r.U16();
      QdvReadList(r, 515, &rec->options);
      QdvReadList(r, 515, nullptr);
      QdvReadList(r, 515, nullptr);
      rec->data_block = r.U16();
      if (level >= 1024) QdvReadText(r, &rec->second_name);
      break;
    case 5: case 6: {
      QdvReadText(r, &rec->name, &rec->has_name);
      WORD link = r.U16();
      rec->attribute16 = r.U16();
      QdvReadList(r, 515, &rec->keys);
      QdvReadList(r, 515, &rec->values);
      // Keys and values are matched by index, so lists of different length make the record
      // malformed.
      if (r.ok() && rec->keys.size() != rec->values.size()) r.Fail(kQdvBad);
      if (level >= 512) rec->usable = r.U8();
      if (level >= 1024) QdvReadText(r, &rec->second_name);
      ReadSizeLink(r, main, companion, rec, 0, link);
      break;
    }
    case 7: case 8:
      r.U16(); r.U8(); r.U16();
      QdvReadTypedValue(r, &value);
      r.U16();
      QdvReadText(r, &text);
      QdvReadList(r, 521, nullptr);
      QdvReadList(r, 517, nullptr);
      break;
    case 9:
      QdvReadList(r, 521, nullptr);
      r.U16(); r.U16(); r.U16();
      break;
    case 10: {
      QdvReadText(r, &rec->name, &rec->has_name);
      rec->attribute = r.U8();
      // The file stores the third link before the second, while the slots follow the numbers:
      // link2 goes to slot 1 and link3 to slot 2.
      WORD link1 = r.U16(), link3 = r.U16(), link2 = r.U16();
      rec->default_paper = r.U16();
      rec->attribute16 = r.U16();
      WORD link4 = 0;
      if (level >= 512) {
        r.U8();
        link4 = r.U16();
      }
      if (level >= 1280) r.U16();
      ReadSizeLink(r, main, companion, rec, 0, link1);
      ReadSizeLink(r, main, companion, rec, 1, link2);
      ReadSizeLink(r, main, companion, rec, 2, link3);
      // The fourth link exists only from level 512 on, and an id of 0 means there is none; the
      // other three are always followed.
      if (link4) ReadSizeLink(r, main, companion, rec, 3, link4);
      break;
    }
    case 11: {
      QdvReadText(r, &rec->name, &rec->has_name);
      QdvReadText(r, &rec->second_name);
      for (auto* texts : {&rec->aliases, &rec->texts_b}) {
        WORD n = r.Count(2);
        if (n > kMaxFontTexts) r.Fail(kQdvBad);
        // All the lengths come first and the texts follow in one run, so the lengths have to be
        // collected before any text is read.
        std::vector<WORD> lengths;
        for (WORD i = 0; i < n && r.ok(); ++i) lengths.push_back(r.U16());
        for (WORD len : lengths) {
          const BYTE* bytes = len ? r.Take(len) : nullptr;
          if (!r.ok()) break;
          texts->push_back(len ? DecodeText(r.file(), bytes, len) : std::u16string());
        }
      }
      r.Skip(r.U16());
      DWORD d = r.U32();
      const BYTE* data = r.Take(d);
      // The data has been stepped over either way, because more of the record follows it; only a
      // full read keeps a copy.
      if (full && data) {
        rec->data.assign(data, data + d);
        rec->has_data = true;
      }
      r.U16();
      if (level >= 1024) {
        WORD n = r.Count(3);
        for (WORD i = 0; i < n && r.ok(); ++i) QdvReadTypedValue(r, &value);
      }
      break;
    }
    case 12: {
      BYTE format = r.U8();
      r.U16(); r.U16();
      r.Skip(r.U16());
      // A read that is not full stops before the bitmap, so neither the format nor the size is
      // checked then.
      if (!full) break;
      DWORD total = r.U32();
      if (r.ok() && format != 1 && format != 2) r.Fail(kQdvBad);
      // The total includes a 14-byte head that is skipped: a total of 1014 leaves 1000 bytes of
      // data. A smaller total than 14 is rejected because the subtraction below would wrap to a
      // huge size.
      if (r.ok() && total < 14) r.Fail(kQdvBad);
      r.Skip(14);
      const BYTE* data = r.ok() ? r.Take(total - 14) : nullptr;
      if (data) {
        rec->data.assign(data, data + (total - 14));
        rec->has_data = true;
      }
      break;
    }
    case 13: case 14:
      QdvReadText(r, &rec->name, &rec->has_name);
      rec->target_kind = r.U16();
      rec->reference = r.U16();
      r.U16();
      QdvReadList(r, 515, nullptr);
      QdvReadList(r, 515, nullptr);
      QdvReadTypedValue(r, &rec->value);
      rec->data_block = r.U16();
      break;
    case 15:
      r.U16();
      QdvReadList(r, 521, nullptr);
      QdvReadText(r, &text);
      QdvReadText(r, &text);
      if (level >= 1280) r.U16();
      break;
    case 16: {
      QdvReadList(r, 521, nullptr);
      r.U8(); r.U8();
      WORD n = r.U16();
      const BYTE* data = r.Take(n);
      if (data) rec->data.assign(data, data + n);
      break;
    }
    case 17:
      for (SHORT& v : rec->links[0].a) v = static_cast<SHORT>(r.U16());
      for (SHORT& v : rec->links[0].b) v = static_cast<SHORT>(r.U16());
      break;
    case 18: {
      WORD n = r.U16();
      const BYTE* data = r.Take(n);
      if (data) {
        rec->data.assign(data, data + n);
        rec->has_data = true;
      }
      break;
    }
    case 19:
      if (level < 512) {
        r.Fail(kQdvBad);
        break;
      }
      QdvReadText(r, &rec->name, &rec->has_name);
      r.U8();
      if (level >= 1024) QdvReadText(r, &rec->second_name);
      break;
    case 20: {
      r.U16(); r.U8();
      WORD w = r.U16();
      r.U32();
      WORD h = r.U16();
      // Widened before multiplying: two 16-bit factors reach at most 65535 * 65535 = 4294836225,
      // which still fits in 32 bits.
      const BYTE* data = r.Take(static_cast<DWORD>(w) * h);
      if (data) rec->data.assign(data, data + static_cast<DWORD>(w) * h);
      break;
    }
    case 21: case 24: {
      QdvReadText(r, &text);
      r.U32();
      WORD n = r.Count(5);
      for (WORD i = 0; i < n && r.ok(); ++i) {
        r.U16();
        QdvReadTypedValue(r, &value);
      }
      break;
    }
    case 22: {
      r.U16(); r.U16(); r.U8(); r.U16(); r.U8(); r.U16(); r.U16();
      QdvReadList(r, 520, nullptr);
      QdvReadList(r, 527, nullptr);
      break;
    }
    case 23:
      QdvReadList(r, 521, nullptr);
      QdvReadList(r, 526, nullptr);
      break;
    case 25:
      if (level < 8192) {
        r.Fail(kQdvBad);
        break;
      }
      QdvReadText(r, &text);
      QdvReadText(r, &text);
      break;
    default:
      r.Fail(kQdvBad);
  }
}

WORD ReadRecord(bool by_ordinal, bool full, QdvDataFile* main, QdvDataFile* companion, WORD kind, WORD key,
                QdvRecord** out) {
  if (!out) return kQdvBad;
  *out = nullptr;
  // Kinds 1, 2 and 26 are reported as missing, not as malformed, although they have no slot in the
  // directory; other numbers outside 3 to 25 are bad calls.
  if (kind < 3 || kind > 25) return kind == 1 || kind == 2 || kind == 26 ? kQdvMissing : kQdvBad;
  if (by_ordinal && key == 0) return kQdvBad;
  QdvDataFile* file = nullptr;
  BYTE selector = 0;
  WORD status = QdvLocateRecord(by_ordinal, main, companion, kind, key, &file, &selector);
  if (status != kQdvOk) return status;
  auto* rec = new (std::nothrow) QdvRecord;
  if (!rec) return kQdvNoMemory;
  rec->kind = kind;
  rec->file = file;
  rec->selector = selector;
  Reader r(file);
  r.U32();
  // The id comes from the record itself, so a caller reading by ordinal learns it here.
  rec->id = r.U16();
  QdvReadRecordBody(full, r, main, companion, rec);
  // The body is read to its end without testing each step, and the status is tested once here; a
  // record that failed partway is never handed out.
  if (!r.ok()) {
    delete rec;
    return r.status();
  }
  *out = rec;
  return kQdvOk;
}

WORD QdvMapDataFile(const WCHAR* path, QdvDataFile* file) {
  QdvEnterLock(0);
  HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  WORD status = kQdvBad;
  if (h != INVALID_HANDLE_VALUE) {
    DWORD high = 0;
    DWORD size = GetFileSize(h, &high);
    // A file of 4 GB or more is refused, since the size has to fit in 32 bits. An empty file
    // passes here but is refused later for lacking a header.
    if (size != INVALID_FILE_SIZE && high == 0) {
      file->image.resize(size);
      DWORD read = 0;
      if (size == 0 || (ReadFile(h, file->image.data(), size, &read, nullptr) && read == size)) status = kQdvOk;
    }
    CloseHandle(h);
  }
  QdvLeaveLock(0);
  if (status != kQdvOk) file->image.clear();
  return status;
}

// Reads the header's version text and format level into the file.
WORD QdvReadDataVersion(QdvDataFile* file) {
  QdvDataHeader header;
  WORD status = QdvReadDataHeader(file, &header);
  if (status != kQdvOk) return status;
  // Packs the parts into one number that compares in version order: 3, 1 and 20 give 0x03010014.
  file->version = (header.major * 256 + header.minor) * 65536 + header.revision;
  file->level = header.level;
  return kQdvOk;
}

WORD FinishLoad(QdvDataFile* main, QdvDataFile* companion, const std::u16string& name) {
  // Both files are marked loaded before their headers are checked, because QdvReadDataHeader
  // refuses a file that is not and QdvFreeDataFile would not clean it up after a failure.
  main->loaded = true;
  main->role = 2;
  main->scratch = std::make_shared<QdvDataScratch>();
  WORD status = QdvReadDataVersion(main);
  main->position = kHeaderSize;
  companion->loaded = true;
  companion->role = 0;
  // This is the plain address of the caller's main object, so that object must stay in place for
  // as long as the companion is read.
  companion->partner = main;
  companion->scratch = main->scratch;
  if (status == kQdvOk) status = QdvReadDataVersion(companion);
  main->name = companion->name = name;
  if (status != kQdvOk) {
    QdvFreeDataFile(companion);
    QdvFreeDataFile(main);
    return status;
  }
  QdvEnterLock(0);
  g_device_data_level = main->level;
  QdvLeaveLock(0);
  return kQdvOk;
}

}  // namespace

WORD QdvParseVersionText(const char* text, DWORD* major, DWORD* minor, DWORD* revision) {
  if (!text || !major || !minor || !revision) return kQdvBad;
  // The numbers are looked for after the first colon. Any single character may separate them, and
  // what follows the third is ignored: "x:1.2.30" gives 1, 2 and 30.
  const char* p = std::strchr(text, ':');
  if (!p) return kQdvBad;
  ++p;
  DWORD n[3] = {};
  for (int i = 0; i < 3; ++i) {
    if (*p < '0' || *p > '9') return kQdvBad;
    uint64_t v = 0;
    while (*p >= '0' && *p <= '9') {
      v = v * 10 + static_cast<uint64_t>(*p - '0');
      // Tested after each digit, so a long run of digits is refused before the sum can overflow.
      if (v > 65535) return kQdvBad;
      ++p;
    }
    n[i] = static_cast<DWORD>(v);
    if (i < 2) {
      if (!*p) return kQdvBad;
      ++p;
    }
  }
  if (n[0] > 255 || n[1] > 255) return kQdvBad;
  *major = n[0];
  *minor = n[1];
  *revision = n[2];
  return kQdvOk;
}

WORD QdvReadDataHeader(QdvDataFile* file, QdvDataHeader* header) {
  if (!file || !header || !file->loaded) return kQdvBad;
  if (file->image.size() < kHeaderSize) return kQdvBad;
  const BYTE* p = file->image.data();
  header->text1 = FromAnsi(p, 64);
  // One byte longer than the 24 copied, so the text is terminated even when the file fills all of
  // them.
  char version[25] = {};
  std::memcpy(version, p + 64, 24);
  if (QdvParseVersionText(version, &header->major, &header->minor, &header->revision) != kQdvOk) return kQdvBad;
  // The level is stored high byte first, unlike the numbers that Reader takes low byte first.
  header->level = static_cast<DWORD>(p[92]) << 24 | p[93] << 16 | p[94] << 8 | p[95];
  header->text2 = FromAnsi(p + 96, 64);
  header->name = file->name;
  return kQdvOk;
}

WORD QdvLoadDeviceData(const WCHAR* path, QdvDataFile* main, QdvDataFile* companion) {
  if (!path || !main || !companion) return kQdvBad;
  std::u16string p = path;
  size_t dot = p.rfind(u'.');
  if (dot == std::u16string::npos) return kQdvBad;
  std::u16string ext = p.substr(dot + 1);
  for (auto& c : ext)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  if (ext != u"DDD") return kQdvBad;
  WORD status = QdvMapDataFile(p.c_str(), main);
  if (status != kQdvOk) return status;
  // The companion has the same path with its ending replaced: C:\x\abc.ddd goes with C:\x\abc.cdd.
  status = QdvMapDataFile((p.substr(0, dot) + u".cdd").c_str(), companion);
  if (status != kQdvOk) {
    main->image.clear();
    return status;
  }
  size_t slash = p.rfind(u'\\');
  return FinishLoad(main, companion, slash == std::u16string::npos ? p : p.substr(slash + 1));
}

WORD QdvLoadDeviceDataImages(std::vector<BYTE> main_image, std::vector<BYTE> companion_image, QdvDataFile* main,
                             QdvDataFile* companion) {
  if (!main || !companion) return kQdvBad;
  main->image = std::move(main_image);
  companion->image = std::move(companion_image);
  return FinishLoad(main, companion, u"memory.ddd");
}

DWORD QdvDeviceDataLevel() {
  QdvEnterLock(0);
  const DWORD level = g_device_data_level;
  QdvLeaveLock(0);
  return level;
}

WORD QdvFreeDataFile(QdvDataFile* file) {
  if (!file || !file->loaded) return kQdvBad;
  // The scratch is shared by the pair, so only the main file, role 2, frees the cached library.
  // The pointer is cleared because the companion may still hold the same scratch.
  if (file->role == 2 && file->scratch && file->scratch->default_library) {
    FreeLibrary(file->scratch->default_library);
    file->scratch->default_library = nullptr;
  }
  *file = QdvDataFile{};
  return kQdvOk;
}

WORD QdvReadRecordById(bool full, QdvDataFile* main, QdvDataFile* companion, WORD kind, WORD id, QdvRecord** out) {
  return ReadRecord(false, full, main, companion, kind, id, out);
}

WORD QdvReadRecordByOrdinal(bool full, QdvDataFile* main, QdvDataFile* companion, WORD kind, WORD ordinal,
                            QdvRecord** out) {
  return ReadRecord(true, full, main, companion, kind, ordinal, out);
}

WORD QdvFreeRecord(QdvRecord** record, int kind) {
  if (!record) return kQdvBad;
  QdvRecord* rec = *record;
  *record = nullptr;
  if (!rec) return kQdvOk;
  if (kind != -1 && rec->kind != kind) return kQdvBad;
  delete rec;
  return kQdvOk;
}

WORD QdvCountRecords(QdvDataFile* main, WORD kind, WORD* count) {
  if (!main || !count) return kQdvBad;
  *count = 0;
  QdvDataFile* file = nullptr;
  BYTE selector = 0;
  // Locating ordinal 1 checks the directory; the count follows the index head.
  WORD status = QdvLocateRecord(true, main, main, kind, 1, &file, &selector);
  // An empty index has no ordinal 1 and reports missing, which still has to lead to a count of 0
  // and success.
  if (status != kQdvOk && status != kQdvMissing) return status;
  int index = 0;
  for (int i = 0; i < 23; ++i)
    if (kDirectoryOrder[i] == kind) index = i;
  Reader r(main);
  main->position = kFieldArea;
  DWORD fields = r.U32();
  main->position = kFieldArea + 10 + fields + 7 * static_cast<DWORD>(index) + 3;
  // The 4 steps over the 32-bit value at the head of the index, which stands before the count.
  main->position = r.U32() + 4;
  *count = r.U16();
  return r.ok() ? kQdvOk : kQdvBad;
}

namespace {

// Positions the reader at field `field` of the field area.
bool SeekField(Reader& r, WORD field, WORD* count, WORD* size) {
  if (field > 41) return false;
  r.file()->position = kFieldArea;
  // Walks from field 0, because a field's place depends on the sizes of all those before it. On
  // success the position is at the first element, after the count if the file stores one.
  for (WORD f = 0; f <= field; ++f) {
    WORD n = kFields[f].count ? kFields[f].count : r.U16();
    if (!r.ok()) return false;
    if (f == field) {
      *count = n;
      *size = kFields[f].size;
      return true;
    }
    for (WORD i = 0; i < n && r.ok(); ++i) r.Skip(kFields[f].size ? kFields[f].size : r.U16());
    if (!r.ok()) return false;
  }
  return false;
}

}  // namespace

WORD QdvReadFieldElement(QdvDataFile* file, WORD field, WORD element_size, WORD index, DWORD* value) {
  if (value) *value = 0;
  if (!file || !file->loaded || !value || (element_size != 1 && element_size != 2 && element_size != 4))
    return kQdvBad;
  Reader r(file);
  WORD count = 0, size = 0;
  if (!SeekField(r, field, &count, &size)) return kQdvBad;
  // An index past the count reads element 0 instead of failing: with three elements, index 5 gives
  // the first. QdvReadFieldText refuses such an index.
  if (index >= count) index = 0;
  // The stride is the caller's element size, not the size in kFields, so the two must agree for
  // any index above 0.
  r.Skip(static_cast<DWORD>(index) * element_size);
  const DWORD v = element_size == 1 ? r.U8() : element_size == 2 ? r.U16() : r.U32();
  if (!r.ok()) return r.status();
  *value = v;
  return kQdvOk;
}

DWORD QdvGetFieldValue(QdvDataFile* file, WORD field, WORD element_size, WORD index) {
  DWORD value = 0;
  // A failed read and a stored 0 look the same here; QdvReadFieldElement tells them apart by its
  // status.
  return QdvReadFieldElement(file, field, element_size, index, &value) == kQdvOk ? value : 0;
}

WORD QdvReadFieldText(QdvDataFile* file, WORD field, WORD index, std::u16string* text) {
  if (!file || !file->loaded || !text) return kQdvBad;
  Reader r(file);
  WORD count = 0, size = 0;
  if (!SeekField(r, field, &count, &size) || index >= count) return kQdvBad;
  // Text elements differ in length, so the earlier ones are stepped over one at a time by their
  // own 16-bit sizes.
  for (WORD i = 0; i < index && r.ok(); ++i) r.Skip(r.U16());
  if (!QdvReadText(r, text)) return kQdvBad;
  return kQdvOk;
}
