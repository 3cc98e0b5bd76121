/*
 * Builds a fax job's cover page and handles the files a stored or captured job uses on disk. The
 * recipient list hangs on the job in the context, so it must be set before a cover is read or
 * written. For one recipient, settings and fixed layout tables become positioned text lines, the
 * lines become one block of big-endian commands, and the block goes to the raw output after the
 * form file or document name. The block is built whole before it is written, so a character
 * without a width leaves no half-written text. The disk routines at the end check the names taken
 * from the settings before they create, open or delete anything.
 */
#include "QdvFaxCover.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "QdvDataFile.h"
#include "QdvDeviceFont.h"
#include "QdvJob.h"
#include "QdvOutput.h"
#include "QdvPageStore.h"
#include "pal/codepage.h"
#include "pal/files.h"
#include "pal/memory.h"
#include "pal/resources.h"

namespace {

using Recipients = std::vector<QdvFaxRecipient>;

// The job holds the list as an untyped pointer. QdvSetFaxRecipients stores a heap-allocated
// Recipients there, and this cast relies on nothing else being stored in that field.
Recipients* RecipientsOf(QdvContext* context) {
  return context ? static_cast<Recipients*>(context->job.fax_recipients) : nullptr;
}

DWORD Item16(QdvContext* context, WORD item) { return QdvGetItemShort(context, item); }

// Returns an empty string when the item cannot be read, is not of type 6 or has no text, so
// callers cannot tell a failure from an empty setting. The length goes in as 520 and is read back
// as a byte count, hence the division.
std::u16string ItemText(QdvContext* context, WORD item) {
  WORD type = 6, length = 520;
  const WCHAR* text = nullptr;
  if (QdvGetItem(item, context, &type, &length, &text) != 0 || type != 6 || !text) return {};
  // The detour through c_str() cuts the text at its first terminator, because the reported length
  // may take in the terminator and whatever follows it.
  return std::u16string(text, length / sizeof(WCHAR)).c_str();
}

// At most `size` - 1 characters and the terminator.
template <size_t N>
void CopyText(WCHAR (&to)[N], const std::u16string& from) {
  const size_t n = std::min(from.size(), N - 1);
  std::memcpy(to, from.data(), n * sizeof(WCHAR));
  to[n] = 0;
}

// Converts to the system ANSI code page. Success is reported through `ok` because an empty result
// is also the right answer for empty text, which the conversion call itself would treat as an
// error.
std::string Ansi(const std::u16string& text, bool* ok) {
  *ok = true;
  if (text.empty()) return {};
  // Four bytes for each UTF-16 unit leave room for multi-byte characters; the string is cut to the
  // real length afterwards.
  std::string out(text.size() * 4, '\0');
  const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), out.data(),
                                    static_cast<int>(out.size()), nullptr, nullptr);
  if (n <= 0) *ok = false;
  out.resize(n > 0 ? n : 0);
  return out;
}

// The byte count is enough room, since a character never takes more UTF-16 units than it has
// bytes. A failed conversion gives an empty string and is not reported.
std::u16string Wide(const std::string& text) {
  if (text.empty()) return {};
  std::u16string out(text.size(), u'\0');
  const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), out.data(),
                                    static_cast<int>(out.size()));
  out.resize(n > 0 ? n : 0);
  return out;
}

// ---- the layout tables ----

constexpr SHORT kEndOfTable = 11;

// One label or value at a fixed place on the page, in the units of QdvCoverLine. With
// right_aligned set, x is where the text ends and not where it starts.
struct LayoutEntry {
  SHORT kind;
  SHORT label[2];  // string ids of a label in the two variants; 0 none
  SHORT style, right_aligned, baseline;
  SHORT size;
  SHORT x[2];  // in the two variants
  SHORT y;
  // bytes_per_line and spacing count only when max_lines is above 1; with 0 or 1 the text stays on
  // one line whatever its length.
  SHORT bytes_per_line, max_lines, spacing;
  bool first_variant_only;
};

// Tells ValueOf which table an entry comes from, because kinds other than 1 have a meaning only
// within their table: 8 is the dialled number for a recipient but sender4 for a sender.
enum class Table { Header, Recipient, Sender, Message };

// Kinds of the header table.
constexpr SHORT kHeaderText = 12;

constexpr LayoutEntry kHeaderTable[] = {
    {1, {1774, 1775}, 1, 1, 0, 100, {1750, 1750}, 518, 0, 0, 0, false},
    {kHeaderText, {0, 0}, 1, 1, 0, 100, {1397, 1715}, 518, 0, 0, 0, false},
    {kEndOfTable, {}, 0, 0, 0, 0, {}, 0, 0, 0, 0, false},
};

// Kind 7 is a label too, but has its own kind so that it can disappear together with the number of
// kind 8. Kind 1 labels are printed whatever the settings say.
constexpr LayoutEntry kRecipientTable[] = {
    {1, {1776, 1777}, 1, 0, 0, 110, {350, 350}, 680, 0, 0, 0, false},
    {2, {0, 0}, 1, 0, 0, 145, {680, 680}, 669, 40, 1, 0, false},
    {3, {0, 0}, 1, 0, 0, 120, {1708, 1708}, 676, 0, 0, 0, true},
    {4, {0, 0}, 1, 0, 0, 90, {680, 680}, 762, 40, 2, 40, false},
    {5, {0, 0}, 1, 1, 0, 90, {1750, 1750}, 762, 0, 0, 0, true},
    {7, {1778, 1779}, 1, 0, 0, 90, {350, 350}, 870, 0, 0, 0, false},
    {8, {0, 0}, 1, 0, 0, 120, {680, 680}, 864, 100, 1, 0, false},
    {kEndOfTable, {}, 0, 0, 0, 0, {}, 0, 0, 0, 0, false},
};

constexpr LayoutEntry kSenderTable[] = {
    {1, {1780, 1781}, 1, 0, 0, 110, {350, 350}, 1021, 0, 0, 0, false},
    {2, {0, 0}, 1, 0, 0, 145, {680, 680}, 1010, 40, 1, 0, false},
    {4, {0, 0}, 1, 0, 0, 90, {680, 680}, 1101, 40, 5, 40, false},
    {1, {1782, 1783}, 1, 0, 0, 90, {350, 350}, 1335, 0, 0, 0, false},
    {6, {0, 0}, 1, 0, 0, 140, {680, 680}, 1323, 30, 1, 0, false},
    {1, {1784, 1785}, 1, 0, 0, 90, {350, 350}, 1418, 0, 0, 0, false},
    {8, {0, 0}, 1, 0, 0, 140, {680, 680}, 1406, 30, 1, 0, false},
    {kEndOfTable, {}, 0, 0, 0, 0, {}, 0, 0, 0, 0, false},
};

// With its 16 message lines this table can give 19 lines. The others give at most 2, 8 and 11, so
// a full cover in the first variant is exactly kQdvCoverMaxLines, 40. A new entry or a higher
// max_lines needs that limit raised, or the last message lines are dropped.
constexpr LayoutEntry kMessageTable[] = {
    {1, {1786, 1787}, 1, 0, 0, 100, {350, 350}, 1650, 0, 0, 0, false},
    {9, {0, 0}, 1, 0, 0, 130, {680, 680}, 1640, 40, 1, 0, false},
    {1, {1788, 1789}, 1, 0, 0, 90, {350, 350}, 1744, 0, 0, 0, false},
    {10, {0, 0}, 1, 0, 0, 110, {680, 680}, 1744, 40, 16, 49, false},
    {kEndOfTable, {}, 0, 0, 0, 0, {}, 0, 0, 0, 0, false},
};

// Gives at most 49 characters. Id 0, a missing resource library and a missing string all give an
// empty text, which makes the caller leave the label out.
std::u16string Label(WORD id) {
  WCHAR buffer[50] = {};
  HMODULE resources = QdvGetResourceDll();
  if (!resources || id == 0 || LoadStringW(resources, id, buffer, 50) <= 0) return {};
  return buffer;
}

// What ValueOf needs to fill any entry. The pointers are borrowed for the length of one
// QdvBuildCoverLines call; only prefixes may be null.
struct Inputs {
  const QdvFaxRecipient* recipient;
  const QdvCoverData* cover;
  const QdvCoverPrefixes* prefixes;
  int variant;  // 0 or 1
};

// A prefix is added only when prefix_switch is 1 and prefixes were passed. Kind 2 takes prefix1
// and kind 1 takes prefix2; with another kind the number stays as it is.
std::u16string NumberWithPrefix(const Inputs& in) {
  const QdvFaxRecipientRecord& r = in.recipient->record;
  std::u16string number = r.number;
  if (in.cover->prefix_switch == 1 && in.prefixes) {
    if (r.prefix_kind == 2) number = in.prefixes->prefix1 + number;
    else if (r.prefix_kind == 1) number = in.prefixes->prefix2 + number;
  }
  return number;
}

// The entry's value text; empty adds nothing.
std::u16string ValueOf(Table table, const LayoutEntry& e, const Inputs& in) {
  const QdvCoverData& c = *in.cover;
  const QdvFaxRecipientRecord& r = in.recipient->record;
  // Handled ahead of the tables because kind 1 means a label in each of them.
  if (e.kind == 1) return Label(static_cast<WORD>(e.label[in.variant]));
  switch (table) {
    case Table::Header:
      return e.kind == kHeaderText ? std::u16string(c.header) : std::u16string();
    case Table::Recipient: {
      const bool single = c.single_name != 0;
      // One cover standing for several recipients shows only the fixed name; the details of a
      // single recipient would be wrong for the others.
      if (single && (e.kind == 3 || e.kind == 4 || e.kind == 5 || e.kind == 7 || e.kind == 8)) return {};
      // The label and the number go together, so that neither is printed alone.
      if ((e.kind == 7 || e.kind == 8) && r.first_word == 1) return {};
      switch (e.kind) {
        case 2: return single ? std::u16string(c.fixed_name) : std::u16string(r.text1);
        case 3: return c.label_a == 1 ? Label(1770) : c.label_a == 2 ? Label(1771) : std::u16string();
        case 4: return r.text2;
        case 5: return c.label_b == 1 ? Label(1772) : c.label_b == 2 ? Label(1773) : std::u16string();
        case 7: return Label(static_cast<WORD>(in.variant == 0 ? 1778 : 1779));
        case 8: return NumberWithPrefix(in);
        default: return {};
      }
    }
    case Table::Sender:
      switch (e.kind) {
        case 2: return c.sender1;
        case 4: return c.sender2;
        case 6: return c.sender3;
        case 8: return c.sender4;
        default: return {};
      }
    case Table::Message:
      return e.kind == 9 ? in.recipient->message1 : e.kind == 10 ? in.recipient->message2 : std::u16string();
  }
  return {};
}

// The pieces of a text, each no longer than `bytes_per_line` ANSI bytes.
std::vector<std::string> Pieces(const std::string& text, int bytes_per_line, int max_lines) {
  std::vector<std::string> pieces;
  std::string piece;
  size_t i = 0;
  while (i < text.size() && static_cast<int>(pieces.size()) < max_lines) {
    // A line break closes the current piece even when it is empty, so a blank line in the text
    // takes up one of the max_lines.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      pieces.push_back(piece);
      piece.clear();
      i += 2;
      continue;
    }
    // A lead byte and its second byte are taken together, so a character is never split over two
    // lines.
    const size_t width = IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size() ? 2 : 1;
    // With 40 bytes a line and 39 already in the piece, a two-byte character makes 41: the piece
    // is closed at 39 and the same character is tried again on the next line. The test for an
    // empty piece prevents an endless loop when one character alone is wider than the limit.
    if (static_cast<int>(piece.size() + width) > bytes_per_line && !piece.empty()) {
      pieces.push_back(piece);
      piece.clear();
      continue;
    }
    piece.append(text, i, width);
    i += width;
  }
  // Keeps the last piece, which no break has closed. Text that ends in a line break gets no extra
  // blank line, and text beyond max_lines is dropped.
  if (!piece.empty() && static_cast<int>(pieces.size()) < max_lines) pieces.push_back(piece);
  return pieces;
}

// Appends the lines of one entry at *count and moves it on. Only x[0] is read, so the caller must
// have put the x of the wanted variant there. A value that cannot be converted to ANSI is left out
// without an error.
void AddEntry(const LayoutEntry& e, const std::u16string& value, QdvCoverLine* lines, int* count) {
  bool ok = false;
  const std::string whole = Ansi(value, &ok);
  if (!ok) return;
  std::vector<std::string> pieces;
  if (e.max_lines <= 1) pieces.push_back(whole);
  else pieces = Pieces(whole, e.bytes_per_line, e.max_lines);
  const float points = static_cast<float>(e.size) / 10.0f;
  for (size_t k = 0; k < pieces.size() && *count < kQdvCoverMaxLines; ++k) {
    QdvCoverLine& line = lines[(*count)++];
    const float n = static_cast<float>(pieces[k].size());
    // Each further piece moves down by the spacing: the message lines start at 1744 and follow at
    // 1793, 1842 and so on.
    const int offset = static_cast<int>(k) * e.spacing;
    // Half an em a byte: the width the device's cover fonts give a text.
    line.x = e.x[0];
    if (e.right_aligned)
      line.x = static_cast<SHORT>(e.x[0] - static_cast<int>(points * 25.4f / 72.0f * (n * 0.5f) * 10.0f));
    line.y = static_cast<SHORT>(e.y + offset);
    if (e.baseline == 2)
      line.y = static_cast<SHORT>(line.y - static_cast<int>(points * 25.4f / 72.0f * 860.0f / 1000.0f * 10.0f));
    line.size = static_cast<WORD>(e.size);
    // From 52 bytes on, the size shrinks as the text grows, which holds the width estimated at
    // half an em a byte to about 107 mm. 52 bytes give 107 / 52 * 2 / 0.3528 * 10, cut to 116, and
    // 104 bytes give 58.
    if (e.kind == 8 && whole.size() >= 52)
      line.size = static_cast<WORD>(107.0 / static_cast<double>(whole.size()) * 2.0 / 0.35277777777777775 * 10.0);
    line.style = static_cast<WORD>(e.style);
    // A single-line value keeps its original UTF-16 text. Only text that was split in ANSI bytes
    // has to be converted back.
    const std::u16string wide = e.max_lines <= 1 ? value : Wide(pieces[k]);
    const size_t chars = std::min<size_t>(wide.size(), kQdvCoverLineChars - 1);
    std::memcpy(line.text, wide.data(), chars * sizeof(WCHAR));
    line.text[chars] = 0;
  }
}

}  // namespace

// ---- recipients ----

int QdvSetFaxRecipients(QdvContext* context, const QdvFaxRecipient* recipients, DWORD count) {
  // A count of 0 is valid even with a null pointer and stores an empty list.
  if (!context || (count && !recipients)) return -1;
  // The old list goes first, so `recipients` must not point into it, and a failed copy leaves the
  // job with no list at all.
  QdvFreeFaxRecipients(context);
  try {
    context->job.fax_recipients = new Recipients(recipients, recipients + count);
  } catch (...) {
    return -1;
  }
  return 0;
}

DWORD QdvFaxRecipientCount(QdvContext* context) {
  const Recipients* list = RecipientsOf(context);
  return list ? static_cast<DWORD>(list->size()) : 0;
}

void QdvFreeFaxRecipients(QdvContext* context) {
  if (!context) return;
  delete RecipientsOf(context);
  // Clearing the pointer makes a second call harmless and lets the count and lookup functions see
  // that there is no list.
  context->job.fax_recipients = nullptr;
}

int QdvGetFaxRecipient(QdvContext* context, DWORD index, QdvFaxRecipient* out) {
  const Recipients* list = RecipientsOf(context);
  if (!list || !out || index >= list->size()) return -1;
  *out = (*list)[index];
  return 0;
}

int QdvGetFaxDestination(const BYTE* block, size_t size, DWORD n, QdvFaxRecipientRecord* out) {
  if (!block || !out || size < kQdvFaxDestinationHead) return 0;
  WORD count = 0;
  std::memcpy(&count, block + kQdvFaxDestinationCountAt, sizeof count);
  constexpr size_t kRecord = sizeof(QdvFaxRecipientRecord);
  // Dividing the space by the record size avoids the overflow that n * kRecord could have. In a
  // block of 2926 bytes two records fit after the head, so index 2 is refused even if the stored
  // count says 5.
  if (n >= count || (size - kQdvFaxDestinationHead) / kRecord <= n) return 0;
  // Copied bytewise, since the block is a plain byte array with no promise of alignment.
  std::memcpy(out, block + kQdvFaxDestinationHead + n * kRecord, kRecord);
  return 1;
}

// ---- cover data and paper ----

int QdvReadCoverData(QdvContext* context, QdvCoverData* out) {
  *out = QdvCoverData{};
  out->layout_variant = static_cast<WORD>(Item16(context, 1804));
  CopyText(out->header, ItemText(context, 1805));
  // Depends on the recipient list already being on the job: with fewer than two recipients the
  // item is not read and the value stays 0.
  out->single_name = QdvFaxRecipientCount(context) >= 2 ? static_cast<WORD>(Item16(context, 379)) : 0;
  CopyText(out->fixed_name, ItemText(context, 1806));
  out->label_a = static_cast<WORD>(Item16(context, 1807));
  out->label_b = static_cast<WORD>(Item16(context, 1808));
  out->prefix_switch = static_cast<WORD>(Item16(context, 1809));
  CopyText(out->sender1, ItemText(context, 1820));
  CopyText(out->sender2, ItemText(context, 1821));
  CopyText(out->sender3, ItemText(context, 1822));
  CopyText(out->sender4, ItemText(context, 1823));
  return 0;
}

int QdvReadCoverPaper(QdvContext* context, QdvCoverPaper* out, WORD* paper_kind) {
  if (!context || !out || !context->main_file) return -1;
  QdvRecord* paper = nullptr;
  // Reads record 9 of type 10. The record belongs to this function and must be released with the
  // same type once its fields are copied.
  if (QdvReadRecordById(true, context->main_file, context->companion_file, 10, 9, &paper) != kQdvOk || !paper)
    return -1;
  *out = QdvCoverPaper{};
  out->paper_id = 9;
  out->width = paper->links[0].a[0];
  out->height = paper->links[0].a[1];
  out->printable_width = paper->links[2].b[0];
  out->printable_height = paper->links[2].b[1];
  // Centres the printable area; an odd remainder is rounded up, so a difference of 87 gives a
  // margin of 44.
  out->left = (out->width - out->printable_width + 1) / 2;
  out->top = (out->height - out->printable_height + 1) / 2;
  out->sub[0] = paper->links[1].a[0];
  out->sub[1] = paper->links[1].a[1];
  out->sub[2] = paper->links[1].b[0];
  out->sub[3] = paper->links[1].b[1];
  out->paper_kind = paper->default_paper;
  if (paper_kind) *paper_kind = paper->default_paper;
  QdvFreeRecord(&paper, 10);
  return 0;
}

// ---- lines ----

int QdvBuildCoverLines(const QdvFaxRecipient* recipient, const QdvCoverData* cover, const QdvCoverPrefixes* prefixes,
                       QdvCoverLine** lines, int* count) {
  if (!recipient || !cover || !lines || !count) return 0;
  *lines = static_cast<QdvCoverLine*>(GlobalAlloc(GPTR, sizeof(QdvCoverLine) * kQdvCoverMaxLines));
  *count = 0;
  if (!*lines) return 0;
  // Any layout_variant other than 0 selects the second variant, which keeps the index into the
  // two-element arrays in range.
  const Inputs in{recipient, cover, prefixes, cover->layout_variant == 0 ? 0 : 1};
  const struct {
    Table table;
    const LayoutEntry* entries;
  } tables[] = {{Table::Header, kHeaderTable},
                {Table::Recipient, kRecipientTable},
                {Table::Sender, kSenderTable},
                {Table::Message, kMessageTable}};
  // The table order decides the order of the lines in the array, and with it which lines would be
  // lost first at the 40-line limit: those of the message.
  for (const auto& t : tables)
    for (const LayoutEntry* e = t.entries; e->kind != kEndOfTable; ++e) {
      if (e->first_variant_only && in.variant != 0) continue;
      const std::u16string value = ValueOf(t.table, *e, in);
      if (value.empty()) continue;
      // The tables are constant, so the chosen x is placed in a copy, where AddEntry looks for it.
      LayoutEntry placed = *e;
      placed.x[0] = e->x[in.variant];
      AddEntry(placed, value, *lines, count);
    }
  return 1;
}

// ---- cover page contents ----

int QdvWriteDocumentNameLine(QdvContext* context) {
  std::u16string name = ItemText(context, 1830);
  // Reduces a path to the bare name by dropping the folders and the last extension:
  // docs\report.v2.doc becomes report.v2. A name such as .txt ends up empty, and then nothing is
  // written and the call succeeds.
  const size_t slash = name.find_last_of(u"\\/");
  if (slash != std::u16string::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind(u'.');
  if (dot != std::u16string::npos) name.erase(dot);
  if (name.size() > 255) name.resize(255);
  if (name.empty()) return 0;
  bool ok = false;
  std::string bytes = Ansi(name, &ok);
  if (!ok) return -1;
  if (bytes.size() > 256) bytes.resize(256);
  std::vector<BYTE> line;
  try {
    // The 29 extra bytes are the two command letters, the 16-bit length, six floats of four bytes
    // and the closing zero. Adding a field means raising this number, since only the reserve is
    // guarded against a failed allocation.
    line.reserve(bytes.size() + 29);
  } catch (...) {
    return -1;
  }
  // High byte first, whatever the byte order of the machine; 1.0f goes out as 3F 80 00 00.
  auto u16 = [&line](DWORD v) {
    line.push_back(static_cast<BYTE>(v >> 8));
    line.push_back(static_cast<BYTE>(v));
  };
  line.push_back('E');
  line.push_back('g');
  u16(static_cast<DWORD>(bytes.size()));
  line.insert(line.end(), bytes.begin(), bytes.end());
  for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) {
    DWORD bits = 0;
    std::memcpy(&bits, &f, 4);
    u16(bits >> 16);
    u16(bits & 0xFFFF);
  }
  line.push_back(0);
  return QdvWriteRaw(context, static_cast<DWORD>(line.size()), line.data());
}

// Copies the form named in the device data from the driver's own folder to the output unchanged. A
// missing name, folder or file is a failure, not an empty form.
int QdvWriteFormFile(QdvContext* context) {
  std::u16string file;
  WCHAR folder[MAX_PATH];
  if (!context || !context->main_file || QdvReadFieldText(context->main_file, 28, 0, &file) != kQdvOk ||
      file.empty() || !QdvGetModuleFolder(folder, MAX_PATH))
    return -1;
  std::u16string path = folder;
  if (!path.empty() && path.back() != u'\\') path += u'\\';
  path += file;
  // An existing form only: opening must not leave an empty one behind.
  HANDLE form = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (form == INVALID_HANDLE_VALUE) return -1;
  constexpr DWORD kBlock = 16384, kPiece = 512;
  std::vector<BYTE> block(kBlock);
  int result = 0;
  for (bool end = false; !end && result == 0;) {
    DWORD filled = 0;
    // Fills the block from short reads until it is full or a read returns nothing. A file of 40000
    // bytes is thus written as 16384, 16384 and 7232 bytes.
    while (filled < kBlock) {
      DWORD got = 0;
      if (!QdvReadFile(form, block.data() + filled, std::min(kPiece, kBlock - filled), &got)) {
        result = -1;
        break;
      }
      filled += got;
      if (got == 0) {
        end = true;
        break;
      }
    }
    // After a read error the partly filled block is not written, though blocks already sent stay
    // in the output. A file that ends exactly on a block boundary gives one more round with
    // nothing filled, which must not be written.
    if (result == 0 && filled && QdvWriteRaw(context, filled, block.data()) != 0) result = -1;
  }
  CloseHandle(form);
  return result;
}

// ---- the block of text lines ----

namespace {

void U8(std::string* b, DWORD v) { b->push_back(static_cast<char>(v & 0xFF)); }
// The wider writers are built on the narrower ones, so every number in the block goes out with its
// high byte first.
void U16(std::string* b, DWORD v) {
  U8(b, v >> 8);
  U8(b, v);
}
void U32(std::string* b, DWORD v) {
  U16(b, v >> 16);
  U16(b, v & 0xFFFF);
}
void F32(std::string* b, float f) {
  DWORD bits = 0;
  std::memcpy(&bits, &f, 4);
  U32(b, bits);
}
void Code(std::string* b, char first, char second) {
  b->push_back(first);
  b->push_back(second);
}

}  // namespace

namespace {

// The cover font last looked up: the device-font record of an id, its
// character table loaded.
struct CoverFontCache {
  // Supplies the heap on which the font is released, so the context must outlive the cache.
  QdvContext* context;
  WORD id = 0;
  QdvDeviceFont* font = nullptr;
  ~CoverFontCache() {
    if (font) HeapFree(context->heap, 0, font);
  }
  // Holds a single font: asking for another id frees the one returned before, and lines that
  // alternate between the two styles load a font at each change. A failed lookup is not remembered
  // and is searched again.
  QdvDeviceFont* Find(WORD wanted) {
    if (font && id == wanted) return font;
    if (font) HeapFree(context->heap, 0, font);
    font = nullptr;
    id = wanted;
    const QdvFontTable* table = context->device_fonts;
    if (!table || !table->ordinals) return nullptr;
    // The ordinals end with a 0. The records are found by ordinal but wanted by id, so each one is
    // read just to compare its id.
    for (const WORD* ordinal = table->ordinals; *ordinal && !font; ++ordinal) {
      QdvRecord* record = nullptr;
      if (QdvReadRecordByOrdinal(false, context->main_file, context->companion_file, 11, *ordinal, &record) != kQdvOk ||
          !record)
        continue;
      const bool match = record->id == wanted;
      QdvFreeRecord(&record, 11);
      if (!match) continue;
      BYTE* block = nullptr;
      DWORD length = 0;
      // The right record without readable font data ends the search, and the result is null.
      if (!QdvReadFontData(context, &block, &length, *ordinal)) break;
      font = QdvMakeDeviceFont(context, block, length);
      GlobalFree(block);
    }
    return font;
  }
};

// Adapts the cache to the QdvCoverCharWidth signature. A missing font counts as -1, and any value
// below 1 means that the character cannot be printed.
bool DeviceCoverFontWidth(void* cache, WORD font_id, WORD code, int* width) {
  QdvDeviceFont* font = static_cast<CoverFontCache*>(cache)->Find(font_id);
  const SHORT w = font ? QdvCharToGlyph(&font->map, code) : SHORT{-1};
  if (w < 1) return false;
  *width = w;
  return true;
}

}  // namespace

int QdvBuildTextBlock(const QdvCoverLine* lines, int count, QdvContext* context, QdvCoverCharWidth char_width,
                      void* fonts, std::string* block) {
  if (!context || !block || (count && !lines)) return -1;
  CoverFontCache device_fonts{context};
  // Without a width function the caller's `fonts` is ignored too, since the function and its data
  // must belong together.
  if (!char_width) {
    char_width = DeviceCoverFontWidth;
    fonts = &device_fonts;
  }
  block->clear();
  const float resolution = static_cast<float>(QdvGetDeviceResolution(context));
  // The two cover fonts of the device data: regular, and the second style.
  const WORD font_ids[2] = {static_cast<WORD>(QdvGetFieldValue(context->main_file, 27, 2, 0)),
                            static_cast<WORD>(QdvGetFieldValue(context->main_file, 27, 2, 1))};
  // These 19 bytes open the block even when there are no lines to draw.
  Code(block, 'A', 'R');
  Code(block, 'A', 'K');
  U8(block, 2);
  Code(block, 'A', 'L');
  U8(block, 1);
  U32(block, 13);
  Code(block, 'A', 'M');
  U8(block, 2);
  U8(block, 4);
  U8(block, 0);
  U8(block, 0);
  U8(block, 0);
  // Neither value can occur in a WORD, so the first line always writes its font and size.
  LONG font = -1, size = -1;
  for (int i = 0; i < count; ++i) {
    const QdvCoverLine& line = lines[i];
    const WORD font_id = font_ids[line.style == 2 ? 1 : 0];
    bool ok = false;
    std::string text = Ansi(line.text, &ok);
    if (!ok) return -1;
    if (text.size() > 258) text.resize(258);
    std::vector<WORD> codes;
    std::vector<float> advances;
    for (size_t k = 0; k < text.size();) {
      const BYTE first = static_cast<BYTE>(text[k]);
      WORD code = first;
      size_t width_bytes = 1;
      if (IsDBCSLeadByte(first) && k + 1 < text.size()) {
        code = static_cast<WORD>(first << 8 | static_cast<BYTE>(text[k + 1]));
        width_bytes = 2;
      }
      int width = 0;
      // A character the cover font cannot print fails the whole block.
      if (!char_width(fonts, font_id, code, &width)) return -1;
      codes.push_back(code);
      // Thousandths of an em times tenths of a point, turned into device units. A width of 500 at
      // size 100 and 600 dpi is 5 points, or 41.67 units.
      advances.push_back(static_cast<float>(width) * line.size / 1000.0f * resolution / 72.0f / 10.0f);
      k += width_bytes;
    }
    if (font != font_id) {
      Code(block, 'D', 'A');
      // The low bit is set only in the written value. `font` keeps the plain id, so that the
      // comparison with the next line works.
      U16(block, font_id | 1);
      font = font_id;
    }
    if (size != line.size) {
      Code(block, 'D', 'b');
      for (float v : {resolution * line.size / 720.0f, 0.0f, 0.0f, -resolution * line.size / 720.0f, 0.0f, 0.0f})
        F32(block, v);
      size = line.size;
    }
    Code(block, 'D', 'd');
    // There are 254 tenths of a millimetre in an inch: x 680 at 600 dpi becomes about 1606.3.
    F32(block, static_cast<float>(line.x) * resolution / 254.0f);
    F32(block, static_cast<float>(line.y) * resolution / 254.0f);
    U8(block, 2);
    // The first count is in characters, while the one before the codes is in bytes. Single-byte
    // characters also take two bytes there, so A is written as 00 41.
    U16(block, static_cast<DWORD>(advances.size()));
    for (float a : advances) F32(block, a);
    U16(block, static_cast<DWORD>(codes.size() * 2));
    for (WORD c : codes) U16(block, c);
  }
  return 0;
}

int QdvWriteTextBlock(const QdvFaxRecipient* recipient, QdvContext* context, QdvCoverCharWidth char_width,
                      void* fonts) {
  if (!recipient || !context) return -1;
  QdvCoverData cover{};
  QdvCoverPaper paper{};
  if (QdvReadCoverData(context, &cover) != 0) return -1;
  if (QdvReadCoverPaper(context, &paper, nullptr) != 0) return -1;
  QdvCoverPrefixes prefixes{ItemText(context, 5141), ItemText(context, 5143)};
  QdvCoverLine* lines = nullptr;
  int count = 0;
  if (!QdvBuildCoverLines(recipient, &cover, &prefixes, &lines, &count)) return -1;
  std::string block;
  int result = -1;
  // An exception must not skip the release of the line array below, so it is turned into an
  // ordinary failure.
  try {
    result = QdvBuildTextBlock(lines, count, context, char_width, fonts, &block);
  } catch (...) {
    result = -1;
  }
  GlobalFree(lines);
  // After a failure the block may be half filled and must not reach the output.
  if (result != 0) return -1;
  return QdvWriteRaw(context, static_cast<DWORD>(block.size()), block.data());
}

// Cover kinds other than 1 and 2 get the text lines alone. The form or the name line is already in
// the output when the text block fails, so on -1 the page may be partly written.
int QdvWriteFaxCoverContents(QdvContext* context, DWORD cover_kind, DWORD recipient_index,
                             QdvCoverCharWidth char_width, void* fonts) {
  QdvFaxRecipient recipient{};
  if (QdvGetFaxRecipient(context, recipient_index, &recipient) != 0) return -1;
  if (cover_kind == 1 && QdvWriteFormFile(context) != 0) return -1;
  if (cover_kind == 2 && QdvWriteDocumentNameLine(context) != 0) return -1;
  return QdvWriteTextBlock(&recipient, context, char_width, fonts);
}

// ---- stored-job file ----

namespace {

// A name the settings give for a folder below the driver's folder or for a
// file in it: no drive, root, server, stream or "." and ".." parts.
bool PlainRelative(const std::u16string& text, bool single_name) {
  if (text.empty() || text.find(u':') != std::u16string::npos) return false;
  if (text.front() == u'\\' || text.front() == u'/') return false;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(u"\\/", start);
    if (end == std::u16string::npos) end = text.size();
    else if (single_name) return false;
    const std::u16string part = text.substr(start, end - start);
    if (end != text.size() && part.empty()) return false;
    if (part == u"." || part == u"..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

// Driver folder D:\drv and setting jobs/out give D:\drv\jobs\out. Only the part from the setting
// has its slashes turned round.
std::u16string QdvStoredJobFolder(const WCHAR* driver_folder, const WCHAR* setting) {
  if (!driver_folder || !*driver_folder || !setting) return {};
  std::u16string relative = setting;
  if (!PlainRelative(relative, false)) return {};
  std::u16string folder = driver_folder;
  if (folder.back() != u'\\') folder += u'\\';
  for (auto& c : relative)
    if (c == u'/') c = u'\\';
  return folder + relative;
}

int QdvOpenStoredJobFile(QdvContext* context) {
  QdvOutput* out = QdvJobOutput(context);
  WCHAR driver_folder[MAX_PATH];
  if (!out || !QdvGetModuleFolder(driver_folder, MAX_PATH)) return -1;
  const std::u16string folder = QdvStoredJobFolder(driver_folder, ItemText(context, 1829).c_str());
  const std::u16string name = ItemText(context, 338);
  // A folder or name that would leave the driver's folders fails the job
  // rather than write the job's pages elsewhere.
  if (folder.empty() || !PlainRelative(name, true)) return -1;
  const int made = QdvCreateFolderPath(out->resources, folder.c_str());
  // This result ends the call as a success with no file opened; any other nonzero result fails it.
  if (made == -1) return 0;
  if (made != 0) return -1;
  WCHAR short_form[MAX_PATH] = {};
  // Must come after the folder is created, as a short form exists only for an existing path. A
  // result of 0 or one that does not fit the buffer falls back to the long form.
  const DWORD n = GetShortPathNameW(folder.c_str(), short_form, MAX_PATH);
  std::u16string path = n > 0 && n < MAX_PATH ? std::u16string(short_form) : folder;
  if (path.back() != u'\\') path += u'\\';
  WCHAR extension[4] = {};
  HMODULE resources = QdvGetResourceDll();
  if (resources) LoadStringW(resources, 26104, extension, 4);
  path += name + u"." + extension;
  if (path.size() > 260) return -1;
  out->message_id = kQdvMessagePrintToFile;
  // The kind changes only after the file is open, and an output that already has another kind
  // opens no file here.
  if (out->kind == kQdvOutputPrinter) {
    if (QdvOpenOutputFile(out, path.c_str()) != 0) return -1;
    out->kind = kQdvOutputPrinterAndFile;
  }
  return 0;
}

// ---- fax capture file ----

std::u16string QdvFaxCaptureFilePath(const WCHAR* setting, const WCHAR* driver_folder, const WCHAR* temp_folder) {
  if (!setting || !*setting) return {};
  std::u16string path = setting;
  std::replace(path.begin(), path.end(), u'/', u'\\');
  // Folds only the letters A to Z, so other letters in the folder names must match exactly. It is
  // used for the comparison alone; the returned path keeps its case.
  auto lower = [](std::u16string s) {
    for (auto& c : s)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
  };
  for (const WCHAR* folder : {driver_folder, temp_folder}) {
    if (!folder || !*folder) continue;
    std::u16string prefix = folder;
    std::replace(prefix.begin(), prefix.end(), u'/', u'\\');
    // The closing separator stops a partial match of a folder name: with C:\Temp as the folder,
    // C:\Tempest\a.bin does not match, while c:/temp/fax/a.bin does.
    if (prefix.back() != u'\\') prefix += u'\\';
    // What follows the folder is a plain name or names below it: never a
    // way out of it.
    if (path.size() > prefix.size() && lower(path).rfind(lower(prefix), 0) == 0 &&
        PlainRelative(path.substr(prefix.size()), false))
      return path;
  }
  return {};
}

int QdvDeleteFaxCaptureFile(QdvContext* context) {
  const std::u16string setting = ItemText(context, 375);
  if (setting.empty()) return 0;
  WCHAR driver_folder[MAX_PATH] = {}, temp_folder[MAX_PATH] = {};
  // A folder that cannot be found out is left empty, and QdvFaxCaptureFilePath then skips it. If
  // both are empty, the name is refused and nothing is deleted.
  if (!QdvGetModuleFolder(driver_folder, MAX_PATH)) driver_folder[0] = 0;
  const DWORD n = GetTempPathW(MAX_PATH, temp_folder);
  if (n == 0 || n >= MAX_PATH) temp_folder[0] = 0;
  const std::u16string path = QdvFaxCaptureFilePath(setting.c_str(), driver_folder, temp_folder);
  if (path.empty()) return -1;
  return DeleteFileW(path.c_str()) ? 0 : -1;
}
