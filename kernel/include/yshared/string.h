#pragma once

#include <yshared/export.h>
#include <yshared/few_bytes.h>
#include <yshared/smart_ptr.h>
#include <yshared/unknown.h>

#include <atomic>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

namespace zem {

class I_String;
class I_StringFactory;

/// A text as it is stored, borrowed from a `String` or a packet. UTF-16 units may be unaligned, so copy them with
/// `memcpy`.
struct StoredText {
    void const* data = nullptr;
    unsigned int length = 0; ///< In bytes for 8-bit text, in code units for UTF-16.
    bool isSingleByte = true;

    std::size_t ByteLength() const noexcept { return std::size_t{length} * (isSingleByte ? 1 : 2); }
    /// Whether a holder of this form takes the text as it is: an empty text has either form.
    bool IsInForm(bool isSingleByteForm) const noexcept { return isSingleByte == isSingleByteForm || length == 0; }
};

/// Text held either as 8-bit bytes or as UTF-16, which is also how it travels. Where the two forms meet, the bytes
/// are read as UTF-8. A length of -1 means "up to the terminator", and a null text is empty. A short text lies in the
/// object itself, so making, copying and dropping it touch no heap. A long one may share bytes that do not change, such
/// as a value's or a reply's, with other strings, so that copying it takes only a reference: no change to one string
/// is seen by another, and copies may be made, read and dropped on any threads at once.
class YSHARED_API String {
public:
    String() noexcept = default;
    /// Inline, so that the length of a literal is known where it is written, and a short one is copied in place.
    String(char const* text, int length = -1, [[maybe_unused]] char const* encoding = nullptr) : String() {
        if (length == -1 && text) {
            std::size_t const size = std::char_traits<char>::length(text);
            if (FitsInline(size)) {
                std::memcpy(mForm.small.units, text, size);
                mForm.small.length = static_cast<unsigned char>(size);
                return;
            }
        }
        TakeBytes(text, length);
    }
    String(std::string const& text) : String(std::string_view(text)) {}
    String(std::string_view text);
    String(unsigned short const* text, int length = -1);
    String(char16_t const* text) : String(text ? std::u16string_view(text) : std::u16string_view()) {}
    String(std::u16string const& text) : String(std::u16string_view(text)) {}
    String(std::u16string_view text);
    /// Inline for a short text, which every text cell that is read becomes.
    explicit String(StoredText text) {
        if (IsShort(text))
            PlaceShort(text);
        else
            Take(text);
    }
    /// Shares a long text, which `owner` keeps unchanged for as long as anybody holds a reference to it, and adds one;
    /// a short text is copied. The text need not be terminated.
    String(StoredText text, I_Unknown const& owner) {
        if (IsShort(text))
            PlaceShort(text);
        else
            Share(text, owner);
    }

    String(String const& other) {
        if (other.mText)
            Take(other.stored());
        else if (other.IsShared())
            Share(other.stored(), *other.mForm.shared.owner);
        else
            CopyShort(other);
    }
    String(String&& other) noexcept
        : mText(std::exchange(other.mText, nullptr)), mOtherForm(std::exchange(other.mOtherForm, nullptr)) {
        TakeForm(other);
    }
    String& operator=(String other) noexcept;
    ~String() {
        if (mText || mOtherForm || IsShared()) [[unlikely]]
            DropLong();
    }

    static String const& sEmpty();

    /// In the units of the form that is held.
    int length() const {
        if (mText)
            return LongLength();
        return IsShared() ? static_cast<int>(mForm.shared.length) : mForm.small.length;
    }
    bool isEmpty() const { return length() == 0; }
    bool isSingleByte() const { return mText ? IsLongSingleByte() : mForm.small.isSingleByte; }
    /// Whether the text lies in the object itself, as a short or empty one does, so that it holds no memory of its own
    /// (but a converted copy that `c_str` or `getBufferA` may have made).
    bool isInline() const noexcept { return mText == nullptr && !IsShared(); }
    StoredText stored() const {
        if (mText)
            return StoredLong();
        if (IsShared())
            return {mForm.shared.data, mForm.shared.length, mForm.shared.isSingleByte};
        return {mForm.small.units, mForm.small.length, mForm.small.isSingleByte};
    }

    /// The terminated text as UTF-16 and as 8-bit; never null, and valid until the string changes. A shared text
    /// makes its terminated copy when it is first asked, which threads may do at once. Asking for the form that is not
    /// held keeps a converted copy in the string, so two threads must not do that at once.
    unsigned short const* c_str() const;
    char const* getBufferA() const;

    /// Valid UTF-8 and UTF-16 whatever the text holds: what is not a character becomes U+FFFD in both.
    std::string toUTF8() const;
    std::u16string toUTF16() const;

    /// Negative, 0 or positive. `caseCompare` ignores the case of ASCII letters.
    int compare(String const& other) const;
    int caseCompare(String const& other) const;
    friend bool operator==(String const& left, String const& right) { return left.compare(right) == 0; }

    /// The decimal number at the start of the text; 0 when there is none.
    unsigned int parseUInt() const;

    /// Appends the number's decimal digits.
    String& addULLong(unsigned long long number);

    /// Makes the object behind each long `String` that shares nothing, and each converted copy. While it is null the
    /// kernel's own factory serves, so a `String` works before the library is started and after it is shut down.
    static std::atomic<I_StringFactory*> sFactory;
    static int sFactoryConsumersCount;

private:
    /// The room in the object: a short text and a terminator as wide as a UTF-16 unit, or nothing but zeros. An 8-bit
    /// text lies in its bytes.
    static constexpr std::size_t kShortBytes = 30;
    /// The length of a short text that marks a shared one.
    static constexpr unsigned char kShared = 0xFF;

    /// The short-text rule: a text of this many bytes lies in the object, with its terminator.
    static constexpr bool FitsInline(std::size_t byteLength) noexcept { return byteLength + 2 <= kShortBytes; }
    static bool IsShort(StoredText text) noexcept { return FitsInline(text.ByteLength()); }

    bool IsShared() const noexcept { return mForm.small.length == kShared; }

    void Take(StoredText text);
    void DropLong() noexcept;

    /// `text` is short. The empty text is 8-bit, whatever form it came in.
    void PlaceShort(StoredText text) noexcept {
        internal::CopyFewBytes(mForm.small.units, text.data, text.ByteLength());
        mForm.small.length = static_cast<unsigned char>(text.length);
        mForm.small.isSingleByte = text.isSingleByte || text.length == 0;
    }
    /// `text` is long.
    void Share(StoredText text, I_Unknown const& owner) noexcept {
        owner.AddRef();
        mForm.shared = {kShared, text.isSingleByte, text.length, &owner, text.data, nullptr};
    }
    /// Past its length a short text holds zeros, so the whole room is copied.
    void CopyShort(String const& other) noexcept { mForm.small = other.mForm.small; }
    /// Takes the short or shared text of `other`, which is left empty.
    void TakeForm(String& other) noexcept {
        if (other.IsShared())
            mForm.shared = other.mForm.shared;
        else
            mForm.small = other.mForm.small;
        other.mForm.small = {};
    }
    int LongLength() const;
    bool IsLongSingleByte() const;
    StoredText StoredLong() const;
    void TakeBytes(char const* text, int length);
    I_String const& InOtherForm() const;
    I_String const& Terminated() const;

    struct ShortForm {
        unsigned char length = 0; // In the units of the form.
        bool isSingleByte = true; // The empty text is 8-bit.
        unsigned short units[kShortBytes / 2] = {};
    };
    /// Begins as `ShortForm` does, so that its length and form can be read from either.
    struct SharedForm {
        unsigned char mark;
        bool isSingleByte;
        unsigned int length;
        I_Unknown const* owner; // Holds one reference.
        void const* data;
        mutable I_String* terminated; // Made on demand, atomically, and holds one reference.
    };

    // Each holds one reference, which `DropLong` gives back: plain pointers, so that dropping a short text is inline.
    I_String* mText = nullptr;              // A long text that shares nothing; null for any other.
    mutable I_String* mOtherForm = nullptr; // Made on demand.
    union Form {
        ShortForm small;
        SharedForm shared;
    };
    Form mForm = {ShortForm()};
};

YSHARED_API std::ostream& operator<<(std::ostream& stream, String const& text);

} // namespace zem
