// Data protection: CryptProtectData and CryptUnprotectData.
//
// Each scope (a user, or the machine) has one 32-byte master key, made at
// random the first time it is needed and kept in a file of its own under
// <root>/crypto, readable by the owner only. A blob's key is the SHA-256 of
// the master key and the caller's entropy; the blob is
//   "PDP1", the scope byte, the description's length (2 bytes, UTF-16 units),
//   the description, a 12-byte nonce, the 16-byte tag, the cipher text,
// with everything before the nonce authenticated as well, so that a blob of
// another scope, with other entropy or with any byte changed does not open.
#include <openssl/rand.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "crypto_objects.h"
#include "pal/memory.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "pal/system.h"

namespace pal::crypto {
namespace {

constexpr BYTE kMagic[4] = {'P', 'D', 'P', '1'};
constexpr size_t kNonce = 12, kTag = 16, kKey = 32;

std::mutex g_lock;

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// The file of a scope's master key: the machine's, or the user's by name
// (kept to letters, digits, '-' and '_' so that no name leaves the folder).
std::filesystem::path KeyFile(bool machine) {
  std::string name = "machine";
  if (!machine) {
    WCHAR user[256] = {};
    DWORD size = 256;
    std::string text = GetUserNameW(user, &size) ? pal::ToUtf8(user) : "user";
    name = "user-";
    for (unsigned char c : text) {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
      if (plain) {
        name += static_cast<char>(c);
      } else {
        static constexpr char kHex[] = "0123456789abcdef";
        name += '%';
        name += kHex[c >> 4];
        name += kHex[c & 15];
      }
    }
  }
  return pal::Root() / "crypto" / (name + ".key");
}

// The scope's master key, made when it does not yet exist.
std::optional<std::vector<BYTE>> MasterKey(bool machine) {
  std::lock_guard<std::mutex> hold(g_lock);
  const std::filesystem::path file = KeyFile(machine);
  std::vector<BYTE> key(kKey);
  {
    std::ifstream in(file, std::ios::binary);
    if (in && in.read(reinterpret_cast<char*>(key.data()), kKey) && in.gcount() == static_cast<std::streamsize>(kKey))
      return key;
  }
  if (RAND_bytes(key.data(), kKey) != 1) return std::nullopt;
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  // Written aside and renamed, so that a second process never reads half a key.
  const std::filesystem::path temporary = file.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out.write(reinterpret_cast<const char*>(key.data()), kKey)) return std::nullopt;
  }
  ::chmod(temporary.c_str(), 0600);
  std::filesystem::rename(temporary, file, error);
  if (error) return std::nullopt;
  return key;
}

std::vector<BYTE> BlobKey(const std::vector<BYTE>& master, const DATA_BLOB* entropy) {
  std::vector<BYTE> key(kKey);
  MdCtxPtr ctx(EVP_MD_CTX_new());
  unsigned int n = 0;
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), master.data(), master.size()) != 1 ||
      (entropy && entropy->pbData && entropy->cbData &&
       EVP_DigestUpdate(ctx.get(), entropy->pbData, entropy->cbData) != 1) ||
      EVP_DigestFinal_ex(ctx.get(), key.data(), &n) != 1)
    key.clear();
  return key;
}

BOOL GiveOut(const BYTE* bytes, size_t size, DATA_BLOB* out) {
  BYTE* block = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, size ? size : 1));
  if (!block) return FailWin32(ERROR_NOT_ENOUGH_MEMORY);
  if (size) std::memcpy(block, bytes, size);
  out->pbData = block;
  out->cbData = static_cast<DWORD>(size);
  return TRUE;
}

}  // namespace
}  // namespace pal::crypto

using namespace pal::crypto;

BOOL CryptProtectData(DATA_BLOB* in, LPCWSTR description, DATA_BLOB* entropy, PVOID, CRYPTPROTECT_PROMPTSTRUCT*,
                      DWORD flags, DATA_BLOB* out) {
  if (!in || !out || (in->cbData && !in->pbData)) return FailWin32(ERROR_INVALID_PARAMETER);
  out->cbData = 0;
  out->pbData = nullptr;
  const bool machine = (flags & CRYPTPROTECT_LOCAL_MACHINE) != 0;
  const std::optional<std::vector<BYTE>> master = MasterKey(machine);
  if (!master) return FailWin32(ERROR_ACCESS_DENIED);
  const std::u16string text = description ? std::u16string(pal::WideView(description)) : std::u16string();
  if (text.size() > 0xFFFF) return FailWin32(ERROR_INVALID_PARAMETER);

  std::vector<BYTE> blob(kMagic, kMagic + 4);
  blob.push_back(machine ? 1 : 0);
  blob.push_back(static_cast<BYTE>(text.size() & 0xFF));
  blob.push_back(static_cast<BYTE>(text.size() >> 8));
  for (char16_t c : text) {
    blob.push_back(static_cast<BYTE>(c & 0xFF));
    blob.push_back(static_cast<BYTE>(c >> 8));
  }
  const size_t head = blob.size();
  blob.resize(head + kNonce + kTag + in->cbData);
  BYTE* nonce = blob.data() + head;
  BYTE* tag = nonce + kNonce;
  BYTE* cipher = tag + kTag;
  if (RAND_bytes(nonce, kNonce) != 1) return FailWin32(ERROR_INVALID_DATA);
  const std::vector<BYTE> key = BlobKey(*master, entropy);
  CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  int n = 0;
  if (key.empty() || !ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1 ||
      EVP_EncryptUpdate(ctx.get(), nullptr, &n, blob.data(), static_cast<int>(head)) != 1 ||
      (in->cbData && EVP_EncryptUpdate(ctx.get(), cipher, &n, in->pbData, static_cast<int>(in->cbData)) != 1) ||
      EVP_EncryptFinal_ex(ctx.get(), cipher + in->cbData, &n) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTag), tag) != 1)
    return FailWin32(ERROR_INVALID_DATA);
  return GiveOut(blob.data(), blob.size(), out);
}

BOOL CryptUnprotectData(DATA_BLOB* in, LPWSTR* description, DATA_BLOB* entropy, PVOID, CRYPTPROTECT_PROMPTSTRUCT*,
                        DWORD, DATA_BLOB* out) {
  if (description) *description = nullptr;
  if (!in || !out || (in->cbData && !in->pbData)) return FailWin32(ERROR_INVALID_PARAMETER);
  out->cbData = 0;
  out->pbData = nullptr;
  const BYTE* blob = in->pbData;
  const size_t size = in->cbData;
  if (size < 7 || std::memcmp(blob, kMagic, 4) != 0 || blob[4] > 1) return FailWin32(ERROR_INVALID_DATA);
  const size_t units = blob[5] | (size_t{blob[6]} << 8);
  const size_t head = 7 + units * 2;
  if (size < head + kNonce + kTag) return FailWin32(ERROR_INVALID_DATA);
  const std::optional<std::vector<BYTE>> master = MasterKey(blob[4] == 1);
  if (!master) return FailWin32(ERROR_INVALID_DATA);
  const BYTE* nonce = blob + head;
  const BYTE* tag = nonce + kNonce;
  const BYTE* cipher = tag + kTag;
  const size_t length = size - head - kNonce - kTag;
  std::vector<BYTE> plain(length + 1);
  const std::vector<BYTE> key = BlobKey(*master, entropy);
  CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  int n = 0;
  if (key.empty() || !ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1 ||
      EVP_DecryptUpdate(ctx.get(), nullptr, &n, blob, static_cast<int>(head)) != 1 ||
      (length && EVP_DecryptUpdate(ctx.get(), plain.data(), &n, cipher, static_cast<int>(length)) != 1) ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTag), const_cast<BYTE*>(tag)) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), plain.data() + length, &n) != 1) {
    OPENSSL_cleanse(plain.data(), plain.size());
    return FailWin32(ERROR_INVALID_DATA);
  }
  const BOOL given = GiveOut(plain.data(), length, out);
  OPENSSL_cleanse(plain.data(), plain.size());
  if (!given) return FALSE;
  if (description) {
    auto* text = static_cast<WCHAR*>(LocalAlloc(LMEM_FIXED, (units + 1) * sizeof(WCHAR)));
    if (text) {
      for (size_t i = 0; i < units; ++i) text[i] = static_cast<WCHAR>(blob[7 + 2 * i] | (blob[8 + 2 * i] << 8));
      text[units] = 0;
    }
    *description = text;
  }
  return TRUE;
}
