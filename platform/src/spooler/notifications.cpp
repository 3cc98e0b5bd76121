// Printer change notifications: a watcher per FindFirstPrinterChangeNotification,
// its change handle an event that the spooler's calls signal.
#include <algorithm>
#include <memory>
#include <vector>

#include "pal/sync.h"
#include "spooler_internal.h"

namespace pal::spooler {
namespace {

// One open notification, owned by the Watchers list. Its event is both what the caller waits on
// and the key that finds the watcher again. Closing the printer handle only clears `handle`; the
// entry itself stays until FindClosePrinterChangeNotification erases it.
struct Watcher {
  HANDLE event = nullptr;
  const PrinterHandle* handle = nullptr;  // null once that handle is closed
  std::u16string printer;
  DWORD filter = 0;
  // Changes gathered since the last FindNextPrinterChangeNotification, so several signals before
  // one read are reported together.
  DWORD seen = 0;
};

std::vector<std::unique_ptr<Watcher>>& Watchers() {
  static auto* watchers = new std::vector<std::unique_ptr<Watcher>>;
  return *watchers;
}

Watcher* WatcherOf(HANDLE change) {
  for (auto& w : Watchers())
    if (w->event == change) return w.get();
  return nullptr;
}

// Only the bits the filter asks for count: with filter 0x6, a change of 0x3 adds just 0x2 to
// `seen`, and a change of 0x1 leaves the event alone.
void Signal(Watcher& w, DWORD change) {
  if (!(w.filter & change)) return;
  w.seen |= w.filter & change;
  SetEvent(w.event);
}

}  // namespace

void NotifyPrinterChange(std::u16string_view printer, DWORD change) {
  for (auto& w : Watchers())
    if (w->handle && SameName(w->printer, printer)) Signal(*w, change);
}

void NotifyDriverChange(std::u16string_view driver, DWORD change) {
  for (auto& w : Watchers()) {
    // The filter is tested first, so a watcher that did not ask for this change costs no read of
    // its printer.
    if (!w->handle || !(w->filter & change)) continue;
    std::optional<PrinterRecord> r = ReadPrinter(w->printer);
    if (r && SameName(r->driver, driver)) Signal(*w, change);
  }
}

void EndNotificationsOf(const PrinterHandle* handle) {
  for (auto& w : Watchers()) {
    if (w->handle != handle) continue;
    w->handle = nullptr;
    // Set whatever the filter says, so that a waiting thread wakes; its next
    // FindNextPrinterChangeNotification then fails with ERROR_INVALID_HANDLE.
    SetEvent(w->event);
  }
}

}  // namespace pal::spooler

using namespace pal::spooler;

PAL_EXPORT HANDLE FindFirstPrinterChangeNotification(HANDLE printer, DWORD filter, DWORD, LPVOID) {
  return Call<HANDLE>(INVALID_HANDLE_VALUE, [&]() -> HANDLE {
    PrinterHandle* h = PrinterOf(printer);
    if (!h) return INVALID_HANDLE_VALUE;
    if (!filter) return Fail<HANDLE>(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    auto w = std::make_unique<Watcher>();
    // Manual reset: the event stays signalled until FindNextPrinterChangeNotification resets it,
    // so a change that comes while nobody waits is not lost.
    w->event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!w->event) return INVALID_HANDLE_VALUE;
    w->handle = h;
    w->printer = h->printer;
    w->filter = filter;
    HANDLE event = w->event;
    Watchers().push_back(std::move(w));
    return event;
  });
}

PAL_EXPORT BOOL FindNextPrinterChangeNotification(HANDLE change, PDWORD change_flags, LPVOID, LPVOID* notify_info) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    Watcher* w = WatcherOf(change);
    if (notify_info) *notify_info = nullptr;
    if (!w || !w->handle) return Fail(ERROR_INVALID_HANDLE);
    if (change_flags) *change_flags = w->seen;
    w->seen = 0;
    ResetEvent(w->event);
    return TRUE;
  });
}

PAL_EXPORT BOOL FindClosePrinterChangeNotification(HANDLE change) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    auto& all = Watchers();
    auto it = std::find_if(all.begin(), all.end(), [&](const auto& w) { return w->event == change; });
    if (it == all.end()) return Fail(ERROR_INVALID_HANDLE);
    // Watcher has no destructor that closes its event, so this must come before the erase.
    CloseHandle((*it)->event);
    all.erase(it);
    return TRUE;
  });
}
