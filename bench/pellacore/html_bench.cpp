// The tooltips' HTML renderer on the installer's two tooltip markups, the
// centred one and the one with a heading, each holding 200 characters of
// text, at the tooltips' maximum width of 300 pixels: one measuring pass
// (when a balloon is about to show) and one drawing pass (every paint).
// The goal is under 1 ms each. Beside them, help texts of many kilobytes:
// one long word, many short words, and a style sheet of thousands of rules
// that the text's spans use; their time grows with the text (the fitted
// complexity is O(N)).
#include <benchmark/benchmark.h>

#include <string>

#include "canvas.h"
#include "own_root.h"
#include "pal/gdi.h"
#include "pal/strings.h"
#include "skin/HtmlDrawer.h"

namespace {

// 200 characters of an installer's help text.
constexpr const char16_t* kText =
    u"Select the printer you want to set up from the list. If the printer is not listed, please check it is "
    u"switched on and connected to the network, then click Search again to look for it once more please.";
static_assert(std::char_traits<char16_t>::length(kText) == 200);

std::u16string Centred() { return u"<middle><center><span>" + std::u16string(kText) + u"</span></center></middle>"; }
std::u16string Heading() {
  const std::u16string text = kText;
  return u"<left><h2>" + text.substr(0, 20) + u"</h2><br><hr color=#E5E5E5></left><br>" + text.substr(20) +
         u"</span>";
}

// A drawer as the tooltip sets it up (its maximum width, fitted, and its
// bottom margin) and a surface to draw on, in the run's own root.
struct Tooltip {
  Tooltip() {
    drawer.m_maxWidth = 300;
    drawer.m_fitToMaxWidth = true;
    drawer.m_margins = RECT{0, 0, 0, 13};
  }
  bool root = (pal_bench::UseOwnRoot("pellacore-html-bench"), true);
  CHtmlDrawer drawer;
  pal::test::Canvas surface{320, 400};
  SIZE size{};
};

void Measure(benchmark::State& state, const std::u16string& markup) {
  Tooltip tip;
  for (auto _ : state) {
    tip.drawer.Measure(tip.surface.dc, markup.c_str(), &tip.size);
    benchmark::DoNotOptimize(tip.size);
  }
  state.counters["lines"] = static_cast<double>(tip.drawer.Lines().size());
}

void Draw(benchmark::State& state, const std::u16string& markup) {
  Tooltip tip;
  tip.drawer.Measure(tip.surface.dc, markup.c_str(), &tip.size);
  for (auto _ : state) tip.drawer.Draw(tip.surface.dc, RECT{0, 0, tip.size.cx, tip.size.cy});
  state.counters["lines"] = static_cast<double>(tip.drawer.Lines().size());
}

void BM_HtmlMeasureCentred(benchmark::State& state) { Measure(state, Centred()); }
void BM_HtmlDrawCentred(benchmark::State& state) { Draw(state, Centred()); }
void BM_HtmlMeasureHeading(benchmark::State& state) { Measure(state, Heading()); }
void BM_HtmlDrawHeading(benchmark::State& state) { Draw(state, Heading()); }
// N characters without a break, wrapped at the tooltip's width.
void BM_HtmlMeasureLongWord(benchmark::State& state) {
  Measure(state, std::u16string(static_cast<size_t>(state.range(0)), u'x'));
  state.SetComplexityN(state.range(0));
}

// N words of five letters and a blank.
void BM_HtmlMeasureShortWords(benchmark::State& state) {
  std::u16string text;
  for (int64_t i = 0; i < state.range(0); ++i) text += u"word" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u' ';
  Measure(state, text);
  state.SetComplexityN(state.range(0));
}

// A style sheet of N class rules, read, then a text that uses every class.
void BM_HtmlStyleRules(benchmark::State& state) {
  std::u16string sheet, text;
  for (int64_t i = 0; i < state.range(0); ++i) {
    const std::u16string name = u"c" + std::u16string(pal::ToUtf16(std::to_string(i)));
    sheet += u"." + name + u" {color: #" + (i % 2 ? u"FF0000" : u"0000FF") + u"; font-weight: bold}\r\n";
    text += u"<span class=" + name + u">x</span> ";
  }
  Tooltip tip;
  for (auto _ : state) {
    tip.drawer.SetStyleSheet(sheet.c_str());
    tip.drawer.Measure(tip.surface.dc, text.c_str(), &tip.size);
    benchmark::DoNotOptimize(tip.size);
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_HtmlMeasureLongWord)->RangeMultiplier(2)->Range(4096, 32768)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_HtmlMeasureShortWords)->RangeMultiplier(2)->Range(2000, 16000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_HtmlStyleRules)->RangeMultiplier(2)->Range(1000, 4000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_HtmlMeasureCentred)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HtmlDrawCentred)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HtmlMeasureHeading)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HtmlDrawHeading)->Unit(benchmark::kMicrosecond);

}  // namespace
