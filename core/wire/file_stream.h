#pragma once

#include <yshared/binary_stream.h>
#include <yshared/file.h>

namespace zem {

/// A stream over a file that is already open. Destroying it releases the file without calling its `Close`.
template <class Stream>
class File_Stream_T final : public RefCounted<Faces<I_IStream>, Stream> {
public:
    explicit File_Stream_T(smart_ptr<I_File> file) : mFile(std::move(file)) {}

    unsigned long long get_ByteSize() const override { return File().get_Length(); }
    unsigned long long Tell() const override { return mPosition; }

    unsigned long long Seek(unsigned long long offset, ESeekMode mode) override {
        switch (mode) {
        case ESeekMode::kFromStart: return mPosition = offset;
        case ESeekMode::kForward: return mPosition += offset;
        case ESeekMode::kBackward: return SeekBack(mPosition, offset);
        case ESeekMode::kFromEnd: return SeekBack(get_ByteSize(), offset);
        }
        return kSeekFailed;
    }

    void Flush() override { File().Flush(); }
    void Close() override { File().Close(); }

    // A file owes no replies and cannot fall out of step.
    unsigned int PopZombiPacket() override { return 0; }
    unsigned int PushZombiPacket() override { return 0; }
    void Invalidate() override {}

private:
    void DoPut(void const* bytes, unsigned int size) override { mPosition += File().Write(bytes, mPosition, size); }

    unsigned int DoGet(void* buffer, unsigned int size) override {
        unsigned int const count = File().Read(buffer, mPosition, size);
        mPosition += count;
        return count;
    }

    unsigned long long SeekBack(unsigned long long base, unsigned long long offset) {
        return offset > base ? kSeekFailed : mPosition = base - offset;
    }

    I_File& File() const {
        if (!mFile)
            throw xOSFileError(kErrorNullFile, "null");
        return *mFile;
    }

    smart_ptr<I_File> mFile;
    unsigned long long mPosition = 0;
};

} // namespace zem
