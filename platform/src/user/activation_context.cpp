// Activation contexts over the module resources and pugixml.
#include <strings.h>

#include <atomic>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "pal/actctx.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/resources.h"
#include "window_table.h"

namespace {

// Turns manifests, read from a file or from a module's resources, into reference-counted contexts
// and keeps a stack of the active ones for each thread. CreateActCtxW reads the bytes, parses them
// and enters the context in a process-wide set, against which later calls check a handle before
// they use it. Activating pushes a frame and hands out a cookie; deactivating looks the frame up
// by that cookie and pops it. Each frame with a context holds a reference of its own, so a context
// can outlive its creator's release while it is active.
constexpr WORD kManifestType = 24;
constexpr WORD kDefaultManifestId = 1;

// The first reference belongs to the creator, who gives it back through ReleaseActCtx. The version
// stays 5 unless ParseManifest finds a dependency on 6.
struct Context {
  std::atomic<long> references{1};
  int common_controls = 5;
};

std::mutex g_lock;
std::set<Context*> g_contexts;  // live contexts, so a stale handle is refused

struct Frame {
  Context* context;  // null: the process default
  ULONG_PTR cookie;
};
// Frames are per thread, so a cookie is found just on the thread that activated it; the shared
// counter still keeps cookies distinct between threads.
thread_local std::vector<Frame> t_stack;
std::atomic<ULONG_PTR> g_next_cookie{0x1000};

bool Live(Context* c) {
  std::lock_guard hold(g_lock);
  return g_contexts.count(c) != 0;
}

void Release(Context* c) {
  if (--c->references > 0) return;
  {
    // The entry leaves the set before the memory is freed, so Live does not find a deleted
    // context. The lock ends with the inner block, ahead of the delete.
    std::lock_guard hold(g_lock);
    g_contexts.erase(c);
  }
  delete c;
}

// The manifest's bytes from a module's resources: FALSE with the resource
// error when the module has none.
bool ReadModuleManifest(HMODULE module, LPCWSTR name, std::string& bytes) {
  HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(kManifestType));
  if (!found) return false;
  HGLOBAL data = LoadResource(module, found);
  const void* p = data ? LockResource(data) : nullptr;
  if (!p) return false;
  bytes.assign(static_cast<const char*>(p), SizeofResource(module, found));
  return true;
}

bool ReadManifestFile(LPCWSTR path, std::string& bytes) {
  HANDLE file =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char chunk[4096];
  DWORD got = 0;
  // Reading ends in two ways: a successful read of 0 bytes is the end of the file and leaves ok
  // true, a failed read leaves it false. After a failure the bytes may hold part of the file.
  bool ok = true;
  while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != FALSE) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return ok;
}

// Whether the source names a module file (by its content, as the loader
// tells images from text): the layer's modules are ELF objects.
bool IsModuleFile(LPCWSTR path) {
  std::string head;
  HANDLE file =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that can't be opened counts as no module, so CreateActCtxW goes on to ReadManifestFile,
  // which fails on it in turn.
  if (file == INVALID_HANDLE_VALUE) return false;
  char bytes[4] = {};
  DWORD got = 0;
  ReadFile(file, bytes, sizeof bytes, &got, nullptr);
  CloseHandle(file);
  return got == 4 && bytes[0] == 0x7f && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F';
}

// Drops a namespace prefix, so "a:assembly" and "assembly" compare alike. The view points into the
// caller's string and must not outlive it.
std::string_view LocalName(const char* name) {
  std::string_view n(name);
  size_t colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// An assembly manifest: the root "assembly" with an "assemblyIdentity"; the
// common-controls version the dependencies ask for.
bool ParseManifest(const std::string& bytes, Context& context) {
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default)) return false;
  pugi::xml_node root = doc.document_element();
  if (!root || LocalName(root.name()) != "assembly") return false;
  bool identity = false;
  // The identity has to be a direct child of the root; one inside a dependency doesn't count here.
  for (pugi::xml_node child : root.children())
    if (LocalName(child.name()) == "assemblyIdentity") identity = true;
  if (!identity) return false;
  for (pugi::xml_node dependency : root.children()) {
    if (LocalName(dependency.name()) != "dependency") continue;
    for (pugi::xml_node dependent : dependency.children()) {
      if (LocalName(dependent.name()) != "dependentAssembly") continue;
      for (pugi::xml_node id : dependent.children()) {
        if (LocalName(id.name()) != "assemblyIdentity") continue;
        std::string name = id.attribute("name").value();
        std::string version = id.attribute("version").value();
        if (strcasecmp(name.c_str(), "Microsoft.Windows.Common-Controls") == 0 &&
            version.rfind("6.", 0) == 0)
          context.common_controls = 6;
      }
    }
  }
  return true;
}

}  // namespace

HANDLE CreateActCtxW(const ACTCTXW* request) {
  // A source path may be missing only when the caller passes a module handle instead.
  if (!request || request->cbSize < sizeof(ACTCTXW) ||
      (!request->lpSource && !(request->dwFlags & ACTCTX_FLAG_HMODULE_VALID))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  try {
    const bool by_resource = (request->dwFlags & ACTCTX_FLAG_RESOURCE_NAME_VALID) != 0;
    LPCWSTR name = by_resource ? request->lpResourceName : MAKEINTRESOURCEW(kDefaultManifestId);
    std::string bytes;
    if (request->dwFlags & ACTCTX_FLAG_HMODULE_VALID) {
      if (!ReadModuleManifest(request->hModule, name, bytes)) return INVALID_HANDLE_VALUE;
    } else if (by_resource || IsModuleFile(request->lpSource)) {
      HMODULE module = LoadLibraryExW(request->lpSource, nullptr, LOAD_LIBRARY_AS_DATAFILE);
      if (!module) return INVALID_HANDLE_VALUE;
      bool read = ReadModuleManifest(module, name, bytes);
      // The error is saved before FreeLibrary, which may set another one, and put back if the
      // manifest wasn't read.
      DWORD error = GetLastError();
      FreeLibrary(module);
      if (!read) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
      }
    } else if (!ReadManifestFile(request->lpSource, bytes)) {
      return INVALID_HANDLE_VALUE;
    }
    auto* context = new Context;
    if (!ParseManifest(bytes, *context)) {
      delete context;
      SetLastError(ERROR_SXS_MANIFEST_PARSE_ERROR);
      return INVALID_HANDLE_VALUE;
    }
    // Entered only after the manifest has parsed, so a handle that passes Live belongs to a
    // complete context.
    std::lock_guard hold(g_lock);
    g_contexts.insert(context);
    return reinterpret_cast<HANDLE>(context);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
}

void AddRefActCtx(HANDLE handle) {
  auto* c = reinterpret_cast<Context*>(handle);
  if (Live(c)) ++c->references;
}

void ReleaseActCtx(HANDLE handle) {
  auto* c = reinterpret_cast<Context*>(handle);
  if (Live(c)) Release(c);
}

BOOL ActivateActCtx(HANDLE handle, ULONG_PTR* cookie) {
  auto* c = reinterpret_cast<Context*>(handle);
  // A null handle is valid and activates the process default; any other must be a live context.
  if (!cookie || (c && !Live(c))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  try {
    // The reference is taken before the push, so the catch block has exactly one to give back when
    // the stack can't grow.
    if (c) ++c->references;  // held while active, as the system holds it
    *cookie = g_next_cookie++;
    t_stack.push_back({c, *cookie});
    return TRUE;
  } catch (...) {
    if (c) Release(c);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL DeactivateActCtx(DWORD flags, ULONG_PTR cookie) {
  // Searches from the top down. `at` ends as the frame's index plus one, and 0 means that this
  // thread has no such cookie.
  size_t at = t_stack.size();
  while (at > 0 && t_stack[at - 1].cookie != cookie) --at;
  if (at == 0) {
    SetLastError(ERROR_SXS_INVALID_DEACTIVATION);
    return FALSE;
  }
  // A frame below the top is refused unless the caller forces it, because the frames above it go
  // as well.
  if (at != t_stack.size() && !(flags & DEACTIVATE_ACTCTX_FLAG_FORCE_EARLY_DEACTIVATION)) {
    SetLastError(ERROR_SXS_EARLY_DEACTIVATION);
    return FALSE;
  }
  // Pops down to and including the frame found: with three frames and the cookie of the second, at
  // is 2, so the third and the second go and one stays.
  while (t_stack.size() >= at) {
    if (t_stack.back().context) Release(t_stack.back().context);
    t_stack.pop_back();
  }
  return TRUE;
}

BOOL GetCurrentActCtx(HANDLE* handle) {
  if (!handle) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *handle = nullptr;
  // The caller gets a reference of its own and must release it. An empty stack or a default frame
  // yields a null handle, which is still a success.
  if (!t_stack.empty() && t_stack.back().context) {
    ++t_stack.back().context->references;
    *handle = reinterpret_cast<HANDLE>(t_stack.back().context);
  }
  return TRUE;
}

int pal::ActiveCommonControlsVersion() {
  // A default frame on top hides the contexts below it, so the answer is 5 even if one of them
  // asked for 6.
  if (t_stack.empty() || !t_stack.back().context) return 5;
  return t_stack.back().context->common_controls;
}

// Answers from the window's own record, not from the calling thread's stack; 0 means that the
// window wasn't found.
int pal::ui::CommonControlsVersion(HWND window) {
  auto w = pal::user::Find(window, false);
  return w ? w->common_controls : 0;
}
