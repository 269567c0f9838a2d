// Prints the port that it listens on, and serves until its standard input ends.

#include "tests/support/stand_in/server.h"

#include <iostream>
#include <limits>

int main() {
    stand_in::Server const server;
    std::cout << server.Port() << std::endl;
    std::cin.ignore(std::numeric_limits<std::streamsize>::max());
}
