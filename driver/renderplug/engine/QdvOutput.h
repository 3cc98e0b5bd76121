// The engine's output object: every byte of a job passes through it on its
// way to the document's spool job, a file, both, or the page store.
#pragma once

#include "QdvPageStore.h"
#include "pal/types.h"

inline constexpr WORD kQdvOutputNone = 0;
inline constexpr WORD kQdvOutputPrinter = 1;
inline constexpr WORD kQdvOutputPageStore = 2;
inline constexpr WORD kQdvOutputFile = 3;
inline constexpr WORD kQdvOutputPrinterAndFile = 4;
inline constexpr WORD kQdvOutputSeparateFile = 5;

inline constexpr DWORD kQdvOutputBufferSize = 2048;
inline constexpr DWORD kQdvPrinterWritePiece = 1000000;
// The engine runs inside the spooler's process where nobody can answer a
// question: a failed file write is tried this many times in all, then the
// job fails.
inline constexpr int kQdvFileWriteAttempts = 3;
inline constexpr DWORD kQdvMessagePrintToFile = 4116;

struct QdvOutput {
  WORD kind;
  HANDLE printer;
  DWORD buffered;
  BYTE buffer[kQdvOutputBufferSize];
  HMODULE resources;
  HANDLE file;
  DWORD message_id;
  WORD saved_kind;
  HANDLE saved_file;
  QdvPageStore store;
  QdvTempStream stream;  // the page store's file (kind 2)
};

QdvOutput* QdvCreateOutput(HMODULE resources);
void QdvFreeOutput(QdvOutput* output);

int QdvWriteBytes(QdvOutput* output, DWORD count, const void* bytes);
int QdvWriteU8(QdvOutput* output, DWORD value);
int QdvWriteU16(QdvOutput* output, DWORD value);
int QdvWriteU24(QdvOutput* output, DWORD value);
int QdvWriteU32(QdvOutput* output, DWORD value);
int QdvWriteF32(QdvOutput* output, float value);
int QdvFlush(QdvOutput* output);
int QdvSetOutputKind(QdvOutput* output, WORD kind);
int QdvOutputReset(QdvOutput* output);
int QdvOpenOutputFile(QdvOutput* output, const WCHAR* path);
int QdvCloseOutputFile(QdvOutput* output);
int QdvCloseOutput(QdvOutput* output);
HANDLE QdvOpenRawPrinter(HANDLE engine_printer, const WCHAR* document_name);
int QdvCloseRawPrinter(QdvOutput* output, HANDLE engine_printer);
BOOL QdvWritePrinterChunked(HANDLE printer, const BYTE* bytes, DWORD count, DWORD* written);

// File primitives shared with the page store.
inline constexpr DWORD kQdvCreateTruncate = 0x1;
inline constexpr DWORD kQdvCreateReadOnly = 0x2;
HANDLE QdvCreateFile(const WCHAR* path, DWORD flags);
BOOL QdvReadFile(HANDLE file, void* buffer, DWORD count, DWORD* moved);
BOOL QdvWriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* moved);
LONGLONG QdvSeekEnd(HANDLE file);
