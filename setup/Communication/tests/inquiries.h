// Two PJL inquiries in one packet, as the transports' tests send them over
// the network and over USB, and the reply sections a printer gives.
#pragma once

#include <string>
#include <vector>

#include "net_peers.h"
#include "pjl/PjlCommand.h"

namespace setupengine::test {

inline constexpr char16_t kTwoInquiries[] = u"@PJL DINQUIRE FAX_SET_COUNTRY\r\n@PJL INFO ID\r\n";
inline const std::string kCountrySection = "@PJL DINQUIRE FAX_SET_COUNTRY\r\nJAPAN\r\n\f";
inline const std::string kInfoIdSection = "@PJL INFO ID\r\n\"Orbel Lumeno 4200\"\r\n\f";
inline const std::string kUnknownCountrySection = "@PJL DINQUIRE FAX_SET_COUNTRY\r\n?\r\n\f";

using InquiryValues = std::vector<std::u16string>;
inline const InquiryValues kCountry{u"JAPAN"}, kModel{u"\"Orbel Lumeno 4200\""}, kUnset{u"unset"};

struct InquiryCase {
  const char* name;
  std::vector<PjlStep> script;
  BOOL result;
  InquiryValues first, second;  // what each item holds afterwards
};

// The items of the two inquiries before any reply.
inline std::vector<PjlReplyItem> UnansweredInquiries() {
  return {{u"@PJL DINQUIRE FAX_SET_COUNTRY\r\n", kUnset}, {u"@PJL INFO ID\r\n", kUnset}};
}

}  // namespace setupengine::test
