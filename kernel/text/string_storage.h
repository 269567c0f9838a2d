#pragma once

#include "kernel/text/code_units.h"

#include <yshared/errors.h>

#include <memory>
#include <tuple>

namespace zem {

/// The terminated text of a string, in the buffer of one unit type: `char` or `unsigned short`. The other buffer
/// only ever holds a converted copy that somebody asked for.
class StringStorage {
public:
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
        auto buffer = capacity == 0 ? nullptr : std::make_unique<Unit[]>(capacity + 1);
        CopyUnits(text, buffer.get());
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
        static constexpr Unit kEmpty[] = {0};
        if (!Holds<Unit>()) {
            Buffer<Unit>() = std::make_unique<Unit[]>(mLength + 1);
            Visit([this](auto text) { CopyUnits(text, Buffer<Unit>().get()); });
        }
        return Buffer<Unit>() ? Buffer<Unit>().get() : kEmpty;
    }

    /// A buffer whose capacity is above `length`.
    template <class Unit>
    Unit* Writable(std::size_t length) {
        if (!Holds<Unit>() || mCapacity <= length)
            Assign<Unit>(std::span<Unit>(), length + 1);
        return Buffer<Unit>().get();
    }

    /// Ends the text after `length` units, or at the first zero for -1.
    template <class Unit>
    Unit* SetLength(int length) {
        Unit* const units = RequireForm<Unit>().get();
        if (!units)
            return nullptr;
        mLength =
            length < 0 ? std::find(units, units + mCapacity, 0) - units : std::min<std::size_t>(length, mCapacity);
        units[mLength] = 0;
        return units;
    }

    template <class Unit>
    Unit* Detach() {
        Unit* const units = RequireForm<Unit>().release();
        mLength = mCapacity = 0;
        return units;
    }

private:
    static constexpr std::size_t kLeastGrowth = 16;

    template <class Unit>
    std::unique_ptr<Unit[]>& Buffer() const {
        return std::get<std::unique_ptr<Unit[]>>(mBuffers);
    }

    template <class Unit>
    std::span<Unit> Text() const {
        return {Buffer<Unit>().get(), mLength};
    }

    template <class Unit>
    std::unique_ptr<Unit[]>& RequireForm() {
        if (!Holds<Unit>())
            throw static_cast<unsigned int>(kErrorWrongStringMode);
        return Buffer<Unit>();
    }

    template <class Unit>
    void OverwriteAs(std::u16string_view text) {
        if (!Buffer<Unit>() || text.size() > mCapacity)
            return Assign<Unit>(text);
        *CopyUnits(text, Buffer<Unit>().get()) = 0;
        mLength = text.size();
    }

    template <class Unit>
    void AppendAs(std::u16string_view text) {
        // An 8-bit buffer grows even for a text that would fill it exactly.
        if (mLength + text.size() + (mIsSingleByte ? 1 : 0) > mCapacity)
            Assign<Unit>(Text<Unit>(), mCapacity + std::max(text.size(), kLeastGrowth));
        *CopyUnits(text, Buffer<Unit>().get() + mLength) = 0;
        mLength += text.size();
    }

    mutable std::tuple<std::unique_ptr<char[]>, std::unique_ptr<unsigned short[]>> mBuffers;
    std::size_t mCapacity = 0;
    std::size_t mLength = 0;
    bool mIsSingleByte = true;
};

} // namespace zem
