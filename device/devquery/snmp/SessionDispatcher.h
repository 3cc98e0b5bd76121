// The session dispatcher: the one entry to the request sessions. It picks
// the community session for SNMPv1 and SNMPv2c targets or the USM session
// for SNMPv3 targets, creates it on first use, and forwards every call
// unchanged. The GetData and FindDeviceSnmp components make one dispatcher
// per operation.
#pragma once

#include "snmp/PmsSession.h"

// A new dispatcher with no sessions yet; none and -3 when memory runs out.
IPmsSession* pms_create_session_dispatcher(PmcStatus* status);

// Makes the USM session of SNMPv3 targets in place of the library's own
// v3RequestSession (none: the library's own again).
using PmsSessionFactory = IPmsSession* (*)(PmcStatus* status);
using PmsUsmSessionFactory = PmsSessionFactory;
void pms_set_usm_session_factory(PmsUsmSessionFactory factory);
// The same for the community session of SNMPv1 and SNMPv2c targets.
void pms_set_community_session_factory(PmsSessionFactory factory);
