#include <yshared/bit_set.h>

#include <algorithm>
#include <bit>

namespace zem {

BitSet::BitSet(unsigned int size) : mSize(size), mWords((std::size_t{size} + kWordBits - 1) / kWordBits) {}

unsigned int BitSet::get_Count() const noexcept {
    unsigned int count = 0;
    for (Word const word : mWords)
        count += std::popcount(word);
    return count;
}

void BitSet::SetAll() noexcept {
    std::fill(mWords.begin(), mWords.end(), ~Word{0});
    if (mSize % kWordBits != 0) // The spare bits of the last word stay clear, or they would be counted.
        mWords.back() >>= kWordBits - mSize % kWordBits;
}

void BitSet::ClearAll() noexcept { std::fill(mWords.begin(), mWords.end(), 0); }

} // namespace zem
