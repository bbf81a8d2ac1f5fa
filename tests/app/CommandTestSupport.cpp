/*
 * Runs the built quillon in a child process and returns its exit status and what it wrote. The
 * child sets its environment and redirects its streams before becoming the program, so the
 * caller's own stay unchanged. The parent waits for it to end, then reads the files.
 */
#include "CommandTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quillon::testing {

Outcome runQuillon(const std::vector<std::string>& args, const fs::path& folder,
                   const fs::path& registry, const fs::path& programsFirst, const fs::path& input) {
    const fs::path out = folder / "out.txt";
    const fs::path err = folder / "err.txt";
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("QUILLON_REGISTRY_DIR", registry.c_str(), 1);
        ::unsetenv("QUILLON_SYSTEM_REGISTRY_DIR");
        if (!programsFirst.empty()) {
            // This replaces the inherited PATH, so programs elsewhere on it are not found.
            const std::string path = programsFirst.string() + ":/usr/bin:/bin";
            ::setenv("PATH", path.c_str(), 1);
        }
        // Both files are emptied first, so each run in a folder replaces the last one's output.
        if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr))
            ::_exit(127);
        if (!input.empty() && !std::freopen(input.c_str(), "r", stdin))
            ::_exit(127);
        const std::string program = std::string(QUILLON_BINARY_DIR) + "/app/quillon";
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which no real exit status can be.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
}

} // namespace quillon::testing
