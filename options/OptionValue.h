#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace quillon::options {

// A value on its way between an option and the registry: empty (a read that failed), a Boolean,
// a whole number, a double or a text. The conversions behave as the program's stored texts
// expect: an empty value converts to 0, false or empty text; a text that is no number of the
// wanted kind raises error 13 (type mismatch), one out of range error 6 (overflow).
using OptionValue =
    std::variant<std::monostate, bool, std::int16_t, std::int32_t, double, std::string>;

inline constexpr int ErrTypeMismatch = 13;
inline constexpr int ErrOverflow = 6;

// Booleans as "True"/"False", numbers in the general number format of the user's locale.
std::string toText(const OptionValue& value);
// Numbers from text read in the user's locale, rounded half to even.
std::int32_t toInt32(const OptionValue& value);
std::int16_t toInt16(const OptionValue& value);
double toDouble(const OptionValue& value);
bool toBoolean(const OptionValue& value);

// The general number text of a double in the user's locale: up to 15 significant digits, no
// group separators ("0.5", "8100", "0,5" under a German locale).
std::string formatDouble(double number);
// Reads a number written in the user's locale; false when the text is none.
bool parseDouble(const std::string& text, double& number);

} // namespace quillon::options
