#include "platform/Error.h"

namespace quillon {

void raiseError(int number, const std::string& description) {
    throw Error(number, description);
}

} // namespace quillon
