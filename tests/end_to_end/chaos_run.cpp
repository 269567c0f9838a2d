// scripts/chaos: chaos_run [SECONDS] [--direct] [--tls] [--threads N] [--seed N] [--bound MS]; prints the figures, and
// fails when anything was thrown that no document promises.

#include "tests/end_to_end/chaos.h"

#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    chaos::Options options{.duration = std::chrono::seconds(60),
                           .callBound = std::chrono::seconds(10),
                           .closeBound = std::chrono::seconds(5)};
    for (int i = 1; i < argc; ++i) {
        std::string const word = argv[i];
        if (word == "--direct")
            options.throughProxy = false;
        else if (word == "--tls")
            options.useTLS = true;
        else if (word == "--threads" && i + 1 < argc)
            options.threads = std::stoi(argv[++i]);
        else if (word == "--bound" && i + 1 < argc) // Milliseconds, for calls and closes alike.
            options.callBound = options.closeBound = std::chrono::milliseconds(std::stoi(argv[++i]));
        else if (word == "--seed" && i + 1 < argc)
            options.seed = static_cast<unsigned int>(std::stoul(argv[++i]));
        else
            options.duration = std::chrono::seconds(std::stoi(word));
    }
    chaos::Figures const figures = chaos::Run(options);
    chaos::Print(figures, std::cout);
    return figures.unexpected.empty() ? 0 : 1;
}
