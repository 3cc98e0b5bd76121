// The rules the job identity dialogs share: whether the secure-print user ID
// is the login name, and the login name cut to the user ID's limit in the
// printer's text encoding, checked against iconv's encoding of the name.
#include <iconv.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JobIdentity.h"
#include "controls_fixture.h"
#include "features/FeatureHelpers.h"
#include "pal/strings.h"

namespace {

using namespace Kvpf;
using controls_test::Model;

// The bytes of a UTF-8 text in an iconv encoding; empty when it has none.
std::string Encode(const std::string& utf8, const char* encoding) {
  iconv_t cd = iconv_open(encoding, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in = utf8, out(utf8.size() * 4 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t left = in.size(), room = out.size();
  const size_t done = iconv(cd, &src, &left, &dst, &room);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return {};
  out.resize(out.size() - room);
  return out;
}

// The longest whole-character prefix whose encoding takes at most `limit`
// bytes, by iconv.
std::u16string LongestPrefix(const std::u16string& name, const char* encoding, size_t limit) {
  std::u16string best;
  for (size_t n = 1; n <= name.size(); ++n) {
    const std::u16string prefix = name.substr(0, n);
    if (Encode(pal::ToUtf8(prefix), encoding).size() <= limit) best = prefix;
  }
  return best;
}

TEST(SecurePrintUserIDSpecifiable, TheAccountingTypeDecidesWhereItCanBeReadAndTheOemOnlyWhereItCannot) {
  pal::test::Sandbox sandbox;
  Model model;
  struct Case {
    const char* accounting;  // null: cannot be read
    const char* oem;
    const char* specify;
    bool expected;
  } cases[] = {
      {"Simple", nullptr, "LoginName", true},
      {"Simple", "Dravo", "EnterName", false},
      {nullptr, "Dravo", "LoginName", true},
      {nullptr, "Other", "LoginName", false},
      {nullptr, nullptr, "LoginName", false},
      // The OEM is not consulted once the accounting type reads.
      {"Full", "Dravo", "LoginName", false},
      {"Simple", nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.accounting ? c.accounting : "-") + "/" + (c.oem ? c.oem : "-") + "/" +
                 (c.specify ? c.specify : "-"));
    auto& data = model.Data();
    data.answers.clear();
    data.unreadable.clear();
    for (auto [feature, value] : {std::pair{"pfsst_AccountingType", c.accounting}, std::pair{"pfsst_OEM", c.oem},
                                  std::pair{"SpecifySecurePrintUserID", c.specify}}) {
      if (value)
        data.answers[feature] = value;
      else
        data.unreadable.push_back(feature);
    }
    EXPECT_EQ(IsSecurePrintUserIDSpecifiable(&data), c.expected);
  }
}

// "SecurePrintUserID" takes at most 8 (characters under PJL UTF-8, else
// bytes of the system's code page).
TEST(LoginNameUserID, IsCutToTheUserIDLimitWithoutSplittingACharacter) {
  struct Case {
    const char* codePage;
    const char* encoding;  // iconv's name; null under PJL UTF-8
    const char16_t* user;
  } cases[] = {
      {"1252", "CP1252", u"Fran\u00e7oise-Dubois"},
      {"1252", "CP1252", u"kim"},
      {"932", "CP932", u"\u5c71\u7530\u592a\u90ce\u82b1\u5b50"},
      // A double-byte character that would straddle the limit stays out.
      {"932", "CP932", u"a\u3084\u307e\u3060\u305f\u308d\u3046"},
      {"932", "CP932", u"ab\uff71\uff72\u5c71\u7530\u592a"},
      {"932", nullptr, u"\u5c71\u7530\u592a\u90ce\u82b1\u5b50\u3055\u3093\u672c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.user) + " in " + c.codePage);
    pal::test::Sandbox sandbox;
    sandbox.Set("codepage", c.codePage);
    sandbox.Set("user", pal::ToUtf8(c.user));
    Model model;
    if (!c.encoding) model.Set("pfsst_PJLUTF8", "On");
    std::u16string id;
    EXPECT_TRUE(GetLoginNameUserID(id, model.Data()));
    const std::u16string name = c.user;
    const std::u16string expected = c.encoding ? LongestPrefix(name, c.encoding, 8) : name.substr(0, 8);
    EXPECT_EQ(pal::ToUtf8(id), pal::ToUtf8(expected));
    EXPECT_FALSE(expected.empty());
  }
}

}  // namespace
