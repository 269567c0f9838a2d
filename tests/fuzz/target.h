#pragma once

// What each fuzz target defines, and what they all share. A target plays an input as the server's side of a
// connection. Only an `xException` may come of it: any other exception ends the program, as a crash does.

#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

/// Answers whether every operation succeeded.
bool Run(std::string_view input);

/// Valid inputs to start from. The program refuses to start when one of them does not succeed, because a seed that
/// has fallen behind the library no longer leads anywhere.
std::vector<std::string> Seeds();

/// Parts an input into pieces. Unlike a length in front, it stays right when a mutation inserts or removes bytes.
constexpr std::string_view kSeparator = "\n--\n";

/// Never empty.
std::vector<std::string_view> Pieces(std::string_view input);

/// Ends the program, and so has the fuzzer keep the input.
[[noreturn]] void ReportFinding(char const* what);

} // namespace fuzz
