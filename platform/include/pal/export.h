// Visibility of the layer's own exports. Everything in libpal is hidden unless
// it carries PAL_API; a deliverable marks its exports with PAL_EXPORT.
#pragma once

#define PAL_API __attribute__((visibility("default")))
#define PAL_EXPORT extern "C" __attribute__((visibility("default")))
