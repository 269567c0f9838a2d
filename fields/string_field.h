#pragma once

#include "fields/cell_bytes.h"
#include "fields/column.h"
#include "kernel/values/lent_text.h"
#include "objects/localizable.h"

#include <yshared/field_faces.h>

namespace zem {

/// A text in the form that its value held it in, as the offset of its entry in the column's `CellBytes`. It has a
/// length and no terminator, so it may contain zeros.
struct TextCell {
    unsigned int entry = 0;
};

/// The requests of the string face that need nothing of the field.
class YC_Gen_FldString : public I_FldString, public virtual YC_Connectable_Imp {
public:
    smart_ptr<I_RowSet> FindStartsWith(smart_ptr<I_Value const> text, I_Field::Selection rows,
                                       ESearch how) const override;
    smart_ptr<I_RowSet> FindEndsWith(smart_ptr<I_Value const> text, I_Field::Selection rows,
                                     ESearch how) const override;
    smart_ptr<I_RowSet> FindContains(smart_ptr<I_Value const> text, I_Field::Selection rows,
                                     ESearch how) const override;
    String SplitToWords(String const& text) override;
};

/// A column of texts, and the base of Text.
class YC_String_BufferedPolicy : public YC_BufferedPolicy<TextCell>,
                                 public YC_Gen_FldString,
                                 public YC_Localizable_Imp {
public:
    using YC_BufferedPolicy::YC_BufferedPolicy;

    unsigned int get_MaxLength() const override { return CurrentValue().get_MaxChars(); }
    void PutIsIndexByWords(bool isByWords) override { mIsIndexByWords = isByWords; }
    void LoadValue() override;
    void StoreValue() override;
    CellReader BeginCells(PacketRcv& reply, unsigned int records) override;
    CellLoader get_CellLoader() const override;

    bool get_IndexByWords() const override { return mIsIndexByWords; }
    void put_IndexByWords(bool isByWords) override;
    bool get_IsSingleByte() const override;

    char const* get_LocaleName() const override;
    String const& get_StorageEncoding() const override { return mFixedEncoding; }

protected:
    void RenewValue() override;

    bool HoldsSingleBytes() const { return mMarker->get_IsSingleByte(); }

private:
    friend YC_BufferedPolicy;

    struct Text {
        char const* data;
        unsigned int units;
        bool isSingleByte;
    };

    Text TextOf(TextCell cell) const;
    /// The text of an entry. An empty one has no flag: it is given the form `isEmptySingleByte`.
    static Text TextAt(unsigned char const* entry, bool isEmptySingleByte);
    /// An entry of the column's own for these bytes of the value's form.
    TextCell Keep(char const* bytes, unsigned int byteLength);
    /// An entry of the column's own for the current value, which is not null.
    TextCell KeepValue();
    [[gnu::noinline]] void CopyValue(TextCell cell);
    bool LendCells(PacketRcv& reply);
    /// A text in the value's form, or empty, is lent by the reply; one in the other form is the column's own.
    static constexpr unsigned int kLeastContent = 5;
    unsigned int ReadContentAt(TextCell& cell, unsigned char const* entry, unsigned int left);
    void ReadContent(TextCell& cell, PacketRcv& reply);
    TextCell EmptyCell() { return Keep(nullptr, 0); }

    CellBytes mBytes;
    TextCell mEmpty;              // The entry of an empty text, once there is one.
    bool mReadSingleByte = false; // The value's form, while cells are read.
    I_ValueSingleByte const* mMarker = FaceOfValue<I_ValueSingleByte>();
    I_ValueLentText* mLending = FaceOfValue<I_ValueLentText>(); // Reads a lent cell in place.
    String const mFixedEncoding = "UTF-16"; // Not static: threads cannot share a `String` that they ask to convert.
    bool mIsIndexByWords = false;
};

using YC_VarChar_BufferedPolicy = YC_String_BufferedPolicy;

} // namespace zem
