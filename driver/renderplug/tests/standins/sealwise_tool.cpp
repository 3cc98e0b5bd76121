// Test stand-in for the stamping tool's driver interface module. Its
// settings blob is a text of words: "outputs=N" (how many copies it makes,
// 1 by default), "ids=a,b,c" (the setting identifiers it asks for,
// 1,289,4097 by default), "conflict" (it refuses the driver's settings) and
// "failadd=N" (making copy N fails), "outputs=-1" (it refuses the job),
// "hidden=off" (its dialog turns the stamp off), "uifail" / "uicancel" (its
// dialog fails / is cancelled). The dialog answers the settings it was given
// followed by " saved". A copy is the source file behind the
// line "STAMPED <n> <job client id or ->". Every call is logged; the log
// lives as long as the module stays loaded.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "pal/export.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/types.h"

namespace {

struct Entry {
  DWORD size;
  LONG value;
  WORD id;
  WORD reserved;
};

// The identifiers a new handle asks for before it is given settings.
std::vector<WORD> g_first_ids{1, 289, 4097};

struct Tool {
  std::string settings;
  std::vector<WORD> ids = g_first_ids;
  int outputs = 1;
  bool conflict = false;
  int fail_add = 0;
};

std::string g_log;

void Log(const std::string& line) { g_log += line + "\n"; }

std::string Text(const char* text) { return text ? text : "-"; }

// The tool is given Windows paths in the ANSI code page.
std::string HostPath(const char* path) {
  auto linux_path = pal::ToLinuxPath(pal::ToUtf16(path));
  return linux_path ? linux_path->string() : std::string();
}

}  // namespace

PAL_EXPORT const char* SwbStandin_Log() { return g_log.c_str(); }
PAL_EXPORT void SwbStandin_Reset() { g_log.clear(); }
PAL_EXPORT void SwbStandin_SetFirstIds(const WORD* ids, int count) { g_first_ids.assign(ids, ids + count); }

PAL_EXPORT void* KVSWB_CreateHandle(const char* printer, const char* second, const char* pdl, int number) {
  Log("create " + Text(printer) + "|" + Text(second) + "|" + Text(pdl) + "|" + std::to_string(number));
  return new Tool;
}

PAL_EXPORT int KVSWB_ReleaseHandle(void* handle) {
  Log("release");
  delete static_cast<Tool*>(handle);
  return 1;
}

PAL_EXPORT int KVSWB_SetSWBSettings(void* handle, const void* tool, DWORD tool_size, const void* driver,
                                    DWORD driver_size) {
  auto* t = static_cast<Tool*>(handle);
  t->settings.assign(static_cast<const char*>(tool), tool_size);
  Log("settings " + t->settings + "|" + std::string(static_cast<const char*>(driver), driver_size));
  std::istringstream words(t->settings);
  for (std::string word; words >> word;) {
    if (word.rfind("outputs=", 0) == 0) t->outputs = std::stoi(word.substr(8));
    if (word.rfind("failadd=", 0) == 0) t->fail_add = std::stoi(word.substr(8));
    if (word == "conflict") t->conflict = true;
    if (word.rfind("ids=", 0) == 0) {
      t->ids.clear();
      std::istringstream list(word.substr(4));
      for (std::string id; std::getline(list, id, ',');)
        if (!id.empty()) t->ids.push_back(static_cast<WORD>(std::stoi(id)));
    }
  }
  return 1;
}

PAL_EXPORT int KVSWB_GetNumOfOutputs(void* handle) { return static_cast<Tool*>(handle)->outputs; }

PAL_EXPORT int KVSWB_GetNumOfIDs(void* handle) { return static_cast<int>(static_cast<Tool*>(handle)->ids.size()); }

PAL_EXPORT int KVSWB_GetIDList(void* handle, Entry* list) {
  auto* t = static_cast<Tool*>(handle);
  for (size_t i = 0; i < t->ids.size(); ++i) {
    if (list[i].size != sizeof(Entry)) return 0;
    list[i].id = t->ids[i];
  }
  return 1;
}

PAL_EXPORT int KVSWB_CheckConflict(void* handle, Entry*, const void* tool, DWORD tool_size, void* window) {
  Log(std::string("check ") + (window ? "window" : "no window"));
  const std::string words = " " + std::string(static_cast<const char*>(tool), tool ? tool_size : 0) + " ";
  return static_cast<Tool*>(handle)->conflict || words.find(" conflict ") != std::string::npos ? 0 : 1;
}

PAL_EXPORT int KVSWB_GetSizeOfSettings(void* handle) {
  return static_cast<int>(static_cast<Tool*>(handle)->settings.size() + 6);
}

PAL_EXPORT int KVSWB_DisplayUI(void* handle, void* window, void* buffer, DWORD size, int* hidden) {
  auto* t = static_cast<Tool*>(handle);
  Log(std::string("dialog ") + (window ? "window" : "no window") + " " + std::to_string(size));
  const std::string words = " " + t->settings + " ";
  if (words.find(" uifail ") != std::string::npos) return -1;
  if (words.find(" uicancel ") != std::string::npos) return 2;
  const std::string saved = t->settings + " saved";
  if (saved.size() > size) return -1;
  std::memcpy(buffer, saved.data(), saved.size());
  *hidden = words.find(" hidden=off ") == std::string::npos ? 1 : 0;
  return 1;
}

PAL_EXPORT int KVSWB_SetDriverSettings(void* handle, Entry* list) {
  auto* t = static_cast<Tool*>(handle);
  std::string line = "driver";
  for (size_t i = 0; i < t->ids.size(); ++i)
    line += " " + std::to_string(list[i].id) + "=" + std::to_string(list[i].value);
  Log(line);
  return 1;
}

PAL_EXPORT int KVSWB_SetJobInfo(void*, const BYTE* record) {
  DWORD size = 0;
  std::memcpy(&size, record, 4);
  auto text = [record](int at, size_t max) {
    const char* from = reinterpret_cast<const char*>(record + at);
    return std::string(from, strnlen(from, max));
  };
  Log("jobinfo " + std::to_string(size) + " " + text(16, 16) + "|" + text(32, 256) + "|" + text(288, 260) + "|" +
      text(548, 260));
  return 1;
}

PAL_EXPORT int KVSWB_AddSW(void* handle, const char* source, const char* destination, const char* job_client_id,
                           int output) {
  auto* t = static_cast<Tool*>(handle);
  Log("add " + std::to_string(output) + " " + Text(job_client_id));
  if (output == t->fail_add) return 0;
  std::ifstream in(HostPath(source), std::ios::binary);
  if (!in) return 0;
  const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream out(HostPath(destination), std::ios::binary | std::ios::trunc);
  out << "STAMPED " << output << " " << Text(job_client_id) << "\n" << body;
  return out.good() ? 1 : 0;
}
