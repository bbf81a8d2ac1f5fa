#pragma once

#include <string>

namespace quillon::platform {

class Window;

// Error of ShowOpen and ShowSave when the user cancels and CancelError is set.
inline constexpr int ErrCancelSelected = 32755;

// The open and save file dialogs, with their settings set before and their results read after:
// the wrapper the export dialog and the selection windows share.
class clsOpenSave {
public:
    // Raise ErrCancelSelected ("Cancel was selected") when the user cancels.
    bool CancelError = false;
    // Added to a name typed without one; without the dot.
    std::string DefaultExt;
    // Empty: the system's title.
    std::string DialogTitle;
    // The name offered in; the chosen path out.
    std::string Filename;
    // The chosen file's name without its folder, out.
    std::string FileTitle;
    // The offset of the extension in the chosen path (0: none), out.
    int FileExt = 0;
    // Pairs of description and pattern, all separated by "|": "Text (*.txt)|*.txt|...".
    std::string Filter = "All Files (*.*)|*.*";
    // 1-based, in and out.
    int FilterIndex = 1;
    // The folder the dialog opens in; empty: the dialog's own choice.
    std::string InitDir;
    // The window the dialog belongs to; null for none.
    Window* Owner = nullptr;

    // Shows the dialog; on cancel raises ErrCancelSelected when CancelError is set, else leaves
    // every property as it was.
    void ShowOpen();
    void ShowSave();

private:
    void show(bool save);
};

} // namespace quillon::platform
