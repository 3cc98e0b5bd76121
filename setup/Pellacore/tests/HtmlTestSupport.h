// Test support of the HTML renderer: a text measured and drawn on a canvas,
// with every painted piece, its style and its place.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "sandbox.h"
#include "skin/HtmlDrawer.h"

namespace pellacore::test {

struct Piece {
  std::u16string text;
  HtmlStyle style;
  RECT place;
};

class HtmlTest : public pal::test::SandboxTest {
 protected:
  HtmlTest() : canvas_(400, 300) {
    drawer_.SetPieceObserver([this](std::u16string_view text, const HtmlStyle& style, const RECT& place) {
      pieces_.push_back(Piece{std::u16string(text), style, place});
    });
  }

  // Measures the text (at the maximum width, wrapping there when `fit`),
  // then draws it at the origin, as wide as measured unless `drawWidth`.
  SIZE Render(const std::u16string& text, int maxWidth = 0, bool fit = false, int drawWidth = -1) {
    drawer_.m_maxWidth = maxWidth;
    drawer_.m_fitToMaxWidth = fit;
    SIZE size{};
    EXPECT_TRUE(drawer_.Measure(canvas_.dc, text.c_str(), &size));
    pieces_.clear();
    drawer_.Draw(canvas_.dc, RECT{0, 0, drawWidth >= 0 ? drawWidth : size.cx, size.cy});
    return size;
  }
  // The pieces' texts joined.
  std::u16string Drawn() const {
    std::u16string all;
    for (const Piece& p : pieces_) all += p.text;
    return all;
  }
  const Piece* Find(std::u16string_view text) const {
    for (const Piece& p : pieces_)
      if (p.text == text) return &p;
    return nullptr;
  }

  pal::test::Canvas canvas_;
  CHtmlDrawer drawer_;
  std::vector<Piece> pieces_;
};

}  // namespace pellacore::test
