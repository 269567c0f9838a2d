/*
 * Carries out the operations of a field by sending commands and handing back what the replies
 * hold. Each constant ties a signature to a number, and the method that uses it passes its
 * arguments in the signature's order. Where one converted result is enough, the method is a single
 * Call or CallUnlessLocal. get_MethodText, ValueExists and Diagnose begin the call themselves,
 * since they need the call object: to release its lock early, to take two results, or to pass it
 * on together with a report. The method text is the only answer stored in the object.
 */
#include "fields/remote_field.h"

#include "core/diagnosis.h"
#include "core/factories.h"

#include <yshared/index_style.h>
#include <yshared/table.h>

namespace zem {
namespace {

using Search = Enum<ESearch>;

// clang-format off
constexpr Command<void(Object, ULong, UShort, Properties)> kFinishCreate          {0x6AC561BA};
constexpr Command<void(Object, ULong, UShort, Properties)> kFinishConvert         {0x9BF86044};
constexpr Command<void()>                                  kAssignDefault         {0x338FFFFE};
constexpr Command<Bool()>                                  kIndexHashed           {0x1A778F1D};
constexpr Command<void(Bool)>                              kPutIndexHashed        {0x24F5666D};
constexpr Command<void(Text)>                              kPutDefaultExpression  {0x06BD74BD};
constexpr Command<Bool()>                                  kIsExpressionCorrect   {0xE2EE4690};
constexpr Command<void(UShort)>                            kPutID                 {0x7BDF9EA7};
constexpr Command<Found<I_IndexStyle>()>                   kIndexStyle            {0x4AAE2EBE};
constexpr Command<void(Object)>                            kPutIndexStyle         {0x3CB06565};
constexpr Command<Bool()>                                  kIsTemporary           {0x81FB8134};
constexpr Command<Text()>                                  kMethodText            {0x72D04AB1};
constexpr Command<void(Text)>                              kPutMethodText         {0x99843CFA};
constexpr Command<Properties()>                            kProperties            {0x4F5366AA};
constexpr Command<Bool()>                                  kIdentity              {0xB02B73E5};
constexpr Command<UShort()>                                kFlagsAlwaysOn         {0x5140A594};
constexpr Command<UShort()>                                kFlagsAlwaysOff        {0x90169786};
constexpr Command<Text()>                                  kName                  {0x5430B911};
constexpr Command<Found<I_Table>()>                        kTable                 {0x4B66D706};
constexpr Command<Bool()>                                  kNullable              {0xA055C3AE};
constexpr Command<Bool()>                                  kIsNull                {0x027D509D};
// The methods take the character as an unsigned short, yet its kind here is UCharParam2 and not
// UShort, as it is for kPutID. The kind belongs to the request, so it cannot be chosen from the
// C++ parameter type alone.
constexpr Command<Rows(Value, UCharParam2, Rows, Search)>  kFindLike              {0x5D35D289};
constexpr Command<Rows(Value, UCharParam2, Rows, Search)>  kFindILike             {0x6E365FD8};
constexpr Command<Rows(Value, Rows, Search)>               kFindRegEx             {0xD57F12B0};
// Declared void although the reply holds a count and a flag: a signature names one result, so
// ValueExists takes both from the call itself.
constexpr Command<void(Value, Rows, Search)>               kValueExists           {0x06C385F0};
constexpr Command<Rows(Value, Rows, Search)>               kFindValue             {0xCF296571};
constexpr Command<Rows(Value, Rows, Search)>               kFindNotValue          {0xDE3AE0E1};
constexpr Command<Rows(Value, Rows, ULong, Search)>        kFindValueAsArraySet   {0x22442EEE};
constexpr Command<ULong(Value, Rows, Search)>              kFindSingleValue       {0x5B6000B6};
constexpr Command<Rows(OneRange, Rows, Search)>            kFindRange             {0xF8F04217};
constexpr Command<Rows(OneRange, Rows, ULong, Search)>     kFindRangeAsArraySet   {0xBC64A9AF};
constexpr Command<Rows(Values, Rows, Search)>              kFindValues            {0x5C38A150};
constexpr Command<Rows(Ranges, Rows, Search)>              kFindRanges            {0x1894DF97};
constexpr Command<Rows(Values, Ranges, Rows, Search)>      kFindValuesAndRanges   {0x9A2E37ED};
constexpr Command<Rows(Rows, Search)>                      kFindNulls             {0x75C1096C};
constexpr Command<Rows(Rows, Search)>                      kFindNotNulls          {0xFE39D8D0};
constexpr Command<Rows(Rows)>                              kInvertSelection       {0x7A60776F};
constexpr Command<Rows(Rows, Search)>                      kFindDistinct          {0xF599A22F};
constexpr Command<void()>                                  kDefragment            {0x05D5E897};
// The Bool says whether the caller gave a report; the report itself is not an argument of the
// request.
constexpr Command<Bool(Level, Bool)>                       kDiagnose              {0x4DE7C27C};
constexpr Command<void()>                                  kCompact               {0x615234C5};
constexpr Command<void()>                                  kReindex               {0xD75634F9};
constexpr Command<void()>                                  kRepair                {0x2D0C5B76};
constexpr Command<void()>                                  kOnDatabaseDestroy     {0xE0F92142};
// clang-format on

using ValuePtr = smart_ptr<I_Value const>;
using RowSetPtr = smart_ptr<I_RowSet>;

} // namespace

void YC_Gen_Field::FinishCreate(smart_ptr<I_Table> table, unsigned int type, unsigned short options,
                                smart_ptr<I_PropertyContainer const> properties) {
    CallUnlessLocal(kFinishCreate, table, type, options, properties);
}
void YC_Gen_Field::FinishConvert(smart_ptr<I_Table> table, unsigned int type, unsigned short options,
                                 smart_ptr<I_PropertyContainer const> properties) {
    CallUnlessLocal(kFinishConvert, table, type, options, properties);
}
// A clone takes nothing from its original at this level and no request is sent. A derived class
// that keeps state of its own has to copy it in its own override.
void YC_Gen_Field::InitCloned(smart_ptr<I_Field const>, smart_ptr<I_Table>) {}
void YC_Gen_Field::AssignDefault() { CallUnlessLocal(kAssignDefault); }

bool YC_Gen_Field::get_IndexHashed() const { return Call(kIndexHashed); }
void YC_Gen_Field::put_IndexHashed(bool isHashed) { Call(kPutIndexHashed, isHashed); }
void YC_Gen_Field::put_DefaultExpression(String const& expression) { Call(kPutDefaultExpression, expression); }
bool YC_Gen_Field::get_IsDefaultExpressionCorrect() const { return Call(kIsExpressionCorrect); }
void YC_Gen_Field::put_ID(unsigned short id) { CallUnlessLocal(kPutID, id); }
smart_ptr<I_IndexStyle> YC_Gen_Field::get_IndexStyle() const { return CallUnlessLocal(kIndexStyle); }
void YC_Gen_Field::put_IndexStyle(smart_ptr<I_IndexStyle> style) { CallUnlessLocal(kPutIndexStyle, style); }
// The local test comes first so that its short circuit spares the request: a field that is local
// only counts as temporary without asking, and any other gets the server's answer.
bool YC_Gen_Field::get_IsTemporary() const { return get_IsLocalOnly() || Call(kIsTemporary); }
void YC_Gen_Field::put_MethodText(String const& text) { CallUnlessLocal(kPutMethodText, text); }
smart_ptr<I_PropertyContainer> YC_Gen_Field::get_Properties() const { return CallUnlessLocal(kProperties); }
bool YC_Gen_Field::get_Identity() const { return CallUnlessLocal(kIdentity); }
unsigned short YC_Gen_Field::get_FlagsAlwaysON() const { return CallUnlessLocal(kFlagsAlwaysOn); }
unsigned short YC_Gen_Field::get_FlagsAlwaysOFF() const { return CallUnlessLocal(kFlagsAlwaysOff); }

// The interface wants a reference, so the text needs a home that outlives the call. A field that
// is local only returns the shared empty string and leaves mMethodText as it was. Otherwise each
// call assigns the member anew, so a reference kept from an earlier call shows the newer text; a
// caller that needs the old one must copy it.
String const& YC_Gen_Field::get_MethodText() const {
    if (get_IsLocalOnly())
        return String::sEmpty();
    auto call = BeginCall(kMethodText);
    call.Run();
    // The lock is needed for the exchange, not for unpacking: the text is taken from the call
    // object after the release, so that object must live until Get is done.
    call.ReleaseLock();
    // The assignment yields the member, so the reference returned is to mMethodText and not to the
    // temporary that Get gives.
    return mMethodText = call.Get<Text>();
}

// These four ask afresh at each use and store nothing. They make no local test of their own, so
// the derived class that calls them decides when to ask and when to answer from what it holds.
String YC_Gen_Field::AskName() const { return Call(kName); }
smart_ptr<I_Table> YC_Gen_Field::AskTable() const { return Call(kTable); }
bool YC_Gen_Field::AskNullable() const { return Call(kNullable); }
bool YC_Gen_Field::AskIsNull() const { return Call(kIsNull); }

RowSetPtr YC_Gen_Field::FindLike(ValuePtr pattern, unsigned short character, Selection rows, ESearch how) const {
    return CallUnlessLocal(kFindLike, pattern, character, rows, how);
}
RowSetPtr YC_Gen_Field::FindILike(ValuePtr pattern, unsigned short character, Selection rows, ESearch how) const {
    return Call(kFindILike, pattern, character, rows, how);
}
RowSetPtr YC_Gen_Field::FindRegEx(ValuePtr pattern, Selection rows, ESearch how) const {
    return CallUnlessLocal(kFindRegEx, pattern, rows, how);
}
// kFindRegEx, kFindValue and kFindNotValue have the same signature, so the compiler accepts any of
// them in any of these three methods. Check the constant by eye when copying one.
RowSetPtr YC_Gen_Field::FindValue(ValuePtr value, Selection rows, ESearch how) const {
    return CallUnlessLocal(kFindValue, value, rows, how);
}
RowSetPtr YC_Gen_Field::FindNotValue(ValuePtr value, Selection rows, ESearch how) const {
    return CallUnlessLocal(kFindNotValue, value, rows, how);
}
// The option is handed on unread and stands before how, as in the signature; only this search and
// FindRangeAsArraySet have one.
RowSetPtr YC_Gen_Field::FindValueAsArraySet(ValuePtr value, Selection rows, unsigned int option, ESearch how) const {
    return CallUnlessLocal(kFindValueAsArraySet, value, rows, option, how);
}
// The result is a plain number and not a row set. It is returned as it comes, with no value
// singled out here for a search that finds nothing.
unsigned int YC_Gen_Field::FindSingleValue(ValuePtr value, Selection rows, ESearch how) const {
    return CallUnlessLocal(kFindSingleValue, value, rows, how);
}
RowSetPtr YC_Gen_Field::FindRange(smart_ptr<Range const> range, Selection rows, ESearch how) const {
    return CallUnlessLocal(kFindRange, range, rows, how);
}
RowSetPtr YC_Gen_Field::FindRangeAsArraySet(smart_ptr<Range const> range, Selection rows, unsigned int option,
                                            ESearch how) const {
    return CallUnlessLocal(kFindRangeAsArraySet, range, rows, option, how);
}
RowSetPtr YC_Gen_Field::FindValues(smart_ptr<ValueArray> values, Selection rows, ESearch how) const {
    return CallUnlessLocal(kFindValues, values, rows, how);
}
RowSetPtr YC_Gen_Field::FindRanges(smart_ptr<RangeArray> ranges, Selection rows, ESearch how) const {
    return CallUnlessLocal(kFindRanges, ranges, rows, how);
}
// Values and ranges travel in one request, so the two conditions are combined by the receiver.
// Nothing is merged here from separate FindValues and FindRanges results.
RowSetPtr YC_Gen_Field::FindValuesAndRanges(smart_ptr<ValueArray> values, smart_ptr<RangeArray> ranges, Selection rows,
                                            ESearch how) const {
    return CallUnlessLocal(kFindValuesAndRanges, values, ranges, rows, how);
}
RowSetPtr YC_Gen_Field::FindNulls(Selection rows, ESearch how) const { return CallUnlessLocal(kFindNulls, rows, how); }
RowSetPtr YC_Gen_Field::FindNotNulls(Selection rows, ESearch how) const {
    return CallUnlessLocal(kFindNotNulls, rows, how);
}
// Unlike the searches around it, this takes no ESearch: the request consists of the selection
// alone.
RowSetPtr YC_Gen_Field::InvertSelection(Selection rows) const { return CallUnlessLocal(kInvertSelection, rows); }
RowSetPtr YC_Gen_Field::FindDistinct(Selection rows, ESearch how) const {
    return CallUnlessLocal(kFindDistinct, rows, how);
}

// Gives the flag as the return value and the number found through count, which may be null.
bool YC_Gen_Field::ValueExists(ValuePtr value, Selection rows, unsigned int* count, ESearch how) const {
    // No request is made here, and count is left unwritten: a caller that reads it after a false
    // answer must have set it beforehand.
    if (get_IsLocalOnly())
        return false;
    auto call = BeginCall(kValueExists, value, rows, how);
    call.Run();
    // The count is taken first and also when the caller wants none, so that the flag is still the
    // second result read. Moving this line under the null test or below the next one would change
    // what each Get reads.
    unsigned int const found = call.Get<ULong>();
    bool const exists = call.Get<Bool>();
    if (count)
        *count = found;
    // The answer is the flag from the reply and is not derived from the count. With a count of 3
    // and a true flag, 3 goes to the caller's variable and true is returned.
    return exists;
}

void YC_Gen_Field::Defragment() { CallUnlessLocal(kDefragment); }
void YC_Gen_Field::Compact() { CallUnlessLocal(kCompact); }
void YC_Gen_Field::Reindex() { CallUnlessLocal(kReindex); }
void YC_Gen_Field::Repair() { CallUnlessLocal(kRepair); }
void YC_Gen_Field::OnDatabaseDestroy() { CallUnlessLocal(kOnDatabaseDestroy); }

// The call is only begun here; RunDiagnosis gets it together with the report and gives the result.
// A null report is allowed and is announced in the request: without one the arguments are the
// level and false, with one the level and true.
bool YC_Gen_Field::Diagnose(smart_ptr<I_Location> report, EVerboseLevel level) const {
    return RunDiagnosis(BeginCall(kDiagnose, level, report != nullptr), report);
}

} // namespace zem
