// The texts of the system's own windows: what a property sheet, a message
// box, the common dialogs, a window's system menu and the print core's
// sheets show, in the user's interface language as a localised system gives
// them (the layer's own string table, res/system.rc).
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include "pal/types.h"

namespace pal::user {

enum class SystemText : UINT {
  kOk = 800,
  kCancel,
  kBack,
  kNext,
  kFinish,
  kApply,
  kHelp,
  kClose,
  kYes,
  kNo,
  kAbort,
  kRetry,
  kIgnore,
  kError,
  // The file dialogs.
  kOpenCaption = 816,
  kSaveAsCaption,
  kOpenButton,
  kSaveButton,
  kFileNameLabel,
  kFileTypeLabel,
  kPathNotFound,   // %1 the path
  kFileNotFound,   // %1 the file
  kReplaceFile,    // %1 the file
  // The colour dialog.
  kColorCaption,
  kRedLabel,
  kGreenLabel,
  kBlueLabel,
  // The font dialog.
  kFontCaption,
  kFontLabel,
  kFontStyleLabel,
  kFontSizeLabel,
  kRegular,
  kItalic,
  kBold,
  kBoldItalic,
  kNoSuchFont,
  kSizeNotANumber,
  kSizeOutOfRange,  // %1 the smallest, %2 the largest
  // The print core's sheet captions: %1 the printer.
  kPrintingPreferences,
  kPrinterProperties,
  // A window's system menu.
  kRestoreCommand,
  kMoveCommand,
  kSizeCommand,
  kMinimizeCommand,
  kMaximizeCommand,
  kCloseCommand,
  // The check box of a message box the user may silence.
  kDontShowAgain,
  // The class library's messages: what an exception reports with no message
  // of its own, and a file exception's causes in the order of their numbers
  // (%1 the file, or kUnnamedFile).
  kNoErrorMessage,
  kFileCauseNone,
  kFileCauseGeneric,
  kFileCauseNotFound,
  kFileCauseBadPath,
  kFileCauseTooManyOpenFiles,
  kFileCauseAccessDenied,
  kFileCauseInvalidFile,
  kFileCauseRemoveCurrentDir,
  kFileCauseDirectoryFull,
  kFileCauseBadSeek,
  kFileCauseHardIO,
  kFileCauseSharingViolation,
  kFileCauseLockViolation,
  kFileCauseDiskFull,
  kFileCauseEndOfFile,
  kUnnamedFile,
};

std::u16string LoadSystemText(SystemText which);
// The text with its inserts %1 to %9 replaced by `inserts` in order ("%%"
// is one percent sign); an insert's own text is not read again.
std::u16string FormatSystemText(SystemText which, std::initializer_list<std::u16string_view> inserts);

}  // namespace pal::user
