#pragma once

#include <stdexcept>
#include <string>

namespace quillon {

// The one project exception: a run-time error with a number, as the host object models raise
// them. Thrown only through raiseError and caught at an operation's edge by ErrorTrace::run.
class Error : public std::runtime_error {
public:
    Error(int number, const std::string& description)
        : std::runtime_error(description)
        , m_number(number) {}
    int number() const noexcept { return m_number; }

private:
    int m_number;
};

// Error numbers the program tests for.
inline constexpr int ErrOutOfMemory = 7;
inline constexpr int ErrSubscriptOutOfRange = 9;
inline constexpr int ErrTypeMismatch = 13;
inline constexpr int ErrInvalidProcedureCall = 5;
inline constexpr int ErrFormAlreadyShown = 400;
inline constexpr int ErrProjectUnviewable = 50289;
inline constexpr int ErrSubOrFunctionNotDefined = 35;
inline constexpr int ErrFileAccess = 75;
inline constexpr int ErrPathNotFound = 76;

[[noreturn]] void raiseError(int number, const std::string& description);

// A run-time error as the program reports it.
struct ErrorInfo {
    int Number = 0;
    std::string Description;
};
// The exception being handled, as a run-time error: an Error keeps its number, running out of
// memory is ErrOutOfMemory, any other exception number 0 with its message. Only inside a catch
// block.
ErrorInfo currentError();

} // namespace quillon
