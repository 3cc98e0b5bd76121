// The network search of the printer discovery page and the rules of its
// list: the two search workers (the page's Refresh and entry search, and
// the community search), the request each sends, the printers added by
// hand that follow every search, the address column and the check state
// each row starts with.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "client/EngineRequest.h"
#include "pages/WorkerLink.h"

// The messages the workers post to the page: begin (wParam 0) and end
// (wParam the rows to show).
inline constexpr UINT kRefreshSearchBegin = WM_USER + 322;    // 1346
inline constexpr UINT kRefreshSearchEnd = WM_USER + 323;      // 1347
inline constexpr UINT kCommunitySearchBegin = WM_USER + 330;  // 1354
inline constexpr UINT kCommunitySearchEnd = WM_USER + 331;    // 1355

enum class DiscoveryWorker { Refresh, Community };

// The EnumTarget request of a worker for the WSD search mode and the
// community option (`community` as stored, in double quotes). FALSE when
// the builder refuses.
BOOL BuildDiscoveryRequest(DiscoveryWorker worker, LONG wsdSearchMode, BOOL useCommunity,
                           const std::u16string& community, std::u16string& out);

// Appends a copy of every added printer to m_vecDevices; the number appended.
size_t AppendAddedPrinters();

// The worker bodies (the page as context); they read the engine's printers
// of the set-up INI's models into m_vecDevices and post begin and end.
void RefreshSearchThreadProc(CWorkerLink& link, void* page);
void CommunitySearchThreadProc(CWorkerLink& link, void* page);
// Both, by kind.
void RunDiscoverySearch(CWorkerLink& link, DiscoveryWorker worker);

// Column 2 of a row: "IPv4 / IPv6", either alone, else the port name less
// its switches for a network path, else the existing port name.
std::u16string DeviceAddressText(const DeviceRecord& record);

// The check state (1 or 0) of each row of `devices`. With `restore` the
// stored states of `stored` when it holds exactly one per row, else none;
// without, a network path, an existing port or an IPv4 address checks a
// row, and an IPv6 address does unless another row has the same MAC
// address (without regard to case; an empty MAC address matches nothing).
std::vector<int> InitialChecks(std::span<const DeviceRecord> devices, BOOL restore,
                               const std::map<int, int>& stored);

// The target copy of a port name: "/Manual" at position 1 or later marks
// the switches, which are trimmed from its end and the mark removed; any
// other port name is kept.
std::u16string TargetPortName(const std::u16string& port);
