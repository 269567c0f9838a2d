#include <yshared/binary_stream.h>

#include <array>

namespace zem {

I_OStream& Binary_Stream::put(void const* bytes, unsigned int size) {
    DoPut(bytes, size);
    mLastCount = size;
    return *this;
}

I_OStream& Binary_Stream::put(unsigned short const* text, int length) {
    return put(static_cast<void const*>(text), 2 * MeasureText(text, length));
}

I_OStream& Binary_Stream::put(char const* text, int length) {
    return put(static_cast<void const*>(text), MeasureText(text, length));
}

I_IStream& Binary_Stream::get(void* buffer, unsigned int size) {
    mLastCount = DoGet(buffer, size);
    if (mLastCount < size)
        Fail(mLastCount == 0 ? kErrorEndOfStream : kErrorShortRead);
    return *this;
}

I_IStream& Binary_Stream::get(I_OStream& target) {
    std::array<unsigned char, 16384> piece;
    while (unsigned int const size = DoGet(piece.data(), piece.size()))
        target.put(piece.data(), size);
    return *this;
}

} // namespace zem
