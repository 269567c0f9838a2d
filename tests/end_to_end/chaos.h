#pragma once

#include <chrono>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace chaos {

/// Threads that share one connection, while another closes and opens it again at random, and a proxy that cuts,
/// resets, stalls and trickles the bytes. A watchdog ends the process, with every thread's stack, when a call or a
/// `Close` runs past its bound.
struct Options {
    std::chrono::seconds duration{5};
    int threads = 12;
    bool throughProxy = true;
    bool useTLS = false;
    unsigned int seed = 1;
    std::chrono::milliseconds callBound{10'000};
    std::chrono::milliseconds closeBound{3'000};
};

struct Figures {
    unsigned long calls = 0;
    std::map<unsigned int, unsigned long> errors; ///< By code.
    std::vector<std::string> unexpected;          ///< What was thrown that no document promises.
    std::vector<double> closes;                   ///< How long each `Close` took, in milliseconds.
    unsigned long keptReads = 0;                  ///< Readings of the cursors kept across every `Close`.
    long memoryAtStartKiB = 0;
    long memoryAtEndKiB = 0;
    std::string proxy; ///< What the proxy did.
};

Figures Run(Options const& options);

/// The figures, one to a line; the closes by median, 99th percentile and worst.
void Print(Figures const& figures, std::ostream& out);

} // namespace chaos
