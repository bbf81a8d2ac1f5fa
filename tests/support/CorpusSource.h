#pragma once

#include <string>
#include <vector>

// The real documents of the corpus beside the checkout, for integration tests and benchmarks.
namespace quillon::testing {

struct CorpusModule {
    std::string Document;
    std::string Component;
    std::vector<std::string> Lines; // as the editor shows them
};

// The documents of the corpus folder in name order; empty when there is no corpus.
std::vector<std::string> corpusDocuments();
// Every module with code of every corpus document, locked projects included.
std::vector<CorpusModule> corpusModules();

} // namespace quillon::testing
