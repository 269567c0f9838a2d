/*
 * Declares the base that answers a field's operations by request, so that a derived field class
 * has to add only what it holds itself, such as its column of values. YC_Connectable_Imp is a
 * virtual base because the faces, YC_Gen_FldPicture for one, derive from it too: a class that
 * joins both then has one connectable part and not two. The protected questions are for derived
 * classes, which may know the answer without asking.
 */
#pragma once

#include "core/connectable.h"
#include "objects/buffered_field.h"

namespace zem {

/// The operations of a field that keep nothing on the client.
class YC_Gen_Field : public I_Buffered_Field, public virtual YC_Connectable_Imp {
public:
    void FinishCreate(smart_ptr<I_Table> table, unsigned int type, unsigned short options,
                      smart_ptr<I_PropertyContainer const> properties) override;
    void FinishConvert(smart_ptr<I_Table> table, unsigned int type, unsigned short options,
                       smart_ptr<I_PropertyContainer const> properties) override;
    void InitCloned(smart_ptr<I_Field const> original, smart_ptr<I_Table> table) override;
    // Copies nothing and reports nothing: unless a derived class overrides it, assigning one field
    // to another has no effect.
    void Assign(I_Field const&) override {}
    void AssignDefault() override;

    bool get_IndexHashed() const override;
    void put_IndexHashed(bool isHashed) override;
    void put_DefaultExpression(String const& expression) override;
    bool get_IsDefaultExpressionCorrect() const override;
    void put_ID(unsigned short id) override;
    smart_ptr<I_IndexStyle> get_IndexStyle() const override;
    void put_IndexStyle(smart_ptr<I_IndexStyle> style) override;
    bool get_IsTemporary() const override;
    // The reference is to storage in this object or to a shared empty string, so it must not be
    // used after the field is gone, and the next call may change the text behind it.
    String const& get_MethodText() const override;
    void put_MethodText(String const& text) override;
    smart_ptr<I_PropertyContainer> get_Properties() const override;
    bool get_Identity() const override;
    unsigned short get_FlagsAlwaysON() const override;
    unsigned short get_FlagsAlwaysOFF() const override;

    smart_ptr<I_RowSet> FindLike(smart_ptr<I_Value const> pattern, unsigned short character, Selection rows,
                                 ESearch how) const override;
    smart_ptr<I_RowSet> FindILike(smart_ptr<I_Value const> pattern, unsigned short character, Selection rows,
                                  ESearch how) const override;
    smart_ptr<I_RowSet> FindRegEx(smart_ptr<I_Value const> pattern, Selection rows, ESearch how) const override;
    // May be called with a null count. The count is written only when a request was made, not for
    // a field that is local only.
    bool ValueExists(smart_ptr<I_Value const> value, Selection rows, unsigned int* count, ESearch how) const override;
    smart_ptr<I_RowSet> FindValue(smart_ptr<I_Value const> value, Selection rows, ESearch how) const override;
    smart_ptr<I_RowSet> FindNotValue(smart_ptr<I_Value const> value, Selection rows, ESearch how) const override;
    smart_ptr<I_RowSet> FindValueAsArraySet(smart_ptr<I_Value const> value, Selection rows, unsigned int option,
                                            ESearch how) const override;
    unsigned int FindSingleValue(smart_ptr<I_Value const> value, Selection rows, ESearch how) const override;
    smart_ptr<I_RowSet> FindRange(smart_ptr<Range const> range, Selection rows, ESearch how) const override;
    smart_ptr<I_RowSet> FindRangeAsArraySet(smart_ptr<Range const> range, Selection rows, unsigned int option,
                                            ESearch how) const override;
    smart_ptr<I_RowSet> FindValues(smart_ptr<ValueArray> values, Selection rows, ESearch how) const override;
    smart_ptr<I_RowSet> FindRanges(smart_ptr<RangeArray> ranges, Selection rows, ESearch how) const override;
    smart_ptr<I_RowSet> FindValuesAndRanges(smart_ptr<ValueArray> values, smart_ptr<RangeArray> ranges, Selection rows,
                                            ESearch how) const override;
    smart_ptr<I_RowSet> FindNulls(Selection rows, ESearch how) const override;
    smart_ptr<I_RowSet> FindNotNulls(Selection rows, ESearch how) const override;
    smart_ptr<I_RowSet> InvertSelection(Selection rows) const override;
    smart_ptr<I_RowSet> FindDistinct(Selection rows, ESearch how) const override;

    void Defragment() override;
    // A diagnosis into a stream is not offered: it returns false at once, without a request and
    // without writing to the stream. The overload that takes an I_Location does the work.
    bool Diagnose(smart_ptr<I_OStream>, EVerboseLevel) const override { return false; }
    bool Diagnose(smart_ptr<I_Location> report, EVerboseLevel level) const override;
    void Compact() override;
    void Reindex() override;
    void Repair() override;
    void OnDatabaseDestroy() override;

protected:
    // The server's word on what a field otherwise knows from its description and its column.
    String AskName() const;
    // A request at each use, with the answer handed over and not kept; a caller that needs the
    // table repeatedly should hold on to the pointer.
    smart_ptr<I_Table> AskTable() const;
    bool AskNullable() const;
    bool AskIsNull() const;

private:
    // It is mutable because the getter is const and yet has to put each new answer somewhere.
    mutable String mMethodText; // Storage for what the getter returns, not a cache.
};

} // namespace zem
