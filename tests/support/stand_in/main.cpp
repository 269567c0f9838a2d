// usage: stand_in_server [--tls TRUST_STORE]
// Prints the port that it listens on, on 127.0.0.1, and serves until its standard input ends. With `--tls` the requests
// travel in TLS, and the certificate of the authority that signed the server's own is written to TRUST_STORE.

#include "tests/support/stand_in/server.h"

#include <fstream>
#include <iostream>
#include <limits>
#include <string_view>

namespace {

constexpr char const* kUsage = "usage: stand_in_server [--tls TRUST_STORE]";

stand_in::Options OptionsFrom(int argc, char** argv, peer::Authority const& authority) {
    stand_in::Options options;
    if (argc == 1)
        return options;
    if (argc != 3 || std::string_view(argv[1]) != "--tls")
        throw std::invalid_argument(kUsage);

    std::ofstream trustStore(argv[2]);
    trustStore << authority.Pem();
    if (!trustStore.flush())
        throw std::runtime_error(std::string("cannot write ") + argv[2]);
    options.secure = authority.Serve();
    return options;
}

} // namespace

int main(int argc, char** argv) try {
    peer::Authority const authority;
    stand_in::Server const server(OptionsFrom(argc, argv, authority));
    std::cout << server.Port() << std::endl;
    std::cin.ignore(std::numeric_limits<std::streamsize>::max());
} catch (std::exception const& error) {
    std::cerr << error.what() << '\n';
    return EXIT_FAILURE;
}
