/*
 * Keeps a table's fields on the client and asks the server for the rest. Lookups by position, name
 * or id read the field array, while the name and the links are requested. Creating, converting or
 * dropping a field goes to the server first, and the array follows. The name index and the record
 * buffer work on that same array, so a change to it has to reach both.
 */
#include "objects/table.h"

#include "core/proxy.h"
#include "objects/encryptable.h"
#include "objects/localizable.h"

namespace zem {
namespace {

// clang-format off
constexpr Command<Text()>                                      kName         {0xADD678BE};
constexpr Command<Found<I_Link>(UShort)>                       kLinkByIndex  {0xEACBC7CF};
constexpr Command<Found<I_Link>(Text)>                         kLinkByName   {0x3C1194C2};
constexpr Command<RemoteID(Text, ULong, UShort, Properties)>   kCreateField  {0x8FFE176D};
constexpr Command<RemoteID(Object, ULong, UShort, Properties)> kConvertField {0xFE4244C2};
constexpr Command<void(Object)>                                kDropField    {0x3240609C};
// clang-format on

class YC_Table final
    : public Proxy<Faces<I_Table, I_Localizable, I_Encryptable>, YC_Table_imp, YC_Localizable_Imp, YC_Gen_Encryptable> {
};

template <class Test>
smart_ptr<I_Field> FirstField(FieldArray const& fields, Test matches) {
    auto const* const found = std::find_if(fields.begin(), fields.end(), matches);
    return found == fields.end() ? nullptr : *found;
}

} // namespace

smart_ptr<I_Table> Table_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection) {
    auto const table = MakeProxy<YC_Table>(id, connection);
    table->ReceiveStructure();
    return table;
}

YC_Table_imp::YC_Table_imp()
    : mLinks(make_smart<LinkArray>()), mFields(make_smart<FieldArray>()), mFieldNames(*mFields.get()) {}

YC_Table_imp::~YC_Table_imp() {
    // An application may hold a field longer than the table, and the field must not go on
    // referring to a table that is gone.
    for (auto const& field : *mFields)
        Buffered(field).DetachFrom(this);
}

String const& YC_Table_imp::get_Name() const { return CallInto(mName, kName); }

smart_ptr<I_Link> YC_Table_imp::get_Link(unsigned short index) const { return Listed(Call(kLinkByIndex, index)); }
smart_ptr<I_Link> YC_Table_imp::get_Link(String const& name) const { return Listed(Call(kLinkByName, name)); }

smart_ptr<I_Link> YC_Table_imp::Listed(smart_ptr<I_Link> link) const {
    // Asking twice for the same link must not list it twice; null is passed on unlisted.
    if (link)
        mLinks->AddUniqueItem(link);
    return link;
}

std::span<smart_ptr<I_Field> const> YC_Table_imp::UserFields() const {
    // The server may have agreed to drop a system field.
    return {mFields->begin() + std::min<unsigned int>(mSystemFieldCount, mFields->get_Count()), mFields->end()};
}

// Runs for every cell that an application reads by position, so it indexes the items directly: `mFields` is never
// null, and its items never are.
smart_ptr<I_Field> YC_Table_imp::get_Field(unsigned short index) const {
    FieldArray const& fields = *mFields.get();
    // Positions given by the caller count user fields from 1. With 3 system fields, index 1
    // becomes position 4 and item 3 of the array; index 0 would reach a system field, so it is
    // refused.
    unsigned int const position = mSystemFieldCount + index;
    if (index == 0 || position > fields.get_Count())
        return nullptr;
    return fields.begin()[position - 1];
}

smart_ptr<I_Field> YC_Table_imp::get_Field(String const& name) const { return mFieldNames.Find(name); }

smart_ptr<I_Field> YC_Table_imp::GetFieldByID(unsigned short id) const {
    return FirstField(*mFields, [&](auto const& field) { return field->get_ID() == id; });
}

smart_ptr<I_Field> YC_Table_imp::CreateField(String const& name, unsigned int type, unsigned short options,
                                             smart_ptr<I_PropertyContainer const> properties) {
    return FieldAfterChange(Call(kCreateField, name, type, options, properties));
}

smart_ptr<I_Field> YC_Table_imp::ConvertField(smart_ptr<I_Field> field, unsigned int type, unsigned short options,
                                              smart_ptr<I_PropertyContainer const> properties) {
    return FieldAfterChange(Call(kConvertField, field, type, options, properties));
}

smart_ptr<I_Field> YC_Table_imp::FieldAfterChange(unsigned long long remoteID) {
    // The structure comes first, so that the field with this id has its proxy by the time it is
    // looked up.
    ReceiveStructure();
    return interface_cast<I_Field>(FindProxy(Connection(), remoteID));
}

void YC_Table_imp::DropField(smart_ptr<I_Field> field) {
    // First, so that a refusal by the server leaves array, index and buffer as they were.
    Call(kDropField, field);
    mFields->RemoveItem(field);
    mFieldNames.MarkStale();
    Buffered(field).DetachFrom(this);
    // 0 means no fetch: the remaining fields keep the values they already show.
    Records().OnFieldsChanged(0);
}

} // namespace zem
