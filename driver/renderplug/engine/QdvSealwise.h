// Document-security stamping: a job that carries the stamping tool's
// settings is written whole into a temporary file; at the end of the
// document the tool makes one stamped copy per output from it, and each copy
// is sent to the printer.
#pragma once

#include "DocumentInfo.h"
#include "Qdv.h"
#include "SwbModuleStub.h"

// ---- the add-on link ----

// Wraps the tool's handle (16 bytes, GlobalAlloc).
struct QdvSealwiseHolder {
  void* handle;
  BYTE reserved[8];
};
static_assert(sizeof(QdvSealwiseHolder) == 16);

// The tool's setting identifiers with the engine's values (16 bytes,
// GlobalAlloc; the entries in a block of their own).
struct QdvSealwiseIdList {
  WORD count;
  SwbIdEntry* entries;
};
static_assert(sizeof(QdvSealwiseIdList) == 16);

inline constexpr DWORD kQdvSealwiseJobInfoSize = 808;

// 1 when the model allows the tool, the tool is installed and `printer_name`
// is one of its printers; else 0.
int QdvSealwiseEnabled(QdvContext* context, const WCHAR* printer_name);
// 1, or -1 null argument, -8 PDL kind string unreadable, -7 a name not
// convertible, -101 no handle from the tool, -5 no memory.
int QdvSealwiseOpen(const WCHAR* printer_name, const WCHAR* second_name, QdvSealwiseHolder** holder);
// 1, or -1 null argument, -5 no memory, -101 the tool's list unreadable,
// -100 the tool has no ids, -4 an id the engine does not know, -6 an item
// that cannot be read.
int QdvSealwiseGetIds(QdvSealwiseHolder* holder, QdvContext* context, const void* third, const void* fourth,
                      QdvSealwiseIdList** list);
void QdvSealwiseFreeIds(QdvSealwiseIdList* list);
// The engine item that answers one of the tool's identifiers.
bool QdvSealwiseItemOfId(WORD id, WORD* item);
// texts: 1 (16 bytes), 2 (256), 3 (260), 4 (260). 1 when the tool took the
// record, else -101.
int QdvSealwiseJobInfo(void* handle, const WCHAR* const texts[4]);
// Builds the 808-byte record the tool is given.
void QdvBuildSealwiseJobInfo(BYTE record[kQdvSealwiseJobInfoSize], const WCHAR* const texts[4]);
// At most size - 1 bytes of the text in the ANSI code page; a lead byte left
// alone at the cut is dropped.
bool QdvCopyNarrowTrimmed(const WCHAR* text, DWORD size, char* buffer);

// ---- the job's document security ----

// What the document brings: the tool's settings blob and the driver
// settings that go with it, whether stamping is active and how many outputs
// the tool is expected to make; and the stamping temporary file at the end.
struct QdvDocumentSecurity {
  BYTE* tool_settings;
  DWORD tool_size;
  BYTE* driver_settings;
  DWORD driver_size;
  DWORD outputs;
  WCHAR* spool_file;  // the job written whole, while it exists
  // The document's own texts, taken when the job is stamped.
  QdvDocumentInfoStrings document;
};

// Takes copies of the document's blobs and words at job-output set-up.
int QdvSetDocumentSecurity(QdvContext* context, const void* tool_settings, DWORD tool_size,
                           const void* driver_settings, DWORD driver_size, DWORD active, DWORD outputs);
QdvDocumentSecurity* QdvGetDocumentSecurity(QdvContext* context);
bool QdvHasDocumentSecurityBlob(QdvContext* context);
// Frees the blobs and deletes the stamping file; a file that cannot be
// deleted is recorded for the sweep of temporary files.
void QdvFreeDocumentSecurity(QdvContext* context);

// At the end of a stored job: its bytes go to a temporary file from here on.
int QdvRedirectSecuredJob(QdvContext* context);
// Closes that file and stamps and sends it; -1 when any of it failed.
int QdvFinishSecuredJob(QdvContext* context);

struct QdvSealwiseHandle {
  void* handle;
  int outputs;  // as the tool reports them
};
int QdvSealwiseProcessJob(QdvContext* context);
int QdvSealwiseApplySettings(QdvSealwiseHandle* handle, QdvContext* context);
int QdvSealwiseSendOutputs(QdvSealwiseHandle* handle, int output_count, const WCHAR* spool_file,
                           QdvContext* context);

// A further RAW job on the same printer as the output's destination.
int QdvOpenPrinterOutput(QdvContext* context, HANDLE printer, const WCHAR* document_name);
int QdvClosePrinterOutput(QdvContext* context);
