// The link lines of the search pages: a static text whose link words are
// made a hyperlink segment of their own, the hit test of a click on the
// link words, and the Tab move of a page that has such lines.
#pragma once

#include <functional>
#include <string>

#include "pal/mfc/afxcmn.h"
#include "skin/UXStaticText.h"

// Sets `sentence` on `line` with `link` as its link segment: the whole
// sentence as it is when it is the link (or there is no link); plain, link,
// plain when the link words stand inside it; link, plain when it starts
// with them; when it lacks them, the sentence and the link words after it
// (plain, link). The segments take the line's size and weight; the chain is
// fitted to its text.
void SetTextWithLinkSegment(UXStyle::CUXStaticText& line, const std::u16string& sentence, const std::u16string& link);

// Whether `screen` (screen coordinates) is on the link words of `line`: its
// first hyperlink segment's window cut to the width of `linkText` in that
// segment's font; a line without a hyperlink segment is hit anywhere in its
// window. A disabled or missing line is never hit.
bool HitsLinkWords(UXStyle::CUXStaticText& line, const std::u16string& linkText, POINT screen);

// Whether the focus is on `control` or on one of its children (a link
// segment).
bool FocusWithin(CWnd& control);

// Moves the focus for Tab (Shift+Tab with `back`): `fixed(current id)`
// names the control the page's own order puts next (0: the dialog's next
// tab stop). The list, also through the frame that carries its id, is
// passed over while it has no rows.
void MoveTabFocus(CWnd& page, CListCtrl& list, bool back, const std::function<int(int current)>& fixed);
