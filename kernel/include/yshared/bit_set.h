#pragma once

#include <yshared/exceptions.h>
#include <yshared/ref_counted.h>

#include <cstdint>
#include <vector>

namespace zem {

/// A fixed number of bits, numbered from 1 and all clear at first. It has no lock.
class YSHARED_API BitSet : public SharedObject {
public:
    explicit BitSet(unsigned int size);

    unsigned int get_Size() const noexcept { return mSize; }

    /// How many bits are set.
    unsigned int get_Count() const noexcept;

    /// False for a bit that the set does not have.
    bool Test(unsigned int bit) const noexcept { return Has(bit) && (mWords[WordOf(bit)] & MaskOf(bit)) != 0; }

    /// Both throw `kErrorBadArgument` for a bit that the set does not have.
    void Set(unsigned int bit, bool isSet = true) {
        if (!Has(bit))
            ThrowBadArgument("The set has no such bit.");
        Word& word = mWords[WordOf(bit)];
        word = isSet ? word | MaskOf(bit) : word & ~MaskOf(bit);
    }
    void Clear(unsigned int bit) { Set(bit, false); }

    void SetAll() noexcept;
    void ClearAll() noexcept;

private:
    using Word = std::uint64_t;
    static constexpr unsigned int kWordBits = 64;

    bool Has(unsigned int bit) const noexcept { return bit - 1 < mSize; }
    static unsigned int WordOf(unsigned int bit) noexcept { return (bit - 1) / kWordBits; }
    static Word MaskOf(unsigned int bit) noexcept { return Word{1} << ((bit - 1) % kWordBits); }

    unsigned int mSize;
    std::vector<Word> mWords;
};

/// A bit set whose bits are all set at first.
class YSHARED_API BitSet_01 final : public BitSet {
public:
    explicit BitSet_01(unsigned int size) : BitSet(size) { SetAll(); }
};

} // namespace zem
