#pragma once

#include <yshared/ref_counted.h>
#include <yshared/string.h>

#include <vector>

namespace zem {

/// A copy of the application's key, which is wiped when the last reference goes.
class YSHARED_API EncryptionKey final : public SharedObject, noncopyable {
public:
    EncryptionKey(void const* bytes, unsigned int size);

    /// The key is the text's UTF-8 bytes.
    explicit EncryptionKey(String const& text);

    ~EncryptionKey() override;

    unsigned int get_Length() const noexcept { return static_cast<unsigned int>(mBytes.size()); }
    unsigned char const* get_Data() const noexcept { return mBytes.data(); }

private:
    std::vector<unsigned char> mBytes;
};

} // namespace zem
