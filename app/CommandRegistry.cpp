// quillon registry: the stored settings in the registry editor's text format, out and in.

#include "app/CommandMessages.h"
#include "app/Commands.h"
#include "options/basRegistry.h"
#include "options/registry/RegFile.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace quillon::app {

namespace {

using namespace options::registry;

// Takes the words after export: none for the program's own key, a hive, or a hive and a key. The
// text goes to standard output and messages to standard error, so redirected output holds nothing
// but the text.
int exportRegistry(const std::vector<std::string>& args) {
    KeyHandle hive = 0;
    std::string key;
    if (args.empty()) {
        // The program's settings, where they live now.
        options::SelectRegistryRoot();
        hive = hiveHandle(options::RegistryHive());
        key = options::ProgramKey;
    } else {
        hive = hiveHandle(args[0]);
        // Zero stands for no hive, so a mistyped name ends here before anything is read.
        if (hive == 0)
            return badArguments("unknown hive '" + args[0] + "'", "registry");
        // A hive alone leaves the key empty, which also drops the backslash from the message
        // below.
        key = args.size() > 1 ? args[1] : std::string();
    }
    std::string text;
    const RegistryResult result = exportRegistryText(hive, key, text);
    if (result == RegistryResult::FileNotFound) {
        std::cerr << "quillon: " << hiveName(hive) << (key.empty() ? "" : "\\") << key
                  << " does not exist\n";
        return ExitFailed;
    }
    if (result != RegistryResult::Success) {
        std::cerr << "quillon: cannot read " << hiveName(hive) << ": " << describe(result) << "\n";
        return ExitFailed;
    }
    // Written by length, so a zero byte in the text would not cut it short.
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    std::cout.flush();
    // The flush above brings a full disk or closed pipe to light while the exit code can still
    // tell it.
    return std::cout ? ExitOk : ExitFailed;
}

int importRegistry(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    if (in)
        bytes << in.rdbuf();
    // An empty file passes this test: inserting nothing marks bytes as failed, not in, and the
    // parser then gets an empty text.
    if (!in || in.bad()) {
        std::cerr << "quillon: cannot read " << file << "\n";
        return ExitFailed;
    }
    std::vector<RegFileEntry> entries;
    RegFileError error;
    // The import is tried only once the whole text has parsed; both steps report through the same
    // error.
    if (!parseRegistryText(bytes.str(), entries, error) || !importRegistryEntries(entries, error)) {
        std::cerr << "quillon: " << file;
        if (error.Line > 0)
            std::cerr << ":" << error.Line;
        std::cerr << ": " << error.Message << "\nNothing was imported.\n";
        return ExitFailed;
    }
    // Entries of another kind than SetValue are imported but not counted, so the total can be 0 on
    // success.
    std::size_t values = 0;
    for (const RegFileEntry& entry : entries)
        values += entry.Action == RegFileEntry::Kind::SetValue ? 1 : 0;
    std::cout << "Imported " << values << " values from " << file << "." << std::endl;
    return ExitOk;
}

} // namespace

int runRegistry(const ParsedCommand& command) {
    // Reports and messages read as the jobs' do.
    const ScopedCommandLineInterface messages;
    const std::vector<std::string>& args = command.positional();
    // At most a hive and a key may follow export; a fourth word falls through to the usage
    // message, as does import without its file.
    if (!args.empty() && args[0] == "export" && args.size() <= 3)
        return exportRegistry(std::vector<std::string>(args.begin() + 1, args.end()));
    if (args.size() == 2 && args[0] == "import")
        return importRegistry(args[1]);
    return badArguments("give export [HIVE] [KEY] or import FILE", command.definition().Name);
}

} // namespace quillon::app
