// Brush realisation and the blending blits: a brush the graphics engine
// asks the driver to realise becomes the engine's realised-brush record (the
// brush set-up later sends it as a hatch or pattern), and transparent and
// alpha-blended copies become masked copies through the common blit, with
// the platform's own simulations for what they cannot carry.
#pragma once

#include "Qdv.h"

BOOL QdvDrvRealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask, XLATEOBJ* xlate,
                        ULONG hatch);
BOOL QdvDrvTransparentBlt(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect,
                          RECTL* src_rect, ULONG transparent, ULONG reserved);
BOOL QdvDrvAlphaBlend(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect, RECTL* src_rect,
                      BLENDOBJ* blend);

// The job's transparency method enables the blending blits: bit 1 alpha
// blends, bit 2 transparent copies.
inline constexpr DWORD kQdvAlphaBlendEnabled = 1;
inline constexpr DWORD kQdvTransparentEnabled = 2;
bool QdvBlendingEnabled(QdvContext* context, DWORD bit);
