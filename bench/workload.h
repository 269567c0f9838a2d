#pragma once

// What the benchmark's client and its peer agree on.

#include <cstddef>
#include <string>

namespace bench {

constexpr std::size_t kMiB = 1 << 20;
constexpr std::size_t kFileSize = 256 * kMiB;
constexpr std::size_t kChunkSize = 102400;

constexpr unsigned int kRows = 100'000;
constexpr unsigned int kManyRows = 1'000'000;

/// The table's record count.
constexpr unsigned int kRecordCount = 42;

/// Row n of a result holds n three times, and then a text of this length.
constexpr unsigned int kLabelLength = 20;

inline std::string QueryFor(unsigned int rows) { return "SELECT * FROM readings LIMIT " + std::to_string(rows); }

} // namespace bench
