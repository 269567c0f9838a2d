/*
 * Implements the `I_Link2` side of a link, where records are named by id alone and no table is
 * passed to say which end they are on. Methods hand their arguments to one command and convert its
 * reply, keeping nothing between calls. The proxies in the link sources inherit these methods
 * together with those of `YC_Gen_Link`.
 */
#include "core/factories.h"
#include "schema/link_operations.h"

namespace zem {
namespace {

// clang-format off
constexpr Command<UShort()>                       kLeftType         {0xD41EC99A};
constexpr Command<UShort()>                       kRightType        {0xDD14CBCE};
// The two ids have the same type, so the compiler does not notice when they are swapped. Their
// order is the order on the wire.
constexpr Command<void(ULong, ULong)>             kLink             {0x20FAC2DE};
constexpr Command<void(ULong, ULong)>             kUnlink           {0xE8329C9D};
constexpr Command<ULong(ULong)>                   kCountFromOne     {0x80A030D5};
constexpr Command<ULong(ULong)>                   kCountFromMany    {0x76DDE7EC};
constexpr Command<Rows(ULong)>                    kFindFromOne      {0xA02CD278};
constexpr Command<Rows(ULong)>                    kFindFromMany     {0x688D18E0};
constexpr Command<Rows()>                         kFindAllInMany    {0x5F38FBC9};
constexpr Command<Rows()>                         kFindAllInOne     {0x2F958424};
// Names such as `kAncestors` are also used for the `I_Link` commands, with other codes and a table
// among the parameters. The unnamed namespace keeps them apart as long as the two sources are
// compiled separately.
constexpr Command<Rows(ULong, ULong, Bool, Bool)> kAncestors        {0x362FC625};
constexpr Command<Rows(ULong, ULong, Bool, Bool)> kBrothers         {0x51887273};
constexpr Command<Rows(ULong, ULong, Bool, Bool)> kDescendants      {0xA46F62A8};
// Takes a row set and returns one, where the command of the same name without `OfSet` takes a
// single record id.
constexpr Command<Rows(Rows, ULong, Bool, Bool)>  kDescendantsOfSet {0x700CEBFF};
constexpr Command<Rows(Rows, ULong, Bool, Bool)>  kAncestorsOfSet   {0x1D1AA794};
constexpr Command<Rows(Rows, ULong, Bool, Bool)>  kBrothersOfSet    {0xDA425134};
constexpr Command<void(Object)>                   kCopyFrom         {0x9362DCBB};
constexpr Command<void(Object, Object)>           kCopyFromTwo      {0x6B49C8A8};
constexpr Command<void(Object, Object)>           kCopyToTwo        {0xD6E9CA43};
constexpr Command<Found<I_Table>(Object)>         kOppositeTable    {0xC43701DA};
// clang-format on

using LinkPtr = smart_ptr<I_Link2>;

} // namespace

unsigned short YC_Gen_Link2::get_LeftType() const { return Call(kLeftType); }
unsigned short YC_Gen_Link2::get_RightType() const { return Call(kRightType); }

void YC_Gen_Link2::LinkRecords2(unsigned int firstRecID, unsigned int secondRecID) {
    Call(kLink, firstRecID, secondRecID);
}
void YC_Gen_Link2::UnlinkRecords2(unsigned int firstRecID, unsigned int secondRecID) {
    Call(kUnlink, firstRecID, secondRecID);
}
// The pairs below differ only in the side they start from, so the direction lies in the choice of
// command and not in an argument.
unsigned int YC_Gen_Link2::CountLinkedFrom1ToMany(unsigned int recID) const { return Call(kCountFromOne, recID); }
unsigned int YC_Gen_Link2::CountLinkedFromManyTo1(unsigned int recID) const { return Call(kCountFromMany, recID); }
RowSetPtr YC_Gen_Link2::FindLinkedFrom1ToMany(unsigned int recID) const { return Call(kFindFromOne, recID); }
RowSetPtr YC_Gen_Link2::FindLinkedFromManyTo1(unsigned int recID) const { return Call(kFindFromMany, recID); }
RowSetPtr YC_Gen_Link2::FindAllLinkedInManyTable() const { return Call(kFindAllInMany); }
RowSetPtr YC_Gen_Link2::FindAllLinkedIn1Table() const { return Call(kFindAllInOne); }

// The number and both flags go to the server unchecked and in this order. The flags are both
// `bool`, so swapping them would compile.
RowSetPtr YC_Gen_Link2::FindAncestors(unsigned int recID, unsigned int number, bool a, bool b) const {
    return Call(kAncestors, recID, number, a, b);
}
RowSetPtr YC_Gen_Link2::FindBrothers(unsigned int recID, unsigned int number, bool a, bool b) const {
    return Call(kBrothers, recID, number, a, b);
}
RowSetPtr YC_Gen_Link2::FindDescendants(unsigned int recID, unsigned int number, bool a, bool b) const {
    return Call(kDescendants, recID, number, a, b);
}
// The type of the first argument selects the overload, and with it a different command: a set
// here, one record above.
RowSetPtr YC_Gen_Link2::FindDescendants(RowSetPtr records, unsigned int number, bool a, bool b) const {
    return Call(kDescendantsOfSet, records, number, a, b);
}
RowSetPtr YC_Gen_Link2::FindAncestors(RowSetPtr records, unsigned int number, bool a, bool b) const {
    return Call(kAncestorsOfSet, records, number, a, b);
}
RowSetPtr YC_Gen_Link2::FindBrothers(RowSetPtr records, unsigned int number, bool a, bool b) const {
    return Call(kBrothersOfSet, records, number, a, b);
}

void YC_Gen_Link2::CopyLinksFrom(LinkPtr source) { Call(kCopyFrom, source); }
// Two sources have a command of their own. This is not the same as calling the overload above
// twice.
void YC_Gen_Link2::CopyLinksFrom(LinkPtr first, LinkPtr second) { Call(kCopyFromTwo, first, second); }
void YC_Gen_Link2::CopyLinksTo(LinkPtr first, LinkPtr second) { Call(kCopyToTwo, first, second); }
smart_ptr<I_Table> YC_Gen_Link2::get_OppositeTable(TableArg table) const { return Call(kOppositeTable, table); }

} // namespace zem
