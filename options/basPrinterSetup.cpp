#include "options/basPrinterSetup.h"

#include "options/OptionValue.h"
#include "platform/ErrorTrace.h"
#include "platform/Unicode.h"

namespace quillon::options {

namespace {

std::int32_t toTwips(double value, int twipsPerUnit) {
    // The product is converted as a number (double), so the rounding is that of the options'
    // conversions: halves to the even neighbour, overflow beyond 32 bits.
    return toInt32(value * twipsPerUnit);
}

} // namespace

std::int32_t CmToTwips(double centimetres) {
    return toTwips(centimetres, TwipsPerCentimetre);
}

std::int32_t InchesToTwips(double inches) {
    return toTwips(inches, TwipsPerInch);
}

std::int32_t CalculateMarginInTwips(const std::string& text, const std::string& measuringSystem) {
    platform::ErrorTrace trace("basPrinterSetup", "CalculateMarginInTwips");
    return trace.run(
        [&] {
            const std::string unit = platform::toUpperUtf8(measuringSystem);
            if (unit == "CM") {
                trace.Checkpoint("Convert Cm to twips. Cm= " + text);
                return CmToTwips(toDouble(text));
            }
            if (unit == "IN") {
                trace.Checkpoint("Convert Inches to twips. inches= " + text);
                return InchesToTwips(toDouble(text));
            }
            return FallbackMarginTwips;
        },
        std::int32_t{0});
}

} // namespace quillon::options
