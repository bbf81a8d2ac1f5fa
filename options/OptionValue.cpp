#include "options/OptionValue.h"

#include "platform/Error.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <limits>

namespace quillon::options {

namespace {

// The locale Qt reports for the user; tests may set Qt's default locale.
QLocale userLocale() {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

[[noreturn]] void typeMismatch() {
    raiseError(ErrTypeMismatch, "Type mismatch");
}

double numberFromText(const std::string& text) {
    double number = 0;
    if (!parseDouble(text, number))
        typeMismatch();
    return number;
}

template <class Integer> Integer roundToInteger(double number) {
    // The default rounding mode sends halves to the even neighbour.
    const double rounded = std::nearbyint(number);
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<Integer>::min() ||
        rounded > std::numeric_limits<Integer>::max())
        raiseError(ErrOverflow, "Overflow");
    return static_cast<Integer>(rounded);
}

template <class Integer> Integer toInteger(const OptionValue& value) {
    struct Visitor {
        double operator()(std::monostate) const { return 0; }
        double operator()(bool flag) const { return flag ? -1 : 0; }
        double operator()(std::int16_t number) const { return number; }
        double operator()(std::int32_t number) const { return number; }
        double operator()(double number) const { return number; }
        double operator()(const std::string& text) const { return numberFromText(text); }
    };
    return roundToInteger<Integer>(std::visit(Visitor{}, value));
}

} // namespace

std::string formatDouble(double number) {
    return userLocale().toString(number, 'g', 15).toStdString();
}

bool parseDouble(const std::string& text, double& number) {
    const QString trimmed = QString::fromStdString(text).trimmed();
    bool ok = false;
    number = userLocale().toDouble(trimmed, &ok);
    return ok && std::isfinite(number);
}

std::string toText(const OptionValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool flag) const { return flag ? "True" : "False"; }
        std::string operator()(std::int16_t number) const { return std::to_string(number); }
        std::string operator()(std::int32_t number) const { return std::to_string(number); }
        std::string operator()(double number) const { return formatDouble(number); }
        std::string operator()(const std::string& text) const { return text; }
    };
    return std::visit(Visitor{}, value);
}

std::int32_t toInt32(const OptionValue& value) {
    return toInteger<std::int32_t>(value);
}

std::int16_t toInt16(const OptionValue& value) {
    return toInteger<std::int16_t>(value);
}

double toDouble(const OptionValue& value) {
    struct Visitor {
        double operator()(std::monostate) const { return 0; }
        double operator()(bool flag) const { return flag ? -1 : 0; }
        double operator()(std::int16_t number) const { return number; }
        double operator()(std::int32_t number) const { return number; }
        double operator()(double number) const { return number; }
        double operator()(const std::string& text) const { return numberFromText(text); }
    };
    return std::visit(Visitor{}, value);
}

bool toBoolean(const OptionValue& value) {
    struct Visitor {
        bool operator()(std::monostate) const { return false; }
        bool operator()(bool flag) const { return flag; }
        bool operator()(std::int16_t number) const { return number != 0; }
        bool operator()(std::int32_t number) const { return number != 0; }
        bool operator()(double number) const { return number != 0; }
        bool operator()(const std::string& text) const {
            if (text == "True")
                return true;
            if (text == "False")
                return false;
            return numberFromText(text) != 0;
        }
    };
    return std::visit(Visitor{}, value);
}

} // namespace quillon::options
