/*
 * Holds the bytes of a key, copied from a buffer or a text, and wipes them on destruction.
 */
#include <yshared/encryption_key.h>

#include "kernel/text/held_bytes.h"

#include <yshared/exceptions.h>

#include <openssl/crypto.h>

namespace zem {

EncryptionKey::EncryptionKey(void const* bytes, unsigned int size) {
    // Tested first, so an empty key may come with a null pointer.
    if (size == 0)
        return;
    auto const* const first = &Required(static_cast<unsigned char const*>(bytes), "bytes");
    mBytes.assign(first, first + size);
}

EncryptionKey::EncryptionKey(String const& text) {
    std::string bytes = HeldBytes(text);
    mBytes.assign(bytes.begin(), bytes.end());
    // The temporary copy is wiped too; unlike a plain memset, this call is not optimized away.
    OPENSSL_cleanse(bytes.data(), bytes.size());
}

EncryptionKey::~EncryptionKey() { OPENSSL_cleanse(mBytes.data(), mBytes.size()); }

} // namespace zem
