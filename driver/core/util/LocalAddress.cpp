// Local IPv4 and IPv6 addresses through Windows Sockets bound by name.
#include "util/LocalAddress.h"

#include <cstring>

#include "pal/modules.h"
#include "pal/winsock.h"

namespace Kvpf {
namespace {

// kOk has to stay 0, because the callers of Start take any other result as a failure and pass it
// on as the status.
constexpr int kOk = 0, kNoStartup = 5, kNoHostName = 6, kNoResolve = 7, kMissing = 8, kNoAddress = 9,
              kOnlyLoopback = 10, kResolveFailed = 113;

void Put(char* buffer, const std::string& text) {
  if (!buffer) return;
  // At most 40 characters and the terminator are written. The longest results fit: 15 characters
  // of dotted IPv4, or 32 hexadecimal digits.
  const size_t n = text.size() < kLocalAddressBufferSize - 1 ? text.size() : kLocalAddressBufferSize - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string ToLower(std::string s) {
  // Only A to F are folded, the letters an IPv6 address can hold; a zone name after '%' may keep
  // other capitals.
  for (char& c : s)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Windows Sockets for the duration of one call.
class Sockets {
 public:
  Sockets() {
    module_ = LoadLibraryW(u"Ws2_32");
    if (!module_) return;
    startup_ = reinterpret_cast<LPFN_WSASTARTUP>(GetProcAddress(module_, "WSAStartup"));
    cleanup_ = reinterpret_cast<LPFN_WSACLEANUP>(GetProcAddress(module_, "WSACleanup"));
  }
  ~Sockets() {
    // The cleanup function lives in the library, so it must run before the library is released.
    if (started_ && cleanup_) cleanup_();
    if (module_) FreeLibrary(module_);
  }
  Sockets(const Sockets&) = delete;
  Sockets& operator=(const Sockets&) = delete;

  // 0 when started at version 2.2, else the status.
  int Start() {
    if (!module_ || !startup_ || !cleanup_) return kMissing;
    WSADATA data{};
    if (startup_(MAKEWORD(2, 2), &data) != 0) return kNoStartup;
    // Set before the version is checked, so that the destructor also undoes a startup whose
    // version is then refused.
    started_ = true;
    if (data.wVersion != MAKEWORD(2, 2)) return kNoStartup;
    return kOk;
  }
  template <typename Fn>
  Fn Get(const char* name) const {
    // The pointer is usable only as long as this object keeps the library loaded.
    return module_ ? reinterpret_cast<Fn>(GetProcAddress(module_, name)) : nullptr;
  }

 private:
  HMODULE module_ = nullptr;
  LPFN_WSASTARTUP startup_ = nullptr;
  LPFN_WSACLEANUP cleanup_ = nullptr;
  bool started_ = false;
};

// Returns 0 so that a caller can leave the buffer emptied, set the status and return in one
// statement.
int Fail(char* buffer, int* status, int code) {
  Put(buffer, "");
  if (status) *status = code;
  return 0;
}

}  // namespace

std::string ChooseIPv4Address(const std::vector<std::array<BYTE, 4>>& addresses, int* status) {
  bool have_fallback = false;
  std::string fallback, taken;
  for (const auto& a : addresses) {
    const std::string text = std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
                             std::to_string(a[3]);
    if (a[0] == 169 && a[1] == 254 && !have_fallback) {
      have_fallback = true;
      fallback = text;
      continue;
    }
    taken = text;
    if (taken != "127.0.0.1") break;
  }
  if (taken.empty() || taken == "127.0.0.1") {
    if (have_fallback) {
      *status = kOk;
      return fallback;
    }
    *status = taken.empty() ? kNoAddress : kOnlyLoopback;
    return {};
  }
  *status = kOk;
  return taken;
}

std::string ChooseIPv6Address(const std::vector<std::string>& addresses, int* status) {
  std::string fallback, taken;
  bool marked = false;
  for (const auto& raw : addresses) {
    const std::string text = ToLower(raw);
    if (StartsWith(text, "fe80:")) {
      // The zone is cut off for the comparison only, so "FE80::1%4" is compared as "fe80::1". The
      // fallback keeps the raw text with its zone. Without a '%', find returns npos and the whole
      // text stays.
      const std::string plain = text.substr(0, text.find('%'));
      if (plain == "fe80::1" || plain == "fe80::ffff:ffff:fffd")
        marked = true;
      else if (fallback.empty())
        fallback = raw;
      continue;
    }
    taken = raw;
    // A loopback address is remembered but does not end the search; it matters later only for
    // choosing the status.
    if (text != "::1") break;
  }
  if (!taken.empty() && ToLower(taken) != "::1") {
    *status = kOk;
    return taken;
  }
  if (!taken.empty()) {  // only the loopback
    *status = fallback.empty() ? kOnlyLoopback : kOk;
    return fallback;
  }
  // Reached when every address began with "fe80:" or there was none. One of the two marked
  // addresses then decides the result, even if a fallback was kept.
  if (marked) {
    *status = kOnlyLoopback;
    return {};
  }
  *status = fallback.empty() ? kNoAddress : kOk;
  return fallback;
}

int GetLocalIPv4Address(char* buffer, int* status) {
  // Declared first, so that every return below shuts the sockets down and releases the library.
  Sockets sockets;
  if (const int code = sockets.Start()) return Fail(buffer, status, code);
  auto host_name = sockets.Get<LPFN_GETHOSTNAME>("gethostname");
  auto by_name = sockets.Get<LPFN_GETHOSTBYNAME>("gethostbyname");
  if (!host_name || !by_name) return Fail(buffer, status, kMissing);
  char name[260] = {};
  if (host_name(name, sizeof name) != 0) return Fail(buffer, status, kNoHostName);
  const HOSTENT* host = by_name(name);
  // The length check guards the copy of four bytes from each entry below.
  if (!host || host->h_addrtype != AF_INET || host->h_length != 4 || !host->h_addr_list)
    return Fail(buffer, status, kNoResolve);
  std::vector<std::array<BYTE, 4>> addresses;
  for (char** p = host->h_addr_list; *p; ++p) {
    std::array<BYTE, 4> a;
    std::memcpy(a.data(), *p, 4);
    addresses.push_back(a);
  }
  // The caller's status may be null, while the chooser writes through its pointer unconditionally;
  // hence the local variable.
  int code = 0;
  const std::string chosen = ChooseIPv4Address(addresses, &code);
  if (code != kOk) return Fail(buffer, status, code);
  Put(buffer, chosen);
  if (status) *status = kOk;
  return 1;
}

int GetLocalIPv6Address(char* buffer, int* status) {
  Sockets sockets;
  if (const int code = sockets.Start()) return Fail(buffer, status, code);
  auto host_name = sockets.Get<LPFN_GETHOSTNAME>("gethostname");
  auto get_info = sockets.Get<LPFN_GETADDRINFO>("getaddrinfo");
  auto name_info = sockets.Get<LPFN_GETNAMEINFO>("getnameinfo");
  auto free_info = sockets.Get<LPFN_FREEADDRINFO>("freeaddrinfo");
  if (!host_name || !get_info || !name_info || !free_info) return Fail(buffer, status, kMissing);
  char name[260] = {};
  if (host_name(name, sizeof name) != 0) return Fail(buffer, status, kNoHostName);
  ADDRINFOA hints{};
  hints.ai_flags = AI_PASSIVE;
  hints.ai_family = AF_UNSPEC;
  PADDRINFOA list = nullptr;
  if (get_info(name, nullptr, &hints, &list) != 0) return Fail(buffer, status, kResolveFailed);
  std::vector<std::string> texts;
  for (PADDRINFOA a = list; a; a = a->ai_next) {
    // AF_UNSPEC asks for both families, so IPv4 entries turn up in the list and are passed over.
    if (a->ai_family != AF_INET6 || !a->ai_addr) continue;
    char text[NI_MAXHOST] = {};
    if (name_info(a->ai_addr, static_cast<int>(a->ai_addrlen), text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0)
      texts.emplace_back(text);
  }
  // The texts are copies of their own, so the list can go before the choice is made.
  free_info(list);
  int code = 0;
  const std::string chosen = ChooseIPv6Address(texts, &code);
  if (code != kOk) return Fail(buffer, status, code);
  // Back to its 16 bytes through the resolver's numeric form.
  ADDRINFOA numeric{};
  // The chosen text is parsed as a number only; no name lookup takes place.
  numeric.ai_flags = AI_NUMERICHOST;
  numeric.ai_family = AF_INET6;
  PADDRINFOA parsed = nullptr;
  if (get_info(chosen.c_str(), nullptr, &numeric, &parsed) != 0 || !parsed || !parsed->ai_addr ||
      parsed->ai_addrlen < sizeof(SOCKADDR_IN6)) {
    if (parsed) free_info(parsed);
    return Fail(buffer, status, kResolveFailed);
  }
  SOCKADDR_IN6 address;
  std::memcpy(&address, parsed->ai_addr, sizeof address);
  free_info(parsed);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  // The bytes are in network order and the high half of each comes first: 2001:db8::1 becomes
  // "20010db8", 23 zeros and "1".
  for (BYTE b : address.sin6_addr.Byte) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  Put(buffer, hex);
  if (status) *status = kOk;
  return 1;
}

}  // namespace Kvpf
