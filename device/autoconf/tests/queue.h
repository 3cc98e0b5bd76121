// A print queue on a standard TCP/IP port, installed through the spooler as
// the main job installs it: the sample driver, then the port with its host
// address through the port monitor and the printer on that port.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "AutoconfStep.h"
#include "SampleInstall.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace adctest {

inline void AddDriver() {
  HANDLE sample = mainjob::InstallSampleModel(pal::test::SamplePath(), LUMENO4200_RESOURCE_LIBRARY);
  ASSERT_NE(sample, nullptr);
  ClosePrinter(sample);
}

// Adds the port and the printer on it; `*port_of_queue` gets the port name
// as the spooler reports it for the printer.
inline void AddQueue(const std::u16string& printer, const std::u16string& port, const std::u16string& host,
                     std::string* port_of_queue) {
  std::string failed;
  ASSERT_TRUE(mainjob::AddNetworkQueue(printer, port, pal::ToUtf8(host), port_of_queue, &failed)) << failed;
}

}  // namespace adctest
