#include "analysis/basResources.h"

#include "platform/Error.h"

#include <iterator>
#include <string>

namespace quillon::analysis {
namespace {

struct ResourceString {
    long Number;
    const char* Text;
};

constexpr ResourceString KeywordStringTable[] = {
#include "KeywordStringTable.inc"
};

constexpr bool numberedWithoutGaps() {
    long expected = 1;
    for (const ResourceString& entry : KeywordStringTable) {
        if (entry.Number != expected++)
            return false;
    }
    return true;
}
// Lookup by position relies on it.
static_assert(numberedWithoutGaps(), "the string table must be numbered from 1 without gaps");

} // namespace

std::string_view LoadResString(long number) {
    if (number < 1 || number > resourceStringCount())
        raiseError(ErrResourceNotFound,
                   "Resource with identifier '" + std::to_string(number) + "' not found");
    return KeywordStringTable[number - 1].Text;
}

long resourceStringCount() {
    return static_cast<long>(std::size(KeywordStringTable));
}

} // namespace quillon::analysis
