// The output object: a small write buffer in front of the job's destination.
#include "QdvOutput.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "pal/files.h"
#include "pal/memory.h"
#include "pal/spooler.h"

namespace {

bool IsKnownKind(WORD kind) { return kind <= kQdvOutputSeparateFile; }
bool SendsToPrinter(WORD kind) { return kind == kQdvOutputPrinter || kind == kQdvOutputPrinterAndFile; }
bool SendsToFile(WORD kind) {
  return kind == kQdvOutputFile || kind == kQdvOutputPrinterAndFile || kind == kQdvOutputSeparateFile;
}

int AppendToStore(QdvOutput* output, const BYTE* bytes, DWORD count) {
  return QdvStreamWrite(&output->stream, bytes, count) == static_cast<int>(count) ? 0 : -1;
}

// Writes all bytes to the output's file. Nobody can be asked to fix a full
// disk or a vanished share from inside the spooler, so instead of a retry
// question the write is tried a bounded number of times, each attempt
// continuing after the bytes already written, and then the job fails.
int WriteToFile(QdvOutput* output, const BYTE* bytes, DWORD count) {
  DWORD done = 0;
  for (int attempt = 0; attempt < kQdvFileWriteAttempts; ++attempt) {
    while (done < count) {
      DWORD moved = 0;
      if (output->file == INVALID_HANDLE_VALUE || !QdvWriteFile(output->file, bytes + done, count - done, &moved) ||
          moved == 0)
        break;
      done += moved;
    }
    if (done == count) return 0;
  }
  return -1;
}

int SendDirect(QdvOutput* output, const BYTE* bytes, DWORD count) {
  if (output->kind == kQdvOutputPageStore) return AppendToStore(output, bytes, count);
  int result = 0;
  if (SendsToPrinter(output->kind)) {
    DWORD written = 0;
    if (!QdvWritePrinterChunked(output->printer, bytes, count, &written) || written != count) result = -1;
  }
  if (SendsToFile(output->kind) && WriteToFile(output, bytes, count) != 0) result = -1;
  return result;
}

int Write(QdvOutput* output, const void* bytes, DWORD count) {
  if (!output || output->kind == kQdvOutputNone || !IsKnownKind(output->kind)) return -1;
  if (count <= kQdvOutputBufferSize - output->buffered) {
    std::memcpy(output->buffer + output->buffered, bytes, count);
    output->buffered += count;
    return 0;
  }
  int flushed = QdvFlush(output);
  int sent = SendDirect(output, static_cast<const BYTE*>(bytes), count);
  return flushed == 0 && sent == 0 ? 0 : -1;
}

}  // namespace

QdvOutput* QdvCreateOutput(HMODULE resources) {
  auto* output = static_cast<QdvOutput*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(QdvOutput)));
  if (!output) return nullptr;
  output->resources = resources;
  output->file = INVALID_HANDLE_VALUE;
  output->saved_file = INVALID_HANDLE_VALUE;
  output->stream.file = INVALID_HANDLE_VALUE;
  output->stream.resources = resources;
  return output;
}

void QdvFreeOutput(QdvOutput* output) {
  if (!output) return;
  if (output->printer) QdvCloseOutput(output);
  if (output->file != INVALID_HANDLE_VALUE) CloseHandle(output->file);
  QdvPageStoreFree(output);
  QdvStreamReset(&output->stream, output->resources, false);
  HeapFree(GetProcessHeap(), 0, output);
}

int QdvWriteBytes(QdvOutput* output, DWORD count, const void* bytes) {
  if (count == 0) return 0;
  if (!bytes) return -1;
  return Write(output, bytes, count) == 0 ? static_cast<int>(count) : -1;
}

int QdvWriteU8(QdvOutput* output, DWORD value) {
  BYTE b = static_cast<BYTE>(value);
  return Write(output, &b, 1);
}

int QdvWriteU16(QdvOutput* output, DWORD value) {
  BYTE b[2] = {static_cast<BYTE>(value >> 8), static_cast<BYTE>(value)};
  return Write(output, b, 2);
}

int QdvWriteU24(QdvOutput* output, DWORD value) {
  BYTE b[3] = {static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value)};
  return Write(output, b, 3);
}

int QdvWriteU32(QdvOutput* output, DWORD value) {
  BYTE b[4] = {static_cast<BYTE>(value >> 24), static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 8),
               static_cast<BYTE>(value)};
  return Write(output, b, 4);
}

int QdvWriteF32(QdvOutput* output, float value) {
  DWORD bits;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  return QdvWriteU32(output, bits);
}

int QdvFlush(QdvOutput* output) {
  if (!output || output->kind == kQdvOutputNone || !IsKnownKind(output->kind)) return -1;
  if (output->buffered == 0) return 0;
  int result = SendDirect(output, output->buffer, output->buffered);
  output->buffered = 0;
  return result;
}

int QdvSetOutputKind(QdvOutput* output, WORD kind) {
  if (!output || !IsKnownKind(output->kind)) return -1;
  int result = output->kind == kQdvOutputNone ? 0 : QdvFlush(output);
  output->buffered = 0;
  output->kind = kind;
  return result;
}

int QdvOutputReset(QdvOutput* output) {
  if (!output) return -1;
  QdvPageStoreFree(output);
  output->store = QdvPageStore{};
  output->store.first_marker = output->store.last_marker = -1;
  return QdvStreamReset(&output->stream, output->resources, false);
}

HANDLE QdvCreateFile(const WCHAR* path, DWORD flags) {
  if (!path) return INVALID_HANDLE_VALUE;
  DWORD access = (flags & kQdvCreateReadOnly) ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  DWORD disposition = (flags & kQdvCreateTruncate) ? CREATE_ALWAYS : OPEN_ALWAYS;
  return CreateFileW(path, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

BOOL QdvReadFile(HANDLE file, void* buffer, DWORD count, DWORD* moved) {
  if (moved) *moved = 0;
  if (count == 0) return TRUE;
  if (!buffer || file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD done = 0;
  if (!ReadFile(file, buffer, count, &done, nullptr)) return FALSE;
  if (moved) *moved = done;
  return TRUE;
}

BOOL QdvWriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* moved) {
  if (moved) *moved = 0;
  if (count == 0) return TRUE;
  if (!buffer || file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD done = 0;
  if (!WriteFile(file, buffer, count, &done, nullptr)) return FALSE;
  if (moved) *moved = done;
  return TRUE;
}

LONGLONG QdvSeekEnd(HANDLE file) {
  if (file == INVALID_HANDLE_VALUE) return -1;
  LARGE_INTEGER zero{}, position{};
  if (!SetFilePointerEx(file, zero, &position, FILE_END)) return -1;
  return position.QuadPart;
}

int QdvOpenOutputFile(QdvOutput* output, const WCHAR* path) {
  if (!output) return -1;
  HANDLE file = QdvCreateFile(path, kQdvCreateTruncate);
  if (file == INVALID_HANDLE_VALUE) return -1;
  output->file = file;
  QdvSeekEnd(file);
  output->kind = kQdvOutputFile;
  return 0;
}

int QdvCloseOutputFile(QdvOutput* output) {
  if (!output) return -1;
  int result = QdvFlush(output);
  QdvSeekEnd(output->file);
  output->kind = kQdvOutputPrinter;
  if (output->file != INVALID_HANDLE_VALUE) CloseHandle(output->file);
  output->file = INVALID_HANDLE_VALUE;
  return result;
}

int QdvCloseOutput(QdvOutput* output) {
  if (!output) return -1;
  if (output->kind == kQdvOutputFile) {
    // The buffered bytes belong to the file: a flush after it is closed
    // could only drop them.
    QdvFlush(output);
    if (output->file != INVALID_HANDLE_VALUE) CloseHandle(output->file);
    output->file = INVALID_HANDLE_VALUE;
  } else if (output->kind == kQdvOutputPrinterAndFile) {
    QdvFlush(output);
    output->kind = kQdvOutputPrinter;
    if (output->file != INVALID_HANDLE_VALUE) CloseHandle(output->file);
    output->file = INVALID_HANDLE_VALUE;
  }
  int result = output->kind == kQdvOutputNone ? 0 : QdvFlush(output);
  if (!output->printer) return -1;
  output->printer = nullptr;
  output->kind = kQdvOutputNone;
  return result;
}

HANDLE QdvOpenRawPrinter(HANDLE engine_printer, const WCHAR* document_name) {
  DWORD needed = 0;
  GetPrinterW(engine_printer, 1, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  // Without memory for the printer's information the further output goes
  // through the engine's own handle, which closing then leaves open.
  std::unique_ptr<BYTE[]> info(new (std::nothrow) BYTE[needed]);
  if (!info) return engine_printer;
  if (!GetPrinterW(engine_printer, 1, info.get(), needed, &needed)) return nullptr;
  auto* level1 = reinterpret_cast<PRINTER_INFO_1W*>(info.get());
  HANDLE raw = nullptr;
  if (!level1->pName || !OpenPrinterW(level1->pName, &raw, nullptr)) return nullptr;
  WCHAR datatype[] = u"RAW";
  DOC_INFO_1W doc{const_cast<WCHAR*>(document_name), nullptr, datatype};
  if (StartDocPrinterW(raw, 1, reinterpret_cast<BYTE*>(&doc)) == 0 || !StartPagePrinter(raw)) {
    ClosePrinter(raw);
    return nullptr;
  }
  return raw;
}

int QdvCloseRawPrinter(QdvOutput* output, HANDLE engine_printer) {
  if (!output) return -1;
  if (output->printer == engine_printer) return QdvCloseOutput(output);
  int result = QdvFlush(output);
  if (!EndPagePrinter(output->printer) || !EndDocPrinter(output->printer) || !ClosePrinter(output->printer))
    return -1;
  output->printer = nullptr;
  output->kind = kQdvOutputNone;
  return result;
}

BOOL QdvWritePrinterChunked(HANDLE printer, const BYTE* bytes, DWORD count, DWORD* written) {
  if (written) *written = 0;
  DWORD total = 0;
  while (count - total > kQdvPrinterWritePiece) {
    DWORD sent = 0;
    if (!WritePrinter(printer, const_cast<BYTE*>(bytes + total), kQdvPrinterWritePiece, &sent) ||
        sent != kQdvPrinterWritePiece)
      return FALSE;
    total += sent;
  }
  DWORD sent = 0;
  if (!WritePrinter(printer, const_cast<BYTE*>(bytes + total), count - total, &sent) || sent != count - total)
    return FALSE;
  if (written) *written = count;
  return TRUE;
}
