/*
 * Gives both kinds of cursor their place in the database's list and the ODBC-style moves. The
 * moves keep mRow beside the position in the records, from 0 before the first record to the count
 * + 1 past the last, and get_BOF and get_EOF answer from it.
 */
#include "sql/cursor.h"

#include <yshared/key_value.h>

namespace zem::ysql {
namespace {

[[noreturn]] void RefuseKeyValues() { throw xFeatureError(kErrorNotSupported, "KeyValue_ForTable for cursor"); }

} // namespace

YC_Cursor_imp::YC_Cursor_imp(YC_SqlDatabase* owner)
    : mSiblings(owner ? owner->get_Cursors() : nullptr), mKeptDatabase(owner ? owner->ReferenceForResults() : nullptr) {
}

void YC_Cursor_imp::JoinDatabase() {
    if (mSiblings)
        mSiblings->Add(*this);
}

void YC_Cursor_imp::OnDatabaseDestroy() noexcept {
    if (mSiblings)
        mSiblings->Remove(*this);
}

smart_ptr<I_Database> YC_Cursor_imp::get_Database() const { return mSiblings ? mSiblings->OwnerOf(*this) : nullptr; }

bool YC_Cursor_imp::FirstRecord_ODBC() {
    if (!FirstRecord())
        return false;
    mRow = 1;
    return true;
}

bool YC_Cursor_imp::LastRecord_ODBC() {
    if (!LastRecord())
        return false;
    mRow = get_RecordCount();
    return true;
}

bool YC_Cursor_imp::NextRecord_ODBC() {
    if (mRow == 0)
        return FirstRecord_ODBC();
    unsigned int const count = get_RecordCount();
    if (mRow > count)
        return false;
    // With 3 records, a move from row 3 sets mRow to 4 and answers false without calling
    // NextRecord. The check above then keeps it at 4.
    return ++mRow <= count && NextRecord();
}

bool YC_Cursor_imp::PrevRecord_ODBC() {
    if (mRow == 0)
        return false;
    if (mRow > get_RecordCount())
        return LastRecord_ODBC();
    // From row 1 this gives 0, which get_BOF reports as before the first record.
    --mRow;
    return PrevRecord();
}

smart_ptr<I_KeyValue> YC_Cursor_imp::get_KeyValue(unsigned int) const { return nullptr; }
smart_ptr<I_KeyValue> YC_Cursor_imp::get_KeyValue(String const&) const { return nullptr; }
smart_ptr<I_KeyValue> YC_Cursor_imp::GetKeyValueByID(int) const { return nullptr; }
smart_ptr<I_KeyValue> YC_Cursor_imp::CreateKeyValue(String const&, unsigned long long) { RefuseKeyValues(); }
void YC_Cursor_imp::DropKeyValue(smart_ptr<I_KeyValue>) { RefuseKeyValues(); }

} // namespace zem::ysql
