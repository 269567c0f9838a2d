#include <yshared/string.h>

#include "kernel/text/code_units.h"

#include <yshared/exceptions.h>
#include <yshared/string_factory.h>
#include <yshared/unicode.h>

#include <climits>
#include <ostream>

namespace zem {
namespace {

I_StringFactory& Factory() {
    I_StringFactory* const installed = String::sFactory.load(std::memory_order_acquire);
    return installed ? *installed : *GetStringFactoryClient();
}

unsigned int CheckedLength(std::size_t length) {
    if (length >= INT_MAX)
        ThrowBadArgument("The text is too long for a String.");
    return static_cast<unsigned int>(length);
}

smart_ptr<I_String> Hold(StoredText text) {
    return CheckedLength(text.length) == 0 ? nullptr : Factory().CreateString(text);
}

std::string_view BytesOf(StoredText text) { return {static_cast<char const*>(text.data), text.length}; }

// Two 8-bit texts are compared as they are, since they need not be UTF-8.
int CompareFolded(String const& left, String const& right, char16_t (*fold)(char16_t)) {
    if (left.isSingleByte() && right.isSingleByte())
        return CompareUnits(BytesOf(left.stored()), BytesOf(right.stored()), fold);
    return CompareUnits(left.toUTF16(), right.toUTF16(), fold);
}

} // namespace

std::atomic<I_StringFactory*> String::sFactory{nullptr};
int String::sFactoryConsumersCount = 0;

String::String() noexcept = default;
String::String(char const* text, int length, char const*)
    : mText(Hold({text, CheckedLength(Counted(text, length).size()), true})) {}
String::String(std::string_view text) : mText(Hold({text.data(), CheckedLength(text.size()), true})) {}
String::String(unsigned short const* text, int length)
    : mText(Hold({text, CheckedLength(Counted(text, length).size()), false})) {}
String::String(std::u16string_view text) : mText(Hold({text.data(), CheckedLength(text.size()), false})) {}
String::String(StoredText text) : mText(Hold(text)) {}
String::String(String const& other) : mText(Hold(other.stored())) {}
String::String(String&& other) noexcept = default;
String::~String() = default;

String& String::operator=(String other) noexcept {
    mText = std::move(other.mText);
    mOtherForm = nullptr;
    return *this;
}

String const& String::sEmpty() {
    static String const empty;
    return empty;
}

int String::length() const { return mText ? static_cast<int>(mText->get_Length()) : 0; }

bool String::isSingleByte() const { return !mText || mText->get_IsSingleByte(); }

StoredText String::stored() const {
    auto const count = static_cast<unsigned int>(length());
    return isSingleByte() ? StoredText{getBufferA(), count, true} : StoredText{c_str(), count, false};
}

unsigned short const* String::c_str() const {
    static constexpr unsigned short kEmpty[] = {0};
    if (!mText)
        return kEmpty;
    return (isSingleByte() ? InOtherForm() : *mText).GetBufferU();
}

char const* String::getBufferA() const {
    if (!mText)
        return "";
    return (isSingleByte() ? *mText : InOtherForm()).GetBufferA(nullptr);
}

I_String const& String::InOtherForm() const {
    if (!mOtherForm)
        mOtherForm = (isSingleByte() ? String(toUTF16()) : String(toUTF8())).mText;
    return *mOtherForm;
}

std::string String::toUTF8() const { return isSingleByte() ? RepairedUTF8(BytesOf(stored())) : ToUTF8(toUTF16()); }

std::u16string String::toUTF16() const {
    if (isSingleByte())
        return ToUTF16(BytesOf(stored()));
    unsigned short const* const units = c_str();
    return {units, units + length()};
}

int String::compare(String const& other) const { return CompareFolded(*this, other, SameCase); }

int String::caseCompare(String const& other) const { return CompareFolded(*this, other, AsciiLower); }

unsigned int String::parseUInt() const { return mText ? mText->ParseUInt() : 0; }

String& String::addULLong(unsigned long long number) {
    if (!mText)
        return *this = std::to_string(number);
    mText->ConvertAndAppendULLong_10(number);
    mOtherForm = nullptr;
    return *this;
}

std::ostream& operator<<(std::ostream& stream, String const& text) { return stream << text.toUTF8(); }

} // namespace zem
