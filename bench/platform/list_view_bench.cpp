// The report-view list of a sheet: filling 1,000 rows of 5 columns and
// painting the page shown, and sorting the rows by the caller's comparer.
#include <string>

#include <benchmark/benchmark.h>

#include "../support/own_root.h"
#include "pal/controls.h"
#include "pal/gdi.h"
#include "pal/strings.h"
#include "pal/user.h"

namespace {

HWND MakeList(HWND parent) {
  HWND list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 600, 400, parent,
                              nullptr, nullptr, nullptr);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  for (int c = 0; c < 5; ++c) {
    std::u16string title = u"Column " + pal::ToUtf16(std::to_string(c));
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = title.data();
    column.cx = 110;
    SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
  }
  return list;
}

// Expects a list without rows, so that item i lands at row i, where the sub-item texts then go.
// With 1,000 rows, 7919 shares no factor with the count, so (i * 7919) % rows yields each value
// from 0 to 999 once in mixed order: 0, 919, 838 and so on.
void Fill(HWND list, int rows) {
  for (int i = 0; i < rows; ++i) {
    std::u16string text = u"Form " + pal::ToUtf16(std::to_string((i * 7919) % rows));
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = text.data();
    // LVM_SORTITEMS hands these values, not row numbers, to ByData.
    item.lParam = (i * 7919) % rows;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    for (int sub = 1; sub < 5; ++sub) {
      std::u16string cell = pal::ToUtf16(std::to_string(i * sub));
      LVITEMW set{};
      set.iSubItem = sub;
      set.pszText = cell.data();
      SendMessageW(list, LVM_SETITEMTEXTW, i, reinterpret_cast<LPARAM>(&set));
    }
  }
}

HWND Parent() {
  pal_bench::UseOwnRoot("list-view-bench");
  return CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 620, 420, nullptr, nullptr, nullptr, nullptr);
}

void FillAndPaintReportView(benchmark::State& state) {
  HWND parent = Parent();
  for (auto _ : state) {
    HWND list = MakeList(parent);
    Fill(list, static_cast<int>(state.range(0)));
    pal::ui::PaintWindow(list);
    // Only the destruction is left out of the time; making the list and its columns counts.
    state.PauseTiming();
    DestroyWindow(list);
    state.ResumeTiming();
  }
  DestroyWindow(parent);
}

// The third argument is the wParam of LVM_SORTITEMS. Comparing rather than subtracting keeps the
// sign right where a difference of two LPARAMs would not fit an int.
int ByData(LPARAM a, LPARAM b, LPARAM descending) {
  int order = a < b ? -1 : a > b ? 1 : 0;
  return descending ? -order : order;
}

void SortReportView(benchmark::State& state) {
  HWND parent = Parent();
  HWND list = MakeList(parent);
  Fill(list, static_cast<int>(state.range(0)));
  WPARAM descending = 0;
  for (auto _ : state) {
    SendMessageW(list, LVM_SORTITEMS, descending, reinterpret_cast<LPARAM>(ByData));
    // The first pass sorts the mixed rows ascending; each later one has to turn the whole order
    // round, so no pass meets rows already in place.
    descending ^= 1;
  }
  DestroyWindow(parent);
}

}  // namespace

BENCHMARK(FillAndPaintReportView)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(SortReportView)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
