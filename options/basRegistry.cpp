#include "options/basRegistry.h"

#include "host/basCommonRoutines.h"
#include "options/registry/Regtools.h"
#include "platform/ErrorTrace.h"
#include "platform/UserInterface.h"
#include "platform/Version.h"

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

void SelectRegistryRoot() {
    registry::Regtools& tools = registry::regtools();
    RegistryHive() = MachineHive;
    if (tools.UpdateKey(MachineHive, TestKey, TestValue, TestValue)) {
        tools.DeleteKey(MachineHive, TestKey, TestValue);
        return;
    }
    if (!tools.UpdateKey(UserHive, TestKey, TestValue, TestValue)) {
        platform::MessageBoxRequest request;
        request.Text = "Failure to update registry";
        request.Title = std::string(platform::ApplicationTitle);
        request.Icon = platform::MessageIcon::Critical;
        platform::userInterface().messageBox(request);
        return;
    }
    RegistryHive() = UserHive;
    tools.DeleteKey(UserHive, TestKey, TestValue);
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
