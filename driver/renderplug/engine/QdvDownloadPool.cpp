#include "QdvDownloadPool.h"

#include <new>
#include <utility>

namespace {

constexpr DWORD kUnit = 64;

DWORD RoundUp(DWORD size) { return size > 0xFFFFFFFFu - (kUnit - 1) ? 0xFFFFFFC0u : (size + kUnit - 1) / kUnit * kUnit; }

void Unlink(QdvDownloadPool* p, QdvPoolBlock* b) {
  (b->previous ? b->previous->next : p->least_recent) = b->next;
  (b->next ? b->next->previous : p->most_recent) = b->previous;
  b->previous = b->next = nullptr;
}

void AppendMostRecent(QdvDownloadPool* p, QdvPoolBlock* b) {
  b->previous = p->most_recent;
  b->next = nullptr;
  (p->most_recent ? p->most_recent->next : p->least_recent) = b;
  p->most_recent = b;
}

void PrependLeastRecent(QdvDownloadPool* p, QdvPoolBlock* b) {
  b->next = p->least_recent;
  b->previous = nullptr;
  (p->least_recent ? p->least_recent->previous : p->most_recent) = b;
  p->least_recent = b;
}

ULONGLONG Key(WORD glyph, WORD font, DWORD kind) {
  return static_cast<ULONGLONG>(kind) << 32 | static_cast<ULONGLONG>(font) << 16 | glyph;
}

bool Tagged(const QdvPoolBlock* b) { return b->glyph_tag || b->font_tag || b->kind_tag; }

// Gives the block new tags (all 0: free), the index following.
void Tag(QdvDownloadPool* p, QdvPoolBlock* b, WORD glyph, WORD font, DWORD kind) {
  if (Tagged(b)) {
    auto it = p->by_tags.find(Key(b->glyph_tag, b->font_tag, b->kind_tag));
    if (it != p->by_tags.end() && it->second == b) p->by_tags.erase(it);
  }
  b->glyph_tag = glyph;
  b->font_tag = font;
  b->kind_tag = kind;
  if (!Tagged(b)) return;
  try {
    p->by_tags[Key(glyph, font, kind)] = b;
  } catch (const std::bad_alloc&) {
    // Unindexed, the glyph is not found again and is downloaded anew.
    b->glyph_tag = b->font_tag = 0;
    b->kind_tag = 0;
  }
}

// A block that starts where `b` ends, else one that ends where it starts.
QdvPoolBlock* Neighbour(const QdvDownloadPool* p, ULONGLONG low, ULONGLONG high, bool* below) {
  for (QdvPoolBlock* x = p->least_recent; x; x = x->next)
    if (x->address == high) return *below = false, x;
  for (QdvPoolBlock* x = p->least_recent; x; x = x->next)
    if (x->address + x->size == low) return *below = true, x;
  return nullptr;
}

}  // namespace

int QdvPoolCreate(DWORD size, QdvDownloadPool** pool) {
  *pool = nullptr;
  auto* p = new (std::nothrow) QdvDownloadPool{size / kUnit * kUnit, nullptr, nullptr, {}};
  auto* b = new (std::nothrow) QdvPoolBlock{0, p ? p->size : 0, 0, 0, 0, nullptr, nullptr};
  if (!p || !b) {
    delete p;
    delete b;
    return kQdvPoolNoMemory;
  }
  AppendMostRecent(p, b);
  *pool = p;
  return kQdvPoolOk;
}

QdvPoolBlock* QdvPoolLookup(const QdvDownloadPool* pool, WORD glyph_tag, WORD font_tag, DWORD kind_tag) {
  if (!pool) return nullptr;
  auto it = pool->by_tags.find(Key(glyph_tag, font_tag, kind_tag));
  return it == pool->by_tags.end() ? nullptr : it->second;
}

int QdvPoolFree(QdvDownloadPool* pool) {
  if (!pool) return kQdvPoolOk;
  for (QdvPoolBlock* b = pool->least_recent; b;) {
    QdvPoolBlock* next = b->next;
    delete b;
    b = next;
  }
  delete pool;
  return kQdvPoolOk;
}

int QdvPoolFind(const QdvDownloadPool* pool, DWORD size, ULONGLONG* address) {
  if (!pool) return kQdvPoolNoRoom;
  const DWORD b = RoundUp(size);
  if (b >= pool->size) return kQdvPoolNoRoom;
  for (QdvPoolBlock* x = pool->least_recent; x; x = x->next) {
    if (x->size > b) return *address = x->address + x->size - b, kQdvPoolOk;
    if (x->size == b) return *address = x->address, kQdvPoolOk;
  }
  if (!pool->least_recent) return kQdvPoolNoRoom;
  ULONGLONG low = pool->least_recent->address, high = low + pool->least_recent->size;
  while (high - low < b) {
    bool below = false;
    QdvPoolBlock* n = Neighbour(pool, low, high, &below);
    if (!n) return kQdvPoolNoRoom;
    if (below) low = n->address;
    else high = n->address + n->size;
  }
  *address = low;
  return kQdvPoolOk;
}

int QdvPoolAllocate(QdvDownloadPool* pool, WORD glyph_tag, WORD font_tag, DWORD kind_tag, DWORD size,
                    ULONGLONG* address) {
  if (!pool) return kQdvPoolNoRoom;
  const DWORD b = RoundUp(size);
  if (b >= pool->size) return kQdvPoolNoRoom;
  for (QdvPoolBlock* x = pool->least_recent; x; x = x->next) {
    if (x->size < b) continue;
    if (x->size > b) {
      // The upper part is the new glyph's; the rest waits free.
      auto* upper = new (std::nothrow) QdvPoolBlock{x->address + x->size - b, b, 0, 0, 0, nullptr, nullptr};
      if (!upper) return kQdvPoolNoMemory;
      x->size -= b;
      Tag(pool, x, 0, 0, 0);
      Unlink(pool, x);
      PrependLeastRecent(pool, x);
      AppendMostRecent(pool, upper);
      x = upper;
    } else {
      Unlink(pool, x);
      AppendMostRecent(pool, x);
    }
    Tag(pool, x, glyph_tag, font_tag, kind_tag);
    *address = x->address;
    return kQdvPoolOk;
  }
  // No block is large enough: the first block grows by its neighbours.
  QdvPoolBlock* first = pool->least_recent;
  if (!first) return kQdvPoolNoRoom;
  for (;;) {
    bool below = false;
    QdvPoolBlock* other = Neighbour(pool, first->address, first->address + first->size, &below);
    if (!other) return kQdvPoolNoRoom;
    if (below) {
      std::swap(first->address, other->address);
      std::swap(first->size, other->size);
    }
    const DWORD total = first->size + other->size;
    first->size = total;
    if (total > b) {
      other->address = first->address + b;
      other->size = total - b;
      first->size = b;
      Tag(pool, other, 0, 0, 0);
      Unlink(pool, other);
      PrependLeastRecent(pool, other);
    } else {
      Tag(pool, other, 0, 0, 0);
      Unlink(pool, other);
      delete other;
      if (total < b) {
        Tag(pool, first, 0, 0, 0);
        continue;
      }
    }
    Unlink(pool, first);
    AppendMostRecent(pool, first);
    Tag(pool, first, glyph_tag, font_tag, kind_tag);
    *address = first->address;
    return kQdvPoolOk;
  }
}
