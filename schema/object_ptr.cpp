// An object pointer is a field and a link at once. Its faces have operations of one name with different codes, so each
// face is implemented in a class of its own and the final class overrides none of those.

#include "core/proxy.h"
#include "fields/fixed_width.h"
#include "schema/link.h"

#include <yshared/object_ptr.h>

namespace zem {
namespace {

// clang-format off
constexpr Command<void(Bool)>              kRegisterAsLink {0x2C77A9D1};
constexpr Command<Found<I_Table>()>        kTarget         {0xA7F4F749};
constexpr Command<void(Object)>            kPutTarget      {0xF4B8536F};
constexpr Command<Enum<EOnDeletion>()>     kOnDelete       {0x84C087BE};
constexpr Command<void(Enum<EOnDeletion>)> kPutOnDelete    {0x8056D8BA};
constexpr Command<ULong()>                 kTargetValue    {0x7B110C50};
constexpr Command<void(ULong)>             kPutTargetValue {0xDC1FCB37};
constexpr Command<void(Object, Object)>    kConvertFromRDB {0x911B4A10};
// clang-format on

class YC_Gen_FldObjectPtr : public I_FldObjectPtr, public virtual YC_Connectable_Imp {
public:
    void RegisterAsLink(bool flag) override { Call(kRegisterAsLink, flag); }
    smart_ptr<I_Table> get_Target() const override { return Call(kTarget); }
    void put_Target(smart_ptr<I_Table> target) override { Call(kPutTarget, target); }
    EOnDeletion get_OnDelete() const override { return Call(kOnDelete); }
    void put_OnDelete(EOnDeletion rule) override { Call(kPutOnDelete, rule); }
    unsigned int get_TargetValue() const override { return Call(kTargetValue); }
    void put_TargetValue(unsigned int value) override { Call(kPutTargetValue, value); }
    void ConvertFromRDB(smart_ptr<I_Field> first, smart_ptr<I_Field> second) override {
        Call(kConvertFromRDB, first, second);
    }
};

/// The field face of an object pointer that a table described.
class YC_ObjectPtr_BufferedPolicy : public YC_ULong_BufferedPolicy {
public:
    YC_ObjectPtr_BufferedPolicy() : YC_ULong_BufferedPolicy(kObjectPtrType) {}
};

/// The field face of one that was first named as a link. It has no description and no current record, so it asks the
/// server. While a table has it as a field, it is a field like any other.
class YC_ObjectPtr_DataBufferedPolicy : public YC_ObjectPtr_BufferedPolicy {
public:
    String const& get_Name() const override {
        if (HasOwner())
            return YC_Field_imp::get_Name();
        std::scoped_lock const lock(ConnectionLock());
        return mAskedName = AskName();
    }

    smart_ptr<I_Table> get_Table() const override { return HasOwner() ? YC_Field_imp::get_Table() : AskTable(); }
    bool get_IsNull() const override { return HasOwner() ? YC_Field_imp::get_IsNull() : AskIsNull(); }

private:
    void RenewValue() override {
        if (!HasOwner())
            SetNullable(AskNullable());
        YC_Field_imp::RenewValue();
    }

    mutable String mAskedName;
};

class ForeignPlugin final : public RefCounted<Faces<I_ForeignPlugin>, ForeignPlugin_imp> {};

template <class Policy>
class YC_YObjectPtr final : public Proxy<Faces<I_FldObjectPtr, I_Link, I_Link2, I_Field, I_Encryptable>,
                                         YC_Gen_FldObjectPtr, YC_Link_imp, Policy> {
public:
    smart_ptr<I_Table> get_Target() const override {
        smart_ptr<I_Table> target = YC_Gen_FldObjectPtr::get_Target();
        if (target)
            KeepInDatabaseOf(Policy::get_Table(), target);
        return target;
    }

    // A language binding wraps the field and the link as two objects, so each has a slot.
    smart_ptr<I_ForeignPlugin> get_ForeignPlugin() override { return mLinkPlugin; }

private:
    smart_ptr<I_ForeignPlugin> const mLinkPlugin = make_smart<ForeignPlugin>();
};

} // namespace

smart_ptr<I_Buffered_Field> ObjectPtrField_CreateInstance(unsigned long long id,
                                                          smart_ptr<I_Connection> const& connection) {
    return MakeProxy<YC_YObjectPtr<YC_ObjectPtr_BufferedPolicy>>(id, connection);
}

smart_ptr<I_Link> ObjectPtrLink_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection) {
    auto link = MakeProxy<YC_YObjectPtr<YC_ObjectPtr_DataBufferedPolicy>>(id, connection);
    link->Init(nullptr, false, String::sEmpty());
    return link;
}

} // namespace zem
