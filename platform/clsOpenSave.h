#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon::platform {

// Flags of the file dialog, in the numbering of the original platform's dialog record. Other
// flags are kept and handed back, but change nothing here.
inline constexpr std::int32_t FlagOverwritePrompt = 0x2;
// There is no read-only box to hide; every caller sets it all the same.
inline constexpr std::int32_t FlagHideReadOnly = 0x4;
// Out: the extension chosen differs from DefaultExt.
inline constexpr std::int32_t FlagExtensionDifferent = 0x400;
inline constexpr std::int32_t FlagFileMustExist = 0x1000;

// The desktop's open and save dialogs (the user interface service's fileDialog), set up by
// properties before showing and read after. Filters are pairs of a description and its
// patterns, all separated by "|" ("All Files (*.*)|*.*|Text File (*.txt)|*.txt"); a pattern
// may list several, separated by ";".
// The error a cancelled dialog raises when CancelError is set ("Cancel was selected"); callers
// take it as a silent cancel.
inline constexpr int ErrCancelSelected = 32755;

class clsOpenSave {
public:
    static constexpr int ErrCancel = ErrCancelSelected;

    bool CancelError = false;
    // Added (without its leading full stop) to a name chosen without an extension.
    std::string DefaultExt;
    // Empty: the desktop's title.
    std::string DialogTitle;
    // The name shown at first; after a choice, the full path.
    std::string Filename;
    // After a choice, the file's name without its folder.
    std::string FileTitle;
    // 1-based, in and out.
    std::int16_t FilterIndex = 1;
    // The Flag... values, in and out.
    std::int32_t Flags = 0;
    // The folder shown at first; the user's home folder by default.
    std::string InitDir;
    // The longest path a choice may have, in bytes; a longer one fails like a cancel.
    std::int16_t MaxFileSize = 260;
    // The owner window's id (0 for none).
    std::intptr_t hWnd = 0;
    // After a choice, the offset of the extension (after its full stop) in Filename; the length
    // of Filename when it has none.
    std::int16_t FileExt = 0;

    clsOpenSave();

    // The filter as set, with up to two trailing "|" dropped.
    std::string Filter() const;
    void setFilter(std::string_view filter);

    // Show the dialog. On a choice the output properties are set. On cancel (or a failure)
    // nothing changes, and with CancelError set error ErrCancel is raised.
    void ShowOpen();
    void ShowSave();

private:
    void show(bool save);

    // Every "|" stored as a NUL, ending with two NULs, as the dialog record takes it.
    std::string m_filter;
};

} // namespace quillon::platform
