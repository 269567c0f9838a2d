/*
 * Provides the built-in string object and the factory that creates it. The object keeps its text
 * in a StringStorage, as bytes or as UTF-16 units. Most editing methods take a widened copy of the
 * text, change it and store the result, so one routine serves both forms. Arguments that are
 * searched for or compared are mostly brought into the form of the string first, since a byte
 * above 0x7F widens to a sign-extended unit. Positions and counts are clamped to the text rather
 * than refused.
 */
#include <yshared/string_factory.h>

#include "kernel/text/escaping.h"
#include "kernel/text/string_storage.h"

#include <yshared/converter.h>
#include <yshared/ref_counted.h>
#include <yshared/unicode.h>

#include <charconv>
#include <vector>

namespace zem {
namespace {

using Units = std::u16string;

constexpr char16_t const* kBlanks = u" \t\n\v\f\r";

// The length comes from the object, so zeros inside the text are kept. A null object reads as an
// empty text.
Units UnitsOf(I_String const* text) {
    if (!text)
        return {};
    std::size_t const length = text->get_Length();
    return text->get_IsSingleByte() ? Widened(std::span(text->GetBufferA(nullptr), length))
                                    : Widened(std::span(text->GetBufferU(), length));
}

// Stops at the first zero even when `length` reaches further, unlike the overload for string
// objects.
template <class Unit>
Units UnitsOf(Unit const* text, int length = -1) {
    return Widened(UpToTerminator(text, length));
}

/// The units as they would be after a stay in 8-bit text.
Units LowBytesOf(Units units) {
    // The unit 0x0141 comes back as 0x0041, and 0x00E9 as 0xFFE9.
    for (char16_t& unit : units)
        unit = UnitAs<char16_t>(UnitAs<char>(unit));
    return units;
}

template <class Number, class... Base>
Units Digits(Number number, Base... base) {
    // Enough for the longest results: 20 digits for a 64-bit number, 24 characters for a double in
    // its shortest exact form.
    char digits[32];
    return Widened(std::string_view(digits, std::to_chars(digits, std::end(digits), number, base...).ptr));
}

Units HexDigits(unsigned long long number) {
    Units digits = Digits(number, 16);
    std::transform(digits.begin(), digits.end(), digits.begin(), AsciiUpper);
    // The prefix is added after the change to capitals, so its x stays small: 255 gives 0xFF.
    return digits.insert(0, u"0x");
}

template <class Number>
Number Parse(std::u16string_view text) {
    // In a text of blanks alone nothing is found, and the minimum then removes all of it.
    text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
    // from_chars takes no plus sign, so one is skipped here.
    std::string const digits = ToUTF8(text.substr(text.starts_with('+') ? 1 : 0));
    Number number = 0;
    // Reading stops at the first character that does not fit, so " +42abc" gives 42. Without
    // digits, or when the number is out of range, `number` keeps its 0.
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number;
}

int AsPosition(std::size_t found) { return found == Units::npos ? -1 : static_cast<int>(found); }

/// Bytes survive widening, so whatever reads or edits the text is written once, for code units.
class YC_String_Custom final : public RefCounted<Faces<I_String>, I_String> {
public:
    YC_String_Custom() = default;
    explicit YC_String_Custom(StoredText text) : mStorage(text) {}

    template <class Unit, class Source>
    static I_String* Make(Source const& text, std::size_t capacity = 0) {
        // The unique_ptr frees the object if the storage throws; after that the caller owns it.
        auto string = std::make_unique<YC_String_Custom>();
        string->mStorage.Assign<Unit>(text, capacity);
        return string.release();
    }

    I_String* Clone() const override { return Mid(0, Length()); }

    // Takes over the form of the other text along with its units. A null argument empties the
    // string but leaves its form.
    int SetTo(I_String const* other) override {
        if (!other)
            return Clear();
        int const length = static_cast<int>(other->get_Length());
        return other->get_IsSingleByte() ? SetTo(other->GetBufferA(nullptr), length)
                                         : SetTo(other->GetBufferU(), length);
    }
    int SetTo(unsigned short const* text, int length) override { return Take(text, length); }
    int SetTo(char const* text, int length) override { return Take(text, length); }

    int Compare(I_String const* other) const override { return CompareUnits(Text(), Adapted(UnitsOf(other))); }
    int Compare(unsigned short const* text, int length) const override {
        // With a positive length, a UTF-16 string compares only as many of its own units: "abcdef"
        // against "abcx" with length 3 gives 0. An 8-bit string is compared whole.
        bool const isPrefix = text && length > 0 && !get_IsSingleByte();
        return CompareUnits(Text().substr(0, isPrefix ? length : Units::npos), UnitsOf(text, length));
    }
    int Compare(char const* text, int length) const override {
        // The string is narrowed to bytes, because the argument has only bytes. A null argument
        // gives 1, even for an empty string.
        return text ? CompareUnits(LowBytesOf(Text()), UnitsOf(text, length)) : 1;
    }

    // The last argument has no effect in these overloads. A null object compares as an empty text,
    // while a null pointer to characters gives 1.
    int CaseCompare(I_String const* other, unsigned int) const override { return CompareFolded(UnitsOf(other)); }
    int CaseCompare(unsigned short const* text, int length, unsigned int) const override {
        return text ? CompareFolded(UnitsOf(text, length)) : 1;
    }
    int CaseCompare(char const* text, int length, unsigned int) const override {
        return text ? CompareFolded(UnitsOf(text, length)) : 1;
    }

    // A null argument reads as an empty text, with which each string starts and ends.
    bool StartsWith(I_String const* other) const override { return Text().starts_with(Adapted(UnitsOf(other))); }
    bool EndsWith(I_String const* other) const override { return Text().ends_with(Adapted(UnitsOf(other))); }

    unsigned int get_Capacity() const override { return static_cast<unsigned int>(mStorage.Capacity()); }
    unsigned int get_Length() const override { return Length(); }
    bool get_IsEmpty() const override { return Length() == 0; }

    // A negative length asks for room for none. The caller writes into the buffer and then gives
    // the real length to ReleaseBufferU.
    unsigned short* GetBufferU(int length) override { return mStorage.Writable<unsigned short>(std::max(length, 0)); }
    unsigned short const* GetBufferU() const override { return mStorage.Terminated<unsigned short>(); }
    unsigned short* ReleaseBufferU(int length) override { return mStorage.SetLength<unsigned short>(length); }
    unsigned short* GetBufferOwnershipU() override { return mStorage.Detach<unsigned short>(); }

    char* GetBufferA(int length) override { return mStorage.Writable<char>(std::max(length, 0)); }
    char const* GetBufferA(char const*) const override { return mStorage.Terminated<char>(); }
    int ReleaseBufferA(int length) override {
        mStorage.SetLength<char>(length);
        return Length();
    }
    char* GetBufferOwnershipA() override { return mStorage.Detach<char>(); }

    void ConvertInt_10(int number) override { Store(Digits(number)); }
    void ConvertUInt_10(unsigned int number) override { Store(Digits(number)); }
    void ConvertLLong_10(long long number) override { Store(Digits(number)); }
    void ConvertULLong_10(unsigned long long number) override { Store(Digits(number)); }
    // The cast to unsigned comes before the widening, so -1 gives 0xFFFFFFFF and not sixteen
    // digits.
    void ConvertInt_16(int number) override { Store(HexDigits(static_cast<unsigned int>(number))); }
    void ConvertLLong_16(long long number) override { Store(HexDigits(number)); }
    void ConvertDouble(double number) override { Store(Digits(number)); }

    void ConvertAndAppendInt_10(int number) override { mStorage.Append(Digits(number)); }
    void ConvertAndAppendUInt_10(unsigned int number) override { mStorage.Append(Digits(number)); }
    void ConvertAndAppendLLong_10(long long number) override { mStorage.Append(Digits(number)); }
    void ConvertAndAppendULLong_10(unsigned long long number) override { mStorage.Append(Digits(number)); }
    void ConvertAndAppendDouble(double number) override { mStorage.Append(Digits(number)); }

    int ParseInt() const override { return Parse<int>(Text()); }
    unsigned int ParseUInt() const override { return Parse<unsigned int>(Text()); }
    long long ParseLLong() const override { return Parse<long long>(Text()); }
    unsigned long long ParseULLong() const override { return Parse<unsigned long long>(Text()); }
    double ParseDouble() const override { return Parse<double>(Text()); }

    // The argument is copied into units before the storage changes, so a string can be appended to
    // itself.
    void Append(I_String const* other) override { mStorage.Append(UnitsOf(other)); }
    void Append(unsigned short const* text, int length) override { mStorage.Append(UnitsOf(text, length)); }
    void Append(char const* text, int length) override { mStorage.Append(UnitsOf(text, length)); }
    // A zero unit ends the text it is read from, so it adds nothing.
    void Append(unsigned short unit) override { Append(&unit, 1); }

    I_String* Mid(int position, int count) const override {
        // For "hello", position 3 and count 10 become 3 and 5, which gives "lo". The clamped
        // position never passes the end, where substr would throw.
        Units const part = Text().substr(Within(position), Within(count));
        return get_IsSingleByte() ? Make<char>(part) : Make<unsigned short>(part);
    }
    I_String* Left(int count) const override { return Mid(0, count); }
    // The count is clamped before it is subtracted, so a count beyond the length gives the whole
    // text and a negative one gives none.
    I_String* Right(int count) const override { return Mid(Length() - Within(count), count); }

    void Insert(int position, I_String const* other) override {
        Store(Text().insert(Within(position), UnitsOf(other)));
    }
    void Remove() override { Clear(); }
    void Remove(int position, int count) override { Store(Text().erase(Within(position), Within(count))); }

    void Reverse() override {
        // Each character is reversed first, so that reversing the whole puts its units back in order.
        auto const continues = [isSingleByte = get_IsSingleByte()](char16_t unit) {
            // Tells whether a unit continues a character: a UTF-8 byte of the pattern 10xxxxxx, or
            // a low surrogate. The mask ignores the sign-extended upper half.
            return isSingleByte ? (unit & 0xC0) == 0x80 : (unit & 0xFC00) == 0xDC00;
        };
        Units text = Text();
        for (auto start = text.begin(), end = start; start != text.end(); start = end) {
            // Starting one unit further on makes each round advance, even on a stray continuation.
            // The bytes 61 C3 A9 become 61 A9 C3 here and C3 A9 61 in the end.
            end = std::find_if_not(start + 1, text.end(), continues);
            std::reverse(start, end);
        }
        std::reverse(text.begin(), text.end());
        Store(text);
    }

    int Truncate(int length) override {
        // Removes everything from `length` on; a length beyond the end removes nothing, and a
        // negative one empties the string.
        Remove(length, Length());
        return Length();
    }

    void Trim() override {
        Units text = Text();
        // In a text of blanks alone the search gives npos, and adding 1 wraps it to 0, so
        // everything is erased.
        text.erase(text.find_last_not_of(kBlanks) + 1);
        Store(text.erase(0, text.find_first_not_of(kBlanks)));
    }

    void Replace(I_String const* what, I_String const* with) override {
        // Only the text searched for is adapted, as it must match the units of this string. An
        // empty or null one replaces nothing.
        Store(Replaced(Text(), Adapted(UnitsOf(what)), UnitsOf(with)));
    }

    // Changes ASCII letters only, so the bytes of other UTF-8 characters stay intact.
    void ToUpper() override { Map(AsciiUpper); }
    void ToLower() override { Map(AsciiLower); }

    int Find(unsigned short unit, int start) const override { return Search(Units(1, unit), start); }
    int ReverseFind(unsigned short unit) const override { return AsPosition(Text().rfind(Adapted(Units(1, unit)))); }
    int FindOneOf(unsigned short const* units) const override {
        return AsPosition(Text().find_first_of(Adapted(UnitsOf(units))));
    }
    int FindOneOf(char const* units) const override { return AsPosition(Text().find_first_of(UnitsOf(units))); }
    int Find(unsigned short const* text, int start) const override { return Search(UnitsOf(text), start); }
    int IndexOf(I_String const* other, int start) const override { return Search(UnitsOf(other), start); }

    unsigned short get_CharAt(int position) const override {
        // Reading outside the text gives 0. Inside, a byte comes back sign-extended, so 0xE9 reads
        // as 0xFFE9.
        if (position < 0 || position >= Length())
            return 0;
        return mStorage.Visit([&](auto text) { return UnitAs<unsigned short>(text[position]); });
    }
    void put_CharAt(int position, unsigned short unit) override { Put(position, unit); }
    void put_CharAt(int position, char unit) override { Put(position, unit); }

    void AddXmlEncoding() override { Store(XmlEncoded(Text())); }
    // The form is passed on so that a resolved character enters an 8-bit text as its UTF-8 bytes.
    void RemoveXmlEncoding() override { Store(XmlDecoded(Text(), get_IsSingleByte())); }
    void AddJsonEncoding() override { Store(JsonEncoded(Text())); }
    // Doubles each apostrophe: it's becomes it''s.
    void Escape() override { Store(Replaced(Text(), u"'", u"''")); }

    bool get_IsSingleByte() const override { return mStorage.IsSingleByte(); }

private:
    int Length() const { return static_cast<int>(mStorage.Length()); }
    int Within(int position) const { return std::clamp(position, 0, Length()); }

    // Always a fresh copy, so a method may edit it freely; the string changes only through Store.
    Units Text() const {
        return mStorage.Visit([](auto text) { return Widened(text); });
    }

    /// An argument as it would be in the form of this string.
    Units Adapted(Units const& units) const { return get_IsSingleByte() ? LowBytesOf(units) : units; }

    int CompareFolded(Units const& other) const { return CompareUnits(Text(), Adapted(other), AsciiLower); }
    // A negative start searches from the beginning. An empty text is found at the clamped start
    // itself.
    int Search(Units const& what, int start) const { return AsPosition(Text().find(Adapted(what), Within(start))); }

    void Store(Units const& text) { mStorage.Overwrite(text); }

    int Clear() {
        // Assign sets the form, so the current one is chosen again to keep it.
        get_IsSingleByte() ? mStorage.Assign<char>(Units()) : mStorage.Assign<unsigned short>(Units());
        return 0;
    }

    // Switches the string to the form of `Unit`. A given length keeps zeros inside the text, and
    // -1 measures up to the terminator.
    template <class Unit>
    int Take(Unit const* text, int length) {
        if (!text)
            return Clear();
        mStorage.Assign<Unit>(Counted(text, length));
        return Length();
    }

    void Map(char16_t (*change)(char16_t)) {
        Units text = Text();
        std::transform(text.begin(), text.end(), text.begin(), change);
        Store(text);
    }

    template <class Unit>
    void Put(int position, Unit unit) {
        // A unit of the other form is ignored, and so is a write to an empty string, for which the
        // clamp would have no valid range. A position outside the text changes the first or last
        // unit.
        if (mStorage.Holds<Unit>() && !get_IsEmpty())
            mStorage.Writable<Unit>(0)[std::clamp(position, 0, Length() - 1)] = unit;
    }

    StringStorage mStorage;
};

class YC_StringFactory final : public RefCounted<Faces<I_StringFactory>, I_StringFactory> {
public:
    I_String* CreateString(unsigned short const* text) const override { return CreateString(text, -1); }

    I_String* CreateString(unsigned short const* begin, unsigned short const* end) const override {
        // A null start or an end not behind it gives length 0, hence an empty string; -1 would
        // measure instead.
        return CreateString(begin, begin && end > begin ? static_cast<int>(end - begin) : 0);
    }

    I_String* CreateString(unsigned short const* text, int length) const override {
        // Zeros within `length` are kept here, while the 8-bit overload below ends at the first
        // one.
        return YC_String_Custom::Make<unsigned short>(Counted(text, length));
    }

    I_String* CreateString(char const* text, int length, char const*) const override {
        return YC_String_Custom::Make<char>(UpToTerminator(text, length));
    }

    I_String* CreateString(char const* text, int length, I_Converter* converter) const override {
        // The converted text lives until the call returns, and is read up to its first zero.
        // Without a converter, the last argument only selects the 8-bit overload, which does not
        // read it.
        return converter ? CreateString(StToUTF16(text, length, converter).c_str()) : CreateString(text, length, "");
    }

    I_String* CreateString(int capacity, unsigned short unit, int count) const override {
        return Filled(capacity, unit, count);
    }

    I_String* CreateString(int capacity, char unit, int count) const override { return Filled(capacity, unit, count); }

    I_String* CreateString(StoredText text) const override { return new YC_String_Custom(text); }

private:
    template <class Unit>
    static I_String* Filled(int capacity, Unit unit, int count) {
        // A negative capacity counts as 0 and limits the count as well: capacity 4 and count 10
        // give four units.
        capacity = std::max(capacity, 0);
        return YC_String_Custom::Make<Unit>(std::vector<Unit>(std::clamp(count, 0, capacity), unit), capacity);
    }
};

} // namespace

I_StringFactory* GetStringFactoryClient() {
    // Made once, on the first call, even when threads arrive together. The detached reference is
    // not released here, so the factory still serves strings that live until the program ends.
    static I_StringFactory* const factory = make_smart<YC_StringFactory>().detach();
    return factory;
}

} // namespace zem
