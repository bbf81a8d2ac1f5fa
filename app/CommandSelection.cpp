/*
 * Lists the custom selection tree of documents, or ticks nodes in it and saves the result, by
 * driving the program's own selection windows. runSelection checks the arguments and loads the
 * documents, hostWindow puts their host in the run state and picks the window, and
 * runLoadedSelection fills the tree and then prints it or ticks and writes it. The run state is
 * shared with the rest of the program, so the window is unloaded and the state reset once the work
 * is done, in that order.
 */
#include "app/CommandSelection.h"

#include "app/CommandMessages.h"
#include "app/Commands.h"
#include "host/RunState.h"
#include "host/providers/DocumentLoader.h"
#include "platform/UserInterface.h"
#include "selection/SavedSelections.h"
#include "selection/frmAccessCustomSelection.h"
#include "selection/frmVBECustomSelection.h"

#include <iostream>

namespace quillon::app {

// Declared outside the unnamed namespace below; inside it, this would name a different function,
// local to this file. The parameters must match the definition.
bool readCodePageOption(const ParsedCommand& command, host::providers::LoadOptions& options);

namespace {

// The window's box text on one line: its lines joined by blanks.
std::string oneLine(const std::string& text) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            line += text[i];
            continue;
        }
        // Takes a run of line breaks as one, so "a\r\n\r\nb" becomes "a b" with a single blank.
        while (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n'))
            ++i;
        // Breaks at the start add nothing, and a line already ending in a blank gets no second
        // one.
        if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    return line;
}

// A node key starts with the root's key: "Projects" in the editor's tree, "Components" in the
// Access tree.
bool isKey(const std::string& argument) {
    // The name must stand alone or be followed by a dot: "Projects" and "Projects.X" are keys,
    // "Projects2" and "projects" are not. The test for equality comes first, so the index after it
    // meets a real character.
    for (const std::string_view root : {"Projects", "Components"})
        if (argument == root || (argument.starts_with(root) && argument[root.size()] == '.'))
            return true;
    return false;
}

void printTree(const selection::SelectionTree& tree) {
    tree.walk([](const selection::TreeNode& node) {
        // The depth is counted up the parents: a root has 0 and no indent, its grandchild 2 and
        // four blanks.
        int depth = 0;
        for (const selection::TreeNode* up = node.Parent; up; up = up->Parent)
            ++depth;
        std::cout << std::string(static_cast<std::size_t>(depth) * 2, ' ') << node.Key << '\t'
                  << node.Text << '\t' << selection::markName(node.Image) << '\n';
    });
}

// Ticks each key as a click on its node would; false, naming the key, at one no node has.
bool tickKeys(selection::CustomSelectionForm& window, const std::vector<std::string>& keys,
              std::string_view command) {
    // Clicks follow the order given, and a key given twice is clicked twice. Ticks made before an
    // unknown key stay in the window, but the caller then writes nothing.
    for (const std::string& key : keys) {
        selection::TreeNode* node = window.findNodeLoadingMembers(key);
        if (!node) {
            badArguments("no node has the key '" + key +
                             "'; 'quillon selection list' shows the keys",
                         command);
            return false;
        }
        window.trwCustomSelection_NodeClick(*node);
    }
    return true;
}

// Saving to a file is left to the window; for "-" the same window's lines are formatted here and
// sent to standard output.
int writeSelection(selection::CustomSelectionForm& window, const std::string& output) {
    if (output != "-")
        return window.SaveCustomSelection(output) ? ExitOk : ExitFailed;
    std::cout << selection::writeSavedSelection(window.savedSelectionLines()) << std::flush;
    return std::cout ? ExitOk : ExitFailed;
}

// The window of the host that was loaded, with the host in the run-time state; null, having
// said why, when the documents give no host to select from.
selection::CustomSelectionForm* hostWindow(const host::providers::LoadedHost& loaded,
                                           std::string_view command) {
    host::RunState& run = host::runState();
    // The VBE object is needed here even for a folder of Access exports, where its project count
    // is 0.
    const bool projects = loaded.VBE->VBProjects()->Count() > 0;
    // The two kinds of host have different windows and one command works on one window, so a mix
    // is refused before the run state is touched.
    if (loaded.Access && projects) {
        badArguments("a folder of Access text exports is selected from on its own", command);
        return nullptr;
    }
    if (loaded.Access) {
        run.HostKind = host::HostKind::Access;
        run.AccessApplication = loaded.Access;
        selection::frmAccessCustomSelection& window = selection::AccessCustomSelection();
        // Set before the window is handed out, so that the unload in runSelection does not store
        // options on behalf of a one-off command.
        window.setSavesOptionsOnUnload(false);
        run.CustomSelectionWindow = &window;
        return &window;
    }
    if (!projects) {
        std::cerr << "quillon: no VBA project in what was given" << std::endl;
        return nullptr;
    }
    run.HostKind = host::HostKind::VBE;
    run.HostVBE = loaded.VBE;
    run.HostApplication = loaded.Application;
    selection::frmVBECustomSelection& window = selection::VBECustomSelection();
    window.setSavesOptionsOnUnload(false);
    // runSelection finds the window through this pointer to unload it; the caller of hostWindow
    // gets a plain pointer and must not delete it.
    run.CustomSelectionWindow = &window;
    return &window;
}

int runLoadedSelection(const ParsedCommand& command, const host::providers::LoadedHost& loaded,
                       bool save, const std::vector<std::string>& keys) {
    const std::string_view name = command.definition().Name;
    selection::CustomSelectionForm* window = hostWindow(loaded, name);
    // With an Access host the window is null only for the refused mix, an error in the arguments.
    // Otherwise there was no project, which is a failure of the work.
    if (!window)
        return loaded.Access ? ExitBadArguments : ExitFailed;
    // Lives until the return, so it covers the loading, the ticking and the writing.
    const ScopedCommandLineInterface messages;
    if (command.has("selection")) {
        if (!restoreSelectionFile(*window, command.value("selection")))
            return ExitFailed;
    } else {
        window->LoadCustomSelectionTreeview();
    }
    if (!save) {
        // The whole tree is to be shown, so the members are loaded before the walk, which prints
        // just the nodes it finds.
        window->loadAllMembers();
        printTree(window->trwCustomSelection());
        return std::cout.flush() ? ExitOk : ExitFailed;
    }
    // All keys are ticked before the output is opened, so an unknown key leaves an existing file
    // as it was.
    if (!tickKeys(*window, keys, name))
        return ExitBadArguments;
    return writeSelection(*window, command.value("output"));
}

} // namespace

bool restoreSelectionFile(selection::CustomSelectionForm& window, const std::string& path) {
    auto recorder = std::make_unique<platform::HeadlessUserInterface>(false);
    // The recorder's ownership moves away in the next statement; this reference is what still
    // reaches its messages.
    platform::HeadlessUserInterface& shown = *recorder;
    auto previous = platform::setUserInterface(std::move(recorder));
    const bool restored = window.RestoreSelection(path);
    // Read while the recorder is still installed: after the previous interface goes back, shown
    // must not be used.
    for (const platform::MessageBoxRequest& message : shown.shownMessages())
        std::cerr << "quillon: " << oneLine(message.Text) << std::endl;
    platform::setUserInterface(std::move(previous));
    return restored;
}

int runSelection(const ParsedCommand& command) {
    const std::string_view name = command.definition().Name;
    const std::vector<std::string>& positional = command.positional();
    host::providers::LoadOptions options;
    if (!readCodePageOption(command, options))
        return ExitBadArguments;
    if (positional.empty() || (positional.front() != "list" && positional.front() != "save"))
        return badArguments("give list or save, then documents or folders", name);
    const bool save = positional.front() == "save";
    std::vector<std::string> files;
    std::vector<std::string> keys;
    // The first key ends the documents, and whatever follows is a key too. "a.xlsm Projects
    // b.xlsm" gives one file and the keys Projects and b.xlsm, the last of which then fails as an
    // unknown node.
    for (auto at = positional.begin() + 1; at != positional.end(); ++at)
        (keys.empty() && !isKey(*at) ? files : keys).push_back(*at);
    if (files.empty())
        return badArguments("no document or folder given", name);
    if (!save && !keys.empty())
        return badArguments("list takes no keys; save ticks them", name);
    // Testing the value also refuses an output given as an empty text; for list, the mere presence
    // of the option is refused.
    if (save && command.value("output").empty())
        return badArguments("no file to write the selection to given (-o F.ssl)", name);
    if (!save && command.has("output"))
        return badArguments("list writes to standard output; -o goes with save", name);

    // Stays alive to the end of the function, past the unloading of the window that works on it.
    const host::providers::LoadedHost loaded = host::providers::loadDocuments(files, options);
    for (const auto& warning : loaded.Warnings)
        std::cerr << "quillon: warning: " << warning.Message << "\n";
    for (const auto& error : loaded.Errors)
        std::cerr << "quillon: " << error.Message << "\n";
    // One document that fails to load stops the command, since a selection from the others would
    // be incomplete; warnings do not stop it.
    if (!loaded.Errors.empty())
        return ExitFailed;
    const int code = runLoadedSelection(command, loaded, save, keys);
    // The pointer is null when hostWindow found no window, and the cast then gives null as well.
    // It must be read before the reset below.
    if (auto* window = dynamic_cast<platform::Window*>(host::runState().CustomSelectionWindow))
        window->unload();
    host::resetRunState();
    return code;
}

} // namespace quillon::app
