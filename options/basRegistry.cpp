#include "options/basRegistry.h"

#include "host/basCommonRoutines.h"
#include "options/registry/HiveLocation.h"
#include "options/registry/Registry.h"
#include "options/registry/Regtools.h"
#include "platform/ErrorTrace.h"
#include "platform/UserInterface.h"
#include "platform/Version.h"

#include <unistd.h>

#include <filesystem>
#include <set>

namespace quillon::options {

namespace {

constexpr const char* MachineHive = "HKEY_LOCAL_MACHINE";
constexpr const char* UserHive = "HKEY_CURRENT_USER";
constexpr const char* TestKey = "SOFTWARE\\Tallowmere\\";
constexpr const char* TestValue = "Testing";

std::string withoutDoubledBackslashes(std::string key) {
    for (std::size_t at = key.find("\\\\"); at != std::string::npos; at = key.find("\\\\", at))
        key.erase(at, 1);
    return key;
}

} // namespace

std::string& RegistryHive() {
    static std::string hive;
    return hive;
}

bool StringToBoolean(const std::string& text) {
    return text == "-1" || text == "1" || text == "True";
}

std::string BooleanToString(bool flag) {
    return flag ? "1" : "0";
}

namespace {

struct RegistryReports {
    int Scopes = 0;
    std::set<std::string> Told;
};

RegistryReports& registryReports() {
    static RegistryReports reports;
    return reports;
}

void tellOnce(const std::string& text) {
    RegistryReports& reports = registryReports();
    if (!reports.Told.insert(text).second && reports.Scopes > 0)
        return;
    platform::MessageBoxRequest request;
    request.Text = text;
    request.Title = std::string(platform::ApplicationTitle);
    request.Icon = platform::MessageIcon::Critical;
    platform::userInterface().messageBox(request);
}

// A hive that could be written but whose file is damaged; told, true. A hive the process may
// not write (the machine-wide one, for a user) is no candidate whatever its state.
bool tellDamage(registry::KeyHandle hive) {
    const std::filesystem::path file = registry::hiveFile(hive);
    if (!registry::theRegistry().damaged(hive) || ::access(file.c_str(), W_OK) != 0)
        return false;
    tellOnce("The settings file " + file.string() +
             " is damaged and cannot be used: the options keep their defaults and cannot be "
             "saved until the file is repaired or removed.");
    return true;
}

} // namespace

RegistryReportScope::RegistryReportScope() {
    if (registryReports().Scopes++ == 0)
        registryReports().Told.clear();
}

RegistryReportScope::~RegistryReportScope() {
    --registryReports().Scopes;
}

bool RegistryProblemTold() {
    return !registryReports().Told.empty();
}

void SelectRegistryRoot() {
    registry::Regtools& tools = registry::regtools();
    registry::Registry& store = registry::theRegistry();
    // Within one batch of changes the probe's answer stands: its writes join the batch's
    // transaction, and loading the options asks before every one of them.
    static std::uint64_t probedBatch = 0;
    static std::string probedHive;
    if (store.batching() && probedBatch == store.batchNumber() && !probedHive.empty()) {
        RegistryHive() = probedHive;
        return;
    }
    probedHive.clear();
    const auto probed = [&](const char* hive) {
        if (store.batching()) {
            probedBatch = store.batchNumber();
            probedHive = hive;
        }
    };
    RegistryHive() = MachineHive;
    if (tools.UpdateKey(MachineHive, TestKey, TestValue, TestValue)) {
        tools.DeleteKey(MachineHive, TestKey, TestValue);
        probed(MachineHive);
        return;
    }
    // Falling back to the user's hive would hide the damage and write every option there.
    if (tellDamage(registry::HKEY_LOCAL_MACHINE))
        return;
    if (!tools.UpdateKey(UserHive, TestKey, TestValue, TestValue)) {
        if (!tellDamage(registry::HKEY_CURRENT_USER))
            tellOnce("Failure to update registry");
        return;
    }
    RegistryHive() = UserHive;
    tools.DeleteKey(UserHive, TestKey, TestValue);
    probed(UserHive);
}

OptionValue ReadOption(const std::string& key, const std::string& valueName,
                       const OptionValue& defaultValue) {
    platform::ErrorTrace trace("basRegistry", "ReadOption");
    return trace.run(
        [&]() -> OptionValue {
            SelectRegistryRoot();
            trace.Checkpoint("Read registry for key = " + key + "\\" + valueName);
            const std::string traceText =
                "ReadOption('" + RegistryHive() + "\\" + key + "', '" + valueName + "', '";
            std::string text;
            if (registry::regtools().GetKeyValue(RegistryHive(), withoutDoubledBackslashes(key),
                                                 valueName, text)) {
                OptionValue value = std::holds_alternative<bool>(defaultValue)
                                        ? OptionValue(StringToBoolean(text))
                                        : OptionValue(text);
                host::WriteTrace(traceText + toText(value) + "') OK");
                return value;
            }
            host::WriteTrace(traceText + "') Failed. Default '" + toText(defaultValue) +
                             " ' assumed");
            return defaultValue;
        },
        OptionValue());
}

bool SaveOption(const std::string& key, const std::string& valueName, const OptionValue& value) {
    platform::ErrorTrace trace("basRegistry", "SaveOption");
    return trace.run([&] {
        std::string traceText =
            "SaveOption('" + key + "', '" + valueName + "', '" + toText(value) + "')";
        SelectRegistryRoot();
        const std::string text = std::holds_alternative<bool>(value)
                                     ? BooleanToString(std::get<bool>(value))
                                     : toText(value);
        const bool written = registry::regtools().UpdateKey(RegistryHive(), key, valueName, text);
        host::WriteTrace(traceText + (written ? " OK" : " Failed"));
        return written;
    });
}

} // namespace quillon::options
