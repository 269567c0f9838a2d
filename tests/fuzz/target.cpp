#include "tests/fuzz/target.h"

#include <yclient/yclient.h>

#include <fstream>
#include <iostream>
#include <span>

namespace fuzz {
namespace {

// Room for a few short records, so that the cache fills up within one input.
constexpr unsigned int kCacheSize = 400;

void WriteSeeds(std::string const& folder) {
    unsigned int number = 0;
    for (std::string const& seed : Seeds()) {
        std::string const path = folder + "/seed-" + std::to_string(++number);
        std::ofstream(path, std::ios::binary) << seed;
        if (!Run(seed))
            ReportFinding((path + " is not a valid conversation").c_str());
    }
}

} // namespace

std::vector<std::string_view> Pieces(std::string_view input) {
    std::vector<std::string_view> pieces;
    for (std::size_t end = 0; (end = input.find(kSeparator)) != std::string_view::npos;) {
        pieces.push_back(input.substr(0, end));
        input.remove_prefix(end + kSeparator.size());
    }
    pieces.push_back(input);
    return pieces;
}

void ReportFinding(char const* what) {
    std::cerr << "Finding: " << what << '\n';
    std::abort();
}

} // namespace fuzz

/// `--seeds=FOLDER` writes the seeds there first. The fuzzer itself ignores options with two dashes.
extern "C" int LLVMFuzzerInitialize(int const* count, char*** arguments) {
    constexpr std::string_view kOption = "--seeds=";
    zem::yclient::YestraInitC(fuzz::kCacheSize);
    for (std::string_view const argument : std::span(*arguments, *count))
        if (argument.starts_with(kOption))
            fuzz::WriteSeeds(std::string(argument.substr(kOption.size())));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(char const* bytes, std::size_t size) {
    fuzz::Run({bytes, size});
    return 0;
}
