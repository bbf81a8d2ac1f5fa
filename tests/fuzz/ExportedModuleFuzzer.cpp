#include "ExportedModuleExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!quillon::fuzz::exerciseExportedModule(data, size))
        __builtin_trap();
    return 0;
}
