// The finishing preview, made by the control creator by layout name.
#pragma once

#include "FinishingBitmap.h"
