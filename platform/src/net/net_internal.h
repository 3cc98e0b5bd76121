// Shared by the Windows Sockets and IP Helper sources: error and socket
// address conversions between Windows' records and the neutral ones of
// os_net.h, and the registration of their exports with the loader.
#pragma once

#include "../modules/module_table.h"
#include "os_net.h"
#include "pal/winsock.h"

namespace pal::net {

// The Windows Sockets code for a Linux errno value.
int WsaErrorFromErrno(int error);

// A Windows socket address record of `length` bytes to the neutral form, and
// back into a caller's record of *length bytes (set to the size written).
// 0, or the Windows Sockets error (WSAEFAULT for a short record,
// WSAEAFNOSUPPORT for a family the layer does not carry).
int FromWindowsAddress(const SOCKADDR* address, int length, os::Endpoint* out);
int ToWindowsAddress(const os::Endpoint& endpoint, SOCKADDR* out, int* length);

void FreeAddrInfo(PADDRINFOA info);

}  // namespace pal::net
