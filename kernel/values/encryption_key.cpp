#include <yshared/encryption_key.h>

#include <yshared/exceptions.h>

#include <openssl/crypto.h>

namespace zem {

EncryptionKey::EncryptionKey(void const* bytes, unsigned int size) {
    if (size == 0)
        return;
    auto const* const first = &Required(static_cast<unsigned char const*>(bytes), "bytes");
    mBytes.assign(first, first + size);
}

EncryptionKey::EncryptionKey(String const& text) {
    std::string bytes = text.toUTF8();
    mBytes.assign(bytes.begin(), bytes.end());
    OPENSSL_cleanse(bytes.data(), bytes.size());
}

EncryptionKey::~EncryptionKey() { OPENSSL_cleanse(mBytes.data(), mBytes.size()); }

} // namespace zem
