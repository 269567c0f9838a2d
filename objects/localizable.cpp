/*
 * Sends the locale, encoding and collation settings of an object as commands, and provides the one
 * process-wide localizable object. Setters and yes-or-no questions pass straight through
 * CallUnlessLocal. The locale name and the two encodings are read through CallInto with a member
 * to hold them, because their getters return a pointer or reference that has to stay valid after
 * the call. The process-wide object is created at the first call of GetLocalizableSys_client and
 * shared by later ones.
 */
#include "objects/localizable.h"

#include "core/factories.h"

#include <yshared/converter.h>
#include <yshared/text_hooks.h>

namespace zem {
namespace {

using Attribute = Enum<UColAttribute>;
using Setting = Enum<UColAttributeValue>;

// clang-format off
constexpr Command<Known<I_Localizable>()>   kParent                 {0xC4781FBC};
constexpr Command<void(Object, Bool)>       kPutParent              {0x1D44DC8F};
constexpr Command<Text()>                   kLocaleName             {0x69F3E0B1};
// Each text setting has two commands for writing, one per text form, so a `char const*` goes out
// as Text8 and a String as Text with no conversion here. Reading needs one command.
constexpr Command<void(Text8)>              kPutLocaleName8         {0x3D907E36};
constexpr Command<void(Text)>               kPutLocaleName          {0xBB230CE4};
constexpr Command<Setting(Attribute)>       kCollation              {0xCDC39AC9};
constexpr Command<void(Attribute, Setting)> kPutCollation           {0x240A7928};
constexpr Command<Text()>                   kIOEncoding             {0x7A7433AB};
constexpr Command<void(Text8)>              kPutIOEncoding8         {0x401EC7BC};
constexpr Command<void(Text)>               kPutIOEncoding          {0x135F7383};
constexpr Command<Text()>                   kStorageEncoding        {0x63E71E3D};
constexpr Command<void(Text8)>              kPutStorageEncoding8    {0x2EEAC12F};
constexpr Command<void(Text)>               kPutStorageEncoding     {0x33751D0F};
constexpr Command<void(Attribute)>          kUseParentCollation     {0xBC937711};
constexpr Command<Bool()>                   kHasOwnSettings         {0x06AAF381};
constexpr Command<Bool()>                   kHasOwnLocale           {0x57BAD3F8};
constexpr Command<Bool()>                   kHasOwnCollations       {0xFEF488A2};
constexpr Command<Bool(Attribute)>          kHasOwnCollation        {0x6AA07BB6};
constexpr Command<Bool()>                   kHasOwnStorageConverter {0xA123CEF1};
constexpr Command<Bool()>                   kHasOwnIOConverter      {0x0E0E0934};
constexpr Command<Bool()>                   kNeedSwap               {0x954DF78B};
// clang-format on

/// The process-wide localizable object. It has no connection, so only its local operations answer.
class YC_Localizable final : public RefCounted<Faces<I_Localizable>, YC_Localizable_Imp> {
public:
    // The converter stays owned by this object, so a caller must not delete it.
    I_Converter* get_IOConverter() const override { return mIOConverter.get(); }
    bool TryAddRef() const noexcept override { return AddRefIfAlive(); }

private:
    // Made together with the object, so the getter above has no case in which it must create one
    // first.
    std::unique_ptr<I_Converter> mIOConverter{internal::pCreateConverter_a("")};
};

} // namespace

smart_ptr<I_Localizable> YC_Gen_Localizable::get_Parent() const { return CallUnlessLocal(kParent); }
void YC_Gen_Localizable::put_Parent(smart_ptr<I_Localizable> parent, bool flag) {
    CallUnlessLocal(kPutParent, parent, flag);
}

void YC_Gen_Localizable::put_LocaleName(char const* name) { CallUnlessLocal(kPutLocaleName8, name); }
void YC_Gen_Localizable::put_LocaleName(String const& name) { CallUnlessLocal(kPutLocaleName, name); }
void YC_Gen_Localizable::put_IOEncoding(char const* encoding) { CallUnlessLocal(kPutIOEncoding8, encoding); }
void YC_Gen_Localizable::put_IOEncoding(String const& encoding) { CallUnlessLocal(kPutIOEncoding, encoding); }
void YC_Gen_Localizable::put_StorageEncoding(char const* encoding) { CallUnlessLocal(kPutStorageEncoding8, encoding); }
void YC_Gen_Localizable::put_StorageEncoding(String const& encoding) { CallUnlessLocal(kPutStorageEncoding, encoding); }

// The local answer is spelled out here and not left to CallUnlessLocal: a local-only object
// reports kDefault, and Call is made just for the others.
UColAttributeValue YC_Gen_Localizable::get_CollationAttribute(UColAttribute attribute) const {
    return get_IsLocalOnly() ? UColAttributeValue::kDefault : Call(kCollation, attribute);
}
void YC_Gen_Localizable::put_CollationAttribute(UColAttribute attribute, UColAttributeValue value) {
    CallUnlessLocal(kPutCollation, attribute, value);
}
// Takes no value, unlike put_CollationAttribute: which setting then applies is not decided here.
void YC_Gen_Localizable::UseParentCollationAttribute(UColAttribute attribute) {
    CallUnlessLocal(kUseParentCollation, attribute);
}

bool YC_Gen_Localizable::get_HasOwnSettings() const { return CallUnlessLocal(kHasOwnSettings); }
bool YC_Gen_Localizable::get_HasOwnLocale() const { return CallUnlessLocal(kHasOwnLocale); }
bool YC_Gen_Localizable::get_HasOwnCollationAttributes() const { return CallUnlessLocal(kHasOwnCollations); }
bool YC_Gen_Localizable::get_HasOwnCollationAttribute(UColAttribute attribute) const {
    return CallUnlessLocal(kHasOwnCollation, attribute);
}
bool YC_Gen_Localizable::get_HasOwnStorageConverter() const { return CallUnlessLocal(kHasOwnStorageConverter); }
bool YC_Gen_Localizable::get_HasOwnIOConverter() const { return CallUnlessLocal(kHasOwnIOConverter); }
bool YC_Gen_Localizable::get_NeedSwap() const { return CallUnlessLocal(kNeedSwap); }

// The kept name's 8-bit form was made when it was kept, so reading it changes nothing.
char const* YC_Localizable_Imp::get_LocaleName() const { return CallInto(mLocaleName, kLocaleName).getBufferA(); }

// The reference is to the kept member, so a caller that needs the text past a later read should
// copy it.
String const& YC_Localizable_Imp::get_IOEncoding() const { return CallInto(mIOEncoding, kIOEncoding); }
String const& YC_Localizable_Imp::get_StorageEncoding() const { return CallInto(mStorageEncoding, kStorageEncoding); }

// Several threads may make the first call: a function-local static is initialised once, and the
// others wait for it.
smart_ptr<I_Localizable> GetLocalizableSys_client() {
    // Its first reference is never given back, so that it still serves while the process exits.
    static I_Localizable* const localizable = make_smart<YC_Localizable>().detach();
    // The caller gets a new smart_ptr built from the plain pointer, so dropping it gives back that
    // reference and not the first one.
    return localizable;
}

} // namespace zem
