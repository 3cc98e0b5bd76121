// The question to the system firewall before a search that includes WSD
// printers: discovery can only work where the network discovery rule group
// is enabled in the profile that needs it.
#pragma once

#include "pal/firewall.h"
#include "pal/types.h"

// TRUE when the search may go on; FALSE when the group is off where it is
// needed, or the firewall failed to answer.
BOOL CheckFirewallRuleGroup();
BOOL IsFirewallRuleGroupEnabled(INetFwPolicy2* policy, LONG profileTypes);
