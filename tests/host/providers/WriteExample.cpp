// Writes examples/Example.xls from the exported modules in examples/Example:
//     write_example [SOURCE_FOLDER [TARGET_FILE]]
#include "host/providers/DocumentError.h"
#include "host/providers/VbaProjectWriter.h"
#include "tests/host/providers/ExampleProject.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    using namespace quillon::host::providers;
    const std::string folder = argc > 1 ? argv[1] : QUILLON_SOURCE_DIR "/examples/Example";
    const std::string target = argc > 2 ? argv[2] : QUILLON_SOURCE_DIR "/examples/Example.xls";
    try {
        const std::string bytes =
            writeOffice97Document(quillon::test::exampleProject(folder), OfficeHost::Excel);
        std::ofstream out(target, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::cerr << "write_example: cannot write " << target << "\n";
            return 1;
        }
    } catch (const DocumentError& e) {
        std::cerr << "write_example: " << e.what() << "\n";
        return 1;
    }
    std::cout << "wrote " << target << "\n";
    return 0;
}
