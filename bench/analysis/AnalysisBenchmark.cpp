// Tokenizing and indenting a large body of real VBA: every module of the corpus documents (about
// 150,000 lines), or without the corpus the sample module of the tests repeated to more than
// 100,000 lines. Lines per second are the items per second.
#include "analysis/basKeywords.h"
#include "analysis/basParse.h"
#include "analysis/clsIndent.h"
#include "platform/EventPump.h"
#include "tests/support/CorpusSource.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace quillon;
using namespace quillon::analysis;

namespace {

constexpr std::size_t BodyLines = 100000;

std::vector<std::string> corpusLines() {
    std::vector<std::string> all;
    for (const auto& module : quillon::testing::corpusModules())
        all.insert(all.end(), module.Lines.begin(), module.Lines.end());
    return all;
}

const std::vector<std::string>& body() {
    static const std::vector<std::string> lines = [] {
        if (std::vector<std::string> corpus = corpusLines(); !corpus.empty())
            return corpus;
        std::cerr << "no corpus of real documents: the sample module repeated instead\n";
        const std::string path =
            std::string(QUILLON_SOURCE_DIR) + "/tests/fixtures/analysis/InvoiceTools.bas";
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> module;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            module.push_back(line);
        }
        if (module.empty()) {
            std::cerr << "cannot read " << path << "\n";
            std::exit(1);
        }
        std::vector<std::string> all;
        while (all.size() < BodyLines)
            all.insert(all.end(), module.begin(), module.end());
        return all;
    }();
    return lines;
}

void finish(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(body().size()));
    state.counters["lines"] = static_cast<double>(body().size());
}

// The printer's way: one token vector reused for every line.
void ParseVBStringViews(benchmark::State& state) {
    std::vector<std::string_view> tokens;
    for (auto _ : state) {
        for (const std::string& line : body()) {
            ParseVBString(line, tokens);
            benchmark::DoNotOptimize(tokens.data());
        }
    }
    finish(state);
}
BENCHMARK(ParseVBStringViews)->Unit(benchmark::kMillisecond);

// The same with an event pump installed, as in the GUI: the throttle reads the clock per token.
void ParseVBStringWithEventPump(benchmark::State& state) {
    int pumped = 0;
    platform::setEventPump([&] { ++pumped; });
    std::vector<std::string_view> tokens;
    for (auto _ : state) {
        for (const std::string& line : body()) {
            ParseVBString(line, tokens);
            benchmark::DoNotOptimize(tokens.data());
        }
    }
    platform::setEventPump(nullptr);
    benchmark::DoNotOptimize(pumped);
    finish(state);
}
BENCHMARK(ParseVBStringWithEventPump)->Unit(benchmark::kMillisecond);

// Tokens as strings of their own, a list per line.
void ParseVBStringStrings(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& line : body())
            benchmark::DoNotOptimize(ParseVBString(line));
    }
    finish(state);
}
BENCHMARK(ParseVBStringStrings)->Unit(benchmark::kMillisecond);

// Tokenizing and classifying every token, keyword look-ups included.
void ParseAndClassify(benchmark::State& state) {
    LoadKeywords();
    std::vector<std::string_view> tokens;
    for (auto _ : state) {
        int keywords = 0;
        for (const std::string& line : body()) {
            ParseVBString(line, tokens);
            std::string_view previous;
            for (const std::string_view token : tokens) {
                keywords += classifyToken(token, previous) == TokenClass::Keyword;
                previous = token;
            }
        }
        benchmark::DoNotOptimize(keywords);
    }
    finish(state);
}
BENCHMARK(ParseAndClassify)->Unit(benchmark::kMillisecond);

void IndentLine(benchmark::State& state) {
    clsIndent indent;
    for (auto _ : state) {
        indent.Reset();
        for (const std::string& line : body())
            benchmark::DoNotOptimize(indent.IndentLine(line));
    }
    finish(state);
}
BENCHMARK(IndentLine)->Unit(benchmark::kMillisecond);

} // namespace
