// Opening files and addresses through their associations (ShellExecuteW),
// and HTML Help windows (HtmlHelpW).
//
// ShellExecuteW: a program (".exe", ".com") is started with the parameters
// in the given folder (CreateProcessW); the verb "runas" asks the user and
// starts it as an administrator, as ShellExecuteExW does (pal/shellops.h),
// answering SE_ERR_ACCESSDENIED for a refusal. An address ("scheme:...", a scheme of
// two letters or more) and any other existing file or folder are opened by
// the command their class holds under HKEY_CLASSES_ROOT, as the shell does:
// the scheme's key, or the class the extension's key names ("Directory" for
// a folder), then "shell\<verb>\command" (the verb given, else the class's
// default verb under "shell", else "open"); "%1" takes the file or address,
// "%*" the parameters (a command without "%1" is run as it stands), and the command is started with CreateProcessW. The
// answer is above 32 on success, else SE_ERR_FNF/SE_ERR_PNF for a missing
// file or folder, SE_ERR_NOASSOC for a class without a command for the verb,
// or the error of the start.
//
// HtmlHelpW: HH_DISPLAY_TOPIC opens (or reuses) the help window for a help
// file, "file.chm::/topic.htm" or "file.chm>type" naming the topic and the
// window type ("main" when none is named): a top-level window of the class
// "HH Parent" whose text is the address shown; null when the help file does
// not exist. HH_GET_WIN_HANDLE answers the open window of a file and a
// window type (the data is the type's name); HH_CLOSE_ALL closes them all.
#pragma once

#include "pal/types.h"

constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_OOM = 8;
constexpr int SE_ERR_NOASSOC = 31;

PAL_EXPORT HINSTANCE ShellExecuteW(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                                   int show);

constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
constexpr UINT HH_GET_WIN_HANDLE = 0x0006;
constexpr UINT HH_CLOSE_ALL = 0x0012;

PAL_EXPORT HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);
