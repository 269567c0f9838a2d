#pragma once

#include <yshared/location.h>
#include <yshared/property.h>
#include <yshared/range.h>
#include <yshared/row_set.h>
#include <yshared/stream.h>
#include <yshared/value.h>

namespace zem {

/// A field of a table or cursor: its description, its value in the current record, and the searches over it. Use a
/// field on one thread at a time, together with its owner. It may outlive that owner.
///
/// The attribute getters answer from the description that was last read, without a request. A field of a client-side
/// cursor has no counterpart on the server: its setters do nothing and its searches find nothing, except where a
/// comment says "always asks".
///
/// Some types have a further face: see field_faces.h.
class YSHARED_API I_Field : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_Field;

    /// The records that a search looks at; null means all of them.
    using Selection = smart_ptr<I_RowSet const>;

    /// Steps of the server's own making and converting of a field, passed on as they are. An application makes and
    /// converts fields with the table's `CreateField` and `ConvertField`.
    virtual void FinishCreate(smart_ptr<I_Table> table, unsigned int type, unsigned short options,
                              smart_ptr<I_PropertyContainer const> properties = nullptr) = 0;
    virtual void FinishConvert(smart_ptr<I_Table> table, unsigned int type, unsigned short options,
                               smart_ptr<I_PropertyContainer const> properties = nullptr) = 0;

    /// Does nothing on a client.
    virtual void InitCloned(smart_ptr<I_Field const> original, smart_ptr<I_Table> table) = 0;

    /// Both always ask.
    virtual bool get_IndexHashed() const = 0;
    virtual void put_IndexHashed(bool isHashed) = 0;

    /// The field's own object, not a copy; null when there is no default.
    virtual smart_ptr<I_Value> get_DefaultValue() const = 0;
    virtual void put_DefaultValue(smart_ptr<I_Value const> value) = 0;

    /// The setter always asks, and the getter shows the change only when the table's structure is read again.
    virtual String const& get_DefaultExpression() const = 0;
    virtual void put_DefaultExpression(String const& expression) = 0;

    /// The getter shows a change only when the table's structure is read again.
    virtual unsigned short get_ID() const = 0;
    virtual void put_ID(unsigned short id) = 0;

    virtual smart_ptr<I_IndexStyle> get_IndexStyle() const = 0;
    virtual void put_IndexStyle(smart_ptr<I_IndexStyle> style) = 0;

    virtual bool get_IsMethod() const = 0;
    virtual bool get_IsTemporary() const = 0;

    /// In characters for a text and otherwise in bytes. The setter answers whether the server agreed.
    virtual unsigned int get_MaxLength() const = 0;
    virtual bool put_MaxLength(unsigned int length) = 0;

    /// The text is valid until the next call.
    virtual String const& get_MethodText() const = 0;
    virtual void put_MethodText(String const& text) = 0;

    virtual String const& get_Name() const = 0;
    virtual void put_Name(String const& name) = 0;

    /// The place of the current record in the owner's buffer, from 0. For the record's id ask the table.
    virtual unsigned int get_RecID() const = 0;

    virtual unsigned long long get_Size() const = 0;

    /// The table or cursor that owns the field; null once that is gone.
    virtual smart_ptr<I_Table> get_Table() const = 0;

    /// An `EValueType`, and its name.
    virtual unsigned int get_Type() const = 0;
    virtual String get_TypeString(char const* encoding = nullptr) const = 0;

    virtual smart_ptr<I_PropertyContainer> get_Properties() const = 0;

    /// The server may decline a change without an error, so read the flag back.
    virtual bool get_Nullable() const = 0;
    virtual void put_Nullable(bool isNullable) = 0;
    virtual bool get_Indexed() const = 0;
    virtual void put_Indexed(bool isIndexed) = 0;
    virtual bool get_Unique() const = 0;
    virtual void put_Unique(bool isUnique) = 0;

    virtual bool get_Identity() const = 0;
    virtual unsigned short get_FlagsAlwaysON() const = 0;
    virtual unsigned short get_FlagsAlwaysOFF() const = 0;

    /// The state of the current record as it was read or stored. A change that is made through the value object shows
    /// here only after the record has been added or updated.
    virtual bool get_IsNull() const = 0;
    virtual void put_IsNull(bool isNull, EValueAccess access = EValueAccess::kChange) = 0;

    /// The field's own value object, which follows the current record; `Clone` it to keep what it holds. The field
    /// takes a new object when its nullability or maximum length changes, and when the table's structure is read again
    /// after a change of the database's date format, which reaches the value only then.
    virtual smart_ptr<I_Value const> get_Value() const = 0;

    /// The same object, to be changed. The field becomes dirty.
    virtual smart_ptr<I_Value> get_Value(EValueAccess access) = 0;

    /// Copies the value, converted to the field's type; an empty pointer makes it null. The field becomes dirty.
    virtual void put_Value(smart_ptr<I_Value const> value) = 0;

    /// Whether the value was changed and waits to be sent. A RecID or OID field is never dirty.
    virtual bool get_IsDirty() const = 0;
    virtual void put_IsDirty(bool isDirty) = 0;

    /// Where a cursor's field comes from; 0 when that is not known.
    virtual unsigned short get_OriginalFieldID() const = 0;
    virtual int get_OriginalTableID() const = 0;

    /// Always asks.
    virtual bool get_IsDefaultExpressionCorrect() const = 0;

    /// Does nothing on a client.
    virtual void Assign(I_Field const& other) = 0;

    /// Acts on the server's field alone: the value here stays.
    virtual void AssignDefault() = 0;

    /// Prepares for a new record: the default value, or else null. A field with only a default expression is left for
    /// the server to fill.
    virtual void SetBlank(EValueAccess access = EValueAccess::kNewRecord) = 0;

    // A search answers a new row set, or null when the server sends none. `FindILike` always asks. `character`,
    // `option` and `how` are the server's to interpret.
    virtual smart_ptr<I_RowSet> FindLike(smart_ptr<I_Value const> pattern, unsigned short character,
                                         Selection rows = nullptr, ESearch how = ESearch::kDefault) const = 0;
    virtual smart_ptr<I_RowSet> FindILike(smart_ptr<I_Value const> pattern, unsigned short character,
                                          Selection rows = nullptr, ESearch how = ESearch::kDefault) const = 0;
    virtual smart_ptr<I_RowSet> FindRegEx(smart_ptr<I_Value const> pattern, Selection rows = nullptr,
                                          ESearch how = ESearch::kDefault) const = 0;
    virtual bool ValueExists(smart_ptr<I_Value const> value, Selection rows = nullptr, unsigned int* count = nullptr,
                             ESearch how = ESearch::kDefault) const = 0;
    virtual smart_ptr<I_RowSet> FindValue(smart_ptr<I_Value const> value, Selection rows = nullptr,
                                          ESearch how = ESearch::kDefault) const = 0;
    virtual smart_ptr<I_RowSet> FindNotValue(smart_ptr<I_Value const> value, Selection rows = nullptr,
                                             ESearch how = ESearch::kDefault) const = 0;
    virtual smart_ptr<I_RowSet> FindValueAsArraySet(smart_ptr<I_Value const> value, Selection rows, unsigned int option,
                                                    ESearch how = ESearch::kDefault) const = 0;
    virtual unsigned int FindSingleValue(smart_ptr<I_Value const> value, Selection rows = nullptr,
                                         ESearch how = ESearch::kDefault) const = 0;
    virtual smart_ptr<I_RowSet> FindRange(smart_ptr<Range const> range, Selection rows = nullptr,
                                          ESearch how = ESearch::kDefault) const = 0;
    virtual smart_ptr<I_RowSet> FindRangeAsArraySet(smart_ptr<Range const> range, Selection rows, unsigned int option,
                                                    ESearch how = ESearch::kDefault) const = 0;
    virtual smart_ptr<I_RowSet> FindValues(smart_ptr<ValueArray> values, Selection rows = nullptr,
                                           ESearch how = ESearch::kDefault) const = 0;
    virtual smart_ptr<I_RowSet> FindRanges(smart_ptr<RangeArray> ranges, Selection rows = nullptr,
                                           ESearch how = ESearch::kDefault) const = 0;
    virtual smart_ptr<I_RowSet> FindValuesAndRanges(smart_ptr<ValueArray> values, smart_ptr<RangeArray> ranges,
                                                    Selection rows = nullptr,
                                                    ESearch how = ESearch::kDefault) const = 0;
    virtual smart_ptr<I_RowSet> FindNulls(Selection rows = nullptr, ESearch how = ESearch::kDefault) const = 0;
    virtual smart_ptr<I_RowSet> FindNotNulls(Selection rows = nullptr, ESearch how = ESearch::kDefault) const = 0;
    virtual smart_ptr<I_RowSet> InvertSelection(Selection rows) const = 0;
    virtual smart_ptr<I_RowSet> FindDistinct(Selection rows = nullptr, ESearch how = ESearch::kDefault) const = 0;

    virtual void Defragment() = 0;

    /// A client cannot report into a stream: this answers false.
    virtual bool Diagnose(smart_ptr<I_OStream> report, EVerboseLevel level = EVerboseLevel::kDefault) const = 0;

    /// Always asks. The server's report goes into a new file at the location, unless that is null.
    virtual bool Diagnose(smart_ptr<I_Location> report, EVerboseLevel level = EVerboseLevel::kDefault) const = 0;

    virtual void Compact() = 0;
    virtual void Reindex() = 0;
    virtual void Repair() = 0;

    /// Passed on to the server, whose machinery it belongs to; an application has no use for it.
    virtual void OnDatabaseDestroy() = 0;
};

} // namespace zem
