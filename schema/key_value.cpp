/*
 * Stands in for a key value store on the server, with lookups and changes by value or by text.
 * Commands that return a value are decoded with the date and time format of the database that
 * listed the store, which is found again by id for each such call. The factory picks one of three
 * proxy classes by kind, all built on the same implementation, and `KeyValue_put_ListedBy` tells
 * the proxy its database afterwards. Until then the default format applies.
 */
#include "core/diagnosis.h"
#include "core/proxy.h"
#include "objects/database.h"
#include "schema/storage.h"

#include <yshared/key_value.h>

namespace zem {
namespace {

using Kind = Enum<EKeyValueKind>;

// clang-format off
constexpr Command<Found<I_Database>()> kDatabase         {0xAAAA8DE0};
constexpr Command<Long()>              kID               {0xC38678CB};
constexpr Command<Bool()>              kCompressed       {0xECB99E91};
constexpr Command<void(Bool)>          kPutCompressed    {0x6CFCDD6C};
constexpr Command<Bool()>              kIsTemporary      {0x4D4B1F06};
constexpr Command<KeyLayout()>         kKeyStructure     {0xE873D4A2};
constexpr Command<Kind()>              kKind             {0x042B1CA6};
constexpr Command<Text()>              kName             {0xEC6A6B90};
constexpr Command<ULLong()>            kPairCount        {0x33BF4100};
constexpr Command<Value()>             kMakeNewKey       {0xED3F6FE6};
// Reads and changes come in pairs, one command for a key given as a value and one for a key given
// as text. The two have different codes, so the overloads below must not share one.
constexpr Command<Value(Value)>        kGet              {0x537EAB0B};
constexpr Command<Value(Text)>         kGetByText        {0x8DAEE5DB};
constexpr Command<void(Value, Value)>  kInsert           {0x6AA3B3F1};
constexpr Command<void(Text, Value)>   kInsertByText     {0x7511D28E};
constexpr Command<void(Value, Value)>  kUpdate           {0x3D7124C3};
constexpr Command<void(Text, Value)>   kUpdateByText     {0xE7B6BE8B};
constexpr Command<void(Value, Value)>  kUpsert           {0x8AB4BBE6};
constexpr Command<void(Text, Value)>   kUpsertByText     {0x98DAD166};
constexpr Command<Bool(Value)>         kDelete           {0xDB70A470};
constexpr Command<Bool(Text)>          kDeleteByText     {0xBA0921F0};
constexpr Command<Bool(Level)>         kDiagnose         {0x08D406F6};
// Carries one flag more than `kDiagnose`, which tells the server whether a report is wanted.
constexpr Command<Bool(Level, Bool)>   kDiagnoseToFile   {0xAC01C1EF};
constexpr Command<Found<I_Table>()>    kTable            {0xE0FD2445};
constexpr Command<Found<I_Link>()>     kLink             {0x85BB89BB};
// clang-format on

using ValuePtr = smart_ptr<I_Value const>;

// Holds what the three final classes share, so that they add no more than their way to a table or
// a link.
class YC_KeyValue_imp : public I_KeyValue, public YC_Gen_Storage {
public:
    smart_ptr<I_Database> get_Database() const override { return Call(kDatabase); }
    int get_ID() const override { return Call(kID); }
    bool get_Compressed() const override { return Call(kCompressed); }
    void put_Compressed(bool isCompressed) override { Call(kPutCompressed, isCompressed); }
    bool get_IsTemporary() const override { return Call(kIsTemporary); }
    smart_ptr<KeyStructure> get_KeyStructure() const override { return Call(kKeyStructure); }
    EKeyValueKind get_Kind() const override { return Call(kKind); }
    String const& get_Name() const override { return CallInto(mName, kName); }
    unsigned long long get_PairCount() const override { return Call(kPairCount); }
    // `ValueFormat` returns a copy and has let go of its own lock by the time the request is made.
    smart_ptr<I_Value> MakeNewKeyByStructure() const override {
        return CallForValue(GetRoute(), ValueFormat(), kMakeNewKey);
    }

    smart_ptr<I_Value> Get(ValuePtr key) override { return CallForValue(GetRoute(), ValueFormat(), kGet, key); }
    smart_ptr<I_Value> Get(String const& key) override {
        return CallForValue(GetRoute(), ValueFormat(), kGetByText, key);
    }
    void Insert(ValuePtr key, ValuePtr value) override { Call(kInsert, key, value); }
    void Insert(String const& key, ValuePtr value) override { Call(kInsertByText, key, value); }
    void Update(ValuePtr key, ValuePtr value) override { Call(kUpdate, key, value); }
    void Update(String const& key, ValuePtr value) override { Call(kUpdateByText, key, value); }
    void Upsert(ValuePtr key, ValuePtr value) override { Call(kUpsert, key, value); }
    void Upsert(String const& key, ValuePtr value) override { Call(kUpsertByText, key, value); }
    bool Delete(ValuePtr key) override { return Call(kDelete, key); }
    bool Delete(String const& key) override { return Call(kDeleteByText, key); }

    bool Diagnose(smart_ptr<I_OStream>, EVerboseLevel level) override {
        return RunDiagnosis(BeginCall(kDiagnose, level), nullptr);
    }
    // A null location is allowed: the flag is then sent as false, and `RunDiagnosis` gets the same
    // null.
    bool Diagnose(smart_ptr<I_Location> report, EVerboseLevel level) override {
        return RunDiagnosis(BeginCall(kDiagnoseToFile, level, report != nullptr), report);
    }

    // Not part of `I_KeyValue`, so it is reached through `KeyValue_put_ListedBy`. The lock pairs
    // with the one in `ValueFormat`, which may read the id on another thread.
    void put_ListedBy(unsigned long long databaseID) {
        std::scoped_lock const lock(ConnectionLock());
        mListedBy = databaseID;
    }

private:
    /// The database's format, or the default one when none has listed the key value or the last one is gone.
    DTFormat ValueFormat() const {
        // Covers both the reading of the id and the search for its proxy, so that the two belong
        // together.
        std::scoped_lock const lock(ConnectionLock());
        // An id of 0 means that no database has listed this store. The proxy is then null, the
        // cast below gives null too, and the result is `DTFormat{}`. The local pointer keeps a
        // found database alive while its format is copied.
        smart_ptr<I_Connectable> const proxy = mListedBy == 0 ? nullptr : FindProxy(Connection(), mListedBy);
        auto const* const database = dynamic_cast<YC_Database_imp const*>(proxy.get());
        return database ? database->CopyDTFormat() : DTFormat{};
    }

    mutable KeptAnswers mName;
    unsigned long long mListedBy = 0; // An id, as the database holds the key value. Under the connection's lock.
};

// Adds nothing to the implementation but the proxy around it.
class YC_KeyValue final : public Proxy<Faces<I_KeyValue>, YC_KeyValue_imp> {};

// Serves the extra interface through which a caller can ask for the table.
class YC_KeyValue_ForTable final
    : public Proxy<Faces<I_KeyValue, I_KeyValue_ForTable>, YC_KeyValue_imp, I_KeyValue_ForTable> {
public:
    smart_ptr<I_Table> get_Table() const override { return Call(kTable); }
};

// The counterpart for a link. It differs from the class above in its interface and in the one
// command it sends.
class YC_KeyValue_ForLink final
    : public Proxy<Faces<I_KeyValue, I_KeyValue_ForLink>, YC_KeyValue_imp, I_KeyValue_ForLink> {
public:
    smart_ptr<I_Link> get_Link() const override { return Call(kLink); }
};

} // namespace

// Makes the proxy whose interfaces fit the kind. The kind must be known beforehand, since it is
// not asked of the server here.
smart_ptr<I_KeyValue> KeyValue_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection,
                                              EKeyValueKind kind) {
    if (kind == EKeyValueKind::kUndefined)
        throw xKeyValueError(kErrorKeyValueKind);
    // Both ends belong to the range, so a kind numbered between them counts as plain and gets no
    // table or link interface.
    if (kind >= EKeyValueKind::kFirstPlain && kind <= EKeyValueKind::kLastPlain)
        return MakeProxy<YC_KeyValue>(id, connection);
    if (kind == EKeyValueKind::kForTable)
        return MakeProxy<YC_KeyValue_ForTable>(id, connection);
    if (kind == EKeyValueKind::kForLink)
        return MakeProxy<YC_KeyValue_ForLink>(id, connection);
    // A kind that is set but unknown gives null and does not throw, unlike an undefined one, so
    // callers have to check the result.
    return nullptr;
}

// The cast is to a reference, so a key value that was not built on `YC_KeyValue_imp` throws
// `std::bad_cast` and is not passed over in silence. An id of 0 puts the default format back.
void KeyValue_put_ListedBy(I_KeyValue& keyValue, unsigned long long databaseID) {
    dynamic_cast<YC_KeyValue_imp&>(keyValue).put_ListedBy(databaseID);
}

} // namespace zem
