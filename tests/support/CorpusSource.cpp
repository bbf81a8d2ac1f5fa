#include "tests/support/CorpusSource.h"

#include "host/providers/DocumentLoader.h"

#include <algorithm>
#include <filesystem>

namespace quillon::testing {

namespace fs = std::filesystem;

std::vector<std::string> corpusDocuments() {
    std::vector<std::string> documents;
    const std::string folder = QUILLON_CORPUS_DIR;
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error))
        return documents;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && extension != ".md" && extension != ".tsv")
            documents.push_back(entry.path().string());
    }
    std::sort(documents.begin(), documents.end());
    return documents;
}

std::vector<CorpusModule> corpusModules() {
    std::vector<CorpusModule> modules;
    for (const std::string& document : corpusDocuments()) {
        const auto loaded = host::providers::loadDocuments({document});
        const auto projects = loaded.VBE->VBProjects();
        for (long p = 1; p <= projects->Count(); ++p) {
            const auto components = projects->Item(p)->VBComponents();
            for (long c = 1; c <= components->Count(); ++c) {
                // The provider's own view reaches the code of locked projects too.
                const auto component = std::dynamic_pointer_cast<host::providers::MemoryComponent>(
                    components->Item(c));
                if (!component || !component->module())
                    continue;
                const auto& lines = component->module()->source().lines();
                if (!lines.empty())
                    modules.push_back({document, component->Name(), lines});
            }
        }
    }
    return modules;
}

} // namespace quillon::testing
