/*
 * Forwards the questions and changes of a type as commands, and lets an enumerated type answer two
 * of the questions from a local copy. `Type_CreateInstance` picks the class by category and, for
 * an enumerated type, has `RecvStructure` try to fill the copy before anyone sees the object. From
 * then on `get_IdentAsString` and `get_MaxChars` read the copy under the connection lock, while
 * the other getters still go through commands. `RecvStructure` writes under the same lock and uses
 * the time stamp to decide whether to fetch again.
 */
#include "core/proxy.h"

#include <yshared/type.h>

#include <thread>
#include <unordered_map>

namespace zem {
namespace {

using Category = Enum<TYPE_CATEGORY, ULong>;

// clang-format off
constexpr Command<Long()>                     kID                    {0xB8C70D82};
// The category is answered as a `ULong` and handed out as the enum.
constexpr Command<Category()>                 kCategory              {0x7CE75113};
constexpr Command<Found<I_Database>()>        kDatabase              {0xC6D2FDC5};
constexpr Command<Bool()>                     kIsRemote              {0x7ED5717A};
constexpr Command<void(Bool)>                 kPutIsRemote           {0x7BB3382A};
constexpr Command<ULong()>                    kMaxChars              {0xB891A425};
constexpr Command<Text()>                     kTypeName              {0xD9E47941};
constexpr Command<void(Text)>                 kPutTypeName           {0xB983C9E8};
constexpr Command<Bool()>                     kIsInstantiable        {0xFC89F476};
constexpr Command<void(Bool)>                 kPutIsInstantiable     {0x4CD8A10B};
constexpr Command<Bool()>                     kIsFinal               {0xBC67F1C1};
constexpr Command<void(Bool)>                 kPutIsFinal            {0x76799412};
constexpr Command<ULong()>                    kTimeStamp             {0x56EF78A2};
constexpr Command<Text()>                     kDefaultValue          {0x76B066C6};
constexpr Command<void(Text)>                 kPutDefaultValue       {0x2FF5CD9B};
constexpr Command<void(Object)>               kRegisterBaseType      {0x7AC0B724};
constexpr Command<Found<I_Type>()>            kBaseType              {0xF941D947};
constexpr Command<void(Object)>               kRegisterDerivedType   {0xB3A2FFD9};
constexpr Command<void(Object)>               kUnRegisterDerivedType {0xF741376F};
constexpr Command<UShort()>                   kDerivedTypeCount      {0x42E519D4};
constexpr Command<Found<I_Type>(UShort)>      kDerivedType           {0x019C0DBD};

constexpr Command<Strings()>                  kLocaleList            {0xB544A721};
constexpr Command<UShort()>                   kMaxIdentCount         {0xA0D256CD};
constexpr Command<void(UShort)>               kPutMaxIdentCount      {0x3DD9A175};
constexpr Command<UShort()>                   kIdentCount            {0xBDED108C};
constexpr Command<Strings()>                  kIdentList             {0xAEB9BE05};
constexpr Command<Strings(Text)>              kLocaleIdentList       {0x8D7799B7};
constexpr Command<Text(UShort)>               kIdentAsString         {0x248C10BF};
constexpr Command<Text(Text, UShort)>         kLocaleIdentAsString   {0x62FBF9FA};
constexpr Command<UShort(Text)>               kIdentAsLong           {0xA20C3E21};
// Locale and identifier are both texts, so the compiler does not notice a swap. In every command
// that takes a locale, the locale comes first.
constexpr Command<UShort(Text, Text)>         kLocaleIdentAsLong     {0x48A3324C};
constexpr Command<void(Text)>                 kAddIdent              {0xF0462F64};
// Lists travel in two forms: identifiers go out as `StringPointers`, from a `StringPtrArray`, and
// come back as `Strings`, in a `StringArray`.
constexpr Command<void(StringPointers)>       kAddIdents             {0xC354643F};
constexpr Command<void(Text, StringPointers)> kAddLocale             {0xCD84CB49};
constexpr Command<void(Text)>                 kDropLocale            {0xAE25CC44};
constexpr Command<void(Text, Text)>           kChangeIdent           {0xD29A31DB};
constexpr Command<void(Text, Text, Text)>     kChangeLocaleIdent     {0x4AE68DC7};
// clang-format on

class YC_Gen_Type : public I_Type, public virtual YC_Connectable_Imp {
public:
    int get_ID() const override { return Call(kID); }
    TYPE_CATEGORY get_Category() const override { return Call(kCategory); }
    smart_ptr<I_Database> get_Database() const override { return Call(kDatabase); }
    bool get_IsRemote() const override { return Call(kIsRemote); }
    void put_IsRemote(bool isRemote) override { Call(kPutIsRemote, isRemote); }
    unsigned int get_MaxChars() const override { return Call(kMaxChars); }
    String const& get_TypeName() const override { return CallInto(mTypeName, kTypeName); }
    void put_TypeName(String const& name) override { Call(kPutTypeName, name); }
    bool get_IsInstantiable() const override { return Call(kIsInstantiable); }
    void put_IsInstantiable(bool isInstantiable) override { Call(kPutIsInstantiable, isInstantiable); }
    bool get_IsFinal() const override { return Call(kIsFinal); }
    void put_IsFinal(bool isFinal) override { Call(kPutIsFinal, isFinal); }
    unsigned int get_TimeStamp() const override { return Call(kTimeStamp); }
    String const& get_DefaultValue() const override { return CallInto(mDefaultValue, kDefaultValue); }
    void put_DefaultValue(String const& value) override { Call(kPutDefaultValue, value); }

    void RegisterBaseType(smart_ptr<I_Type> type) override { Call(kRegisterBaseType, type); }
    smart_ptr<I_Type> get_BaseType() const override { return Call(kBaseType); }
    void RegisterDerivedType(smart_ptr<I_Type> type) override { Call(kRegisterDerivedType, type); }
    void UnRegisterDerivedType(smart_ptr<I_Type> type) override { Call(kUnRegisterDerivedType, type); }
    unsigned short get_DerivedTypeCount() const override { return Call(kDerivedTypeCount); }
    smart_ptr<I_Type> get_DerivedType(unsigned short index) const override { return Call(kDerivedType, index); }

private:
    // Each getter that returns a reference has a store of its own for the text, mutable because
    // the getters are const.
    mutable KeptAnswers mTypeName;
    mutable KeptAnswers mDefaultValue;
};

// Shares its virtual base with `YC_Gen_Type`, so in `YC_Type_Enumerated` the commands of both
// classes go out through the same `YC_Connectable_Imp`.
class YC_Gen_Type_Enumerated : public I_Type_Enumerated, public virtual YC_Connectable_Imp {
public:
    smart_ptr<StringArray> get_LocaleList() const override { return Call(kLocaleList); }
    unsigned short get_MaxIdentCount() const override { return Call(kMaxIdentCount); }
    void put_MaxIdentCount(unsigned short count) override { Call(kPutMaxIdentCount, count); }
    unsigned short get_IdentCount() const override { return Call(kIdentCount); }
    smart_ptr<StringArray> get_IdentList() const override { return Call(kIdentList); }
    smart_ptr<StringArray> get_LocaleIdentList(String const& locale) const override {
        return Call(kLocaleIdentList, locale);
    }

    String const& get_IdentAsString(unsigned short number) const override {
        return CallInto(mIdent, kIdentAsString, number);
    }
    String const& get_LocaleIdentAsString(String const& locale, unsigned short number) const override {
        return CallInto(mLocaleIdent, kLocaleIdentAsString, locale, number);
    }
    unsigned short get_IdentAsLong(String const& ident) const override { return Call(kIdentAsLong, ident); }
    unsigned short get_LocaleIdentAsLong(String const& locale, String const& ident) const override {
        return Call(kLocaleIdentAsLong, locale, ident);
    }

    // With three identifiers in the copy of a `YC_Type_Enumerated`, adding a fourth leaves
    // `get_IdentAsString(4)` empty until `RecvStructure` has run.
    void AddIdent(String const& ident) override { Call(kAddIdent, ident); }
    void AddIdents(smart_ptr<StringPtrArray> idents) override { Call(kAddIdents, idents); }
    void AddLocale(String const& locale, smart_ptr<StringPtrArray> idents) override {
        Call(kAddLocale, locale, idents);
    }
    void DropLocale(String const& locale) override { Call(kDropLocale, locale); }
    void ChangeIdent(String const& oldIdent, String const& newIdent) override {
        Call(kChangeIdent, oldIdent, newIdent);
    }
    void ChangeLocaleIdent(String const& locale, String const& oldIdent, String const& newIdent) override {
        Call(kChangeLocaleIdent, locale, oldIdent, newIdent);
    }

private:
    mutable KeptAnswers mIdent;
    mutable KeptAnswers mLocaleIdent;
};

class YC_Type final : public Proxy<Faces<I_Type>, YC_Gen_Type> {};

/// Keeps a copy of its identifiers, so that showing a column of enumerated values costs no request for each record.
/// Only a refresh changes the copy: the operations that change the identifiers on the server leave it as it is.
class YC_Type_Enumerated final : public Proxy<Faces<I_Type, I_Type_Enumerated>, YC_Gen_Type, YC_Gen_Type_Enumerated> {
public:
    void RecvStructure() override {
        StAtomicSteps const steps(ConnectionLock()); // The three answers must be of one state of the type.
        unsigned int const stamp = get_TimeStamp();
        // Any difference counts, so a lower stamp also renews the copy. If the copy has stamp 5
        // and the server tells 5, the refresh ends here after one request. A first answer of 0
        // equals the initial `mStamp`, so no copy is made and the getters keep asking.
        if (stamp == mStamp)
            return;
        mIdents = get_IdentList(); // A thread that was lent a text of the old list holds that list (`mLent`).
        // The qualified call is needed: `mIdents` is set by now, so the override below would
        // return the old `mMaxChars` instead of asking.
        mMaxChars = YC_Gen_Type::get_MaxChars();
        mStamp = stamp; // Last, so that a refresh which failed is made again.
    }

    unsigned int get_MaxChars() const override {
        // `RecvStructure` holds this lock too, so another thread cannot replace the copy between
        // the test of `mIdents` and the read of `mMaxChars`.
        std::scoped_lock const lock(ConnectionLock());
        return mIdents ? mMaxChars : YC_Gen_Type::get_MaxChars();
    }

    String const& get_IdentAsString(unsigned short number) const override {
        // Guards `mLent` as well as the copy, since a thread's first call inserts an entry and may
        // rehash the map.
        std::scoped_lock const lock(ConnectionLock());
        // Without a copy, the range of `number` is not checked here, and the text is kept in
        // `mIdent` instead of in a lent list.
        if (!mIdents)
            return YC_Gen_Type_Enumerated::get_IdentAsString(number);
        if (number < 1 || number > mIdents->get_Count())
            return String::sEmpty();
        // The text stays where it is until this thread asks again, even if a refresh replaces the list meanwhile; so
        // each thread holds the list of its last answer, and the type holds no more lists than threads that ask.
        smart_ptr<StringArray>& lent = mLent[std::this_thread::get_id()];
        // Suppose a thread has a text of list A when a refresh brings list B. Its entry keeps A
        // alive until its next call arrives here and switches to B; A is then released unless
        // something else still holds it. References from before that call must not be used after
        // it.
        if (lent != mIdents)
            lent = mIdents;
        // Identifiers are numbered from 1: in a list of three, 1 gives element 0 and 3 gives
        // element 2, while 0 and 4 were turned away above.
        return mIdents->begin()[number - 1];
    }

private:
    unsigned int mStamp = 0;
    smart_ptr<StringArray> mIdents; // Null until the server has told a stamp other than 0.
    mutable std::unordered_map<std::thread::id, smart_ptr<StringArray>> mLent; // The list of each thread's last text.
    // Has a meaning only while `mIdents` is set; until then `get_MaxChars` asks the server and
    // this 0 is not handed out.
    unsigned int mMaxChars = 0;
};

} // namespace

smart_ptr<I_Type> Type_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection,
                                      TYPE_CATEGORY category) {
    if (category != TYPE_CATEGORY::kEnumerated)
        return MakeProxy<YC_Type>(id, connection);
    // Held by its concrete type, and converted to `I_Type` only on return.
    auto type = MakeProxy<YC_Type_Enumerated>(id, connection);
    // Comes after `MakeProxy`, because the requests need the ID and the connection. If it throws,
    // the caller gets no type.
    type->RecvStructure();
    return type;
}

} // namespace zem
