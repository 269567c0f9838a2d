// Compiles only while this one header defines everything that the factories lead to.

#include <yclient/yclient.h>

using namespace zem;
using namespace zem::ysql;

template <class... Types>
constexpr bool kAreDefined = (requires { sizeof(Types); } && ...);

static_assert(kAreDefined<I_Connection, I_NotificationCenter, Notification, NotificationQueue, I_Compressor>);
static_assert(kAreDefined<I_Connectable, I_ForeignPlugin, I_Encryptable, EncryptionKey>);
static_assert(kAreDefined<I_Localizable, I_Locale, I_Collator, I_Converter>);
static_assert(kAreDefined<I_Database, I_Table, I_RowSet, ArraySet, SortOrder, DumpResult, ImportResult, DTFormat>);
static_assert(kAreDefined<I_Field, I_FldBlob, I_FldObjectPtr, I_Value, Range, Picture, I_PropertyContainer, Location>);
static_assert(kAreDefined<I_Link, I_KeyValue, I_Type, I_IndexStyle>);
static_assert(kAreDefined<I_SqlConnection, I_SqlDatabase, I_SqlStatement, I_Cursor, QueryResult>);
static_assert(kAreDefined<I_SqliteDatabase, I_SqliteStatement, I_SqliteCursor, I_SqliteBLOB, SqliteEvent>);
static_assert(kAreDefined<I_Server, I_DatabaseInfo, I_ClientInfo, I_YProject, I_YReport>);

// `*` on a smart_ptr that is itself a temporary does not compile, since its object may die before the reference is
// used, as in `for (String const& channel : *center->GetSubscribedChannels())`. A named one and `->` serve as ever.
template <class Pointer>
constexpr bool kDereferences = requires(Pointer&& pointer) {
    *static_cast<Pointer&&>(pointer);
};

template <class Center>
constexpr bool kStarsTheAnswer = requires(smart_ptr<Center> center) {
    *center->GetSubscribedChannels();
};
template <class Center>
constexpr bool kArrowsTheAnswer = requires(smart_ptr<Center> center) {
    center->GetSubscribedChannels()->get_Count();
};

static_assert(!kStarsTheAnswer<I_NotificationCenter> && kArrowsTheAnswer<I_NotificationCenter>);
static_assert(kDereferences<smart_ptr<StringArray>&> && kDereferences<smart_ptr<StringArray> const&>);
static_assert(!kDereferences<smart_ptr<StringArray>> && !kDereferences<smart_ptr<StringArray> const>);
