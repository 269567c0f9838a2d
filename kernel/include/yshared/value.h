#pragma once

#include <yshared/enums.h>
#include <yshared/packet.h>

namespace zem {

/// How the server compares a value. The client only carries it.
enum class COMPARE_TYPE : unsigned short { kDefault = 0, kBinary = 1 };

/// A number, a text, bytes or a composite of them, which may be null; value_factory.h makes them. A value keeps its
/// type for life and converts whatever it is given or asked for. A conversion that is impossible or out of range
/// throws `kErrorBadArgument` and changes nothing. A value has no lock.
class YSHARED_API I_Value : public I_Serializable {
public:
    static constexpr unsigned int kInterfaceID = kIID_Value;

    /// A value of the same type and settings: an independent copy, or else one that is null (or zero or empty).
    virtual smart_ptr<I_Value> Clone(bool withData = true) const = 0;

    /// The bytes of room at `begin`. Setting it never cuts the content. A binary value that was made with a maximum
    /// length answers that length without taking the memory, so call `put_Allocated` before writing into one.
    virtual unsigned int get_Allocated() const = 0;
    virtual void put_Allocated(unsigned int size) = 0;

    /// The bytes from `begin` to `end`. Setting it takes the bytes at `begin` as they stand.
    virtual unsigned int get_ByteLength() const = 0;
    virtual void put_ByteLength(unsigned int size) = 0;

    virtual unsigned int get_ByteLengthForIndex() const = 0;
    virtual TYPE_CATEGORY get_Category() const = 0;

    /// A nullable value starts null, and every setter makes it not null. Making it null keeps its content for when it
    /// is made not null again; while it is null, the number getters answer 0 (false) and the text getters an empty
    /// text. A value that is not nullable is never null: it becomes zero or empty instead.
    virtual bool get_IsNullable() const = 0;
    virtual bool get_IsNull() const = 0;
    virtual void put_IsNull(bool isNull) = 0;

    virtual bool get_IsRemote() const = 0;
    virtual void put_IsRemote(bool isRemote) = 0;

    /// In code units for a text, in members for a compound, and otherwise in bytes.
    virtual unsigned int get_Length() const = 0;

    /// The maximum length that a text was made with, else 0xFFFFFFFF. Only the server enforces a maximum length: a
    /// value keeps all that it is given.
    virtual unsigned int get_MaxChars() const = 0;

    virtual unsigned int get_StorageSize() const = 0;
    virtual unsigned int get_Type() const = 0;
    virtual String get_TypeString(char const* encoding = nullptr) const = 0;
    virtual COMPARE_TYPE get_CompareType() const = 0;
    virtual void put_CompareType(COMPARE_TYPE compareType) = 0;

    /// The content as it is held, never null and valid until the value changes. A text is followed by a terminator.
    /// The caller may write into the room, so content that the value reads in place, or shares with a string, is first
    /// copied into room of its own.
    virtual char const* begin() const = 0;
    virtual char const* end() const = 0;
    char* begin() { return const_cast<char*>(std::as_const(*this).begin()); }

    /// Takes the content and the null state of a value of any type. An empty pointer makes this value null.
    virtual void Assign(smart_ptr<I_Value const> source) = 0;

    /// An index value is the binary representation, below.
    virtual void CopyToIndex(void* indexValue) const = 0;
    virtual void CopyFromIndex(void const* indexValue) = 0;

    /// Negative, 0 or positive. Null comes first, numbers compare as numbers and texts by code point.
    virtual int Compare(I_Value const& other) const = 0;
    virtual int CompareToIndexValue(void const* indexValue) const = 0;
    virtual int CompareIndexValues(void const* left, void const* right) const = 0;

    /// The text, or its first `limit` code units. It is empty for a null value; bytes come as 8-bit text. The whole of
    /// a long text shares the bytes that the value holds, or reads in place from a cursor's reply, rather than copy
    /// them, and it reads what it read whatever becomes of the value.
    virtual String get_String(int limit = -1) const = 0;

    /// Fill a buffer, terminator included, and answer the whole text's length: the text was cut unless that is
    /// below `capacity`.
    virtual unsigned int get_String(char* buffer, int capacity) const = 0;
    virtual unsigned int get_String(unsigned short* buffer, int capacity) const = 0;

    /// 8-bit text is UTF-8. With a null `end` the text runs up to its terminator; a null `begin` is the empty text.
    virtual void put_String(String const& text) = 0;
    virtual void put_String(unsigned short const* begin, unsigned short const* end) = 0;
    virtual void put_String(char const* begin, char const* end) = 0;

    // An integer getter drops a fraction; an integer value refuses to be given one. A Date counts days and a DateTime
    // milliseconds since 1970-01-01, a Time milliseconds since midnight. A Picture ignores the setters and answers 0.
    virtual void put_Boolean(bool number) = 0;
    virtual bool get_Boolean() const = 0;
    virtual void put_Byte(unsigned char number) = 0;
    virtual unsigned char get_Byte() const = 0;
    virtual void put_Short(short number) = 0;
    virtual short get_Short() const = 0;
    virtual void put_UShort(unsigned short number) = 0;
    virtual unsigned short get_UShort() const = 0;
    virtual void put_Medium(int number) = 0;
    virtual int get_Medium() const = 0;
    virtual void put_Long(int number) = 0;
    virtual int get_Long() const = 0;
    virtual void put_ULong(unsigned int number) = 0;
    virtual unsigned int get_ULong() const = 0;
    virtual void put_LLong(long long number) = 0;
    virtual long long get_LLong() const = 0;
    virtual void put_ULLong(unsigned long long number) = 0;
    virtual unsigned long long get_ULLong() const = 0;
    virtual void put_Float(float number) = 0;
    virtual float get_Float() const = 0;
    virtual void put_Double(double number) = 0;
    virtual double get_Double() const = 0;

    /// Reverse the bytes of a number or of each UTF-16 unit: in the value, or in `get_ByteLength` bytes elsewhere.
    /// They do nothing for a value that is made of single bytes.
    virtual void SwapBytes() = 0;
    virtual void SwapBytes(void* bytes) const = 0;
    virtual void SwapBytes(void const* source, void* target) const = 0;

    /// The binary representation is a 32-bit byte count and then the content, both in the host's order. A compound
    /// has none.
    virtual unsigned int get_BinaryRepresentationByteLength() const = 0;
    virtual void FromBinaryRepresentation(void const* representation) = 0;
    virtual void ToBinaryRepresentation(void* representation) const = 0;

    /// Makes the value zero or empty, and not null.
    virtual void Init() = 0;

    /// Adds 1.
    virtual void Increment() = 0;

    /// `put_ByteLength` in the units of `get_Length`.
    virtual void put_Length(unsigned int length) = 0;
};

// The further faces of a value are reached with `interface_cast`.

/// The bytes of a FixedBinary, VarBinary, BLOB, Picture, Variant or Array value.
class YSHARED_API I_ValueBinary : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_ValueBinary;

    /// Copies up to `size` bytes and answers how many.
    virtual unsigned int get_Data(void* buffer, unsigned int size) const = 0;
    virtual void put_Data(void const* bytes, unsigned int size) = 0;
};

/// What the field of a Float or Double value says of itself; 0 until it is set. The number is not rounded by it.
class YSHARED_API I_ValueApproximate : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_ValueApproximate;

    virtual unsigned short get_Precision() const = 0;
    virtual void put_Precision(unsigned short precision) = 0;
    virtual unsigned short get_Scale() const = 0;
    virtual void put_Scale(unsigned short scale) = 0;
};

class YSHARED_API I_ValueArray : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_ValueArray;

    /// A type code, or 0 while the items may have any type.
    virtual unsigned int get_ItemsType() const = 0;
    virtual void put_ItemsType(unsigned int type) = 0;

    /// Like a maximum length, this is for the server to enforce.
    virtual unsigned int get_DimSize() const = 0;
    virtual void put_DimSize(unsigned int size) = 0;

    /// Both copy. Items are converted to the items' type; they cannot be arrays or compounds themselves.
    virtual smart_ptr<ValueArray> get_Items() const = 0;
    virtual void put_Items(smart_ptr<ValueArray const> items) = 0;
};

/// The single-byte marker of a String, VarChar, Text, Variant or Array value. While it is clear, as it is at first,
/// the value holds and sends its text as UTF-16; while it is set, as UTF-8.
class YSHARED_API I_ValueSingleByte : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_ValueSingleByte;

    virtual bool get_IsSingleByte() const = 0;
    virtual void put_IsSingleByte(bool isSingleByte) = 0;
};

/// The members of a compound value, such as the parts of a key. They are shared with the caller, not copied.
class YSHARED_API I_ValueCompound : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_ValueCompound;

    /// Never null.
    virtual smart_ptr<ValueArray> get_Values() const = 0;
    virtual void put_Values(smart_ptr<ValueArray> members) = 0;
};

} // namespace zem
