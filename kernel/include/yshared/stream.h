#pragma once

#include <yshared/unknown.h>

namespace zem {

class I_OStream;

enum class ESeekMode { kFromStart, kForward, kBackward, kFromEnd };

/// What `Seek` answers when it cannot move.
constexpr unsigned long long kSeekFailed = 0xFFFFFFFF;

/// What input and output streams share. A stream has no lock: its owner serialises its use. Failures are
/// `xStreamError`, or the error of the file or the TLS session underneath.
class YSHARED_API I_Stream : public I_Unknown {
public:
    virtual unsigned int get_LastError() const = 0;
    virtual unsigned int get_LastCount() const = 0;
    virtual unsigned long long get_ByteSize() const = 0;
    virtual int get_Handle() const = 0;
    virtual unsigned long long Seek(unsigned long long offset, ESeekMode mode) = 0;
    virtual unsigned long long Tell() const = 0;
    virtual void Flush() = 0;
    virtual void Close() = 0;
    virtual void Reset() = 0;
};

class YSHARED_API I_IStream : public virtual I_Stream {
public:
    static constexpr unsigned int kInterfaceID = kIID_IStream;

    virtual bool get_Eof() const = 0;

    /// Count the replies that are still owed to requests which gave up waiting. `Pop` answers the count before it
    /// is lowered, `Push` the count after it is raised.
    virtual unsigned int PopZombiPacket() = 0;
    virtual unsigned int PushZombiPacket() = 0;

    /// Makes every later read and write fail: the two ends no longer agree on where a packet starts.
    virtual void Invalidate() = 0;
    virtual bool CanRead() const = 0;

    virtual I_IStream& get(void* buffer, unsigned int size) = 0;
    virtual I_IStream& get(I_OStream& target) = 0;
    virtual I_IStream& get(bool& value) = 0;
    virtual I_IStream& get(unsigned char& value) = 0;
    virtual I_IStream& get(char& value) = 0;
    virtual I_IStream& get(short& value) = 0;
    virtual I_IStream& get(unsigned short& value) = 0;
    virtual I_IStream& get(int& value) = 0;
    virtual I_IStream& get(unsigned int& value) = 0;
    virtual I_IStream& get(unsigned long& value) = 0;
    virtual I_IStream& get(float& value) = 0;
    virtual I_IStream& get(double& value) = 0;
    virtual I_IStream& get(long long& value) = 0;
    virtual I_IStream& get(unsigned long long& value) = 0;
    virtual I_IStream& get(unsigned short* units, int count) = 0;

    /// A packet begins here. A stream with a time-out wants the whole of it within that, and only before its first
    /// word may a TLS stream skip the server's pings.
    virtual void BeginPacket() = 0;

    /// Reads at least `least` bytes, and as many more up to `most` as the stream holds already, and answers how many
    /// it read. A stream that gathers what it receives saves a read for each piece that came with the first; one that
    /// gathers nothing reads `least`.
    virtual unsigned int get_arrived(void* buffer, unsigned int least, [[maybe_unused]] unsigned int most) {
        get(buffer, least);
        return least;
    }
};

class YSHARED_API I_OStream : public virtual I_Stream {
public:
    static constexpr unsigned int kInterfaceID = kIID_OStream;

    virtual I_OStream& put(void const* bytes, unsigned int size) = 0;
    virtual I_OStream& put(I_IStream& source) = 0;
    virtual I_OStream& put(bool value) = 0;
    virtual I_OStream& put(unsigned char value) = 0;
    virtual I_OStream& put(char value) = 0;
    virtual I_OStream& put(short value) = 0;
    virtual I_OStream& put(unsigned short value) = 0;
    virtual I_OStream& put(int value) = 0;
    virtual I_OStream& put(unsigned int value) = 0;
    virtual I_OStream& put(unsigned long value) = 0;
    virtual I_OStream& put(float value) = 0;
    virtual I_OStream& put(double value) = 0;
    virtual I_OStream& put(long long value) = 0;
    virtual I_OStream& put(unsigned long long value) = 0;
    virtual I_OStream& put(unsigned short const* text, int length) = 0;
    virtual I_OStream& put(char const* text, int length) = 0;

    virtual void IndentRight() = 0;
    virtual void IndentLeft() = 0;
    virtual void WriteIndent() = 0;

    /// `put`, then `Flush`. A stream that gathers its writes sends the bytes from where they are, when it holds none.
    virtual void putAndFlush(void const* bytes, unsigned int size) {
        put(bytes, size);
        Flush();
    }
};

} // namespace zem
