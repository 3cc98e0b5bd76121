// Double-zero-terminated lists of narrow texts, as the user-details component
// asked at print time answers: CMultiSzA holds a plain list in a fixed
// buffer, CMultiSzPairA reads the same list as name/value pairs, either one
// text "name=value" per pair (with a separator) or two texts per pair.
#pragma once

#include "pal/types.h"

namespace Kvps {

class CMultiSzA {
 public:
  static constexpr int kBufferSize = 3072;

  CMultiSzA();
  virtual ~CMultiSzA() = default;

  virtual const char* Next();
  virtual bool Add(const char* text);
  virtual bool Contains(const char* text) const;
  virtual bool AddList(const char* list);
  virtual const char* GetAt(int index) const;

  int Count() const { return count_; }
  // Back to the first text for Next.
  void Rewind() { cursor_ = 0; }
  const char* Buffer() const { return buffer_; }

 protected:
  // Start of the text after the one at `pos` (the end of the list stays).
  int Skip(int pos) const;

  char buffer_[kBufferSize];
  int count_ = 0;
  int cursor_ = 0;
  int end_ = 0;
};

class CMultiSzPairA : public CMultiSzA {
 public:
  explicit CMultiSzPairA(char separator = '=') : separator_(separator) {}

  const char* Next() override;
  bool Add(const char*) override { return false; }
  bool Contains(const char* name) const override;
  bool AddList(const char*) override { return false; }
  const char* GetAt(int index) const override;
  virtual const char* Find(const char* name) const;

  void Load(const char* list);
  const char* GetValue(const char* name) const;
  void SetSeparator(char separator) { separator_ = separator; }

 private:
  // Index of the text at `pos` in the list.
  int IndexOf(int pos) const;

  char separator_;
};

}  // namespace Kvps
