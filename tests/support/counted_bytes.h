#pragma once

#include <yshared/ref_counted.h>
#include <yshared/string.h>

#include <atomic>
#include <string>
#include <string_view>

namespace test {

/// Bytes that say when the last reference to them has gone. The text starts one byte in, so that UTF-16 lies unaligned,
/// as it may in a reply. The maker holds the first reference.
class CountedBytes final : public zem::SharedObject {
public:
    CountedBytes(std::string_view text, std::atomic<bool>& isGone) : bytes("?" + std::string(text)), mIsGone(isGone) {
        AddRef();
    }

    zem::StoredText Text(bool isSingleByte) const {
        auto const size = static_cast<unsigned int>(bytes.size() - 1);
        return {bytes.data() + 1, isSingleByte ? size : size / 2, isSingleByte};
    }

    std::string const bytes;

private:
    ~CountedBytes() override { mIsGone = true; }

    std::atomic<bool>& mIsGone;
};

} // namespace test
