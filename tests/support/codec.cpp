#include "tests/support/codec.h"

#include <zlib.h>

#include <bit>
#include <stdexcept>

namespace peer {
namespace {

constexpr std::uint32_t kPacketStart = 0xF2F2F2F2;
constexpr std::uint32_t kPacketEnd = 0xF4F4F4F4;
constexpr std::uint32_t kFrameStart = 0xF5F5F5F5;
constexpr std::uint32_t kFrameEnd = 0xF6F6F6F6;

std::string BigEndian(std::uint64_t value, std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = size; i-- != 0; value >>= 8)
        bytes[i] = static_cast<char>(value);
    return bytes;
}

void Check(bool isRight, char const* what) {
    if (!isRight)
        throw std::runtime_error(std::string("a packet has a wrong ") + what);
}

std::string Unframe(std::string_view frame) {
    Reader reader(frame.substr(8));
    std::string packet(reader.Number(4), '\0');
    std::string_view const compressed = reader.Bytes(reader.Number(4));
    Check(reader.Number(4) == kFrameEnd && reader.Rest().empty(), "frame trailer");

    uLongf size = packet.size();
    int const result = uncompress(reinterpret_cast<Bytef*>(packet.data()), &size,
                                  reinterpret_cast<Bytef const*>(compressed.data()), compressed.size());
    Check(result == Z_OK && size == packet.size(), "compressed body");
    return packet;
}

Packet Decode(std::string_view bytes, bool wideIDs) {
    Reader reader(bytes);
    Check(reader.Number(4) == kPacketStart, "magic");
    Check(reader.Number(4) == bytes.size(), "total length");
    Packet packet;
    packet.version = reader.Number(2);
    packet.remoteID = reader.Number(wideIDs ? 8 : 4);
    packet.command = reader.Number(4);
    Check(reader.Number(2) == 0, "status");
    packet.paramCount = reader.Number(2);
    packet.params = reader.Bytes(reader.Number(4));
    Check(reader.Number(4) == kPacketEnd && reader.Rest().empty(), "trailer");
    return packet;
}

} // namespace

Params& Params::operator+=(Params const& more) {
    narrow += more.narrow;
    wide += more.wide;
    count += more.count;
    return *this;
}

Params operator+(Params first, Params const& second) { return std::move(first += second); }

Params Flag(bool value) { return U8(value); }
Params U8(std::uint8_t value) { return Raw(BigEndian(value, 1)); }
Params I8(std::int8_t value) { return U8(value); }
Params U16(std::uint16_t value) { return Raw(BigEndian(value, 2)); }
Params I16(std::int16_t value) { return U16(value); }
Params U32(std::uint32_t value) { return Raw(BigEndian(value, 4)); }
Params I32(std::int32_t value) { return U32(value); }
Params U64(std::uint64_t value) { return Raw(BigEndian(value, 8)); }
Params I64(std::int64_t value) { return U64(value); }
Params F32(float value) { return U32(std::bit_cast<std::uint32_t>(value)); }
Params F64(double value) { return U64(std::bit_cast<std::uint64_t>(value)); }
Params ID(std::uint64_t remoteID) { return {BigEndian(remoteID, 4), BigEndian(remoteID, 8), 1}; }
Params Raw(std::string_view bytes) { return {std::string(bytes), std::string(bytes), 1}; }

Params Str(std::string_view text) { return text.empty() ? U32(0) : One(U32(text.size()) + Flag(true) + Raw(text)); }

Params Str16(std::u16string_view text) {
    std::string bytes;
    for (char16_t const unit : text)
        bytes += {static_cast<char>(unit), static_cast<char>(unit >> 8)};
    return text.empty() ? U32(0) : One(U32(text.size()) + Flag(false) + Raw(bytes));
}

Params One(Params parts) {
    parts.count = 1;
    return parts;
}

Params Cell(Params const& payload) { return One(Flag(true) + Flag(false) + payload); }
Params NullCell() { return One(Flag(true) + Flag(true)); }

Params TypedValue(std::uint32_t type, std::uint32_t length, std::optional<Params> const& payload, bool nullable,
                  std::uint16_t compareType) {
    return One(Flag(true) + U32(type) + U32(length) + Flag(nullable) + U16(compareType) + Flag(!payload) +
               payload.value_or(Params()));
}

Params ListOf(std::initializer_list<Params> items) {
    Params list = U32(items.size());
    for (Params const& item : items)
        list += item;
    return One(list);
}

Params RowsOf(std::initializer_list<std::uint32_t> recordNumbers) {
    Params rows = Flag(true) + U32(recordNumbers.size());
    for (std::uint32_t const number : recordNumbers)
        rows += U32(number);
    return One(rows);
}

Params Error(std::uint32_t code, std::string_view message) { return U32(code) + Str(message); }

std::string Encode(std::uint32_t command, Params const& params, std::uint16_t version, bool wideIDs,
                   std::uint64_t remoteID) {
    std::string const& body = params.Bytes(wideIDs);
    return BigEndian(kPacketStart, 4) + BigEndian((wideIDs ? 34 : 30) + body.size(), 4) + BigEndian(version, 2) +
           BigEndian(remoteID, wideIDs ? 8 : 4) + BigEndian(command, 4) + BigEndian(0, 2) + BigEndian(params.count, 2) +
           BigEndian(body.size(), 4) + body + BigEndian(kPacketEnd, 4);
}

std::string Frame(std::string_view packet) {
    uLongf size = compressBound(packet.size());
    std::string compressed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<Bytef const*>(packet.data()),
              packet.size(), Z_BEST_SPEED);
    compressed.resize(size);
    return FrameAround(compressed, packet.size());
}

std::string FrameAround(std::string_view compressed, std::size_t plainSize) {
    return BigEndian(kFrameStart, 4) + BigEndian(20 + compressed.size(), 4) + BigEndian(plainSize, 4) +
           BigEndian(compressed.size(), 4) + std::string(compressed) + BigEndian(kFrameEnd, 4);
}

std::string_view Reader::Bytes(std::size_t size) {
    if (size > mRest.size())
        throw std::runtime_error("a packet ends too early");
    std::string_view const bytes = mRest.substr(0, size);
    mRest.remove_prefix(size);
    return bytes;
}

std::uint64_t Reader::Number(std::size_t size) {
    std::uint64_t value = 0;
    for (unsigned char const byte : Bytes(size))
        value = value << 8 | byte;
    return value;
}

std::optional<Packet> ReadPacket(Transport& transport, bool wideIDs) {
    std::string bytes(8, '\0');
    if (!transport.Read(bytes.data(), bytes.size()))
        return std::nullopt;
    Reader start(bytes);
    std::uint64_t const magic = start.Number(4);
    std::uint64_t const length = start.Number(4);
    Check((magic == kPacketStart || magic == kFrameStart) && length > 8, "start");

    bytes.resize(length);
    if (!transport.Read(bytes.data() + 8, length - 8))
        return std::nullopt;
    Packet packet = Decode(magic == kFrameStart ? Unframe(bytes) : std::move(bytes), wideIDs);
    packet.wasCompressed = magic == kFrameStart;
    return packet;
}

std::string Hex(std::string_view bytes) {
    constexpr std::size_t kLongest = 200;
    std::string text;
    for (unsigned char const byte : bytes.substr(0, kLongest))
        text += {"0123456789ABCDEF"[byte >> 4], "0123456789ABCDEF"[byte & 15], ' '};
    return text + "(" + std::to_string(bytes.size()) + " bytes)";
}

} // namespace peer
