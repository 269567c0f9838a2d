#pragma once

// The peers' own reading and writing of the protocol. It shares nothing with the library, so that a fault which the
// library's reader and writer have in common cannot hide.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace peer {

/// A run of parameters: `Str("name") + U32(7)`. It is kept in both widths of remote id, so that one script serves
/// both kinds of connection.
struct Params {
    std::string narrow;
    std::string wide;
    unsigned int count = 0;

    std::string const& Bytes(bool wideIDs) const { return wideIDs ? wide : narrow; }
    Params& operator+=(Params const& more);
};

Params operator+(Params first, Params const& second);

Params Flag(bool value);
Params U8(std::uint8_t value);
Params I8(std::int8_t value);
Params U16(std::uint16_t value);
Params I16(std::int16_t value);
Params U32(std::uint32_t value);
Params I32(std::int32_t value);
Params U64(std::uint64_t value);
Params I64(std::int64_t value);
Params F32(float value);
Params F64(double value);
Params ID(std::uint64_t remoteID);
Params Raw(std::string_view bytes);
Params Str(std::string_view text);
Params Str16(std::u16string_view text);

/// Makes a composite count as the one parameter that it is.
Params One(Params parts);

/// A field's value in a record: present and not null, or present and null.
Params Cell(Params const& payload);
Params NullCell();

/// A value with its type, as it travels from protocol 873 on. Without a payload it is null.
Params TypedValue(std::uint32_t type, std::uint32_t length, std::optional<Params> const& payload, bool nullable = true,
                  std::uint16_t compareType = 0);

/// A ULong count and that many items, as one parameter.
Params ListOf(std::initializer_list<Params> items);

/// A row set that is present.
Params RowsOf(std::initializer_list<std::uint32_t> recordNumbers);

/// The parameters of an error reply.
Params Error(std::uint32_t code, std::string_view message);

constexpr std::uint32_t kAccepted = 79;
constexpr std::uint32_t kFailed = 69;

struct Packet {
    std::uint16_t version = 0;
    std::uint64_t remoteID = 0;
    std::uint32_t command = 0;
    std::uint16_t paramCount = 0;
    std::string params;
    bool wasCompressed = false;
};

/// A whole plain packet, and the compressed frame around one.
std::string Encode(std::uint32_t command, Params const& params, std::uint16_t version, bool wideIDs,
                   std::uint64_t remoteID = 0);
std::string Frame(std::string_view packet);
/// The same around bytes that are compressed already, of a packet of `plainSize` bytes.
std::string FrameAround(std::string_view compressed, std::size_t plainSize);

/// Takes numbers and bytes from the front of a text, and throws `std::runtime_error` at its end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : mRest(bytes) {}

    std::string_view Bytes(std::size_t size);
    std::uint64_t Number(std::size_t size);
    std::string_view Rest() const { return mRest; }

private:
    std::string_view mRest;
};

/// Where a peer's bytes come from and go to. Both answer false once the other side has gone.
class Transport {
public:
    virtual ~Transport() = default;
    virtual bool Read(char* buffer, std::size_t size) = 0;
    virtual bool Write(std::string_view bytes) = 0;
};

/// The next packet, or nothing when the client has gone. Throws `std::runtime_error` for a wrong length or marker.
std::optional<Packet> ReadPacket(Transport& transport, bool wideIDs);

/// Bytes for a failure message.
std::string Hex(std::string_view bytes);

} // namespace peer
