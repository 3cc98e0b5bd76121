// The query context behind a ZPH handle: the bound printer's option object
// and information collector, the device finder, the communities set by
// command and the SNMPv3 parameter holder.
#pragma once

#include <cstdint>

#include "interface/ZPHDefaultUSM.h"
#include "interface/ZPHDeviceFinder.h"
#include "interface/ZPHInfoCollector.h"
#include "interface/ZPHOption.h"

class ZPHContext {
 public:
  ZPHContext() = default;
  virtual ~ZPHContext();
  ZPHContext(const ZPHContext&) = delete;
  ZPHContext& operator=(const ZPHContext&) = delete;

  // Forgets the bound printer: option object and collector go.
  void unbind();

  CZPHQuillonPOrbelOption* option = nullptr;
  ZPHDeviceFinder* finder = nullptr;
  char find_community[256] = {};
  char get_option_community[256] = {};
  char write_community[256] = {};
  ZPHInfoCollector* collector = nullptr;
  IZPHPluginUSM* usm = nullptr;
};

// Interface transport code -> internal protocol code (1 IPv4, 2 IPX, 3 none,
// 4 IPv6); -1 for codes outside the table.
std::int32_t ZPHMapTransport(int transport);
