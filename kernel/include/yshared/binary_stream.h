#pragma once

#include <yshared/typed_stream.h>

namespace zem {

/// A stream for this machine's own use: numbers are in the host's order, and a text is its bare bytes or units, with
/// no length in front. A derived class supplies the storage.
class YSHARED_API Binary_Stream : public Typed_Stream<std::endian::native> {
public:
    using Typed_Stream::get;
    using Typed_Stream::put;

    I_OStream& put(void const* bytes, unsigned int size) final;
    I_OStream& put(unsigned short const* text, int length) final;
    I_OStream& put(char const* text, int length) final;

    /// Throws `kErrorEndOfStream` when nothing is left and `kErrorShortRead` when too little is.
    I_IStream& get(void* buffer, unsigned int size) final;
    /// Copies all that is left.
    I_IStream& get(I_OStream& target) final;

protected:
    virtual void DoPut(void const* bytes, unsigned int size) = 0;
    /// Answers `size`, or less at the end of the storage.
    virtual unsigned int DoGet(void* buffer, unsigned int size) = 0;
};

} // namespace zem
