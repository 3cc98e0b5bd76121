// DeviceCapabilities through the layer: DeviceCapabilitiesW reaches the
// plug-in through the core's configuration file, and each index is answered
// by the plug-in or left to the core, under both cores.
#include <cstring>

#include "services_fixture.h"

namespace {

using entry_test::CoreKind;
using entry_test::ServicesTest;

class EveryIndex : public ServicesTest, public ::testing::WithParamInterface<CoreKind> {};

TEST_P(EveryIndex, IsAnsweredByThePluginOrLeftToTheCore) {
  ASSERT_NE(InstallThroughCore(GetParam()), nullptr);
  const bool uni = GetParam() == CoreKind::Unidrv;
  // Answers that do not depend on the core pass through whichever answers.
  struct Case {
    WORD index;
    int unidrv;
    int pscript;
  };
  const Case cases[] = {
      {0, -1, -1},
      {DC_PAPERS, 7, 7},
      {DC_PAPERSIZE, 7, 7},
      {DC_MINEXTENT, 1100 | 2100 << 16, 0},  // Envelope DL's width, A5's length; the core lists nothing
      {DC_MAXEXTENT, 2970 | 4318 << 16, 0},  // A3's width, Tabloid's length
      {DC_BINS, 6, 0},
      {DC_DUPLEX, 1, 1},
      {DC_SIZE, 220, 220},
      {DC_COPIES, 999, 999},
      {DC_BINNAMES, 6, 0},
      {DC_ENUMRESOLUTIONS, 2, 0},
      {DC_TRUETYPE, 7, 0},
      {DC_PAPERNAMES, 7, 7},
      {DC_ORIENTATION, 90, 90},
      {DC_COLLATE, 1, 1},
      {DC_MEDIATYPES, 0, 0},
      {DC_STAPLE, 0, 0},
      {DC_COLORDEVICE, 1, 0},
      {DC_NUP, 1, 0},
      {36, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(Capability(c.index), uni ? c.unidrv : c.pscript);
  }

  std::vector<BYTE> out;
  ASSERT_EQ(Capability(DC_PAPERS, &out, 2), 7);
  EXPECT_EQ(Values<WORD>(out), (std::vector<WORD>{9, 8, 11, 1, 5, 3, 27}));
  ASSERT_EQ(Capability(DC_PAPERNAMES, &out, 128), 7);
  EXPECT_EQ(Names(out, 64), (std::vector<std::u16string>{u"A4", u"A3", u"A5", u"Letter", u"Legal", u"Tabloid",
                                                         u"Envelope DL"}));
  ASSERT_EQ(Capability(DC_PAPERSIZE, &out, 8), 7);
  EXPECT_EQ(Values<LONG>(out).front(), 2100);
  EXPECT_EQ(Values<LONG>(out)[1], 2970);
  if (!uni) return;
  ASSERT_EQ(Capability(DC_BINS, &out, 2), 6);
  EXPECT_EQ(Values<WORD>(out), (std::vector<WORD>{15, 7, 1, 2, 4, 3}));
  ASSERT_EQ(Capability(DC_BINNAMES, &out, 48), 6);
  EXPECT_EQ(Names(out, 24),
            (std::vector<std::u16string>{u"Form Source", u"Auto Select", u"Tray 1", u"Tray 2", u"Bypass Tray",
                                          u"Tray 3"}));
  ASSERT_EQ(Capability(DC_ENUMRESOLUTIONS, &out, 8), 2);
  EXPECT_EQ(Values<LONG>(out), (std::vector<LONG>{600, 600, 1200, 1200}));
  ASSERT_EQ(Capability(DC_NUP, &out, 4), 1);
  EXPECT_EQ(Values<DWORD>(out), (std::vector<DWORD>{1}));
}

INSTANTIATE_TEST_SUITE_P(BothCores, EveryIndex, ::testing::Values(CoreKind::Unidrv, CoreKind::PostScript),
                         [](const auto& info) { return model_test::KindName(info.param); });

}  // namespace
