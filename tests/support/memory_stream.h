#pragma once

// A stream over bytes in memory: what is put is added to `bytes`, and what is got is read from them in turn.

#include <yshared/typed_stream.h>

#include <string>

namespace test {

class MemoryStream final : public zem::RefCounted<zem::Faces<>, zem::Typed_Stream<std::endian::big>> {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string content) : bytes(std::move(content)) {}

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

} // namespace test
