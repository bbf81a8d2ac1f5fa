// quillon options: shows and edits the stored options by their registry names.

#include "app/CommandMessages.h"
#include "app/Commands.h"
#include "app/OptionOverride.h"
#include "options/OptionTable.h"
#include "options/basRegistry.h"
#include "options/clsOptions.h"
#include "options/registry/Regtools.h"
#include "platform/Unicode.h"
#include "surface/PaperSizes.h"

#include <charconv>
#include <functional>
#include <iostream>
#include <limits>

namespace quillon::app {

namespace {

using options::clsOptions;
using options::OptionValue;

// Decides how parseValue reads a text and whether a range is checked.
enum class Kind { Boolean, Whole, Number, Text };

// One stored value as the command line shows it: its name below the program key, how to read
// it from the options and how to change it there.
struct Entry {
    std::string Name;
    std::string Alias; // the property name, also accepted
    Kind Type;
    std::function<OptionValue(const clsOptions&)> Get;
    std::function<void(clsOptions&, const OptionValue&)> Set;
    // Only whole numbers are held to these limits. They must stay within 32 bits, because
    // parseValue casts the checked number to std::int32_t.
    std::int64_t Minimum = std::numeric_limits<std::int32_t>::min();
    std::int64_t Maximum = std::numeric_limits<std::int32_t>::max();
};

Kind kindOf(const options::OptionMember& member) {
    if (std::holds_alternative<bool clsOptions::*>(member))
        return Kind::Boolean;
    if (std::holds_alternative<double clsOptions::*>(member))
        return Kind::Number;
    if (std::holds_alternative<std::string clsOptions::*>(member))
        return Kind::Text;
    // What is neither a flag, a double nor a string is taken for an integer, so a member type
    // added to the variant would end up here as well.
    return Kind::Whole;
}

void addPlainOptions(std::vector<Entry>& entries) {
    for (const options::OptionSpec& row : options::optionTable()) {
        if (row.Group == options::OptionGroup::NotStored)
            continue;
        const std::string subKey = options::groupSubKey(row.Group);
        // A row with an empty sub key goes by its bare name, the others by sub key, backslash and
        // name. The functions keep a reference to the row for as long as the list lives, so the
        // table must not move or go away.
        Entry entry{
            subKey.empty() ? row.SaveName : subKey + "\\" + row.SaveName, row.Property,
            kindOf(row.Member),
            [&row](const clsOptions& o) { return options::optionValue(o, row); },
            [&row](clsOptions& o, const OptionValue& v) { options::setOptionValue(o, row, v); }};
        // A 16-bit member gets the narrower range, so that 40000, which it cannot hold, is refused
        // with the right limits.
        if (std::holds_alternative<std::int16_t clsOptions::*>(row.Member)) {
            entry.Minimum = std::numeric_limits<std::int16_t>::min();
            entry.Maximum = std::numeric_limits<std::int16_t>::max();
        }
        entries.push_back(std::move(entry));
    }
}

// Two keys with three places each make six entries. They have no alias, only their registry name.
void addHeaderCodes(std::vector<Entry>& entries) {
    using Field = std::string options::clsHeaderCode::*;
    const std::pair<const char*, Field> fields[] = {{"Left", &options::clsHeaderCode::Left},
                                                    {"Center", &options::clsHeaderCode::Centre},
                                                    {"Right", &options::clsHeaderCode::Right}};
    for (const char* key : {options::HeaderCodesKey, options::FooterCodesKey}) {
        for (const auto& named : fields) {
            const Field field = named.second;
            const char* name = named.first;
            entries.push_back({std::string(key) + "\\" + name, "", Kind::Text,
                               [key, field](const clsOptions& o) {
                                   // Looked up anew on each call, so one entry serves the shared
                                   // options and the copies that overrideOptions makes.
                                   return OptionValue(o.HeaderCodes(key).*field);
                               },
                               [key, field](clsOptions& o, const OptionValue& v) {
                                   o.HeaderCodes(key).*field = options::toText(v);
                               }});
        }
    }
}

void addFonts(std::vector<Entry>& entries) {
    using options::clsFont;
    for (const char* element : options::savedFontElements()) {
        const std::string prefix = std::string("Fonts\\") + element + "\\";
        // Two functions for one lookup: reading has only const options, changing needs a reference
        // it can write to. The entries copy them, together with the element pointer, so the
        // strings of savedFontElements must live as long as the list.
        auto font = [element](const clsOptions& o) -> const clsFont& { return o.Fonts(element); };
        auto fontToChange = [element](clsOptions& o) -> clsFont& { return o.Fonts(element); };
        entries.push_back({prefix + "Name", "", Kind::Text,
                           [=](const clsOptions& o) { return OptionValue(font(o).Name); },
                           [=](clsOptions& o, const OptionValue& v) {
                               fontToChange(o).Name = options::toText(v);
                           }});
        // Sizes outside 1 to 71 are replaced by 8 when loaded, so they are refused here.
        entries.push_back({prefix + "Size", "", Kind::Whole,
                           [=](const clsOptions& o) { return OptionValue(font(o).Size); },
                           [=](clsOptions& o, const OptionValue& v) {
                               fontToChange(o).Size = options::toInt16(v);
                           },
                           1, 71});
        entries.push_back({prefix + "Color", "", Kind::Whole,
                           [=](const clsOptions& o) { return OptionValue(font(o).Color); },
                           [=](clsOptions& o, const OptionValue& v) {
                               fontToChange(o).Color = options::toInt32(v);
                           }});
        using Flag = bool clsFont::*;
        const std::pair<const char*, Flag> flags[] = {{"Bold", &clsFont::Bold},
                                                      {"Italic", &clsFont::Italic},
                                                      {"Underline", &clsFont::Underline}};
        for (const auto& named : flags) {
            const Flag flag = named.second;
            const char* name = named.first;
            entries.push_back({prefix + name, "", Kind::Boolean,
                               [=](const clsOptions& o) { return OptionValue(font(o).*flag); },
                               [=](clsOptions& o, const OptionValue& v) {
                                   fontToChange(o).*flag = options::toBoolean(v);
                               }});
        }
    }
}

const std::vector<Entry>& entries() {
    // Built on the first call and const from then on. findEntry hands out pointers into it, which
    // growing the vector would break.
    static const std::vector<Entry> list = [] {
        std::vector<Entry> all;
        addPlainOptions(all);
        addHeaderCodes(all);
        addFonts(all);
        return all;
    }();
    return list;
}

const Entry* findEntry(const std::string& name) {
    for (const Entry& entry : entries()) {
        // Without the test for an empty alias, an empty name would match the first entry that has
        // none.
        if (platform::equalsIgnoreCase(entry.Name, name) ||
            (!entry.Alias.empty() && platform::equalsIgnoreCase(entry.Alias, name)))
            return &entry;
    }
    // The names the options are read under differ from those they are written under only in case.
    for (const options::OptionSpec& row : options::optionTable()) {
        // The property is the alias of the row's entry, so the inner call finds it in the first
        // loop.
        if (platform::equalsIgnoreCase(row.LoadName, name) &&
            row.Group != options::OptionGroup::NotStored)
            return findEntry(row.Property);
    }
    return nullptr;
}

// The text of a value as the registry stores it.
std::string storedForm(const OptionValue& value) {
    // Flags do not go through toText, as they have a stored form of their own. overrideOptions
    // compares values in this form too, so it has to show every difference that matters.
    if (const bool* flag = std::get_if<bool>(&value))
        return options::BooleanToString(*flag);
    return options::toText(value);
}

bool parseWhole(const std::string& text, std::int64_t& number) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // The whole text must be used up: "12x" stops at the x and is refused, as are an empty text, a
    // leading blank or plus sign, and a number beyond 64 bits.
    return error == std::errc() && stop == end;
}

// The typed value of a command-line text, or an explanation why it is none.
bool parseValue(const Entry& entry, const std::string& text, OptionValue& value, std::string& why) {
    // On failure value is left alone and why goes on from the option's name, as in "Trace expects
    // 1 or 0".
    switch (entry.Type) {
    case Kind::Boolean:
        // -1 is the number VBA gives for True.
        if (text == "1" || text == "-1" || platform::equalsIgnoreCase(text, "true")) {
            value = true;
            return true;
        }
        if (text == "0" || platform::equalsIgnoreCase(text, "false")) {
            value = false;
            return true;
        }
        why = "expects 1 or 0";
        return false;
    case Kind::Whole: {
        std::int64_t number = 0;
        // Read in 64 bits, so 3000000000 is still a number here and is refused for its range
        // instead of wrapping round.
        if (!parseWhole(text, number) || number < entry.Minimum || number > entry.Maximum) {
            why = "expects a whole number from " + std::to_string(entry.Minimum) + " to " +
                  std::to_string(entry.Maximum);
            return false;
        }
        value = static_cast<std::int32_t>(number);
        return true;
    }
    case Kind::Number: {
        double number = 0;
        if (!options::parseDouble(text, number)) {
            why = "expects a number such as " + options::formatDouble(0.5);
            return false;
        }
        value = number;
        return true;
    }
    case Kind::Text:
        value = text;
        return true;
    }
    return false;
}

// A hive that cannot be used was told already; the command did not read what it was asked for.
bool loadStoredOptions(clsOptions& options) {
    const bool loaded = options.LoadOptions();
    warnOfUnreadableOptions(options);
    // LoadOptions may succeed although a registry problem has been reported, so both are asked.
    // setOption relies on the result: it must not save a set of options that was only partly read.
    if (loaded && !options::RegistryProblemTold())
        return true;
    std::cerr << "quillon: the stored options could not all be read from "
              << options::RegistryHive() << "\\" << options::ProgramKey << "\n";
    return false;
}

int listOptions() {
    clsOptions& options = options::sharedOptions();
    if (!loadStoredOptions(options))
        return ExitFailed;
    for (const Entry& entry : entries())
        std::cout << entry.Name << " = " << storedForm(entry.Get(options)) << "\n";
    // Trace is not read from clsOptions but by a routine of its own, so it is listed separately.
    std::cout << "Trace = " << options::BooleanToString(options::readTraceOption()) << std::endl;
    return ExitOk;
}

bool isTrace(const std::string& name) {
    return platform::equalsIgnoreCase(name, "Trace");
}

int getOption(const std::string& name) {
    if (isTrace(name)) {
        std::cout << options::BooleanToString(options::readTraceOption()) << std::endl;
        return ExitOk;
    }
    const Entry* entry = findEntry(name);
    if (!entry)
        return badArguments("unknown option '" + name + "' (see 'quillon options list')",
                            "options");
    clsOptions& options = options::sharedOptions();
    if (!loadStoredOptions(options))
        return ExitFailed;
    std::cout << storedForm(entry->Get(options)) << std::endl;
    return ExitOk;
}

int setTrace(const std::string& text) {
    // Only its kind matters to parseValue; Get and Set are empty and must not be called.
    Entry flag{"Trace", "", Kind::Boolean, {}, {}};
    OptionValue value;
    std::string why;
    if (!parseValue(flag, text, value, why))
        return badArguments("Trace " + why, "options");
    if (!options::SaveOption(options::ProgramKey, "Trace", value)) {
        std::cerr << "quillon: could not write Trace to " << options::RegistryHive() << "\n";
        return ExitFailed;
    }
    return ExitOk;
}

int setOption(const std::string& name, const std::string& text) {
    if (isTrace(name))
        return setTrace(text);
    // Asked before loading, so a mistyped name is reported as such even when the registry cannot
    // be read.
    if (!findEntry(name))
        return badArguments("unknown option '" + name + "' (see 'quillon options list')",
                            "options");
    clsOptions& options = options::sharedOptions();
    if (!loadStoredOptions(options))
        return ExitFailed;
    if (const std::string why = overrideOption(options, name, text); !why.empty())
        return badArguments(why, "options");
    if (!options.SaveOptions()) {
        std::cerr << "quillon: could not write the options to " << options::RegistryHive() << "\\"
                  << options::ProgramKey << "\n";
        return ExitFailed;
    }
    return ExitOk;
}

int resetOptions() {
    // Read before the key is deleted, because Trace is stored under it as well; below it is
    // written back if it was on.
    const bool trace = options::readTraceOption();
    // Comes before RegistryHive, so that the hive named and cleared is the one selected.
    options::SelectRegistryRoot();
    const std::string hive = options::RegistryHive();
    options::registry::regtools().DeleteKey(hive, options::ProgramKey, "");
    clsOptions& options = options::sharedOptions();
    // A fresh object, so that values loaded earlier are not saved back. It is loaded from the
    // emptied key and then saved, which writes the defaults.
    options = clsOptions();
    const bool saved = options.LoadOptions() && options.SaveOptions() &&
                       (!trace || options::SaveOption(options::ProgramKey, "Trace", true));
    if (!saved) {
        std::cerr << "quillon: could not write the default options to " << hive << "\n";
        return ExitFailed;
    }
    std::cout << "The options in " << hive << "\\" << options::ProgramKey
              << " are back to their defaults." << std::endl;
    return ExitOk;
}

} // namespace

void warnOfUnreadableOptions(const clsOptions& options) {
    for (const std::string& value : options.UnreadableValues)
        std::cerr << "quillon: warning: the stored value " << value
                  << " cannot be read; the option keeps its default ('quillon options set' "
                     "stores a good one)"
                  << std::endl;
}

// Returns an empty string on success. On failure it returns the reason and options stays as it
// was, since all the work is done on a copy. If a name comes twice, the later value counts.
std::string overrideOptions(clsOptions& options, const std::vector<NamedValue>& settings) {
    // All the values are set first and checked together: whether one is valid may depend on
    // another (a tab size of 0 only without connections), never on their order.
    clsOptions trial = options;
    std::vector<std::pair<const Entry*, std::string>> wanted;
    for (const auto& [name, text] : settings) {
        const Entry* entry = findEntry(name);
        if (!entry)
            return "unknown option '" + name + "' (see 'quillon options list')";
        OptionValue value;
        std::string why;
        // A paper may be named as well as given by its code.
        const auto paper =
            entry->Alias == "PaperSize" ? surface::paperCodeOfName(text) : std::nullopt;
        // A text that names no paper goes on to parseValue. The alias is compared exactly because
        // it comes from the table and not from the user.
        if (paper)
            value = static_cast<std::int32_t>(*paper);
        else if (!parseValue(*entry, text, value, why))
            return entry->Name + " " + why;
        entry->Set(trial, value);
        wanted.emplace_back(entry, text);
    }
    // A value that validation would replace is refused rather than silently changed.
    clsOptions validated = trial;
    validated.ValidateOptions();
    // Only the settings asked for are checked; other options that validation would change are not
    // held against the user. If validation turned a 0 into 4, the stored forms "0" and "4" would
    // differ and the 0 would be refused.
    for (const auto& [entry, text] : wanted) {
        const std::string kept = storedForm(entry->Get(validated));
        if (kept != storedForm(entry->Get(trial)))
            return text + " is not a valid value for " + entry->Name + " (saving would make it " +
                   kept + ")";
    }
    // The copy handed over is the one before validation, so it brings no changes other than those
    // asked for.
    options = std::move(trial);
    return {};
}

std::string overrideOption(clsOptions& options, const std::string& name, const std::string& text) {
    return overrideOptions(options, {{name, text}});
}

int runOptions(const ParsedCommand& command) {
    // Reports and messages read as the jobs' do.
    const ScopedCommandLineInterface messages;
    const std::vector<std::string>& args = command.positional();
    // front needs a non-empty list. The empty action matches nothing and ends at the message
    // below, as does a known action with the wrong number of arguments.
    const std::string action = args.empty() ? std::string() : args.front();
    if (action == "list" && args.size() == 1)
        return listOptions();
    if (action == "get" && args.size() == 2)
        return getOption(args[1]);
    if (action == "set" && args.size() == 3)
        return setOption(args[1], args[2]);
    if (action == "reset" && args.size() == 1)
        return resetOptions();
    return badArguments("give list, get NAME, set NAME VALUE or reset", command.definition().Name);
}

} // namespace quillon::app
