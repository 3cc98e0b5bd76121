// Test stand-in for the outside image-enhancement module. It logs every
// call; its "correction" inverts each byte (destination = 255 - source), so
// that a converted image is told from an untouched one. What the analysis
// answers and which call fails are set by the test.
#include <string>

#include "pal/export.h"
#include "pal/strings.h"
#include "pal/types.h"

namespace {

std::string g_log;
int g_end_result = 0;
std::string g_failing;  // the entry point that fails
int g_handle_tag = 0;

void Log(const std::string& line) { g_log += line + "\n"; }

int Result(const char* entry) { return g_failing == entry ? 7 : 0; }

}  // namespace

PAL_EXPORT const char* NieStandin_Log() { return g_log.c_str(); }
PAL_EXPORT void NieStandin_Reset(int end_result, const char* failing) {
  g_log.clear();
  g_end_result = end_result;
  g_failing = failing ? failing : "";
}

PAL_EXPORT void* NIE_LoadNIE32(const WCHAR* interface_path) {
  Log("load " + pal::ToUtf8(interface_path ? interface_path : u""));
  return &g_handle_tag;
}

PAL_EXPORT int NIE_FreeNIE32(void*) {
  Log("free");
  return 0;
}

PAL_EXPORT int NIE_CreateParam_Begin32(void*, BYTE level, void* context, int selector) {
  Log("begin " + std::to_string(level) + " " + (context ? "context" : "none") + " " + std::to_string(selector));
  return Result("begin");
}

PAL_EXPORT int NIE_CreateParam32(void*, const BYTE* pixels, int width, int height) {
  Log("param " + std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(pixels[0]));
  return Result("param");
}

PAL_EXPORT int NIE_CreateParam_End32(void*) {
  Log("end");
  return g_failing == "end" ? 5 : g_end_result;
}

#ifndef NIE_STANDIN_WITHOUT_DELETE
PAL_EXPORT int NIE_DeleteParam32(void*) {
  Log("delete");
  return 0;
}
#endif

PAL_EXPORT int NIE_ColorConvert32(void*, const BYTE* source, BYTE* destination, int width, int height) {
  Log("convert " + std::to_string(width) + "x" + std::to_string(height));
  for (long i = 0; i < 3L * width * height; ++i) destination[i] = static_cast<BYTE>(255 - source[i]);
  return Result("convert");
}
