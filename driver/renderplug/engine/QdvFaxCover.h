// The fax cover sheet: the recipient records of a fax job, the cover
// settings, the fixed layout of labels and values that turns them into text
// lines, and the pieces a cover page is made of (the document-name line, the
// form file passed through, the block of text lines). Also the file a stored
// job is saved into.
#pragma once

#include <string>

#include "Qdv.h"

// One recipient as the fax capture keeps it (742 bytes), with its two
// message texts held after the record.
struct QdvFaxRecipientRecord {
  WORD first_word;  // 1 leaves out the number lines
  WCHAR number[128];
  WORD prefix_kind;  // 1 or 2
  WCHAR text1[64];   // beside the first label
  WCHAR text2[177];
};
static_assert(sizeof(QdvFaxRecipientRecord) == 742);

struct QdvFaxRecipient {
  QdvFaxRecipientRecord record;
  std::u16string message1, message2;
};

// The job's recipients, kept by the fax capture.
int QdvSetFaxRecipients(QdvContext* context, const QdvFaxRecipient* recipients, DWORD count);
DWORD QdvFaxRecipientCount(QdvContext* context);
void QdvFreeFaxRecipients(QdvContext* context);
// A copy of recipient `index`; -1 without a list or past its end.
int QdvGetFaxRecipient(QdvContext* context, DWORD index, QdvFaxRecipient* out);

// The fax destination block as the fax settings hand it over: a head of
// 1442 bytes whose 16-bit record count lies at offset 16, then the
// destination records of 742 bytes each.
inline constexpr size_t kQdvFaxDestinationHead = 1442;
inline constexpr size_t kQdvFaxDestinationCountAt = 16;
// Destination record `n` (0-based) of a block of `size` bytes into `out`: 1,
// or 0 when `n` is not below the block's count or the block does not hold
// the record.
int QdvGetFaxDestination(const BYTE* block, size_t size, DWORD n, QdvFaxRecipientRecord* out);

struct QdvCoverData {
  WORD layout_variant;   // item 1804: 0 the first variant of every table
  WCHAR header[5];       // item 1805
  WORD single_name;      // item 379 with 2 or more recipients
  WCHAR fixed_name[29];  // item 1806
  WORD label_a;          // item 1807
  WORD label_b;          // item 1808
  WORD prefix_switch;    // item 1809
  WCHAR sender1[41];     // items 1820 to 1823
  WCHAR sender2[209];
  WCHAR sender3[31];
  WCHAR sender4[31];
};
int QdvReadCoverData(QdvContext* context, QdvCoverData* out);

// The cover page's paper (device-data paper 9), tenths of a millimetre.
struct QdvCoverPaper {
  WORD paper_id;
  LONG width, height;
  LONG printable_width, printable_height;
  LONG left, top;
  WORD zero[2];
  SHORT sub[4];
  WORD paper_kind;
};
int QdvReadCoverPaper(QdvContext* context, QdvCoverPaper* out, WORD* paper_kind);

// The two dial prefixes (items 5141 and 5143).
struct QdvCoverPrefixes {
  std::u16string prefix1, prefix2;
};

inline constexpr int kQdvCoverMaxLines = 40;
inline constexpr int kQdvCoverLineChars = 129;

// x, y in tenths of a millimetre, size in tenths of a point, style 2 the
// second cover font (266 bytes).
struct QdvCoverLine {
  SHORT x, y;
  WORD size;
  WORD style;
  WCHAR text[kQdvCoverLineChars];
};
static_assert(sizeof(QdvCoverLine) == 266);

// 1 with a new zero-filled array of 40 lines (GlobalFree) and the count; 0
// when it cannot be allocated.
int QdvBuildCoverLines(const QdvFaxRecipient* recipient, const QdvCoverData* cover, const QdvCoverPrefixes* prefixes,
                       QdvCoverLine** lines, int* count);

// ---- cover page contents ----
int QdvWriteDocumentNameLine(QdvContext* context);
int QdvWriteFormFile(QdvContext* context);

// Widths of the device fonts' characters in 1/1000 em: `code` is one ANSI
// byte, or a lead byte and its second byte as (lead << 8) | second. False
// when the font lacks the character.
using QdvCoverCharWidth = bool (*)(void* fonts, WORD font_id, WORD code, int* width);

// The cover's text lines for one recipient, drawn in the two cover fonts of
// the device data (regular, and style 2 the second) with the widths
// `char_width` gives (none: those of the device-font record of the font's
// id), written as one block of commands.
int QdvWriteTextBlock(const QdvFaxRecipient* recipient, QdvContext* context, QdvCoverCharWidth char_width,
                      void* fonts);
// The block without writing it: prologue, then per line the font and size
// when they change and the text command.
int QdvBuildTextBlock(const QdvCoverLine* lines, int count, QdvContext* context, QdvCoverCharWidth char_width,
                      void* fonts, std::string* block);

// What a recipient's cover page holds: the form file (cover kind 1) or the
// document-name line (cover kind 2), then the cover's text lines.
int QdvWriteFaxCoverContents(QdvContext* context, DWORD cover_kind, DWORD recipient_index,
                             QdvCoverCharWidth char_width, void* fonts);

// ---- stored-job file ----
// Where a stored job is saved: the folder of item 1829 below the driver's
// folder and the name of item 338 with the engine's extension. Only a
// relative folder without ".." and a plain name are taken. Empty when
// refused.
std::u16string QdvStoredJobFolder(const WCHAR* driver_folder, const WCHAR* setting);
int QdvOpenStoredJobFile(QdvContext* context);

// The file a fax job's capture leaves behind (item 375), deleted at the end
// of the job. Only a file inside the driver's folder or the temporary folder
// is taken: a name from the settings never deletes anything elsewhere.
// Empty when the name is refused.
std::u16string QdvFaxCaptureFilePath(const WCHAR* setting, const WCHAR* driver_folder, const WCHAR* temp_folder);
// 0 when no file is named or it was deleted; -1 when it was refused or could
// not be deleted.
int QdvDeleteFaxCaptureFile(QdvContext* context);
