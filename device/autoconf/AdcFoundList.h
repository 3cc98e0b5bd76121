// The rows a device search lists: "address<TAB>name", each with the SNMP
// version code of the search that found the printer as its item data, in
// the order found. The device-finder wizard shows them in its list box.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class CFoundList {
 public:
  struct Row {
    std::string text;
    std::int32_t item_data;
  };

  // True when a row begins with `text`, letters compared without case.
  bool HasRowStartingWith(const std::string& text) const;
  void Append(std::string text, std::int32_t item_data);
  std::vector<Row> Rows() const;
  void Clear();

 private:
  mutable std::mutex lock_;
  std::vector<Row> rows_;
};
