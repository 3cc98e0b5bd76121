// The installer's rich-text box: the licence agreement streamed in from its
// file, and the summary of a device configuration appended run by run.
#pragma once

#include "pal/mfc/afxcmn.h"

namespace UXStyle {

class CUXRichEdit : public CRichEditCtrl {
 public:
  // Inserts the text at the end in the colour and effects given; the run
  // stays selected for the two calls below, and the box scrolls by a line.
  void AppendFormattedText(LPCWSTR text, COLORREF color, BOOL underline, BOOL bold, BOOL italic);
  // The face (cut to 31 characters) and the size in points from here on:
  // of the run last appended, which is still selected, and of the text
  // that follows it; the runs before keep theirs.
  void SetDefaultFontFace(LPCWSTR face);
  void SetDefaultFontSize(int points);
  // Replaces the content with the rich text of the file. A file that cannot
  // be opened throws the class library's file exception (CFileException*)
  // and leaves the content as it was. Returns 1.
  int StreamInRtf(LPCWSTR path);

 protected:
  afx_msg int OnCreate(CREATESTRUCTW* lpCreateStruct);
  DECLARE_MESSAGE_MAP()
};

}  // namespace UXStyle
