/*
 * Computes the MD5 digest of a text as lower-case hex, and its 32-bit MurmurHash3 with seed 0,
 * both over the bytes that HeldBytes gives.
 */
#include <yshared/digest.h>

#include "kernel/text/held_bytes.h"

#include <yshared/exceptions.h>

#include <openssl/evp.h>

#include <bit>
#include <cstdint>

namespace zem {
namespace {

// Up to four bytes, read as a little-endian number and scrambled.
std::uint32_t Scrambled(std::string_view bytes) {
    std::uint32_t block = 0;
    // The bytes 61 62 63 give 0x00636261; no bytes give 0, which stays 0 after scrambling.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        block |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return std::rotl(block * 0xCC9E2D51U, 15) * 0x1B873593U;
}

} // namespace

// Writes two digits for each digest byte, kMD5TextLength in all, and no terminator, so the caller
// provides the room.
void GetMD5(String const& text, unsigned char* digits) {
    std::string const bytes = HeldBytes(text);
    unsigned char digest[kMD5TextLength / 2];
    if (EVP_Digest(bytes.data(), bytes.size(), digest, nullptr, EVP_md5(), nullptr) != 1)
        throw xFeatureError(kErrorNotSupported, "MD5");
    constexpr std::string_view kDigits = "0123456789abcdef";
    for (unsigned char const byte : digest) {
        *digits++ = kDigits[byte >> 4];
        *digits++ = kDigits[byte & 0xF];
    }
}

unsigned int GetMurMurHash(String const& text) {
    std::string const bytes = HeldBytes(text);
    std::string_view rest = bytes;
    std::uint32_t hash = 0;
    for (; rest.size() >= 4; rest.remove_prefix(4))
        hash = std::rotl(hash ^ Scrambled(rest.substr(0, 4)), 13) * 5 + 0xE6546B64U;
    // Zero to three bytes are left here; with none, only the length is mixed in.
    hash ^= Scrambled(rest) ^ static_cast<std::uint32_t>(bytes.size());
    hash = (hash ^ (hash >> 16)) * 0x85EBCA6BU;
    hash = (hash ^ (hash >> 13)) * 0xC2B2AE35U;
    return hash ^ (hash >> 16);
}

} // namespace zem
