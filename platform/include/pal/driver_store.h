// The driver store: driver packages (an INF file and the files beside it)
// copied into the system's store, and printer drivers installed from them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pal/export.h"
#include "pal/types.h"

// SetupCopyOEMInf media types.
constexpr DWORD SPOST_NONE = 0;
constexpr DWORD SPOST_PATH = 1;
constexpr DWORD SPOST_URL = 2;

// UploadPrinterDriverPackage flags.
constexpr DWORD UPDP_SILENT_UPLOAD = 0x00000001;
constexpr DWORD UPDP_UI_UPLOAD = 0x00000002;
constexpr DWORD UPDP_CHECK_DRIVERSTORE = 0x00000004;

// Copies the package of the INF into the driver store and gives the name of
// its stored INF ("C:\Windows\INF\oemN.inf"); a package stored already keeps
// its name.
PAL_EXPORT BOOL SetupCopyOEMInfW(LPCWSTR source_inf, LPCWSTR media_location, DWORD media_type, DWORD copy_style,
                                 LPWSTR dest_name, DWORD dest_size, PDWORD required_size, LPWSTR* component);

// Exported by the spooler's library ("WinSpool.drv").
PAL_EXPORT HRESULT UploadPrinterDriverPackageW(LPCWSTR server, LPCWSTR inf_path, LPCWSTR environment, DWORD flags,
                                               HWND window, LPWSTR dest_inf_path, ULONG* dest_size);
PAL_EXPORT HRESULT InstallPrinterDriverFromPackageW(LPCWSTR server, LPCWSTR inf_path, LPCWSTR driver_name,
                                                    LPCWSTR environment, DWORD flags);

namespace pal {

// What an INF says of one printer driver for one environment.
struct InfDriver {
  std::u16string install_section;
  std::u16string driver_file, data_file, config_file, help_file;
  std::vector<std::u16string> other_files;  // CopyFiles beyond the four
  // CopyFiles of a list whose DestinationDirs is the colour folder (66003):
  // colour profiles, installed into that folder with the driver.
  std::vector<std::u16string> color_files;
  std::u16string driver_ver;                // "Version" section's DriverVer
};

// Reads the INF text for the driver named in the environment's models
// section ("NTamd64" or "NTx86" decoration, else the undecorated one).
// Nothing when the INF is no printer INF, lacks the model, its install
// section lacks one of the driver, data and configuration files, or one of
// the driver's file names leads out of the INF's folder.
PAL_API std::optional<InfDriver> ReadInfDriver(std::u16string_view inf_text, std::u16string_view driver_name,
                                               std::u16string_view decoration);

// One line of a printer INF's models section: the driver's name and the
// hardware ids it serves, as listed.
struct InfModel {
  std::u16string driver_name;
  std::vector<std::u16string> hardware_ids;
};
// The models of a printer INF for the decoration, in the order listed;
// nothing for an INF that is no printer INF.
PAL_API std::vector<InfModel> ReadInfModels(std::u16string_view inf_text, std::u16string_view decoration);

// An INF file's bytes as text: UTF-16 with its mark, UTF-8 with its mark,
// else single bytes as they are.
PAL_API std::u16string InfText(std::string_view bytes);

}  // namespace pal
