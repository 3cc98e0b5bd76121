/*
 * Reads each function id the sample data map lists with the getter its value class selects and
 * prints the result; a failed read changes only the printed line.
 */
#include "datamap_fixture.h"
#include "DdmAdapters.h"

namespace {
using datamap_test::SampleDataMap;

TEST_F(SampleDataMap, Smoke) {
  std::vector<WORD> ids;
  mgr().DdmGetFunctionIds(ids);
  for (WORD id : ids) {
    INT v = -99;
    INT cls = -1;
    UINT size = mgr().DdmGetValueSize(id, &cls);
    HRESULT hr = E_FAIL;
    std::string text;
    if (cls == 0) hr = mgr().DdmGetInteger(nullptr, 0, id, &v), text = std::to_string(v);
    if (cls == 1) {
      // The extra zero byte ends the text for data().
      std::vector<char> b(size + 1);
      UINT l = size;
      hr = mgr().DdmGetStringA(nullptr, 0, id, b.data(), &l);
      text = b.data();
    }
    printf("id %u item %u class %d size %u hr %x value %s\n", id, Kvpf::FunctionIdToExternalItem(id), cls, size, (unsigned)hr, text.c_str());
  }
}
}  // namespace
