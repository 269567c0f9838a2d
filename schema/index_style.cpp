/*
 * Stands in for an index style on the server: the getters and the setter send one command each,
 * and the factory at the end joins them with the property container in one proxy.
 */
#include "core/proxy.h"

#include <yshared/index_style.h>

namespace zem {
namespace {

// clang-format off
constexpr Command<ULong()>    kID          {0x77451AD8};
constexpr Command<Text()>     kName        {0xB5B9E0D0};
constexpr Command<Bool()>     kIsTemporary {0xEA5CD10F};
constexpr Command<void(Text)> kPutName     {0x32B06620};
// clang-format on

class YC_Gen_IndexStyle : public I_IndexStyle, public virtual YC_Connectable_Imp {
public:
    unsigned int get_ID() const override { return Call(kID); }
    // Returns a reference, so the answer needs a place that outlives the call, which is `mName`.
    String const& get_Name() const override { return CallInto(mName, kName); }
    bool get_IsTemporary() const override { return Call(kIsTemporary); }
    void put_Name(String const& name) override { Call(kPutName, name); }

private:
    // Mutable because the const `get_Name` fills it.
    mutable KeptAnswers mName;
};

class YC_IndexStyle final
    : public Proxy<Faces<I_IndexStyle, I_PropertyContainer>, YC_Gen_IndexStyle, PropertyContainer_imp> {};

} // namespace

smart_ptr<I_IndexStyle> IndexStyle_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection) {
    return MakeProxy<YC_IndexStyle>(id, connection);
}

} // namespace zem
