// The special-pages constraint manager: which options of the special-pages
// features the model's rules hide or dim while the add dialogs are open, and
// whether an entry uses one of them. The list asks it about its undo copy
// before it offers an undo; the Special Pages tab refreshes it each time it
// becomes active.
#pragma once

#include <string>
#include <vector>

namespace Kvpf {

class IDataMgr;
class CSPElement;

class CSPConstraintMgr {
 public:
  using OptionList = std::vector<std::string>;

  // The one instance of the process, made on first use.
  static CSPConstraintMgr& GetInstance();

  virtual bool IsEntryConstrained(IDataMgr* dm, const CSPElement* entry) const;
  virtual ~CSPConstraintMgr() = default;
  virtual void CollectCoverConstraints(IDataMgr* dm);
  virtual void CollectInsertConstraints(IDataMgr* dm);
  virtual void CollectExceptionConstraints(IDataMgr* dm);
  virtual void CollectPaperConstraints(IDataMgr* dm);
  virtual void CollectHiddenOptions(IDataMgr* dm, const std::string& feature, OptionList& list);

  // The lists gathered with the three add dialogs taken as open; their
  // open-state settings are given back afterwards.
  void ApplyWithAddDialogsOpen(IDataMgr* dm);

  const OptionList& CoverOptions() const { return cover_options_; }
  const OptionList& CoverPrintingOptions() const { return printing_options_; }
  const OptionList& ExceptionDuplex() const { return duplex_; }
  const OptionList& PaperSizes() const { return paper_sizes_; }
  const OptionList& PaperTypes() const { return paper_types_; }

 private:
  OptionList cover_options_, printing_options_, duplex_, paper_sizes_, paper_types_;
};

}  // namespace Kvpf
