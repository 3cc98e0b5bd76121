// The scrambler and Base64 routines under the protected form of stored
// secrets; the core's EncodeProtectedString/DecodeProtectedString and the
// password routine of the job attributes are built on them.
#include "job/Scrambler.h"

#include <cstring>

#include "util/ProtectedFormPattern.h"

namespace Kvpf {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DecodeValue(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool IsSpace(unsigned char c) { return (c >= 9 && c <= 13) || c == ' '; }

}  // namespace

int ScrambleBytes(const BYTE* data, int length, BYTE* output, int* written, int capacity) {
  if (!data || !output || !written) return -1;
  if (length < 1 || capacity < 1) return -2;
  *written = 0;
  const ScramblePattern pattern = GetScramblePattern();
  int i = 0;
  for (; i + 4 <= length; i += 4) {
    if (*written + 4 > capacity) return -3;
    for (int k = 0; k < 4; ++k) output[i + k] = data[i + k] ^ pattern[k];
    *written += 4;
  }
  const int rest = length - i;
  if (rest > 0) {
    if (*written + rest > capacity) return -3;
    for (int k = 0; k < rest; ++k) output[i + k] = data[i + k] ^ pattern[k];
    *written += rest;
  }
  return 0;
}

int Base64Encode(const BYTE* data, int length, char* output, int* written, int capacity) {
  if (!data || !output || !written) return -1;
  if (length < 1 || capacity < 1) return -2;
  const long long needed = 4LL * ((static_cast<long long>(length) + 2) / 3);
  if (capacity < needed) return -3;
  int n = 0;
  int i = 0;
  for (; i + 3 <= length; i += 3) {
    const DWORD v = (DWORD(data[i]) << 16) | (DWORD(data[i + 1]) << 8) | data[i + 2];
    output[n++] = kAlphabet[(v >> 18) & 63];
    output[n++] = kAlphabet[(v >> 12) & 63];
    output[n++] = kAlphabet[(v >> 6) & 63];
    output[n++] = kAlphabet[v & 63];
  }
  if (length - i == 1) {
    const DWORD v = DWORD(data[i]) << 16;
    output[n++] = kAlphabet[(v >> 18) & 63];
    output[n++] = kAlphabet[(v >> 12) & 63];
    output[n++] = '=';
    output[n++] = '=';
  } else if (length - i == 2) {
    const DWORD v = (DWORD(data[i]) << 16) | (DWORD(data[i + 1]) << 8);
    output[n++] = kAlphabet[(v >> 18) & 63];
    output[n++] = kAlphabet[(v >> 12) & 63];
    output[n++] = kAlphabet[(v >> 6) & 63];
    output[n++] = '=';
  }
  *written = n;
  return 0;
}

int Base64Decode(const char* text, int length, BYTE* output, int* written, int capacity) {
  if (!text || !output || !written) return -1;
  if (length < 1 || capacity < 1) return -2;
  const long long groups = (static_cast<long long>(length) + 3) / 4;
  if (capacity < 3 * groups) return -3;
  *written = 0;
  const auto* in = reinterpret_cast<const unsigned char*>(text);
  int pos = 0;
  // Takes the next character of the alphabet or '=' after white space; -1 at
  // the end of the text, -2 for '='. Characters outside the alphabet end the
  // text: the input always comes from Base64Encode.
  auto next = [&]() -> int {
    while (pos < length && IsSpace(in[pos])) ++pos;
    if (pos >= length || in[pos] == 0) return -1;
    const unsigned char c = in[pos++];
    if (c == '=') return -2;
    return DecodeValue(c);
  };
  int n = 0;
  for (;;) {
    while (pos < length && IsSpace(in[pos])) ++pos;
    if (pos >= length || in[pos] == 0 || pos >= 4 * groups) break;
    int c[4];
    c[0] = next();
    if (c[0] < 0) break;
    c[1] = next();
    if (c[1] < 0) break;
    output[n++] = static_cast<BYTE>((c[0] << 2) | (c[1] >> 4));
    c[2] = next();
    if (c[2] == -1) {
      // Two characters alone carry too few bits: the byte is dropped.
      --n;
      break;
    }
    if (c[2] < 0) break;  // "xx=": one byte
    c[3] = next();
    if (c[3] == -1) break;  // unpadded "xxx": one byte
    output[n++] = static_cast<BYTE>(((c[1] & 15) << 4) | (c[2] >> 2));
    if (c[3] < 0) break;  // '=' after three characters: two bytes
    output[n++] = static_cast<BYTE>(((c[2] & 3) << 6) | c[3]);
  }
  *written = n;
  return 0;
}

int ProtectPasswordBuffer(const char* text, char* output) {
  if (!text || !output) return 0;
  BYTE scratch[128];
  int scrambled = 0;
  if (ScrambleBytes(reinterpret_cast<const BYTE*>(text), static_cast<int>(std::strlen(text)), scratch, &scrambled,
                    sizeof scratch) != 0)
    return 0;
  int encoded = 0;
  // One place is kept for the terminating zero.
  if (Base64Encode(scratch, scrambled, output, &encoded, kProtectedPasswordBufferSize - 1) != 0) return 0;
  output[encoded] = 0;
  return 1;
}

}  // namespace Kvpf
