// The main job's auto-configuration step: a print queue is added for one
// simulated printer on a standard TCP/IP port, and autoconf.dll, loaded from
// the driver folder as the user-interface plug-in loads it, selects the
// printer behind the queue's port and reads its options, trays and
// character set, which the step prints. Then a selection with no port opens
// the device-finder wizard, which the scripted driver plays: it searches the
// network, picks the printer and has its options read, and each page and
// dialog is pictured in the gallery.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace mainjob {

// Writes its report to `out`; true when the printer was selected and read
// both ways. The wizard's pictures go to the gallery in `gallery_folder`
// (none when empty). Needs the sample driver installed (the job's first
// step). The printer's network goes when the step ends; the queue and the
// installed libraries stay, as an installation leaves them.
bool RunAutoconfStep(const std::filesystem::path& samples, std::FILE* out,
                     const std::filesystem::path& gallery_folder = {});

// The step as the main job runs it, reporting on standard output.
bool RunAutoconfStep(const std::filesystem::path& samples, const std::filesystem::path& gallery_folder);

// The sample driver's name, which the new queue uses.
inline constexpr const char16_t* kDriver = u"Orbel Lumeno 4200";

// Installs autoconf.dll, devquery.dll and the address-resolution library
// into the driver folder, as the driver package installs them. False with
// the reason in `*failed`.
bool InstallLibraries(std::string* failed);

// Adds a standard TCP/IP port `port_name` for the host `address` through the
// port monitor (a port already there is kept), then the queue `queue` on it
// with the sample driver; `*port` gets the queue's port as the spooler
// reports it. False with the reason in `*failed`.
bool AddNetworkQueue(const std::u16string& queue, const std::u16string& port_name, const std::string& address,
                     std::string* port, std::string* failed);

}  // namespace mainjob
