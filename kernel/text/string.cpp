/*
 * Implements the string value, which holds a short text in place, a longer one in a counted object
 * of the string factory, or a shared one that belongs to another owner. Constructors measure and
 * check the text, and Take then picks the place. Readers get the text in the form it has, or
 * through a converted copy that is made on first demand and kept. A change of the text must drop
 * that copy, and each counted object held here is released exactly once, through DropLong or when
 * a copy is replaced.
 */
#include <yshared/string.h>

#include "kernel/text/code_units.h"

#include <yshared/exceptions.h>
#include <yshared/string_factory.h>
#include <yshared/unicode.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <ostream>

namespace zem {
namespace {

// An installed factory goes first; while there is none, the built-in one serves.
I_StringFactory& Factory() {
    I_StringFactory* const installed = String::sFactory.load(std::memory_order_acquire);
    return installed ? *installed : *GetStringFactoryClient();
}

// The longest text allowed has INT_MAX - 1 units, so its length still fits an int with a
// terminator added.
unsigned int CheckedLength(std::size_t length) {
    if (length >= INT_MAX)
        ThrowBadArgument("The text is too long for a String.");
    return static_cast<unsigned int>(length);
}

/// Always an object of the factory, however short the text.
smart_ptr<I_String> Made(StoredText text) { return Factory().CreateString(text); }

std::string_view BytesOf(StoredText text) { return {static_cast<char const*>(text.data), text.length}; }

bool IsAligned(void const* units) { return reinterpret_cast<std::uintptr_t>(units) % alignof(unsigned short) == 0; }

/// The units of a UTF-16 text, which are copied into `scratch` when they are not aligned, as in a reply.
std::span<unsigned short const> UnitsOf(StoredText text, std::u16string& scratch) {
    // The answer then points into `scratch`, which must live as long as the span is used.
    if (!IsAligned(text.data)) {
        scratch.resize(text.length);
        std::memcpy(scratch.data(), text.data, text.ByteLength());
        return {reinterpret_cast<unsigned short const*>(scratch.data()), text.length};
    }
    return {static_cast<unsigned short const*>(text.data), text.length};
}

// Two 8-bit texts are compared as they are, since they need not be UTF-8; against UTF-16, the bytes are read as UTF-8.
int CompareFolded(String const& left, String const& right, char16_t (*fold)(char16_t)) {
    bool const isLeftSingleByte = left.isSingleByte();
    bool const isRightSingleByte = right.isSingleByte();
    std::u16string leftScratch;
    std::u16string rightScratch;
    if (isLeftSingleByte && isRightSingleByte)
        return CompareUnits(BytesOf(left.stored()), BytesOf(right.stored()), fold);
    if (isLeftSingleByte)
        return CompareUnits(left.toUTF16(), UnitsOf(right.stored(), rightScratch), fold);
    if (isRightSingleByte)
        return CompareUnits(UnitsOf(left.stored(), leftScratch), right.toUTF16(), fold);
    return CompareUnits(UnitsOf(left.stored(), leftScratch), UnitsOf(right.stored(), rightScratch), fold);
}

} // namespace

std::atomic<I_StringFactory*> String::sFactory{nullptr};
int String::sFactoryConsumersCount = 0;

String::String(std::string_view text) { Take({text.data(), CheckedLength(text.size())}); }
String::String(unsigned short const* text, int length) {
    // Counted only measures here: -1 looks for the terminator, any other length is taken with its
    // zeros, and a null text has length 0.
    Take({text, CheckedLength(Counted(text, length).size()), false});
}
String::String(std::u16string_view text) { Take({text.data(), CheckedLength(text.size()), false}); }
// Overwrites `mText` without releasing it, so the string must hold no long text yet. An empty text
// changes nothing.
void String::Take(StoredText text) {
    if (CheckedLength(text.length) == 0)
        return;
    if (IsShort(text))
        PlaceShort(text);
    else
        mText = Made(text).detach();
}

// Each pointer is cleared as it is released, so a second call does nothing. A short text held in
// place is not touched.
void String::DropLong() noexcept {
    if (I_String* const text = std::exchange(mText, nullptr))
        text->Release();
    if (I_String* const otherForm = std::exchange(mOtherForm, nullptr))
        otherForm->Release();
    if (IsShared()) {
        mForm.shared.owner->Release();
        if (mForm.shared.terminated)
            mForm.shared.terminated->Release();
        mForm.small = {};
    }
}

void String::TakeBytes(char const* text, int length) { Take({text, CheckedLength(Counted(text, length).size())}); }

// The argument is already a copy of its own, so the old text can be dropped first, even when a
// string is assigned to itself.
String& String::operator=(String other) noexcept {
    DropLong();
    mText = std::exchange(other.mText, nullptr);
    TakeForm(other);
    return *this;
}

String const& String::sEmpty() {
    static String const empty;
    return empty;
}

int String::LongLength() const { return static_cast<int>(mText->get_Length()); }

bool String::IsLongSingleByte() const { return mText->get_IsSingleByte(); }

// Asks for the buffer of the form the text already has, so nothing is converted.
StoredText String::StoredLong() const {
    auto const count = static_cast<unsigned int>(length());
    return isSingleByte() ? StoredText{getBufferA(), count, true} : StoredText{c_str(), count, false};
}

// The pointer belongs to this string or to an object it holds, so it must not outlive them. An
// 8-bit text answers from the kept UTF-16 copy; an empty one needs no copy.
unsigned short const* String::c_str() const {
    if (!isSingleByte()) {
        if (mText)
            return mText->GetBufferU();
        return IsShared() ? Terminated().GetBufferU() : mForm.small.units;
    }
    static constexpr unsigned short kEmpty[] = {0};
    return length() == 0 ? kEmpty : InOtherForm().GetBufferU();
}

char const* String::getBufferA() const {
    if (isSingleByte()) {
        if (mText)
            return mText->GetBufferA(nullptr);
        return IsShared() ? Terminated().GetBufferA(nullptr) : reinterpret_cast<char const*>(mForm.small.units);
    }
    return InOtherForm().GetBufferA(nullptr);
}

// The bytes of a shared text are not terminated. Threads that ask at once each make a copy, and all but the first to
// keep one drop theirs.
I_String const& String::Terminated() const {
    I_String** const slot = &mForm.shared.terminated;
    if (I_String* const held = __atomic_load_n(slot, __ATOMIC_ACQUIRE))
        return *held;
    I_String* made = Made(stored()).detach();
    I_String* expected = nullptr;
    // The exchange succeeds only while the slot is still null. Otherwise it puts the winner's
    // pointer into `expected`, and that object is answered once the spare one is released.
    if (!__atomic_compare_exchange_n(slot, &expected, made, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
        made->Release();
        made = expected;
    }
    return *made;
}

// Converts on the first call and keeps the result, which is right only as long as the text stays
// the same.
I_String const& String::InOtherForm() const {
    if (!mOtherForm) {
        if (isSingleByte()) {
            std::u16string const units = toUTF16();
            mOtherForm = Made({units.data(), CheckedLength(units.size()), false}).detach();
        } else {
            std::string const bytes = toUTF8();
            mOtherForm = Made({bytes.data(), CheckedLength(bytes.size()), true}).detach();
        }
    }
    return *mOtherForm;
}

std::string String::toUTF8() const { return isSingleByte() ? RepairedUTF8(BytesOf(stored())) : ToUTF8(toUTF16()); }

std::u16string String::toUTF16() const {
    StoredText const text = stored();
    if (text.isSingleByte)
        return ToUTF16(BytesOf(text));
    std::u16string units(text.length, u'\0');
    // An empty text may have no data pointer, which memcpy must not be given. Copying by bytes
    // also allows for UTF-16 data that is not aligned.
    if (text.length != 0)
        std::memcpy(units.data(), text.data, text.ByteLength());
    return units;
}

int String::compare(String const& other) const { return CompareFolded(*this, other, SameCase); }

int String::caseCompare(String const& other) const { return CompareFolded(*this, other, AsciiLower); }

unsigned int String::parseUInt() const {
    // Rarely asked, so a short text borrows the string object's parsing rather than repeat it.
    if (isEmpty())
        return 0;
    // The temporary object lives until the number has been read, then goes.
    return mText ? mText->ParseUInt() : Made(stored())->ParseUInt();
}

String& String::addULLong(unsigned long long number) {
    if (!mText) { // A shared text becomes one of its own.
        std::string const digits = std::to_string(number);
        // The new string is built in full from the old text before the assignment drops that text.
        // Digits are ASCII, so they fit either form: "No. " and 42 give "No. 42".
        return *this = isSingleByte() ? String(std::string(BytesOf(stored())) + digits)
                                      : String(toUTF16() + std::u16string(digits.begin(), digits.end()));
    }
    mText->ConvertAndAppendULLong_10(number);
    // The kept copy in the other form lacks the new digits, so it goes and the next request makes
    // a fresh one.
    if (I_String* const otherForm = std::exchange(mOtherForm, nullptr))
        otherForm->Release();
    return *this;
}

std::ostream& operator<<(std::ostream& stream, String const& text) { return stream << text.toUTF8(); }

} // namespace zem
