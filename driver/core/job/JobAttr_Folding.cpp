// Folding, paper type and booklet: FOLD, FEEDDIRECTION, TRCH, MSIP, APSP,
// BKTP.
#include <iterator>

#include "job/JobAttrCommands.h"

namespace Kvpf {
namespace {

// Which of the two commands knows a paper type.
enum Known : unsigned char { kBoth = 3, kJobOnly = 1, kBypassOnly = 2 };

// One row maps an option value of the settings to the word the device reads. The known field is a
// bit mask, not a plain choice: kBoth is 3, that is kJobOnly 1 together with kBypassOnly 2, so a
// single AND tells whether a command may use the row.
struct PaperTypeRow {
  const char* option;
  const char* word;
  Known known;
};

// PaperTypeWord searches from the top and stops at the first equal option, so an option must
// appear once; a second row for it would never be reached. Words may repeat: Coated and Coated1
// both give COATEDPAPER. The match is exact and case-sensitive, and the order of the rows has no
// other effect.
constexpr PaperTypeRow kPaperTypes[] = {
    {"None", "OFF", kBoth},
    {"Bond", "HIGHQUALITY", kBoth},
    {"BondBackside", "HIGHQUALITYREV", kBoth},
    {"BondA", "HIGHQUALITYA", kJobOnly},
    {"BondB", "HIGHQUALITYB", kJobOnly},
    {"FineThick2", "FINETHICK2", kBoth},
    {"Plain", "NORMAL", kBoth},
    {"PlainS1", "NORMALS1", kBoth},
    {"BondS1", "FINES1", kBoth},
    {"PlainBackside", "USED", kBoth},
    {"PlainReload", "NORMALREV", kBoth},
    {"PlainBacksideS1", "USEDS1", kBoth},
    {"Recycled", "RECYCLE", kBoth},
    {"RecycledS1", "RECYCLES1", kBoth},
    {"RecycledBackside", "RECYCLEREV", kBoth},
    {"Thin", "THIN", kBoth},
    {"Thick1", "THICK", kBoth},
    {"Thick1Backside", "THICKSIDE2", kBoth},
    {"Thick1S1", "THICKS1", kBoth},
    {"Thick1A", "THICK1A", kBoth},
    {"Thick1ABackside", "THICK1AREV", kBoth},
    {"Thick1B", "THICK1B", kBoth},
    {"Thick1BBackside", "THICK1BREV", kBoth},
    {"Thick1C", "THICK1C", kBoth},
    {"Thick1CBackside", "THICK1CREV", kBoth},
    {"Thick1S", "THICK1S", kBoth},
    {"Thick1SBackside", "THICK1SREV", kBoth},
    {"Thick2", "SUPERTHICK", kBoth},
    {"Thick2Backside", "SUPERTHICKSIDE2", kBoth},
    {"Thick2S1", "SUPERTHICKS1", kBoth},
    {"Thick2A", "THICK2A", kBoth},
    {"Thick2ABackside", "THICK2AREV", kBoth},
    {"Thick2B", "THICK2B", kBoth},
    {"Thick2BBackside", "THICK2BREV", kBoth},
    {"Thick2C", "THICK2C", kBoth},
    {"Thick2CBackside", "THICK2CREV", kBoth},
    {"Thick2D", "THICK2D", kBoth},
    {"Thick2DBackside", "THICK2DREV", kBoth},
    {"Thick2S", "THICK2S", kBoth},
    {"Thick2SBackside", "THICK2SREV", kBoth},
    {"Thick3", "THICK3", kBoth},
    {"Thick3Backside", "THICK3REV", kBoth},
    {"Thick3S1", "THICK3S1", kBoth},
    {"Thick3A", "THICK3A", kJobOnly},
    {"Thick3ABackside", "THICK3AREV", kJobOnly},
    {"Thick3B", "THICK3B", kJobOnly},
    {"Thick3BBackside", "THICK3BREV", kJobOnly},
    {"Thick3S", "THICK3S", kJobOnly},
    {"Thick3SBackside", "THICK3SREV", kJobOnly},
    {"Thick4", "THICK4", kBoth},
    {"Thick4Backside", "THICK4REV", kBoth},
    {"Thick4S1", "THICK4S1", kBoth},
    {"Thick_F", "THICK1FINISHER", kBoth},
    {"Thick_FA", "THICK1FINISHERA", kBoth},
    {"Thick_FB", "THICK1FINISHERB", kBoth},
    {"Thick_FC", "THICK1FINISHERC", kBoth},
    {"Thick_FS", "THICK1FINISHERS", kBoth},
    {"OHP", "TRANSPARENCY", kBoth},
    {"Punched", "PREPUNCHED", kBoth},
    {"PunchedThick1", "PREPUNCHEDTHICK1", kBoth},
    {"PunchedThick2", "PREPUNCHEDTHICK2", kBoth},
    {"PunchedThick3", "PREPUNCHEDTHICK3", kBoth},
    {"PunchedThick4", "PREPUNCHEDTHICK4", kBoth},
    {"LetterHead", "LETTERHEAD", kBoth},
    {"PrePrinted", "PREPRINTED", kBoth},
    {"Label", "LABELPAPER", kBoth},
    {"Label1", "LABELPAPER1", kBoth},
    {"Label2", "LABELPAPER2", kBoth},
    {"Label3", "LABELPAPER3", kBoth},
    {"Tab1", "TABTHICK1", kBoth},
    {"Tab2", "TABTHICK2", kBoth},
    {"Tab3", "TABTHICK3", kBoth},
    {"Tab4", "TABTHICK4", kBoth},
    {"Coated", "COATEDPAPER", kBoth},
    {"CoatedBackside", "COATEDPAPERREV", kBoth},
    {"Coated1", "COATEDPAPER", kBoth},
    {"Coated1Backside", "COATEDPAPERREV", kBoth},
    {"Coated1A", "COATEDPAPERA", kBoth},
    {"Coated1ABackside", "COATEDPAPERAREV", kJobOnly},
    {"Coated1B", "COATEDPAPERB", kBoth},
    {"Coated1BBackside", "COATEDPAPERBREV", kJobOnly},
    {"Coated1C", "COATEDPAPERC", kJobOnly},
    {"Coated1CBackside", "COATEDPAPERCREV", kJobOnly},
    {"Coated2", "COATEDPAPER2", kBoth},
    {"Coated2Backside", "COATEDPAPER2REV", kBoth},
    {"Coated2A", "COATEDPAPER2A", kJobOnly},
    {"Coated2ABackside", "COATEDPAPER2AREV", kJobOnly},
    {"Coated3", "COATEDPAPER3", kBoth},
    {"Coated3Backside", "COATEDPAPER3REV", kBoth},
    {"Coated3A", "COATEDPAPER3A", kJobOnly},
    {"Coated3ABackside", "COATEDPAPER3AREV", kJobOnly},
    {"Coated3B", "COATEDPAPER3B", kJobOnly},
    {"Coated3BBackside", "COATEDPAPER3BREV", kJobOnly},
    {"Coated4", "COATEDPAPER4", kBoth},
    {"Coated_F", "COATING1FINISHER", kBoth},
    {"TackFilm", "TACKFILM", kBoth},
    {"Envelope", "ENVELOPE", kBoth},
    {"EnvelopeBackside", "ENVELOPEREV", kBypassOnly},
    {"Hagaki", "POSTCARD", kBoth},
    {"HagakiBackside", "POSTCARDREV", kBoth},
    {"Glossy", "EXLUSTERPAPER", kBoth},
    {"GlossyBackside", "EXLUSTERPAPERREV", kBoth},
    {"Custom_PaperType01", "USER1", kBoth},
    {"Custom_PaperType02", "USER2", kBoth},
    {"Custom_PaperType03", "USER3", kBoth},
    {"Custom_PaperType04", "USER4", kBoth},
    {"Custom_PaperType05", "USER5", kBoth},
    {"Thin_PrePrinted", "PREPRINTEDTHIN", kBoth},
    {"Thick1_PrePrinted", "PREPRINTEDTHICK1", kBoth},
    {"Thick2_PrePrinted", "PREPRINTEDTHICK2", kBoth},
    {"Thick3_PrePrinted", "PREPRINTEDTHICK3", kBoth},
    {"Thick4_PrePrinted", "PREPRINTEDTHICK4", kBoth},
    {"PlainS1_PrePrinted", "PREPRINTEDS1", kBoth},
    {"Thick1S1_PrePrinted", "PREPRINTEDTHICK1S1", kBoth},
    {"Thick2S1_PrePrinted", "PREPRINTEDTHICK2S1", kBoth},
    {"Thick3S1_PrePrinted", "PREPRINTEDTHICK3S1", kBoth},
    {"Thick4S1_PrePrinted", "PREPRINTEDTHICK4S1", kBoth},
    {"Other", "OTHER", kBoth},
};
// Pins the number of rows, so a row dropped or added by accident stops the build. Change the
// number together with the table.
static_assert(std::size(kPaperTypes) == 118);

// The 58 keys of the fold table: folding keys "FoldingType,ImagePosition,
// FoldFirmly,", crease keys "Crease,side,orientation," and the two off keys.
std::string LookUpFold(const std::string& key) {
  // The four words of one folding type: in or out is the side of the image, and off or on is the
  // value of FoldFirmly.
  struct Folding {
    const char* first;
    const char* in_off;
    const char* out_off;
    const char* in_on;
    const char* out_on;
  };
  // The letter folds repeat the same words in the on columns, so FoldFirmly changes nothing for
  // them, while the BiFold rows switch to the ENHANCE words. The spelling BiFoldMutiple is part of
  // the key and is also compared in Fold and Bktp, so it has to change in all places or none.
  static constexpr Folding kFolds[] = {
      {"BiFoldSingle", "BIFOLDINSIDE", "BIFOLDOUTSIDE", "BIFOLDENHANCEINSIDE", "BIFOLDENHANCEOUTSIDE"},
      {"BiFoldMutiple", "BIFOLDMULTIINSIDE", "BIFOLDMULTIOUTSIDE", "BIFOLDMULTIENHANCEINSIDE",
       "BIFOLDMULTIENHANCEOUTSIDE"},
      {"BiFoldAndStapleMultiple", "BIFOLDMULTIINSIDE", "BIFOLDMULTIOUTSIDE", "BIFOLDMULTIENHANCEINSIDE",
       "BIFOLDMULTIENHANCEOUTSIDE"},
      {"CTriFoldSingle", "LETTERCFOLDINSIDE", "LETTERCFOLDOUTSIDE", "LETTERCFOLDINSIDE", "LETTERCFOLDOUTSIDE"},
      {"ZTriFoldSingle", "LETTERZFOLDINSIDE", "LETTERZFOLDOUTSIDE", "LETTERZFOLDINSIDE", "LETTERZFOLDOUTSIDE"},
  };
  // Each row is spelled out into its four complete keys and compared whole, with every comma. For
  // example "BiFoldSingle,PrintOutside,On," gives BIFOLDENHANCEOUTSIDE, while the same text
  // without the last comma matches nothing.
  for (const Folding& f : kFolds) {
    const std::string first = std::string(f.first) + ",";
    if (key == first + "PrintInside,Off,") return f.in_off;
    if (key == first + "PrintOutside,Off,") return f.out_off;
    if (key == first + "PrintInside,On,") return f.in_on;
    if (key == first + "PrintOutside,On,") return f.out_on;
  }
  // A crease has only two words because the orientation does not change the result; it only has to
  // be one of the two values that the loop below accepts.
  struct Crease {
    const char* first;
    const char* inside;
    const char* outside;
  };
  static constexpr Crease kCreases[] = {
      {"BiFold", "BICREASEINSIDE", "BICREASEOUTSIDE"},
      {"CFold", "LETTERCCREASEINSIDE", "LETTERCCREASEOUTSIDE"},
      {"ZTriFold", "LETTERZCREASEINSIDE", "LETTERZCREASEOUTSIDE"},
      {"DoubleGateFold", "DOUBLEGATECREASEINSIDE", "DOUBLEGATECREASEOUTSIDE"},
      {"3FoldAccordionFold", "ACCORDION3CREASEINSIDE", "ACCORDION3CREASEOUTSIDE"},
      {"DoubleParallelFold", "PARALLELCREASEINSIDE", "PARALLELCREASEOUTSIDE"},
      {"4FoldAccordionFold", "ACCORDION4CREASEINSIDE", "ACCORDION4CREASEOUTSIDE"},
      {"5FoldAccordionFold", "ACCORDION5CREASEINSIDE", "ACCORDION5CREASEOUTSIDE"},
      {"ZFoldHalfSheet", "ZCREASELEFT", "ZCREASERIGHT"},
  };
  for (const Crease& cr : kCreases) {
    // The half-sheet crease names its side by the bind edge, LeftTop or RightBottom, where the
    // other creases use PrintInside or PrintOutside. The string_view makes this a comparison of
    // text; two plain char pointers would be compared by address.
    const bool half = std::string_view(cr.first) == "ZFoldHalfSheet";
    for (const char* orientation : {"AlongShortEdge", "AlongLongEdge"}) {
      // Builds the parts around the side. With CFold and AlongLongEdge the inside key becomes
      // "CFold,PrintInside,AlongLongEdge," and gives LETTERCCREASEINSIDE.
      const std::string first = std::string(cr.first) + ",", tail = std::string(",") + orientation + ",";
      if (key == first + (half ? "LeftTop" : "PrintInside") + tail) return cr.inside;
      if (key == first + (half ? "RightBottom" : "PrintOutside") + tail) return cr.outside;
    }
  }
  // Both off keys keep the three commas of a full key, with the other two fields left empty. Fold
  // has to build them in exactly this form.
  if (key == "Off,,," || key == "NoCrease,,,") return "OFF";
  // An unknown or incomplete key, the empty one included, gives an empty string and not OFF.
  return {};
}

}  // namespace

// Finds the row first and then tests its mask. A null result means either that the option is
// unknown or that this command does not know it, and the callers write nothing in both cases.
// BondA gives HIGHQUALITYA for the job but null for the bypass tray, and EnvelopeBackside is the
// reverse. The pointer refers to a string literal, so the caller may keep it and must not free it.
const char* PaperTypeWord(std::string_view option, bool for_job) {
  const unsigned char need = for_job ? kJobOnly : kBypassOnly;
  for (const PaperTypeRow& row : kPaperTypes)
    if (option == row.option) return (row.known & need) ? row.word : nullptr;
  return nullptr;
}

namespace jobattr {

// Tries three sources in order and uses the first that applies: the half-sheet Z-fold, the plain
// FoldingType words for settings without an ImagePosition, and last the combined key that goes
// through LookUpFold. Changing the order changes which setting wins when several are present.
void Fold(JobAttrCommand& c, std::string& out) {
  if (!PclQdvPrintJob(c)) return;
  std::string half, orientation;
  // All three conditions are needed, and an orientation other than LeftBind or RightBind does not
  // end the method: it falls through to the other folding settings.
  if (c.Get("ZFoldHalfSheet", half) && c.Get("ZFoldHalfSheetOrientation", orientation) && half == "On") {
    if (orientation == "LeftBind") return c.WriteAttribute(out, "FOLD", "ZFOLDLEFT");
    if (orientation == "RightBind") return c.WriteAttribute(out, "FOLD", "ZFOLDRIGHT");
  }
  std::string image, folding;
  const bool has_image = c.Get("ImagePosition", image);
  // Without ImagePosition the side is already part of the FoldingType value, as in
  // BiFoldSingleInside, so no key is built. This branch returns even when the value is not in the
  // table, and then no FOLD goes out.
  if (!has_image && c.Get("FoldingType", folding)) {
    static constexpr OptionWord kPlain[] = {{"Off", "OFF"},
                                            {"BiFoldSingleInside", "BIFOLDINSIDE"},
                                            {"BiFoldSingleOutside", "BIFOLDOUTSIDE"},
                                            {"BiFoldMutiple", "BIFOLDMULTIOUTSIDE"},
                                            {"BiFoldAndStapleMultiple", "BIFOLDMULTIOUTSIDE"},
                                            {"CTriFoldSingleInside", "LETTERCFOLDINSIDE"},
                                            {"CTriFoldSingleOutside", "LETTERCFOLDOUTSIDE"},
                                            {"ZTriFoldSingleInside", "LETTERZFOLDINSIDE"},
                                            {"ZTriFoldSingleOutside", "LETTERZFOLDOUTSIDE"}};
    if (const char* w = MapOption(kPlain, folding)) c.WriteAttribute(out, "FOLD", w);
    return;
  }
  std::string selector, key;
  // When the selector is missing, the folding branch is taken, so Crease counts only if the
  // selector says so outright.
  if (!c.Get("FoldingBookletFinishingCrease", selector)) selector = "FoldingBookletFinishing";
  if (selector == "FoldingBookletFinishing") {
    if (c.Get("FoldingType", folding)) {
      // Off gets its own fixed key, because adding the image side and the firmness would give a
      // text that LookUpFold does not know.
      if (folding == "Off") {
        key = "Off,,,";
      } else {
        std::string firmly;
        // A missing FoldFirmly counts as Off. BiFoldSingle with PrintInside then becomes
        // "BiFoldSingle,PrintInside,Off," and ends as BIFOLDINSIDE.
        if (!c.Get("FoldFirmly", firmly)) firmly = "Off";
        key = folding + "," + (has_image ? image : std::string()) + "," + firmly + ",";
      }
    }
  } else if (selector == "Crease") {
    std::string crease, crease_orientation, bind_edge;
    if (c.Get("Crease", crease)) {
      if (crease == "NoCrease") {
        key = "NoCrease,,,";
      } else {
        key = crease + ",";
        // The side and orientation are added only when both settings can be read, even though the
        // bind edge is used for ZFoldHalfSheet alone. Otherwise the key stays at "BiFold," or the
        // like, which matches no entry.
        if (c.Get("CreaseOrientation", crease_orientation) && c.Get("BindEdge_Crease_ZFoldHalfSheet", bind_edge))
          key += (crease == "ZFoldHalfSheet" ? bind_edge : image) + "," + crease_orientation + ",";
      }
    }
  }
  // Reached with an empty key too, for example when the selector is neither of the two known
  // values; the lookup then hands an empty word to WriteAttribute.
  c.WriteAttribute(out, "FOLD", LookUpFold(key));
}

// The line is written only for a real crease with a known orientation. AlongShortEdge gives SEF,
// and any other orientation gives LEF.
void FeedDirection(JobAttrCommand& c, std::string& out) {
  if (!PclQdvPrintJob(c)) return;
  std::string crease, orientation;
  if (!c.Get("Crease", crease) || crease == "NoCrease" || !c.Get("CreaseOrientation", orientation)) return;
  c.WriteSetLine(out, "FEEDDIRECTION", orientation == "AlongShortEdge" ? "SEF" : "LEF");
}

// Auto turns the attribute on and any named tray turns it off; without an InputBin setting nothing
// is written.
void Trch(JobAttrCommand& c, std::string& out) {
  if (!PclQdvPrintJob(c)) return;
  std::string bin;
  if (c.Get("InputBin", bin)) c.WriteAttribute(out, "TRCH", bin == "Auto" ? "ON" : "OFF");
}

// Asks for the bypass side of the paper table, so job-only types such as Thick3A produce no MSIP.
void Msip(JobAttrCommand& c, std::string& out) {
  if (!PclQdvPrintJob(c)) return;
  std::string type;
  if (!c.Get("BypassPaperType", type)) return;
  if (const char* w = PaperTypeWord(type, false)) c.WriteAttribute(out, "MSIP", w);
}

// The counterpart of Msip for the paper type of the job itself; EnvelopeBackside, known to the
// bypass only, produces no APSP here.
void Apsp(JobAttrCommand& c, std::string& out) {
  if (!PclQdvPrintJob(c)) return;
  // A mailbox job gets OFF whatever its paper type is, so this test has to come before PaperType
  // is read.
  if (c.GetJobKind() == kJobMailbox) return c.WriteAttribute(out, "APSP", "OFF");
  std::string type;
  if (!c.Get("PaperType", type)) return;
  if (const char* w = PaperTypeWord(type, true)) c.WriteAttribute(out, "APSP", w);
}

// Needs a booklet value and a folding type for several sheets. PageLayout and Divide can only
// veto: when one is missing it does not stand in the way, but when present it has to be Booklet or
// AutoSubsets.
void Bktp(JobAttrCommand& c, std::string& out) {
  if (!PclQdvPrintJob(c) || !c.Booklet()) return;
  std::string value;
  if (c.Get("PageLayout", value) && value != "Booklet") return;
  if (c.Get("Divide", value) && value != "AutoSubsets") return;
  // The dereference relies on the Booklet test at the top of the method.
  if (c.IsValue("FoldingType", "BiFoldMutiple") || c.IsValue("FoldingType", "BiFoldAndStapleMultiple"))
    c.WriteAttribute(out, "BKTP", Dec(*c.Booklet()));
}

}  // namespace jobattr
}  // namespace Kvpf
