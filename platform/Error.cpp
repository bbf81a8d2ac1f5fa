#include "platform/Error.h"

#include <exception>
#include <new>

namespace quillon {

void raiseError(int number, const std::string& description) {
    throw Error(number, description);
}

ErrorInfo currentError() {
    try {
        throw;
    } catch (const Error& e) {
        return {e.number(), e.what()};
    } catch (const std::bad_alloc&) {
        return {ErrOutOfMemory, "Out of memory"};
    } catch (const std::exception& e) {
        return {0, e.what()};
    } catch (...) {
        return {0, "Unknown error"};
    }
}

} // namespace quillon
