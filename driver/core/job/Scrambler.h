// Byte routines of the protected form: the scrambler (exclusive-or with the
// package's 4-byte pattern, its own inverse) and standard Base64. They work
// over caller buffers and share one convention: (input, length, output,
// out length written, capacity) -> 0 on success, -1 for a missing pointer,
// -2 for a length or capacity below 1, -3 when the output does not fit. None
// writes a terminating zero.
#pragma once

#include "pal/types.h"

namespace Kvpf {

int ScrambleBytes(const BYTE* data, int length, BYTE* output, int* written, int capacity);
int Base64Encode(const BYTE* data, int length, char* output, int* written, int capacity);
int Base64Decode(const char* text, int length, BYTE* output, int* written, int capacity);

// The protected form of a password into a caller buffer of 178 bytes,
// zero-terminated; 1 on success, 0 for an empty text or one above 128 bytes.
constexpr int kProtectedPasswordBufferSize = 178;
int ProtectPasswordBuffer(const char* text, char* output);

}  // namespace Kvpf
