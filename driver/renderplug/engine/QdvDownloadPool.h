// The engine's model of the printer's download memory: the printer keeps
// downloaded glyphs at addresses the driver chooses and manages none of it
// itself, so the engine decides where each glyph goes and, when memory runs
// short, reuses the space of the glyphs used least recently.
#pragma once

#include <unordered_map>

#include "pal/types.h"

struct QdvPoolBlock {
  ULONGLONG address;
  DWORD size;  // a multiple of 64
  WORD font_tag;
  WORD glyph_tag;
  DWORD kind_tag;  // all three tags 0: free
  QdvPoolBlock* previous;
  QdvPoolBlock* next;
};

struct QdvDownloadPool {
  DWORD size;
  QdvPoolBlock* most_recent;   // the end where blocks in use are appended
  QdvPoolBlock* least_recent;  // the start of the list, where free blocks wait
  // The blocks holding a glyph by their three tags (QdvPoolKey), so that a
  // lookup does not walk the list.
  std::unordered_map<ULONGLONG, QdvPoolBlock*> by_tags;
};

inline constexpr int kQdvPoolOk = 0;
inline constexpr int kQdvPoolNoMemory = 2;
inline constexpr int kQdvPoolNoRoom = 4;

int QdvPoolCreate(DWORD size, QdvDownloadPool** pool);
// The block holding the glyph of the three tags, or null; nothing changed.
QdvPoolBlock* QdvPoolLookup(const QdvDownloadPool* pool, WORD glyph_tag, WORD font_tag, DWORD kind_tag);
int QdvPoolFree(QdvDownloadPool* pool);
// The address a reservation of `size` bytes would get, nothing changed.
int QdvPoolFind(const QdvDownloadPool* pool, DWORD size, ULONGLONG* address);
int QdvPoolAllocate(QdvDownloadPool* pool, WORD glyph_tag, WORD font_tag, DWORD kind_tag, DWORD size,
                    ULONGLONG* address);
