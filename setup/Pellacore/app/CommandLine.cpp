#include "app/CommandLine.h"

#include <string_view>

void CCommandLineInfoEx::ParseParam(const WCHAR* param, BOOL, BOOL) {
  std::u16string_view word = param ? param : u"";
  if (word == u"REQUEST_DLG_LICENSE_AGREEMENT_ONE_CLICK") {
    m_nStartPage = 3;
    flow_ = 1;
  } else if (word == u"REQUEST_DLG_LICENSE_AGREEMENT_NONE") {
    m_nStartPage = 3;
    flow_ = 0;
  } else if (word == u"REQUEST_DLG_CHANGE_WIRELESS_SUPPORT_TOOLS") {
    m_nStartPage = 10;
    flow_ = 12;
    startedForSupportTool_ = 1;
  } else if (word == u"REQUEST_DLG_CHANGE_IP_SUPPORT_TOOLS") {
    m_nStartPage = 10;
    flow_ = 10;
    startedForSupportTool_ = 1;
  } else {
    m_nStartPage = 8;
  }
}
