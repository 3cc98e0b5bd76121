// The feature-specific controls of the job identity and saved-settings
// dialogs, as the control name tables make them.
#pragma once

#include "JobIdentity.h"
#include "SavedSettings.h"
