#pragma once

#include <cstdint>
#include <string>

// Converting margins from the user's unit to twips (1440 per inch, 567 per centimetre).
namespace quillon::options {

inline constexpr int TwipsPerInch = 1440;
inline constexpr int TwipsPerCentimetre = 567;
// The margin of any unit other than inches and centimetres: a quarter inch.
inline constexpr std::int32_t FallbackMarginTwips = 360;

// A margin written as a number in the user's locale, in the unit measuringSystem names ("in" or
// "cm", any case), in twips. Text that is no number is reported and gives 0.
std::int32_t CalculateMarginInTwips(const std::string& text, const std::string& measuringSystem);
// Rounded to the nearest twip, halves to the even neighbour (0.5 cm gives 284). Out of the
// 32-bit range raises error 6 (overflow).
std::int32_t CmToTwips(double centimetres);
std::int32_t InchesToTwips(double inches);

} // namespace quillon::options
