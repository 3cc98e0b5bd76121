// The feature-specific controls of the tab margin shift page and of the
// mailbox, e-mail and URL entries that the advanced tabs open, made by the
// control creator by layout name.
#pragma once

// The tab margin shift page.
#include "TabMarginShiftControls.h"
// The mailbox, e-mail address and URL entries.
#include "MailboxEmailURLControls.h"
