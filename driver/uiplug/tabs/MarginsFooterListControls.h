// The feature-specific controls of the print margins, the header and
// footer, and the special pages list: the margin boxes with the
// orientation they keep, the margins entry list and its paper size, the
// header and footer items, font, style, colour and position, the font-size
// boxes, and the special pages list view with its buttons and pictures.
// Made by the control creator by layout name.
#pragma once

#include "FontSizeControls.h"
#include "HeaderFooterControls.h"
#include "MarginsControls.h"
#include "SPSummaryControls.h"
