// Image data compression and the binding of the bitmap compression module:
// every encoding read back by a real decoder (libjpeg, bitpack's own
// row-delta reader, libtiff for Group 4, the tests' reader of encoding 8).
#include <climits>
#include <fstream>
#include <iterator>
#include <sstream>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#define XMD_H
#include <jpeglib.h>

#include "Bitmaps.h"
#include "DeltaRowDecoder.h"
#include "QdvCompressModule.h"
#include "QdvGlyphMeasures.h"
#include "QdvImage.h"
#include "QdvBlit.h"
#include "QdvJob.h"
#include "QdvPage.h"
#include "TiffPeer.h"
#include "pal/memory.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/spooler.h"
#include "qdvdecode/page_raster.h"
#include "qdvdecode/row_decoder.h"
#include "sample_pdev.h"

namespace {

// The expected length is the root of a * a + b * b rounded up, not to nearest: 1 and 1 give 2, and
// 5 and 13 give 14, since 13 * 13 is 169 and the sum is 194.
TEST(IntHypot, ExactIntegerLength) {
  struct Case {
    LONG a, b;
    DWORD expected;
  };
  // Signs must drop out, and the result needs the full unsigned range: two sides of INT_MIN give
  // 3037000500, which no 32-bit signed value holds.
  const Case cases[] = {
      {3, 4, 5}, {1, 1, 2}, {0, -7, 7}, {-7, 0, 7}, {0, 0, 0}, {-3, -4, 5}, {4096, 0, 4096}, {5, 12, 13}, {5, 13, 14},
      // Large values: the answer is found at once, not by counting up to it.
      {INT_MAX, INT_MAX, 3037000499u}, {INT_MIN, INT_MIN, 3037000500u}, {INT_MIN, 0, 2147483648u},
      {2000000000, 1, 2000000001u}, {46340, 46340, 65535},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.b));
    DWORD r = QdvIntHypot(c.a, c.b);
    EXPECT_EQ(r, c.expected);
    // The smallest r with r * r >= a * a + b * b.
    unsigned __int128 sum = static_cast<unsigned __int128>(static_cast<__int128>(c.a) * c.a) +
                            static_cast<unsigned __int128>(static_cast<__int128>(c.b) * c.b);
    EXPECT_GE(static_cast<unsigned __int128>(r) * r, sum);
    // For a zero vector r is 0, and r - 1 in a DWORD would wrap to 4294967295, so the check from
    // below is left out there.
    if (r > 0) {
      EXPECT_LT(static_cast<unsigned __int128>(r - 1) * (r - 1), sum);
    }
  }
}

// Builds a request as the engine would hand it over before compression. The value initialisation
// leaves stream, raster and palette null, so a test whose method needs one of them sets it
// afterwards. The default operation 204 is the one the JPEG cases depend on: with 0x88 the choice
// falls to row coding.
QdvCompressRequest Request(BYTE kind, BYTE bits, DWORD width, DWORD height, int method, DWORD rop = 204) {
  QdvCompressRequest r{};
  r.data = true;
  r.bits = bits;
  r.width = width;
  r.height = height;
  r.encoding = kQdvEncodingPlain;
  r.method = method;
  r.colour_kind = kind;
  r.rop_kind = 2;
  r.rop_code = rop;
  return r;
}

TEST(ImageCompression, MethodByFormatAndRasterOperation) {
  struct Case {
    const char* name;
    QdvCompressRequest request;
    DWORD length;
    int method;
  };
  // Same request as one that would qualify for JPEG at this length, so the missing data alone is
  // what turns the answer to no method.
  auto no_data = Request(4, 24, 32, 32, kQdvMethodJpeg);
  no_data.data = false;
  // The length is passed apart from the dimensions, which lets the rows sit right at the
  // threshold: 1000 bytes get no method, 1024 bytes do. The one-bit rows are 256 * 32 / 8 = 1024
  // bytes, so there the length and the size agree.
  const Case cases[] = {
      {"below 1024 bytes", Request(4, 24, 20, 16, kQdvMethodJpeg), 1000, kQdvMethodNone},
      {"RGB, source copy", Request(4, 24, 32, 32, kQdvMethodJpeg), 1024, kQdvMethodJpeg},
      {"RGB, another operation", Request(4, 24, 32, 32, kQdvMethodJpeg, 0x88), 1024, kQdvMethodRows},
      {"gray", Request(3, 8, 32, 32, kQdvMethodJpeg), 1024, kQdvMethodJpeg},
      {"RGB palette: no JPEG", Request(11, 8, 32, 32, kQdvMethodJpeg), 1024, kQdvMethodRows},
      {"one-bit palette from JPEG", Request(11, 1, 256, 32, kQdvMethodJpeg), 1024, kQdvMethodBitmapType1},
      {"one-bit palette from rows", Request(10, 1, 256, 32, kQdvMethodRows), 1024, kQdvMethodBitmapType1},
      {"one-bit, Group 4", Request(11, 1, 256, 32, kQdvMethodBitmapType2), 1024, kQdvMethodBitmapType2},
      {"RGB with a bitmap method", Request(4, 24, 32, 32, kQdvMethodBitmapType1), 3072, kQdvMethodNone},
      {"no method", Request(4, 24, 32, 32, kQdvMethodNone), 3072, kQdvMethodNone},
      {"no data", no_data, 3072, kQdvMethodNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QdvChooseMethod(c.request, c.length), c.method);
  }
}

// Interleaved rows without padding. The values stay below 256, at most 119 + 79 + 30 = 228 for
// three channels, so the cast never wraps and no sharp edge spoils the smoothness that the JPEG
// tolerance counts on.
std::vector<BYTE> Gradient(DWORD width, DWORD height, int channels) {
  std::vector<BYTE> p(static_cast<size_t>(width) * height * channels);
  for (DWORD y = 0; y < height; ++y)
    for (DWORD x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c)
        p[(static_cast<size_t>(y) * width + x) * channels + c] =
            static_cast<BYTE>(x * 120 / width + y * 80 / height + c * 15);
  return p;
}

// The fixed seed gives the same bytes in each run, so whether they compress, and to what size,
// does not change from run to run.
std::vector<BYTE> Noise(size_t n) {
  std::mt19937 random(7);
  std::vector<BYTE> p(n);
  for (auto& b : p) b = static_cast<BYTE>(random());
  return p;
}

TEST(ImageCompression, RowEncodingReadsBackExactly) {
  auto request = Request(4, 24, 120, 40, kQdvMethodRows);
  auto original = Gradient(120, 40, 3);
  // QdvCompressImage replaces the contents of the vector it is given and changes the request as
  // well, so the source is kept apart for the comparison.
  auto bytes = original;
  ASSERT_EQ(QdvCompressImage(&request, &bytes), kQdvCompressed);
  EXPECT_EQ(request.encoding, kQdvEncodingRows);
  EXPECT_LT(bytes.size(), original.size());
  std::vector<uint8_t> back;
  std::string error;
  ASSERT_TRUE(qdvdecode::DecodeRowCompressed(bytes.data(), bytes.size(), 120, 40, 24, &back, &error)) << error;
  EXPECT_EQ(back, original);

  // Noise does not get smaller: it goes out as it was.
  auto noisy = Request(3, 8, 100, 20, kQdvMethodRows);
  // One byte for each of the 100 * 20 pixels. 2000 is past the 1024-byte threshold, so the image
  // is sent unchanged because coding gains nothing, not because it is too short to try.
  auto noise = Noise(2000);
  bytes = noise;
  EXPECT_EQ(QdvCompressImage(&noisy, &bytes), kQdvSentUnchanged);
  EXPECT_EQ(noisy.encoding, kQdvEncodingPlain);
  EXPECT_EQ(bytes, noise);
}

// The zero defaults are what a caller sees when the JPEG header is not accepted; the size checks
// then fail before pixels are compared.
struct Decoded {
  DWORD width = 0, height = 0;
  int components = 0;
  std::vector<BYTE> pixels;
};

Decoded DecodeJpeg(const std::vector<BYTE>& data) {
  jpeg_decompress_struct info;
  jpeg_error_mgr error;
  // The error manager has to be in place before jpeg_create_decompress, which already reports
  // through it. The standard one ends the process on a fatal error, so such data does not come
  // back as an empty result.
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data.data(), data.size());
  Decoded d;
  if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
    jpeg_start_decompress(&info);
    d.width = info.output_width;
    d.height = info.output_height;
    d.components = info.output_components;
    d.pixels.resize(static_cast<size_t>(d.width) * d.height * d.components);
    // jpeg_read_scanlines moves output_scanline on by the rows it delivered, so the loop ends by
    // itself and the row address is worked out afresh each time round.
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = d.pixels.data() + static_cast<size_t>(info.output_scanline) * d.width * d.components;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
  }
  jpeg_destroy_decompress(&info);
  return d;
}

int LargestDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
  // Vectors of different length start at 256, one more than two bytes can differ by, so a size
  // mismatch fails a tolerance check even when the common part is equal.
  int most = a.size() == b.size() ? 0 : 256;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) most = std::max(most, std::abs(a[i] - b[i]));
  return most;
}

class JpegCompression : public pal::test::SandboxTest {
 protected:
  // The stream belongs to the fixture and requests only point at it, so it is deleted here once,
  // whichever way the test ended.
  void TearDown() override { QdvStreamDelete(&stream_); }
  QdvCompressRequest Jpeg(BYTE kind, BYTE bits, DWORD width, DWORD height) {
    auto r = Request(kind, bits, width, height, kQdvMethodJpeg);
    r.stream = &stream_;
    return r;
  }
  // Starts without a file. Of the tests on this fixture only the failing-write one opens it by
  // hand; the others pass it to QdvCompressImage as it is.
  QdvTempStream stream_{nullptr, INVALID_HANDLE_VALUE, {}, 0, 0, 0, 0};
};

// Tolerance: quality 83 keeps smooth gradients within a few levels.
constexpr int kJpegTolerance = 8;

TEST_F(JpegCompression, ColourAndGrayImagesDecodeThroughLibjpeg) {
  auto rgb = Jpeg(4, 24, 200, 150);
  auto original = Gradient(200, 150, 3);
  auto bytes = original;
  ASSERT_EQ(QdvCompressImage(&rgb, &bytes), kQdvCompressed);
  EXPECT_EQ(rgb.encoding, kQdvEncodingJpeg);
  // The request is also an output: colour kind 4 becomes 5 once JPEG is used, and what follows has
  // to go by the new value. The failing-write test checks the opposite, that the kind stays when
  // JPEG is dropped.
  EXPECT_EQ(rgb.colour_kind, 5);
  Decoded d = DecodeJpeg(bytes);
  ASSERT_EQ(d.width, 200u);
  ASSERT_EQ(d.height, 150u);
  ASSERT_EQ(d.components, 3);
  EXPECT_LE(LargestDifference(d.pixels, original), kJpegTolerance);

  // Gray goes inverted; a gray palette is looked up first.
  auto gray = Jpeg(10, 8, 64, 64);
  std::vector<BYTE> palette(256);
  // A reversed ramp: neighbouring indexes still map to neighbouring grays, so the looked-up image
  // is as smooth as the index image and the same tolerance holds.
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<BYTE>(255 - i);
  gray.palette = palette.data();
  gray.palette_entries = 256;
  auto indices = Gradient(64, 64, 1);
  bytes = indices;
  ASSERT_EQ(QdvCompressImage(&gray, &bytes), kQdvCompressed);
  d = DecodeJpeg(bytes);
  ASSERT_EQ(d.components, 1);
  std::vector<BYTE> expected(indices.size());
  // Lookup comes first, then the inversion. Index 40 looks up 215, and its complement is 40 again.
  for (size_t i = 0; i < indices.size(); ++i) expected[i] = static_cast<BYTE>(~palette[indices[i]]);
  EXPECT_LE(LargestDifference(d.pixels, expected), kJpegTolerance);
}

TEST_F(JpegCompression, FailingWritesLeaveTheImageAsItWas) {
  // The library's error exit comes back to the engine when the stream
  // refuses its blocks: the process goes on and the image stays plain.
  auto failing = Jpeg(3, 8, 400, 300);
  auto original = Gradient(400, 300, 1);
  // The stream must be open first, so that there is a file to take away and the failure comes from
  // writing to it.
  ASSERT_EQ(QdvStreamOpen(&stream_), 0);
  CloseHandle(stream_.file);  // the file is gone from under the stream
  // The closed handle value must not stay in the stream: Windows may give the same value to
  // another object, and a later write or close would then hit that one.
  stream_.file = INVALID_HANDLE_VALUE;
  auto bytes = original;
  EXPECT_EQ(QdvCompressImage(&failing, &bytes), kQdvSentUnchanged);
  EXPECT_EQ(bytes, original) << "gray data is inverted back when JPEG is not used";
  EXPECT_EQ(failing.encoding, kQdvEncodingPlain);
  EXPECT_EQ(failing.colour_kind, 3);
}

TEST_F(JpegCompression, ManyBlocksAreAssembledInOrder) {
  auto rgb = Jpeg(4, 24, 640, 480);
  // The whole image starts as noise and the first half is then overwritten with a slow ramp,
  // rising by one each 3000 bytes up to 153. That makes rows 0 to 239 smooth and leaves the rest
  // noisy, which keeps the compressed data large.
  auto original = Noise(640 * 480 * 3);
  // Blocks of noise between smooth bands: well over one 4096-byte block.
  for (size_t i = 0; i < original.size() / 2; ++i) original[i] = static_cast<BYTE>(i / 3000);
  auto bytes = original;
  ASSERT_EQ(QdvCompressImage(&rgb, &bytes), kQdvCompressed);
  // More than three blocks of 4096 bytes proves that the result had to be put together from
  // several; a block lost or out of place would break the decoding.
  EXPECT_GT(bytes.size(), 3 * 4096u);
  Decoded d = DecodeJpeg(bytes);
  ASSERT_EQ(d.width, 640u);
  // Only the first 100 rows are compared. They lie inside the smooth half, while JPEG cannot hold
  // noise within the tolerance.
  EXPECT_LE(LargestDifference(std::vector<BYTE>(d.pixels.begin(), d.pixels.begin() + 640 * 3 * 100),
                              std::vector<BYTE>(original.begin(), original.begin() + 640 * 3 * 100)),
            kJpegTolerance);
}

// bitpack as the engine loads it: by path, its six entries by name.
class BitmapCompression : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadCompressionModule(pal::ToWindowsPath(BITPACK_MODULE).c_str());
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    QdvFreeCompressionModule(module_);
  }
  QdvCompressModule* module_ = nullptr;
};

// A pattern shaped like lines of print: of each 18 rows only rows 6 to 11 carry ink, one column
// group in four is left as a gap, and the last term scatters the dots. At row 6, x = 0 stays clear
// (18 % 11 is 7) and x = 1 is set (25 % 11 is 3).
bitpack::test::Bitmap Text(DWORD width, LONG rows) {
  bitpack::test::Bitmap b(width, rows);
  for (LONG y = 0; y < rows; ++y)
    for (DWORD x = 0; x < width; ++x)
      if ((y / 6) % 3 == 1 && (x / 5) % 4 != 3 && ((x * 7 + y * 3) % 11) < 6) b.Set(x, y);
  return b;
}

TEST_F(BitmapCompression, OneBitImagesReadBackThroughTheirPeers) {
  auto page = Text(512, 64);
  struct Case {
    int method;
    BYTE encoding;
  };
  // The first case asks for plain row coding on purpose: for one-bit palette data the engine turns
  // it into bitmap type 1, so the encoding to expect is not the one the method names.
  for (const Case c : {Case{kQdvMethodRows, kQdvEncodingBitmapType1}, Case{kQdvMethodBitmapType2, kQdvEncodingBitmapType2}}) {
    SCOPED_TRACE(c.method);
    auto r = Request(11, 1, 512, 64, c.method);
    r.raster = module_;
    // Packed afresh for each case, since compression overwrites the vector. 512 * 64 / 8 is 4096
    // bytes, well past the threshold.
    std::vector<BYTE> bytes = page.Packed();
    ASSERT_EQ(QdvCompressImage(&r, &bytes), kQdvCompressed);
    EXPECT_EQ(r.encoding, c.encoding);
    if (c.encoding == kQdvEncodingBitmapType1) {
      auto decoded = bitpack::test::DecodeDeltaRows(bytes, 64);
      ASSERT_EQ(decoded.error, "");
      EXPECT_EQ(decoded.rows, page.Packed());
    } else {
      std::string error;
      auto decoded = bitpack::test::DecodeWithLibtiff(bytes, 512, 64, &error);
      ASSERT_TRUE(decoded) << error;
      EXPECT_EQ(*decoded, page.Packed());
    }
  }
  // Without the module the image goes out plain.
  auto r = Request(11, 1, 512, 64, kQdvMethodBitmapType1);
  // This request never had its raster member set, so it is null. The method chosen is still a
  // bitmap one, and the fallback has to leave the bytes untouched.
  std::vector<BYTE> bytes = page.Packed();
  EXPECT_EQ(QdvCompressImage(&r, &bytes), kQdvSentUnchanged);
  EXPECT_EQ(bytes, page.Packed());
}

TEST(CompressionModule, LoadedOnlyWithAllItsEntries) {
  EXPECT_EQ(LoadCompressionModule(nullptr), nullptr);
  EXPECT_EQ(LoadCompressionModule(u"C:\\nowhere\\bitpack.dll"), nullptr);
  // A library that cannot serve is unloaded again: one without the six
  // entries, one without the bitmap read-out, one that makes no compressor.
  for (const char* path : {LUMENO4200_RESOURCE_LIBRARY, COMPRESSOR_PARTIAL, COMPRESSOR_REFUSING}) {
    SCOPED_TRACE(path);
    const std::u16string module = pal::ToWindowsPath(path);
    EXPECT_EQ(LoadCompressionModule(module.c_str()), nullptr);
    // GetModuleHandleW finds a module only while it is loaded and adds no reference, so null here
    // shows that the refused library's load count went back to zero.
    EXPECT_EQ(GetModuleHandleW(module.c_str()), nullptr);
  }
}

class CompressionBinding : public engine_test::SamplePdevTest {
 protected:
  // Also called by hand between the cases of a loop. Each such call must be followed by setting
  // context_ to null, or the next run of this function would release the same context twice. The
  // palette handle is read from the context, so it goes before the context is freed.
  void TearDown() override {
    if (context_) {
      QdvReleaseJob(context_);
      EngDeletePalette(context_->palette);
      QdvFreeContext(context_);
    }
  }
  // The compression slots are bound on the way through here, so a test has to fill items_.values
  // before calling it.
  void Open() {
    context_ = EnableContext();
    ASSERT_NE(context_, nullptr);
    ASSERT_EQ(QdvPrepareJob(context_, sample_->printer()), 0);
    ASSERT_EQ(QdvOpenJob(context_, u"Report"), 0);
  }
  // One page with one image of the whole source, as the spool job holds
  // it; `colour_kind` takes the page's colour kind after the image.
  std::string PrintImage(SURFOBJ* src, XLATEOBJ* xlate, float x, float y, DWORD* colour_kind = nullptr) {
    DOC_INFO_1W doc{const_cast<WCHAR*>(u"Image"), nullptr, const_cast<WCHAR*>(u"RAW")};
    // The job number returned here is what later leads to the spool file, so the document is
    // started before the context is opened.
    DWORD spool = StartDocPrinterW(sample_->printer(), 1, reinterpret_cast<BYTE*>(&doc));
    Open();
    RECTL area{0, 0, src->sizlBitmap.cx, src->sizlBitmap.cy};
    EXPECT_EQ(QdvOpenPage(context_), 0);
    EXPECT_EQ(QdvWriteImage(context_, src, xlate, area, x, y, 1, 1, 2, 204), 1);
    // Read while the page is still open, after the image has been written and before
    // QdvLogicalPageEnd.
    if (colour_kind) *colour_kind = QdvPageColourKind(context_);
    EXPECT_EQ(QdvLogicalPageEnd(context_), 0);
    EXPECT_EQ(QdvDrvEndDoc(context_), 0);
    EndDocPrinter(sample_->printer());
    // The file is read only after EndDocPrinter, when the document is finished.
    std::ifstream in(pal::spooler::SpoolFileOf(spool), std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
  }
  // The encoding byte of the job's first image.
  static std::string EncodingOf(const qdvdecode::Job& job) {
    auto image = std::find_if(job.commands.begin(), job.commands.end(), [](const auto& k) { return k.code == "Cq"; });
    if (image == job.commands.end()) return "no image";
    std::istringstream operands(image->operands);
    std::vector<std::string> fields(20);
    for (auto& f : fields) operands >> f;
    // The header comes in two layouts: with 11 in field 12 the encoding stands four fields further
    // on, at 19 instead of 15. The fields count from 0, and one that is absent stays an empty
    // string, which matches no expected encoding.
    return fields[fields[12] == "11" ? 19 : 15];
  }
  QdvContext* context_ = nullptr;
};

TEST_F(CompressionBinding, SlotsFollowTheDeviceVersion) {
  struct Case {
    const char* name;
    std::map<WORD, DWORD> items;
    bool glyphs, raster;
  };
  // The two slots have different limits: glyphs from 0x01010900, raster only from 0x01010901. Item
  // 1343 overrides the version, because 0x01020000 without it does load the module, as the palette
  // images below show.
  const Case cases[] = {
      {"0x01010800: nothing loaded", {{8205, 0x01010800}}, false, false},
      {"0x01010900: glyphs only", {{8205, 0x01010900}}, true, false},
      {"0x01010901: both, one module", {{8205, 0x01010901}}, true, true},
      {"item 1343: nothing", {{8205, 0x01020000}, {1343, 1}}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    items_.values = c.items;
    Open();
    EXPECT_EQ(context_->job.glyph_compression != nullptr, c.glyphs);
    EXPECT_EQ(context_->job.raster_compression != nullptr, c.raster);
    if (c.glyphs && c.raster) {
      // Both slots hold the same pointer, so cleanup must free the module once and clear both.
      EXPECT_EQ(context_->job.glyph_compression, context_->job.raster_compression);
    }
    if (c.glyphs) {
      // The library the model names, taken from the driver's files.
      WCHAR* folder = QdvGetDriverFolder(sample_->printer());
      ASSERT_NE(folder, nullptr);
      WCHAR loaded[MAX_PATH] = {};
      GetModuleFileNameW(static_cast<QdvCompressModule*>(context_->job.glyph_compression)->module, loaded, MAX_PATH);
      EXPECT_EQ(std::u16string(loaded), std::u16string(folder) + u"bitpack.dll");
      // The folder string belongs to the caller and is released with GlobalFree.
      GlobalFree(folder);
    }
    // Released once with the job.
    QdvJobCleanup(context_);
    EXPECT_EQ(context_->job.glyph_compression, nullptr);
    EXPECT_EQ(context_->job.raster_compression, nullptr);
    TearDown();
    context_ = nullptr;
  }
}

// A model that names no compression module prints without one.
TEST_F(CompressionBinding, NoModuleNamedLeavesTheJobUncompressed) {
  items_.values = {{8205, 0x01010901}};
  Open();
  // Shows that this version does bind a module, so the null slots at the end come from the second
  // binding and not from the device items.
  ASSERT_NE(context_->job.raster_compression, nullptr);
  QdvReleaseCompression(context_);
  // Without the plug-in's PDEV the engine reads no device keyword.
  Kvpf::COemPDEVUni* pdev = context_->pdev;
  context_->pdev = nullptr;
  QdvBindCompression(context_);
  // Put back right after the call, since TearDown still releases the job through this context.
  context_->pdev = pdev;
  EXPECT_EQ(context_->job.glyph_compression, nullptr);
  EXPECT_EQ(context_->job.raster_compression, nullptr);
}

// An image sent by the engine with each image method of the device, painted
// back from the spool job and compared with the source pixels.
TEST_F(CompressionBinding, ImagesOfEveryMethodPaintBack) {
  constexpr LONG kWidth = 200, kHeight = 120;
  HBITMAP bitmap = EngCreateBitmap(SIZEL{kWidth, kHeight}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ* photo = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x) {
      // Rows are reached through lDelta rather than 3 * width, because surface rows are padded to
      // a 4-byte boundary.
      BYTE* p = static_cast<BYTE*>(photo->pvScan0) + y * photo->lDelta + 3 * x;
      // Bytes are in the order blue, green, red. The largest values are 199, 238 and 178, so no
      // channel wraps and JPEG meets no hard edges inside the image.
      p[0] = static_cast<BYTE>(x), p[1] = static_cast<BYTE>(y * 2), p[2] = static_cast<BYTE>(100 + x / 4 + y / 4);
    }
  struct Case {
    const char* name;
    DWORD method_item;
    const char* encoding;  // the header's encoding byte
    int tolerance;
  };
  // Plain and row-coded images are lossless and must match exactly; only JPEG gets a margin.
  const Case cases[] = {
      {"no method: plain rows", 0, "1", 0},
      {"method 1: row compression", 1, "8", 0},
      {"method 2: JPEG", 2, "4", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    items_.values = {{330, c.method_item}};
    const std::string bytes = PrintImage(photo, nullptr, 10, 20);
    auto job = qdvdecode::DecodeJob(bytes);
    // The message is evaluated only when the check fails, so problems[0] is not touched for a job
    // without problems.
    ASSERT_TRUE(job.ok()) << job.problems[0];
    EXPECT_EQ(EncodingOf(job), c.encoding);
    std::vector<qdvdecode::Raster> pages;
    std::string error;
    ASSERT_TRUE(qdvdecode::DrawPages(bytes, job, 300, 200, &pages, &error)) << error;
    ASSERT_EQ(pages.size(), 1u);
    int worst = 0;
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x) {
        ULONG want = pal::ddi::GetPixelRgb(photo, x, y), got = pages[0].At(x + 10, y + 20);
        // Channels are compared one by one; the difference of two whole RGB values would let an
        // error in one channel weigh more than in another.
        for (int shift : {0, 8, 16})
          worst = std::max(worst, std::abs(static_cast<int>((want >> shift) & 0xFF) - static_cast<int>((got >> shift) & 0xFF)));
      }
    EXPECT_LE(worst, c.tolerance);
    // The image covers x 10 to 209 and y 20 to 139, so this point lies outside it and must still
    // be white paper.
    EXPECT_EQ(pages[0].At(5, 5), 0xFFFFFFu);
    TearDown();
    context_ = nullptr;
  }
  EngUnlockSurface(photo);
  EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
}

// Row coding of images taller than one band of conversion: the spool job
// holds exactly what coding the whole converted image gives, or, when that
// is not smaller, the converted rows themselves.
TEST_F(CompressionBinding, RowCodedImagesCarryTheWholeImagesCoding) {
  constexpr LONG kWidth = 300, kHeight = 150;  // whole bands of rows and a part of one
  struct Case {
    const char* name;
    ULONG format;
    bool noisy;
    const char* encoding;
  };
  const Case cases[] = {
      {"24-bit gradient: coded", BMF_24BPP, false, "8"},
      {"32-bit gradient: coded", BMF_32BPP, false, "8"},
      {"24-bit noise: plain", BMF_24BPP, true, "1"},
  };
  std::mt19937 random(11);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HBITMAP bitmap = EngCreateBitmap(SIZEL{kWidth, kHeight}, 0, c.format, BMF_TOPDOWN, nullptr);
    SURFOBJ* src = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
    const int step = c.format == BMF_32BPP ? 4 : 3;
    std::vector<BYTE> rows;  // the converted image: R, G, B
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x) {
        BYTE* p = static_cast<BYTE*>(src->pvScan0) + y * src->lDelta + step * x;
        // A 32-bit pixel gets its fourth byte filled too, but that byte is not put into the
        // expected rows, so it must not reach the spool job.
        for (int i = 0; i < step; ++i)
          p[i] = c.noisy ? static_cast<BYTE>(random()) : static_cast<BYTE>(x / 3 + y * i + (x * y) % 7);
        rows.insert(rows.end(), {p[2], p[1], p[0]});
      }
    std::vector<BYTE> want = rows;
    if (!c.noisy) {
      auto r = Request(4, 24, kWidth, kHeight, kQdvMethodRows);
      // The reference is coded in one call over all 135000 bytes. The spool job must hold the same
      // bytes in one piece, so coding band by band may not restart at a band's edge or leave
      // anything between bands.
      ASSERT_EQ(QdvCompressImage(&r, &want), kQdvCompressed);
    }
    items_.values = {{330, 1}};
    DWORD colour_kind = 0;
    const std::string bytes = PrintImage(src, nullptr, 0, 0, &colour_kind);
    auto job = qdvdecode::DecodeJob(bytes);
    ASSERT_TRUE(job.ok()) << job.problems[0];
    EXPECT_EQ(EncodingOf(job), c.encoding);
    EXPECT_EQ(colour_kind, 2u) << "the page's automatic colour test saw the coloured image";
    EXPECT_NE(bytes.find(std::string(want.begin(), want.end())), std::string::npos);
    TearDown();
    context_ = nullptr;
    EngUnlockSurface(src);
    EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
  }
}

// Palette sources keep their indexes: plain, row-compressed when they are
// bytes (4-bit indexes widened first), row delta through bitpack when they
// are bits and the device takes raster compression; the palette goes ahead
// as a colour table on devices that take one.
TEST_F(CompressionBinding, PaletteImagesPaintBack) {
  constexpr LONG kWidth = 160, kHeight = 80;  // one-bit rows: 1600 bytes, past the threshold
  struct Case {
    const char* name;
    ULONG format;
    int bits;
    DWORD method_item, version;
    const char* codes;  // the image's commands
    const char* encoding;
  };
  const Case cases[] = {
      {"8-bit, plain", BMF_8BPP, 8, 0, 0x01010900, "Cq", "1"},
      {"8-bit, rows, colour table", BMF_8BPP, 8, 1, 0x01020000, "AV Cq", "8"},
      {"4-bit, plain", BMF_4BPP, 4, 0, 0x01010900, "Cq", "1"},
      {"4-bit widened for rows", BMF_4BPP, 4, 1, 0x01010900, "Cq", "8"},
      {"1-bit, row delta", BMF_1BPP, 1, 1, 0x01020000, "AV Cq", "7"},
      {"1-bit without raster compression", BMF_1BPP, 1, 1, 0x01010900, "Cq", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HBITMAP bitmap = EngCreateBitmap(SIZEL{kWidth, kHeight}, 0, c.format, BMF_TOPDOWN, nullptr);
    SURFOBJ* src = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
    const ULONG entries = 1u << c.bits;
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x) {
        // x / 3 is at most 53 and y / 5 at most 15, so the index stays below 64: the 8-bit case
        // uses part of its table, and the remainder matters only for 16 and 2 entries.
        ULONG index = ((x / 3) ^ (y / 5)) % entries;
        BYTE* row = static_cast<BYTE*>(src->pvScan0) + y * src->lDelta;
        LONG bit = x * c.bits;
        // The leftmost pixel takes the highest bits. With 4 bits, x = 2 is shifted by 4 and x = 3
        // by 0 within byte 1. The OR relies on the bitmap memory starting out as zeros, which
        // EngCreateBitmap provides unless told otherwise.
        row[bit / 8] |= static_cast<BYTE>(index << (8 - c.bits - bit % 8));
      }
    std::vector<ULONG> table(entries);
    // The multiplier is odd, so no two entries share a colour within 24 bits, and a wrong index
    // always shows as a wrong colour.
    for (ULONG i = 0; i < entries; ++i) table[i] = (i * 0x3F1D27u) & 0xFFFFFF;
    auto xlate = pal::ddi::CreateTableXlate(table);
    items_.values = {{330, c.method_item}, {8205, c.version}};
    const std::string bytes = PrintImage(src, xlate->obj(), 0, 0);
    auto job = qdvdecode::DecodeJob(bytes);
    ASSERT_TRUE(job.ok()) << job.problems[0];
    std::string codes = job.Codes();
    // The surrounding AI and EP pin the sequence down, so a case listing only Cq also proves that
    // no colour table was sent.
    EXPECT_NE(codes.find(std::string("AI ") + c.codes + " EP"), std::string::npos) << codes;
    EXPECT_EQ(EncodingOf(job), c.encoding);
    std::vector<qdvdecode::Raster> pages;
    std::string error;
    ASSERT_TRUE(qdvdecode::DrawPages(bytes, job, kWidth, kHeight, &pages, &error)) << error;
    ASSERT_EQ(pages.size(), 1u);
    int differ = 0;
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x)
        if (pages[0].At(x, y) != table[((x / 3) ^ (y / 5)) % entries]) ++differ;
    EXPECT_EQ(differ, 0);
    TearDown();
    context_ = nullptr;
    EngUnlockSurface(src);
    EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
  }
}

}  // namespace
