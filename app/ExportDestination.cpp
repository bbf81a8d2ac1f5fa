/*
 * Gives an export job a real file to write even when its bytes are meant for standard output. The
 * constructor chooses the path, the job writes there, finish() copies the result out, and the
 * destructor removes the folder, so finish() has to come before the object goes. An empty m_folder
 * marks a path that is neither copied nor deleted.
 */
#include "app/ExportDestination.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace quillon::app {

ExportDestination::ExportDestination(const std::string& output, const std::string& name,
                                     const std::string& extension) {
    if (output != "-") {
        m_path = output;
        return;
    }
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern =
        std::string(temporary && *temporary ? temporary : "/tmp") + "/quillon-export-XXXXXX";
    // mkdtemp replaces the X's inside pattern itself, so pattern holds the real name afterwards.
    // On failure both members stay empty.
    if (!::mkdtemp(pattern.data())) {
        std::cerr << "quillon: cannot make a temporary folder for standard output: "
                  << std::strerror(errno) << std::endl;
        return;
    }
    m_folder = pattern;
    m_path = m_folder + "/" + name + "." + extension;
}

ExportDestination::~ExportDestination() {
    if (m_folder.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

bool ExportDestination::finish() const {
    if (m_folder.empty())
        return true;
    std::ifstream in(m_path, std::ios::binary);
    if (!in) {
        std::cerr << "quillon: the export was not written" << std::endl;
        return false;
    }
    std::cout << in.rdbuf() << std::flush;
    if (!std::cout) {
        std::cerr << "quillon: cannot write to standard output: " << std::strerror(errno)
                  << std::endl;
        return false;
    }
    return true;
}

} // namespace quillon::app
