#include "skin/UXRichEdit.h"

#include <algorithm>

#include "pal/mfc/afx.h"
#include "skin/SkinHelpers.h"

namespace UXStyle {

namespace {

// The read callback of the stream: as many bytes as the box asks for and
// the file still has. A read error ends the stream; no exception leaves the
// callback.
DWORD ReadFromFile(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
  auto* file = reinterpret_cast<CFile*>(cookie);
  *pcb = 0;
  try {
    *pcb = static_cast<LONG>(file->Read(buffer, static_cast<UINT>(std::max<LONG>(cb, 0))));
  } catch (CFileException* e) {
    e->Delete();
    return 1;
  }
  return 0;
}

// The first part of the longer record: the part the box reads and writes.
constexpr UINT kCharFormatSize = sizeof(CHARFORMATW);

}  // namespace

BEGIN_MESSAGE_MAP(CUXRichEdit, CRichEditCtrl)
  ON_WM_CREATE()
END_MESSAGE_MAP()

int CUXRichEdit::OnCreate(CREATESTRUCTW* lpCreateStruct) {
  if (CRichEditCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  LOGFONTW skin{};
  GetSkinLogFont(&skin);
  CHARFORMAT cf{};
  cf.dwMask = CFM_SIZE | CFM_FACE;
  cf.yHeight = 180;
  std::copy_n(skin.lfFaceName, LF_FACESIZE, cf.szFaceName);
  SetDefaultCharFormat(cf);
  return 0;
}

void CUXRichEdit::AppendFormattedText(LPCWSTR text, COLORREF color, BOOL underline, BOOL bold, BOOL italic) {
  const long length = GetTextLength();
  SetSel(length, length);
  // The length counts each paragraph's end twice: where the caret landed is
  // where the run begins.
  long start = 0, end = 0;
  GetSel(start, end);
  ReplaceSel(text, FALSE);
  long after = 0;
  GetSel(after, end);
  SetSel(start, after);
  CHARFORMAT cf{};
  cf.dwMask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
  cf.crTextColor = color;
  cf.dwEffects = (underline ? CFE_UNDERLINE : 0) | (bold ? CFE_BOLD : 0) | (italic ? CFE_ITALIC : 0);
  SetSelectionCharFormat(cf);
  HideSelection(TRUE, FALSE);
  LineScroll(1, 0);
}

void CUXRichEdit::SetDefaultFontFace(LPCWSTR face) {
  CHARFORMAT2 cf{};
  cf.cbSize = kCharFormatSize;
  SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  size_t n = 0;
  while (face && face[n] && n < LF_FACESIZE - 1) ++n;
  std::fill(std::begin(cf.szFaceName), std::end(cf.szFaceName), u'\0');
  if (face) std::copy_n(face, n, cf.szFaceName);
  cf.dwMask = CFM_FACE;
  SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}

void CUXRichEdit::SetDefaultFontSize(int points) {
  CHARFORMAT2 cf{};
  cf.cbSize = kCharFormatSize;
  SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  cf.yHeight = points * 20;
  cf.dwMask = CFM_SIZE;
  SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}

int CUXRichEdit::StreamInRtf(LPCWSTR path) {
  // Throws before the content is touched when the file cannot be opened.
  CFile file(path, CFile::modeRead);
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&file), 0, ReadFromFile};
  StreamIn(SF_RTF, stream);
  file.Close();
  return 1;
}

}  // namespace UXStyle
