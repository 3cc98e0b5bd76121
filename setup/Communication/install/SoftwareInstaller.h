// The installation of the utility programs and of the scanner package: each
// runs hidden from a private copy of its folder, and the result files it
// leaves (or its exit code) decide success and a restart need.
#pragma once

#include <string>

#include "install/SetupRunner.h"
#include "pal/types.h"

// A software entry's command text cut into what is run.
struct SoftwareCommand {
  std::u16string program;
  // From "/path" to its closing quote; each builder says what it fills in.
  std::u16string pathOption;
  std::u16string parameters;
};

// Cuts the entry's command text into program, path option and parameters,
// and fills in the language ("%#04lx"), the address and the install folder.
// An address that is not a numeric IPv4 or IPv6 address counts as none.
SoftwareCommand BuildSoftwareCommand(const std::u16string& command, LANGID language, const std::u16string& address,
                                     const std::u16string& installFolder);
// The cut alone: the path option as it stands in the text, nothing filled in.
SoftwareCommand SplitSoftwareCommand(const std::u16string& command);
// An update entry: the language ("%#04lx") and the install folder filled in,
// no address and no quotes added.
SoftwareCommand BuildUpdateCommand(const std::u16string& command, LANGID language,
                                   const std::u16string& installFolder);
// An install entry run as an update of an older device family: its program
// and the known switches it holds, no path option.
SoftwareCommand BuildLegacyUpdateCommand(const std::u16string& command);
// The address text when it is a numeric IPv4 or IPv6 address, else empty.
std::u16string NumericAddress(const std::u16string& address);

class CSoftwareInstaller : public CSetupRunner {
 public:
  // The Windows version code is the engine's, read at each scanner set-up.
  explicit CSoftwareInstaller(const UINT& osVersion) : m_osVersion(&osVersion) {}

  BOOL RunSetupInTemp(CSetupRunner& runner, const std::u16string& baseFolder, const std::u16string& pathOption,
                      const std::u16string& program, const std::u16string& parameters, INT* restart);
  BOOL RunAndReadResult(INT* restart, CSetupRunner& runner, const std::u16string& program,
                        const std::u16string& pathOption, const std::u16string& parameters);
  BOOL RunScanSetup(CSetupRunner& runner, const std::u16string& driverIniFolder, const std::u16string& tempFolder,
                    const std::u16string& address, INT* restart, BOOL update);

  // No operation sets these after construction; the scanner set-up refuses
  // to run while the number is not 0.
  INT m_reserved = 0;
  std::u16string m_reservedText;
  // When not empty, the scanner set-up's parameters.
  std::u16string m_presetParameters;

 private:
  // A new work folder under `base`, made here; a name that exists already is
  // never reused. Empty when none could be made.
  std::u16string MakeFreshWorkFolder(CSetupRunner& runner, const std::u16string& base);
  const UINT* m_osVersion;
};
