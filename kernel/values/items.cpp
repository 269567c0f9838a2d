/*
 * Encodes values as items and decodes them again. AppendItem adds one item to the end of a byte
 * string, and ReadItem takes one off the front of a view. ItemsIn repeats that until the view is
 * empty, while WithoutVariant accepts a single item. The header is checked against the bytes that
 * are left before any content is used, and bytes that do not fit raise an exception.
 */
#include "kernel/values/items.h"

#include "kernel/values/value_base.h"

#include <yshared/byte_order.h>
#include <yshared/value_factory.h>

namespace zem {
namespace {

enum class EItemForm : unsigned char { kNull = 0, kPlain = 1, kUTF16 = 2 };

// A type code, a form and the byte count of the content.
constexpr std::size_t kItemHeaderSize = 6;

// Items do not nest, so reading them never recurses.
bool IsComposite(unsigned int type) { return type == kVariantType || type == kArrayType || type == kCompoundType; }

void AppendItemParts(std::string& bytes, unsigned int type, EItemForm form, std::string_view content) {
    char header[kItemHeaderSize] = {static_cast<char>(type), static_cast<char>(form)};
    // The size fills bytes 2 to 5, so a plain item with 4 bytes of content starts with its type
    // code and 1, 0, 0, 0, 4.
    StoreBigEndian(header + 2, static_cast<unsigned int>(content.size()));
    bytes.append(header, sizeof header).append(content);
}

smart_ptr<I_Value> ReadItem(std::string_view& rest, DTFormat const& format) {
    if (rest.size() < kItemHeaderSize)
        ThrowMalformedReply();
    // A plain char may be signed, and a code above 127 would then become a huge number.
    unsigned int const type = static_cast<unsigned char>(rest[0]);
    auto const form = static_cast<EItemForm>(rest[1]);
    auto const size = LoadBigEndian<unsigned int>(rest.data() + 2);
    rest.remove_prefix(kItemHeaderSize);

    smart_ptr<I_Value> item = internal::CreateValue(type, internal::kNullable, nullptr, &format);
    // The factory gives no value for a type it does not know. The size must be checked here,
    // because remove_prefix must not go past the end of the view.
    if (!item || IsComposite(type) || form > EItemForm::kUTF16 || size > rest.size())
        ThrowMalformedReply();
    std::string content(rest.substr(0, size));
    rest.remove_prefix(size);
    // Tested after the content is taken off, so rest already stands at the next item.
    if (form == EItemForm::kNull)
        return item;

    if (IsFixedWidth(type)) {
        // SwapBytes is given no length, so the content must have exactly the width of the item.
        if (size != item->get_ByteLength())
            ThrowMalformedReply();
        item->SwapBytes(content.data());
    } else if (auto const marker = interface_cast<I_ValueSingleByte>(item)) {
        // Set before PutBytes, which is told nothing else about the form of the text.
        marker->put_IsSingleByte(form == EItemForm::kPlain);
    }
    static_cast<ValueBase&>(*item).PutBytes(content.data(), size);
    return item;
}

} // namespace

void AppendItem(std::string& bytes, I_Value const* item, bool isSingleByte) {
    // A null item still needs a type code. An empty pointer or a null composite is written as a
    // null string, since ReadItem refuses composite codes.
    if (!item || item->get_IsNull())
        return AppendItemParts(bytes, item && !IsComposite(item->get_Type()) ? item->get_Type() : kStringType,
                               EItemForm::kNull, {});

    // Setting the marker and swapping bytes change the value, so both happen on a clone. A variant
    // is replaced by its item, which keeps variants from nesting.
    smart_ptr<I_Value> const copy = WithoutVariant(*item)->Clone();
    unsigned int const type = copy->get_Type();
    if (IsComposite(type))
        ThrowBadArgument("An array or a compound cannot be part of a variant or an array.");

    auto const marker = interface_cast<I_ValueSingleByte>(copy);
    if (marker)
        marker->put_IsSingleByte(isSingleByte);
    else
        copy->SwapBytes();
    AppendItemParts(bytes, type, marker && !isSingleByte ? EItemForm::kUTF16 : EItemForm::kPlain,
                    {copy->begin(), copy->get_ByteLength()});
}

smart_ptr<ValueArray> ItemsIn(I_Value const& value, DTFormat const& format) {
    auto items = make_smart<ValueArray>();
    // Each round takes off at least the six header bytes, so the loop ends.
    for (std::string_view rest(value.begin(), value.get_ByteLength()); !rest.empty();)
        items->AddItem(ReadItem(rest, format));
    return items;
}

smart_ptr<I_Value const> WithoutVariant(I_Value const& value, DTFormat const& format) {
    if (value.get_Type() != kVariantType)
        return &value;
    std::string_view rest(value.begin(), value.get_ByteLength());
    if (rest.empty())
        return CreateValueString(String());
    smart_ptr<I_Value> item = ReadItem(rest, format);
    // Neither bytes after the first item nor a null item is accepted inside a variant.
    if (!rest.empty() || item->get_IsNull())
        ThrowMalformedReply();
    return item;
}

} // namespace zem
