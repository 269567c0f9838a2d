#pragma once

#include "kernel/text/code_units.h"

#include <yshared/errors.h>
#include <yshared/string.h>

#include <array>
#include <cstring>
#include <memory>
#include <tuple>

namespace zem {

/// The terminated text of a string, in one unit type: `char` or `unsigned short`. A short text lies in the object and
/// a long one in the buffer of its type. The other buffer only ever holds a converted copy that somebody asked for.
class StringStorage {
public:
    StringStorage() = default;

    explicit StringStorage(StoredText text)
        : mCapacity(text.length), mLength(text.length), mIsSingleByte(text.isSingleByte) {
        mIsSingleByte ? Fill<char>(text.data) : Fill<unsigned short>(text.data);
    }

    bool IsSingleByte() const { return mIsSingleByte; }
    std::size_t Length() const { return mLength; }
    std::size_t Capacity() const { return mCapacity; }

    /// Calls the function with a span of the text in the form that is held.
    template <class Function>
    auto Visit(Function function) const {
        return mIsSingleByte ? function(Text<char>()) : function(Text<unsigned short>());
    }

    template <class Unit>
    bool Holds() const {
        return mIsSingleByte == (sizeof(Unit) == 1);
    }

    /// Takes the text, which may be a part of this one, in the form of `Unit` with room for at least `capacity`.
    template <class Unit, class Source>
    void Assign(Source const& text, std::size_t capacity = 0) {
        capacity = std::max(capacity, text.size());
        ShortText shortText{};
        auto buffer = BufferFor<Unit>(capacity);
        CopyUnits(text, buffer ? buffer.get() : reinterpret_cast<Unit*>(shortText.data()));
        mShortText = shortText;
        mBuffers = {};
        Buffer<Unit>() = std::move(buffer);
        mIsSingleByte = sizeof(Unit) == 1;
        mCapacity = capacity;
        mLength = text.size();
    }

    /// Replaces the text and keeps the form, and the buffer too if the text fits.
    void Overwrite(std::u16string_view text) {
        mIsSingleByte ? OverwriteAs<char>(text) : OverwriteAs<unsigned short>(text);
    }

    void Append(std::u16string_view text) {
        if (!text.empty())
            mIsSingleByte ? AppendAs<char>(text) : AppendAs<unsigned short>(text);
    }

    template <class Unit>
    Unit const* Terminated() const {
        if (!Holds<Unit>()) {
            Buffer<Unit>() = std::make_unique<Unit[]>(mLength + 1);
            Visit([this](auto text) { CopyUnits(text, Buffer<Unit>().get()); });
        }
        return Units<Unit>();
    }

    /// A buffer whose capacity is above `length`.
    template <class Unit>
    Unit* Writable(std::size_t length) {
        if (!Holds<Unit>() || mCapacity <= length)
            Assign<Unit>(std::span<Unit>(), length + 1);
        return Units<Unit>();
    }

    /// Ends the text after `length` units, or at the first zero for -1.
    template <class Unit>
    Unit* SetLength(int length) {
        Unit* const units = UnitsOfHeldForm<Unit>();
        if (!units)
            return nullptr;
        mLength =
            length < 0 ? std::find(units, units + mCapacity, 0) - units : std::min<std::size_t>(length, mCapacity);
        units[mLength] = 0;
        return units;
    }

    /// Hands the text over in a buffer of the caller's own, and is empty afterwards.
    template <class Unit>
    Unit* Detach() {
        Unit const* const units = UnitsOfHeldForm<Unit>();
        if (!units)
            return nullptr;
        auto copy = std::make_unique<Unit[]>(mCapacity + 1);
        std::copy_n(units, mCapacity + 1, copy.get());
        Assign<Unit>(std::span<Unit>());
        return copy.release();
    }

private:
    using ShortText = std::array<unsigned short, 24>;

    static constexpr std::size_t kLeastGrowth = 16;

    template <class Unit>
    std::unique_ptr<Unit[]>& Buffer() const {
        return std::get<std::unique_ptr<Unit[]>>(mBuffers);
    }

    /// Null when the text fits into the object.
    template <class Unit>
    static std::unique_ptr<Unit[]> BufferFor(std::size_t capacity) {
        return capacity < sizeof(ShortText) / sizeof(Unit) ? nullptr : std::make_unique<Unit[]>(capacity + 1);
    }

    template <class Unit>
    void Fill(void const* bytes) {
        Buffer<Unit>() = BufferFor<Unit>(mCapacity);
        if (mLength != 0)
            std::memcpy(Units<Unit>(), bytes, mLength * sizeof(Unit));
    }

    template <class Unit>
    Unit* Units() const {
        return Buffer<Unit>() ? Buffer<Unit>().get() : reinterpret_cast<Unit*>(mShortText.data());
    }

    template <class Unit>
    std::span<Unit> Text() const {
        return {Units<Unit>(), mLength};
    }

    /// Null for a string that has no room at all.
    template <class Unit>
    Unit* UnitsOfHeldForm() {
        if (!Holds<Unit>())
            throw static_cast<unsigned int>(kErrorWrongStringMode);
        return mCapacity != 0 ? Units<Unit>() : nullptr;
    }

    template <class Unit>
    void OverwriteAs(std::u16string_view text) {
        if (text.size() > mCapacity)
            return Assign<Unit>(text);
        *CopyUnits(text, Units<Unit>()) = 0;
        mLength = text.size();
    }

    template <class Unit>
    void AppendAs(std::u16string_view text) {
        // An 8-bit buffer grows even for a text that would fill it exactly.
        if (mLength + text.size() + (mIsSingleByte ? 1 : 0) > mCapacity)
            Assign<Unit>(Text<Unit>(), mCapacity + std::max(text.size(), kLeastGrowth));
        *CopyUnits(text, Units<Unit>() + mLength) = 0;
        mLength += text.size();
    }

    mutable std::tuple<std::unique_ptr<char[]>, std::unique_ptr<unsigned short[]>> mBuffers;
    mutable ShortText mShortText{};
    std::size_t mCapacity = 0;
    std::size_t mLength = 0;
    bool mIsSingleByte = true;
};

} // namespace zem
