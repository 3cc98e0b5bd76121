// Every command and operand form of the printer stream, encoded by the
// engine and read back by the independent decoder.
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "QdvCommands.h"
#include "qdv_capture.h"
#include "qdvdecode/qdv_decoder.h"

namespace {

using qdvtest::Capture;
using qdvtest::FromHex;
using qdvtest::ToHex;
using qdvtest::WithEmptyGlyph;

// The two characters go out in the order given, so C('A', 'a') appears as 4161 in the hex column.
// Case matters: AB and Ab are separate commands, and in such pairs the lower-case one generally
// carries floats where the other carries integers.
constexpr WORD C(char a, char b) { return QdvCode(a, b); }
// Six floats that serve as a matrix in most rows, but as three x,y points in the Bu row.
const float kIdentity[6] = {1, 0, 0, 1, 0, 0};
// ID and ID_TEXT are macros because adjacent string literals are joined at compile time, which a
// const char* variable could not do. Keep a space between a closing quote and ID: without it C++11
// reads ID as a literal suffix and the macro is not expanded. 3f800000 is 1.0f with the most
// significant byte first.
#define ID "3f800000 00000000 00000000 3f800000 00000000 00000000"
#define ID_TEXT "1 0 0 1 0 0"

// One command form: what to send, the exact bytes expected, and the decoder's listing of those
// bytes. When hex is not empty, name must begin with the two-character command code, since the
// coverage test takes the code from there. An empty hex with an empty text means that the call
// succeeds but writes nothing. A row may produce at most one command.
struct Row {
  const char* name;
  std::function<int(QdvOutput*)> send;
  const char* hex;
  const char* text;  // as the decoder lists the command
};

// Gray uses only the first component and goes out as space 03 plus one byte (03 80 here), while
// RGB is space 04 plus three bytes. Float commands scale the components to 0..1, so 255 becomes
// 3f800000, as the An and Ao rows show.
const QdvColour kGray128{kQdvGray, {128, 0, 0}};
const QdvColour kRed{kQdvRgb, {255, 0, 0}};
const QdvColour kBlue{kQdvRgb, {0, 0, 255}};
// Two rows of a 9-pixel-wide pattern. Nine bits need two bytes, so two rows take all four bytes.
const BYTE kPattern[] = {0xAA, 0xBB, 0xCC, 0xDD};
// Two entries of three bytes each, which is why the rows using it expect an entry count of 0002
// followed by a byte count of 0006.
const BYTE kRgbPalette[] = {0, 0, 0, 0xFF, 0xFF, 0xFF};
// 16-bit characters. The DC and Dc rows pass a count of 1 and must send only 0041, so the second
// element shows that the count is respected; the operand on the wire is in bytes, hence 0002.
const WORD kAB[] = {'A', 'B'};

// Multi-byte operands are written most significant byte first. The B0 rows pin the variable-length
// integer: 0x80 marks every byte but the last, 0x40 in the first byte is the sign, and the
// magnitude follows high bits first, six bits in the first byte and seven in each later one. So 63
// is 3f, -1 is 41, 64 no longer fits six bits and becomes 80 40, and 8191 is bf 7f. The count
// before the values is in x,y pairs. A row added here is also picked up by the coverage test and
// by the job that is cut at every length.
const Row kRows[] = {
    {"AA kind 1", [](QdvOutput* o) { return QdvCmdOrientation(o, 1); }, "4141 0001 0000 0000 ffff 0000 0000", "AA 1 0 0 -1 0 0"},
    {"AA kind 2", [](QdvOutput* o) { return QdvCmdOrientation(o, 2); }, "4141 ffff 0000 0000 0001 0000 0000", "AA -1 0 0 1 0 0"},
    {"AA kind 3", [](QdvOutput* o) { return QdvCmdOrientation(o, 3); }, "4141 0000 0001 0001 0000 0000 0000", "AA 0 1 1 0 0 0"},
    {"AA kind 4", [](QdvOutput* o) { return QdvCmdOrientation(o, 4); }, "4141 0000 ffff ffff 0000 0000 0000", "AA 0 -1 -1 0 0 0"},
    {"Aa", [](QdvOutput* o) { return QdvCmdF32s(o, C('A', 'a'), 6, kIdentity); }, "4161" ID, "Aa " ID_TEXT},
    {"AB", [](QdvOutput* o) { const LONG v[] = {10, -1, 3, 4}; return QdvCmdI16s(o, C('A', 'B'), 4, v); },
     "4142 000a ffff 0003 0004", "AB 10 -1 3 4"},
    {"Ab", [](QdvOutput* o) { const float v[] = {1.5f, 2, 0, -1}; return QdvCmdF32s(o, C('A', 'b'), 4, v); },
     "4162 3fc00000 40000000 00000000 bf800000", "Ab 1.5 2 0 -1"},
    {"AC", [](QdvOutput* o) { return QdvCmd(o, C('A', 'C')); }, "4143", "AC"},
    {"AD", [](QdvOutput* o) { return QdvCmdU16(o, C('A', 'D'), static_cast<DWORD>(-5)); }, "4144 fffb", "AD -5"},
    {"Ad", [](QdvOutput* o) { const float v = 0.5f; return QdvCmdF32s(o, C('A', 'd'), 1, &v); }, "4164 3f000000", "Ad 0.5"},
    {"AE", [](QdvOutput* o) { return QdvCmdU8(o, C('A', 'E'), 2); }, "4145 02", "AE 2"},
    {"AF", [](QdvOutput* o) { return QdvCmdU8(o, C('A', 'F'), 3); }, "4146 03", "AF 3"},
    {"AG signed", [](QdvOutput* o) { return QdvCmdU8(o, C('A', 'G'), static_cast<DWORD>(-3)); }, "4147 fd", "AG -3"},
    {"Ag", [](QdvOutput* o) { const float v = 10; return QdvCmdF32s(o, C('A', 'g'), 1, &v); }, "4167 41200000", "Ag 10"},
    {"AH solid", [](QdvOutput* o) { return QdvCmdDash(o, 1, 99, 0, nullptr); }, "4148 01", "AH 1"},
    {"AH dashed", [](QdvOutput* o) { const LONG l[] = {5, 7}; return QdvCmdDash(o, 6, -2, 2, l); },
     "4148 06 fffe 02 0005 0007", "AH 6 -2 2 5 7"},
    {"Ah dashed", [](QdvOutput* o) { const float l = 2; return QdvCmdDashF(o, 6, 0.5f, 1, &l); },
     "4168 06 3f000000 01 40000000", "Ah 6 0.5 1 2"},
    {"AI", [](QdvOutput* o) { return QdvCmdU8(o, C('A', 'I'), 1); }, "4149 01", "AI 1"},
    {"AJ", [](QdvOutput* o) { return QdvCmdU8(o, C('A', 'J'), 2); }, "414a 02", "AJ 2"},
    {"AK", [](QdvOutput* o) { return QdvCmdU8(o, C('A', 'K'), 3); }, "414b 03", "AK 3"},
    {"AL", [](QdvOutput* o) { return QdvCmdRop(o, 2, 0xCCCC); }, "414c 02 0000cccc", "AL 2 52428"},
    {"AM gray", [](QdvOutput* o) { return QdvCmdSolid(o, 1, kGray128); }, "414d 01 03 80", "AM 1 gray:128"},
    {"AM rgb", [](QdvOutput* o) { return QdvCmdSolid(o, 2, QdvColour{kQdvRgb, {1, 2, 3}}); }, "414d 02 04 010203",
     "AM 2 rgb:1,2,3"},
    {"AN hatch 4 sent as 6", [](QdvOutput* o) { return QdvCmdHatch(o, 10, -1, 2, kRed, 4); },
     "414e 000a ffff 02 04 ff0000 06", "AN 10 -1 2 rgb:255,0,0 6"},
    {"AN other hatch sent as 1", [](QdvOutput* o) { return QdvCmdHatch(o, 0, 0, 2, kGray128, 9); },
     "414e 0000 0000 02 03 80 01", "AN 0 0 2 gray:128 1"},
    {"An", [](QdvOutput* o) { return QdvCmdHatchF(o, 1.5f, 2, 2, QdvColour{kQdvGray, {255}}, 0); },
     "416e 3fc00000 40000000 02 03 3f800000 02", "An 1.5 2 2 gray:1 2"},
    {"AO rows padded", [](QdvOutput* o) { return QdvCmdMonoPattern(o, 0, 0, 2, QdvColour{kQdvGray, {0}}, 9, 2, kPattern); },
     "414f 0000 0000 02 03 00 01 0009 0002 aabbccdd", "AO 0 0 2 gray:0 1 9 2 <aabbccdd>"},
    {"Ao", [](QdvOutput* o) { const BYTE b = 0x81; return QdvCmdMonoPatternF(o, 0, 0, 2, kBlue, 8, 1, &b); },
     "416f 00000000 00000000 02 04 00000000 00000000 3f800000 01 0008 0001 81", "Ao 0 0 2 rgb:0,0,1 1 8 1 <81>"},
    {"AP", [](QdvOutput* o) { const BYTE b[] = {1, 2}; return QdvCmdPattern8(o, 1, 2, 2, 3, 2, 1, 2, b); },
     "4150 0001 0002 02 03 08 0002 0001 01 00000002 0102", "AP 1 2 2 3 8 2 1 1 2 <0102>"},
    {"AQ", [](QdvOutput* o) { return QdvCmdTargetColour(o, 2, 1, QdvColour{kQdvGray, {7}}); }, "4151 02 01 03 07",
     "AQ 2 1 gray:7"},
    {"AR", [](QdvOutput* o) { return QdvCmd(o, C('A', 'R')); }, "4152", "AR"},
    {"AV", [](QdvOutput* o) { return QdvCmdColourTable(o, 11, 8, 2, 6, kRgbPalette); },
     "4156 0b 08 0002 0006 000000ffffff", "AV 11 8 2 6 <000000ffffff>"},
    {"B0 small magnitudes", [](QdvOutput* o) { const LONG d[] = {0, 63, -1, 64, -64, 8192}; return QdvCmdRelativeLines(o, 3, d); },
     "4230 0003 00 3f 41 8040 c040 80c000", "B0 3 0 63 -1 64 -64 8192"},
    {"B0 five-byte magnitude", [](QdvOutput* o) { const LONG d[] = {0x8000000, -5}; return QdvCmdRelativeLines(o, 1, d); },
     "4230 0001 80c0808000 45", "B0 1 134217728 -5"},
    {"B0 largest negative", [](QdvOutput* o) { const LONG d[] = {-0x7FFFFFFF, 8191}; return QdvCmdRelativeLines(o, 1, d); },
     "4230 0001 c7ffffff7f bf7f", "B0 1 -2147483647 8191"},
    {"BA", [](QdvOutput* o) { return QdvCmd(o, C('B', 'A')); }, "4241", "BA"},
    {"BB", [](QdvOutput* o) { const LONG v[] = {3, -4}; return QdvCmdI16s(o, C('B', 'B'), 2, v); }, "4242 0003 fffc", "BB 3 -4"},
    {"Bb", [](QdvOutput* o) { const float v[] = {0.5f, 1}; return QdvCmdF32s(o, C('B', 'b'), 2, v); },
     "4262 3f000000 3f800000", "Bb 0.5 1"},
    {"BC", [](QdvOutput* o) { return QdvCmd(o, C('B', 'C')); }, "4243", "BC"},
    {"BD", [](QdvOutput* o) { return QdvCmd(o, C('B', 'D')); }, "4244", "BD"},
    {"BP", [](QdvOutput* o) { const LONG v[] = {1, 2, 3, 4}; return QdvCmdPoints(o, C('B', 'P'), 2, v); },
     "4250 0002 0001 0002 0003 0004", "BP 2 1 2 3 4"},
    {"Bp", [](QdvOutput* o) { const float v[] = {0.5f, 1}; return QdvCmdPointsF(o, C('B', 'p'), 1, v); },
     "4270 0001 3f000000 3f800000", "Bp 1 0.5 1"},
    {"BU three points a segment", [](QdvOutput* o) { const LONG v[] = {1, 2, 3, 4, 5, 6}; return QdvCmdPoints(o, C('B', 'U'), 1, v); },
     "4255 0001 0001 0002 0003 0004 0005 0006", "BU 1 1 2 3 4 5 6"},
    {"Bu", [](QdvOutput* o) { return QdvCmdPointsF(o, C('B', 'u'), 1, kIdentity); }, "4275 0001" ID, "Bu 1 " ID_TEXT},
    {"CG", [](QdvOutput* o) { const LONG v[] = {1, 2, 3, 4}; return QdvCmdI16s(o, C('C', 'G'), 4, v); },
     "4347 0001 0002 0003 0004", "CG 1 2 3 4"},
    {"Cg", [](QdvOutput* o) { const float v[] = {1, 0, 0, 1}; return QdvCmdF32s(o, C('C', 'g'), 4, v); },
     "4367 3f800000 00000000 00000000 3f800000", "Cg 1 0 0 1"},
    {"Cc ellipse", [](QdvOutput* o) { const float v[] = {100, 100, 10, 10, 0, 360}; return QdvCmdF32s(o, C('C', 'c'), 6, v); },
     "4363 42c80000 42c80000 41200000 41200000 00000000 43b40000", "Cc 100 100 10 10 0 360"},
    {"Cp", [](QdvOutput* o) { const BYTE b[] = {0xFF, 0x80}; return QdvCmdMaskImage(o, 1, 2, 9, 1, 1, kIdentity, b); },
     "4370 3f800000 40000000 0009 0001 01" ID "00000002 ff80", "Cp 1 2 9 1 1 " ID_TEXT " 2 <ff80>"},
    {"Cq rgb rows",
     [](QdvOutput* o) {
       // One RGB pixel, so three bytes; the last header field repeats that size and is sent as
       // 00000003 just before the data.
       const BYTE data[] = {10, 11, 12};
       // The two booleans say whether a mask and a colour block follow. They are sent as 01 for
       // false and 02 for true, so false, true gives 01 02 after the width and height.
       QdvImageHeader h{0, 0, {1, 0, 0, 1, 0, 0}, 1, 1, false, true, 4, 0, nullptr, 8, 1, 3};
       return QdvCmdImage(o, h, nullptr, data);
     },
     "4371 00000000 00000000" ID "0001 0001 01 02 04 01 08 01 00000003 0a0b0c",
     "Cq 0 0 " ID_TEXT " 1 1 1 2 4 1 8 1 3 <0a0b0c>"},
    {"Cq gray palette with mask",
     [](QdvOutput* o) {
       // The mask has one byte for each of the two rows of a 2 by 2 image. Its length is not in
       // the header, yet 00000002 must appear on the wire, so the encoder has to work it out.
       const BYTE palette[] = {0x00, 0xFF}, mask[] = {0xC0, 0x40}, data[] = {0x90};
       // With a mask, its byte count comes straight after the mask flag, but the mask bytes wait
       // until all the header operands are out and then precede the image data: c040, then 90. The
       // gray palette in space 10 has one byte per entry, so the entry count and the byte count
       // are both 2.
       QdvImageHeader h{0, 0, {1, 0, 0, 1, 0, 0}, 2, 2, true, true, 10, 2, palette, 1, 1, 1};
       return QdvCmdImage(o, h, mask, data);
     },
     "4371 00000000 00000000" ID "0002 0002 02 00 00000002 02 0a 08 0002 0002 00ff 01 01 01 00000001 c040 90",
     "Cq 0 0 " ID_TEXT " 2 2 2 0 2 2 10 8 2 2 <00ff> 1 1 1 1 <c040> <90>"},
    {"Cq rgb palette",
     [](QdvOutput* o) {
       // A single byte for the single 8-bit pixel.
       const BYTE data[] = {0x01};
       // Same layout as the gray palette, but space 11 takes three bytes per entry, so two entries
       // give a byte count of 6. The decoder checks this product and reports a mismatch.
       QdvImageHeader h{0, 0, {1, 0, 0, 1, 0, 0}, 1, 1, false, true, 11, 2, kRgbPalette, 8, 1, 1};
       return QdvCmdImage(o, h, nullptr, data);
     },
     "4371 00000000 00000000" ID "0001 0001 01 02 0b 08 0002 0006 000000ffffff 01 08 01 00000001 01",
     "Cq 0 0 " ID_TEXT " 1 1 1 2 11 8 2 6 <000000ffffff> 1 8 1 1 <01>"},
    {"Cq without data or colour block",
     [](QdvOutput* o) {
       // With the second boolean false, the command ends after the flags 01 01. The colour space,
       // depth and data size in the header are then not sent, and null data is accepted.
       QdvImageHeader h{0, 0, {1, 0, 0, 1, 0, 0}, 1, 1, false, false, 3, 0, nullptr, 8, 1, 0};
       return QdvCmdImage(o, h, nullptr, nullptr);
     },
     "4371 00000000 00000000" ID "0001 0001 01 01", "Cq 0 0 " ID_TEXT " 1 1 1 1"},
    {"DA", [](QdvOutput* o) { return QdvCmdU16(o, C('D', 'A'), 0x0101); }, "4441 0101", "DA 257"},
    {"Db", [](QdvOutput* o) { return QdvCmdF32s(o, C('D', 'b'), 6, kIdentity); }, "4462" ID, "Db " ID_TEXT},
    {"DC one character counts 2 bytes", [](QdvOutput* o) { return QdvCmdString(o, 1, 2, 10, 1, kAB); },
     "4443 0001 0002 01 000a 0002 0041", "DC 1 2 1 10 2 65"},
    {"Dc", [](QdvOutput* o) { return QdvCmdStringF(o, 1.5f, 2, 0.5f, 1, kAB); },
     "4463 3fc00000 40000000 01 3f000000 0002 0041", "Dc 1.5 2 1 0.5 2 65"},
    {"DD", [](QdvOutput* o) { const LONG a = 12; return QdvCmdStringAdvances(o, 0, 0, 2, &a, kAB); },
     "4444 0000 0000 02 0001 000c 0004 0041 0042", "DD 0 0 2 1 12 4 65 66"},
    {"Dd", [](QdvOutput* o) { const float a = 1; return QdvCmdStringAdvancesF(o, 0, 0, 2, &a, kAB); },
     "4464 00000000 00000000 02 0001 3f800000 0004 0041 0042", "Dd 0 0 2 1 1 4 65 66"},
    // Glyph positions and definitions go with the glyph record that follows them.
    {"DE integer form", [](QdvOutput* o) { return WithEmptyGlyph(o, QdvCmdInlineGlyph(o, 5, 6)); },
     "4445 0005 0006 01 0000 0001 00400014 00000000 00000000 0000 0000 00 01 1111", "DE 5 6 1 0 1 4194324 <00000000000000000000000000011111>"},
    {"DE float form", [](QdvOutput* o) { return WithEmptyGlyph(o, QdvCmdInlineGlyphF(o, 1.5f, 2)); },
     "4445 3fc00000 40000000 01 00000000 0001 00400014 00000000 00000000 0000 0000 00 01 1111", "DE 1.5 2 1 0 1 4194324 <00000000000000000000000000011111>"},
    {"DH", [](QdvOutput* o) { return WithEmptyGlyph(o, QdvCmdU32(o, C('D', 'H'), 0x12345678)); },
     "4448 12345678 00400014 00000000 00000000 0000 0000 00 01 1111", "DH 305419896 4194324 <00000000000000000000000000011111>"},
    {"DL", [](QdvOutput* o) { return WithEmptyGlyph(o, QdvCmdU16(o, C('D', 'L'), 128 / 64)); },
     "444c 0002 00400014 00000000 00000000 0000 0000 00 01 1111", "DL 2 4194324 <00000000000000000000000000011111>"},
    {"DI", [](QdvOutput* o) { return QdvCmdGlyphAt(o, C('D', 'I'), 1, -2, 0x100); }, "4449 0001 fffe 00000100", "DI 1 -2 256"},
    {"Di", [](QdvOutput* o) { return QdvCmdGlyphAtF(o, C('D', 'i'), 1, 2, 0x100); },
     "4469 3f800000 40000000 00000100", "Di 1 2 256"},
    {"DM address in 64-byte units", [](QdvOutput* o) { return QdvCmdGlyphAt(o, C('D', 'M'), 1, 2, 128); },
     "444d 0001 0002 0002", "DM 1 2 2"},
    {"Dm", [](QdvOutput* o) { return QdvCmdGlyphAtF(o, C('D', 'm'), 1, 2, 640); }, "446d 3f800000 40000000 000a", "Dm 1 2 10"},
    {"EA", [](QdvOutput* o) { return QdvCmdU8(o, C('E', 'A'), 0x90); }, "4541 90", "EA 144"},
    {"EB", [](QdvOutput* o) { return QdvCmd(o, C('E', 'B')); }, "4542", "EB"},
    {"ED", [](QdvOutput* o) { return QdvCmd(o, C('E', 'D')); }, "4544", "ED"},
    {"EE", [](QdvOutput* o) { return QdvCmdJobString(o, 3, "ABC"); }, "4545 0003 414243", "EE 3 'ABC'"},
    {"EF", [](QdvOutput* o) { return QdvCmd(o, C('E', 'F')); }, "4546", "EF"},
    {"EH", [](QdvOutput* o) { return QdvCmdJobString2(o, 3, "ABC"); }, "4548 0001 0003 414243", "EH 1 3 'ABC'"},
    {"EJ mode 3 variant 1", [](QdvOutput* o) { return QdvCmdTwoColour(o, 3, 1); }, "454a 02 42", "EJ 2 66"},
    {"EJ mode 6", [](QdvOutput* o) { return QdvCmdTwoColour(o, 6, 0); }, "454a 02 20", "EJ 2 32"},
    {"EJ mode 0 sends nothing", [](QdvOutput* o) { return QdvCmdTwoColour(o, 0, 1); }, "", ""},
    {"EP", [](QdvOutput* o) { return QdvCmdComment(o, 2, "hi"); }, "4550 02 6869", "EP 2 'hi'"},
    {"Ec", [](QdvOutput* o) { return QdvCmdPageSetup(o, 4, 1, 9, 0, 0); }, "4563 04 01 09", "Ec 4 1 9"},
    {"Ec custom size rounded to a tenth", [](QdvOutput* o) { return QdvCmdPageSetup(o, 4, 1, 0x51, 210.04f, 297.06f); },
     "4563 04 01 51 43520000 43948ccd", "Ec 4 1 81 210 297.1"},
    {"Eg identity kind 0", [](QdvOutput* o) { return QdvCmdPlacedString(o, 2, "AB", kIdentity, 0, 0, 0, 0); },
     "4567 0002 4142" ID "00", "Eg 2 'AB' " ID_TEXT " 0"},
    {"Eg kind 2 custom", [](QdvOutput* o) { return QdvCmdPlacedString(o, 0, "", kIdentity, 2, 0x51, 1000, 50); },
     "4567 0000" ID "02 51 42c80000 40a00000", "Eg 0 '' " ID_TEXT " 2 81 100 5"},
    {"FA", [](QdvOutput* o) { return QdvCmdResolution(o, 600); }, "4641 01 0258", "FA 1 600"},
    {"FB", [](QdvOutput* o) { return QdvCmd(o, C('F', 'B')); }, "4642", "FB"},
    {"FC", [](QdvOutput* o) { return QdvCmd(o, C('F', 'C')); }, "4643", "FC"},
    {"FE", [](QdvOutput* o) { return QdvCmdU8(o, C('F', 'E'), 0x11); }, "4645 11", "FE 17"},
    {"FF", [](QdvOutput* o) { return QdvCmdU8(o, C('F', 'F'), 5); }, "4646 05", "FF 5"},
    {"FH kind 1", [](QdvOutput* o) { return QdvCmdBinding(o, 1); }, "4648 00 02", "FH 0 2"},
    {"FH kind 2", [](QdvOutput* o) { return QdvCmdBinding(o, 2); }, "4648 01 02", "FH 1 2"},
    {"FH kind 3", [](QdvOutput* o) { return QdvCmdBinding(o, 3); }, "4648 01 01", "FH 1 1"},
    {"FH other kinds send nothing", [](QdvOutput* o) { return QdvCmdBinding(o, 4); }, "", ""},
};

// Checks each row twice, against the literal bytes and through the decoder. The literal bytes are
// what catch a mistake that encoder and decoder might share.
TEST(QdvCommands, EveryCommandEncodesAndDecodesBack) {
  Capture capture;
  // The capture is shared by all rows and cleared before each one, so that the decoded bytes
  // belong to this row alone.
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    capture.Clear();
    // An encoder failure ends the whole test here, whereas the mismatches below are recorded and
    // the loop goes on to the next row.
    ASSERT_EQ(row.send(capture.out), 0);
    std::string bytes = capture.Bytes();
    // Passing the expected hex through FromHex and ToHex evens out its spacing, so rows may group
    // digits freely.
    EXPECT_EQ(ToHex(bytes), ToHex(FromHex(row.hex)));
    auto decoded = qdvdecode::DecodeCommands(bytes);
    EXPECT_TRUE(decoded.ok()) << (decoded.problems.empty() ? "" : decoded.problems[0]);
    // Rows that send nothing decode to no commands, and their expected text is empty too.
    std::string text = decoded.commands.empty() ? "" : decoded.commands[0].Text();
    EXPECT_EQ(text, row.text);
    // Guards against a wrongly sized operand whose remainder happens to parse as a second command.
    // It also holds for DE, DH and DL, where the glyph record must be read as part of the command.
    EXPECT_LE(decoded.commands.size(), 1u);
  }
}

// Fails when a code loses its last row or a new code is added without raising the count.
TEST(QdvCommands, EveryCodeOfTheCommandSetIsCovered) {
  // 70 codes; DE has two operand forms under one code.
  std::set<std::string> codes;
  // Rows with an empty hex are skipped because they put no code on the wire: EJ and FH count only
  // through their other rows. The set merges several forms of one code, such as the three AH and
  // Ah style variants only where the first two characters match exactly.
  for (const Row& row : kRows)
    if (*row.hex) codes.insert(std::string(row.name).substr(0, 2));
  // Raise this number together with the rows when the command set grows.
  EXPECT_EQ(codes.size(), 70u);
}

// The EP length operand is a single byte, so a longer text has to become several complete
// commands, each with its own length: 300 is sent as 255 and then 45.
TEST(QdvCommands, LongCommentIsSentInPiecesOf255) {
  Capture capture;
  std::string text(300, 'x');
  ASSERT_EQ(QdvCmdComment(capture.out, 300, text.data()), 0);
  auto decoded = qdvdecode::DecodeCommands(capture.Bytes());
  ASSERT_TRUE(decoded.ok());
  // Must stop the test on a mismatch, since both elements are indexed below.
  ASSERT_EQ(decoded.commands.size(), 2u);
  EXPECT_EQ(decoded.commands[0].Text(), "EP 255 '" + std::string(255, 'x') + "'");
  EXPECT_EQ(decoded.commands[1].Text(), "EP 45 '" + std::string(45, 'x') + "'");
}

// Covers a plain command, one that is sent in pieces, and the integer writer given no output at
// all. Each must return -1 and not report success.
TEST(QdvCommands, FailedWriteStopsTheCommand) {
  // Creating an output from null still yields an object, which has to be freed at the end of the
  // test.
  QdvOutput* none = QdvCreateOutput(nullptr);  // kind 0: every write fails
  EXPECT_EQ(QdvCmdU8(none, QdvCode('E', 'A'), 0x90), -1);
  EXPECT_EQ(QdvCmdComment(none, 300, std::string(300, 'x').data()), -1);
  EXPECT_EQ(QdvSendVint(nullptr, 1), -1);
  QdvFreeOutput(none);
}

// Each case is a small broken stream with the exact first problem it must produce. Offsets count
// from the start of the bytes: in the first case EA and its operand fill 0 to 2, so the unknown
// code is at 3, and the 4 bytes reported include the code itself.
TEST(QdvDecoder, ReportsBytesItCannotAccountFor) {
  // The palette case declares two entries in space 11, which need 2 * 3 = 6 bytes, but gives a
  // byte count of 2. The VINT case has five bytes that all carry the continuation bit 0x80, so the
  // number has not ended where the longest allowed form must.
  struct Case {
    const char* name;
    std::string bytes;
    const char* problem;
  } cases[] = {
      {"unknown code", FromHex("4541 90 5a5a 0102"), "unknown command bytes 0x5A 0x5A at 3; 4 bytes not accounted for"},
      {"cut operand", FromHex("4142 0001 00"), "command AB at 0 cut short"},
      {"lone byte", FromHex("4542 45"), "stray byte 0x45 at 2"},
      {"wrong job start byte", FromHex("4541 91"), "command EA at 0: job start byte is 145, not 144"},
      {"bad colour space", FromHex("414d 01 07 00"), "command AM at 0: unknown colour space 7"},
      {"bytes past the end", FromHex("4545 00ff 41"), "command EE at 0 cut short"},
      {"overlong VINT", FromHex("4230 0001 8080808080 00"), "command B0 at 0: VINT longer than 5 bytes"},
      {"palette count wrong", FromHex("4371 00000000 00000000" ID "0001 0001 01 02 0b 08 0002 0002 0000 01 08 01 00000000"),
       "command Cq at 0: palette byte count is 2, not 6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = qdvdecode::DecodeCommands(c.bytes);
    // Stops before problems[0] is read from an empty list.
    ASSERT_FALSE(decoded.problems.empty());
    EXPECT_EQ(decoded.problems[0], c.problem);
  }
}

// A job is split at two marks: the head is everything before EA 0x90, and the tail is everything
// after the EB command. Both must come back byte for byte.
TEST(QdvDecoder, SplitsHeadCommandsAndTail) {
  std::string job = "\x1B%-12345X@PJL JOB\n%KVQDV-1.8.0%\n" + FromHex("4541 90 4641 01 0258 4542") +
                    "\x1B%-12345X@PJL EOJ\n";
  auto decoded = qdvdecode::DecodeJob(job);
  // The message after << is evaluated only when the expectation fails, so problems[0] is not
  // touched for a good job.
  EXPECT_TRUE(decoded.ok()) << decoded.problems[0];
  EXPECT_EQ(decoded.head, "\x1B%-12345X@PJL JOB\n%KVQDV-1.8.0%\n");
  EXPECT_EQ(decoded.Codes(), "EA FA EB");
  EXPECT_EQ(decoded.tail, "\x1B%-12345X@PJL EOJ\n");

  // The start is found but the commands run out without EB. The head here is plain text with no
  // escape sequence before it.
  auto no_end = qdvdecode::DecodeJob("@PJL\n" + FromHex("4541 90"));
  ASSERT_FALSE(no_end.ok());
  EXPECT_EQ(no_end.problems[0], "no job end (EB)");
  // EB is present, so this job gets as far as the tail check, which wants the escape sequence
  // ESC%-12345X first.
  auto bad_tail = qdvdecode::DecodeJob(FromHex("4541 90 4542") + "junk");
  ASSERT_FALSE(bad_tail.ok());
  EXPECT_EQ(bad_tail.problems[0], "the tail does not start with the universal exit");
  EXPECT_EQ(qdvdecode::DecodeJob(std::string("no start")).problems[0], "no job start (EA 0x90) after the head");
}

}  // namespace

namespace {

// The first half checks that a shortened job is always noticed; the second only requires that
// decoding and listing return for arbitrary input.
TEST(QdvDecoder, AnyBytesGiveAListingOrProblemsNeverACrash) {
  // Every cut of a job with every command, and random bytes.
  Capture capture;
  // EB is left out because it marks the job end, and the job built below adds its own after all
  // the commands. The comparison is with the full name, so another EB row with a longer name would
  // not be skipped.
  for (const Row& row : kRows)
    if (std::string(row.name) != "EB") row.send(capture.out);
  const std::string job = "@PJL\n" + FromHex("4541 90") + capture.Bytes() + FromHex("4542") + "\x1B%-12345X@PJL EOJ\n";
  // The complete job must decode without problems first; otherwise the failures expected from the
  // cuts would prove nothing.
  ASSERT_TRUE(qdvdecode::DecodeJob(job).ok()) << qdvdecode::DecodeJob(job).problems[0];
  // Runs from the empty string to the job without its last byte, so even a tail that lacks only
  // its final newline has to be reported.
  for (size_t cut = 0; cut < job.size(); ++cut) {
    auto decoded = qdvdecode::DecodeJob(job.substr(0, cut));
    EXPECT_FALSE(decoded.ok()) << cut;
  }
  // A fixed seed makes every run use the same bytes, so a failure can be repeated. The unsigned
  // 32-bit arithmetic wraps by definition.
  uint32_t seed = 12345;
  for (int i = 0; i < 2000; ++i) {
    // Lengths lie between 0 and 199; the first is 12345 % 200 = 145.
    std::string bytes(seed % 200, '\0');
    for (char& b : bytes) {
      seed = seed * 1103515245u + 12345u;
      // The 11 must equal the number of listed bytes, six letters and five escapes. The letters
      // often form real command codes, 0xFF gives large counts and 0x80 continues a VINT, so the
      // input gets further into the decoder than evenly spread bytes would. The shift is there
      // because the low bits of such a generator repeat after short periods.
      b = static_cast<char>("ABCDEF\x00\x01\xFF\x90\x80"[(seed >> 16) % 11]);
    }
    qdvdecode::DecodeCommands(bytes).Listing();
    // The EA 0x90 prefix supplies a valid job start, so that the random bytes reach the command
    // decoding instead of being turned away for a missing start.
    qdvdecode::DecodeJob("EA\x90" + bytes).Listing();
  }
}

}  // namespace
