#pragma once

// Runs a parameter's writer or reader on a real packet in memory. Bytes are written in hex, and spaces mean nothing.

#include "core/wire/packet.h"
#include "tests/support/memory_stream.h"

#include <gtest/gtest.h>

namespace test {

inline std::string Unhex(std::string hex) {
    std::erase(hex, ' ');
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

/// Expects the writer to add these bytes to a request with 32-bit ids, and answers how many parameters it added.
template <class Write>
unsigned int ExpectWritten(std::string const& hex, Write write, unsigned short version = 886) {
    constexpr std::size_t kHeaderSize = 26;
    constexpr std::size_t kTrailerSize = 4;
    MemoryStream stream;
    zem::PacketSnd packet(stream, 1, 2, nullptr, nullptr, version, false);
    write(packet);
    packet.Send();
    EXPECT_EQ(stream.bytes.substr(kHeaderSize, stream.bytes.size() - kHeaderSize - kTrailerSize), Unhex(hex)) << hex;
    return packet.get_ParamCount();
}

/// Hands the reader a reply with these parameter bytes, and expects it to take them all unless it throws.
template <class Read>
void ReadBytes(std::string const& bytes, Read read, unsigned short version = 886) {
    MemoryStream stream;
    zem::PacketSnd reply(stream, 1, 79, nullptr, nullptr, version, false);
    reply.put_BinaryParam(bytes.data(), bytes.size());
    reply.Send();
    zem::PacketRcv packet(stream, nullptr, nullptr, false);
    packet.Recieve();
    read(packet);
    EXPECT_EQ(packet.get_BytesLeft(), 0U);
}

template <class Read>
void ReadHex(std::string const& hex, Read read, unsigned short version = 886) {
    ReadBytes(Unhex(hex), read, version);
}

} // namespace test
