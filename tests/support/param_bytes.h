#pragma once

// Runs a parameter's writer or reader on a real packet in memory. Bytes are written in hex, and spaces mean nothing.

#include "core/wire/packet.h"

#include <gtest/gtest.h>

#include <yshared/typed_stream.h>

namespace test {

inline std::string Unhex(std::string hex) {
    std::erase(hex, ' ');
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

class MemoryStream final : public zem::RefCounted<zem::Faces<>, zem::Typed_Stream<std::endian::big>> {
public:
    using Typed_Stream::get; // The numbers' overloads, which the ones below would hide.
    using Typed_Stream::put;

    std::string bytes;

    I_OStream& put(void const* data, unsigned int size) override {
        bytes.append(static_cast<char const*>(data), size);
        return *this;
    }

    I_IStream& get(void* buffer, unsigned int size) override {
        mPosition += bytes.copy(static_cast<char*>(buffer), size, mPosition);
        return *this;
    }

    // Packets need none of the rest.
    I_OStream& put(unsigned short const*, int) override { return *this; }
    I_OStream& put(char const*, int) override { return *this; }
    I_IStream& get(I_OStream&) override { return *this; }
    unsigned long long get_ByteSize() const override { return bytes.size(); }
    unsigned long long Seek(unsigned long long, zem::ESeekMode) override { return zem::kSeekFailed; }
    unsigned long long Tell() const override { return mPosition; }
    void Flush() override {}
    void Close() override {}
    unsigned int PopZombiPacket() override { return 0; }
    unsigned int PushZombiPacket() override { return 0; }
    void Invalidate() override {}

private:
    std::size_t mPosition = 0;
};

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
