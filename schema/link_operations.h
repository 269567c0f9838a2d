/*
 * Declares the link operations as two classes, one for each face, which a final class can join. A
 * static query made through `I_Link` goes by way of `LinkFace` to a hook that `YC_Gen_Link` fills
 * in. Both classes reach `YC_Connectable_Imp` by virtual inheritance, `YC_Gen_Link` through its
 * storage base, so an object that derives from both holds it once. Records are named by their IDs
 * or by a row set, and a direction comes from a pair of tables, a `Way` or both.
 */
#pragma once

#include "schema/storage.h"

#include <yshared/link.h>

namespace zem {

using TableArg = smart_ptr<I_Table const>;
using RowSetPtr = smart_ptr<I_RowSet>;
using Way = ERecursionDirection;

/// `I_Connectable` has a `get_IsStatic` too, which an override in a class that has both faces would capture.
class LinkFace : public I_Link {
public:
    bool get_IsStatic() const override { return AskIsStatic(); }

protected:
    virtual bool AskIsStatic() const = 0;
};

/// The `I_Link` face, but for its plug-in slot.
class YC_Gen_Link : public LinkFace, public YC_Gen_Storage {
public:
    unsigned short get_BranchCount() const override;
    int get_ID() const override;
    bool get_IsBetween(TableArg first, TableArg second) const override;
    smart_ptr<I_Database> get_Database() const override;
    bool get_IsSystem() const override;
    bool get_IsTemporary() const override;
    ELinkKind get_Kind() const override;
    String const& get_LinkName() const override;
    void put_LinkName(String const& name) override;
    EOnDeletion get_OnDelete() const override;
    void put_OnDelete(EOnDeletion rule) override;
    EOnUpdate get_OnUpdate() const override;
    void put_OnUpdate(EOnUpdate rule) override;
    unsigned int get_KeyValueCount() const override;
    smart_ptr<I_Table> get_Table(unsigned int end) const override;
    smart_ptr<I_Table> get_Owner() const override;
    void put_Owner(smart_ptr<I_Table> owner) override;
    unsigned int get_Count() override;

    // An int argument converts to the index here, so a key value's ID must go through
    // `GetKeyValueByID`, never through this overload.
    smart_ptr<I_KeyValue> get_KeyValue(unsigned int index) const override;
    smart_ptr<I_KeyValue> get_KeyValue(String const& name) const override;
    smart_ptr<I_KeyValue> GetKeyValueByID(int id) const override;
    smart_ptr<I_KeyValue> CreateKeyValue(String const& name, unsigned long long options) override;
    void DropKeyValue(smart_ptr<I_KeyValue> keyValue) override;

    // The bare pointer carries no count, so nothing checks how many IDs the caller supplies.
    // `LinkRecords` and `UnlinkRecords` take the same form.
    bool get_IsLinked(unsigned int const* pair) const override;
    unsigned int CountLinked(unsigned int recID, TableArg first, TableArg second, Way way) const override;
    RowSetPtr FindLinked(unsigned int recID, TableArg first, TableArg second, Way way) const override;
    RowSetPtr FindExclusivelyLinked(unsigned int recID, TableArg first, TableArg second, Way way) const override;
    RowSetPtr FindAllLinked(TableArg first, TableArg second, Way way) const override;
    RowSetPtr FindLinkedAsBitSet(RowSetPtr records, TableArg first, TableArg second, Way way) const override;
    // The two unnamed bools are neighbours of one type, so a call that swaps them still compiles.
    // Keep the order of the interface.
    RowSetPtr FindAncestors(unsigned int recID, TableArg table, unsigned int number, bool, bool) const override;
    RowSetPtr FindBrothers(unsigned int recID, TableArg table, unsigned int number, bool, bool) const override;
    RowSetPtr FindDescendants(unsigned int recID, TableArg table, unsigned int number, bool, bool) const override;
    RowSetPtr FindAncestors(RowSetPtr records, TableArg table, unsigned int number, bool, bool) const override;
    RowSetPtr FindBrothers(RowSetPtr records, TableArg table, unsigned int number, bool, bool) const override;
    RowSetPtr FindDescendants(RowSetPtr records, TableArg table, unsigned int number, bool, bool) const override;

    void LinkRecords(unsigned int const* pair) override;
    void UnlinkRecords(unsigned int const* pair) override;
    void UnlinkRecords(unsigned int recID, TableArg table, Way way) override;
    void DeleteLinkedRecords(unsigned int recID, TableArg table, bool flag, Way way) override;
    void DeleteAllLinkedRecords(TableArg table, bool flag, Way way) override;
    // The table is not const here, unlike in the deleting operations, so a caller who holds only a
    // `TableArg` cannot pass it.
    void UpdateLinkedRecords(unsigned int recID, smart_ptr<I_Table> table, bool flag, Way way) override;
    bool IsUpdateAllowedFor(TableArg table, unsigned int recID, Way way) const override;
    bool IsDeletionAllowedFor(TableArg table, unsigned int recID, Way way) const override;

    void FlushLink(bool flag) override;
    void Compact() override;
    void Defragment() override;
    bool Diagnose(smart_ptr<I_OStream>, EVerboseLevel) override { return false; }
    bool Diagnose(smart_ptr<I_Location> report, EVerboseLevel level) override;
    void Repair() override;

protected:
    // This class has both faces, since `YC_Gen_Storage` brings in `YC_Connectable_Imp`. The link's
    // answer therefore belongs in this hook, and `get_IsStatic` must not be overridden here.
    bool AskIsStatic() const override;

private:
    // Mutable because `get_LinkName` is const but returns a reference, so the text needs a place
    // that outlives the call.
    mutable KeptAnswers mLinkName;
};

/// The `I_Link2` face, but for `get_IsRecursive`.
class YC_Gen_Link2 : public I_Link2, public virtual YC_Connectable_Imp {
public:
    unsigned short get_LeftType() const override;
    unsigned short get_RightType() const override;

    // The 2 in the name keeps this apart from `LinkRecords` of the other face, so an object with
    // both faces can call either one without qualification.
    void LinkRecords2(unsigned int firstRecID, unsigned int secondRecID) override;
    void UnlinkRecords2(unsigned int firstRecID, unsigned int secondRecID) override;
    unsigned int CountLinkedFrom1ToMany(unsigned int recID) const override;
    unsigned int CountLinkedFromManyTo1(unsigned int recID) const override;
    RowSetPtr FindLinkedFrom1ToMany(unsigned int recID) const override;
    RowSetPtr FindLinkedFromManyTo1(unsigned int recID) const override;
    RowSetPtr FindAllLinkedInManyTable() const override;
    RowSetPtr FindAllLinkedIn1Table() const override;

    // `YC_Gen_Link` has the same three names with a table argument. In a class that derives from
    // both, an unqualified call is ambiguous whatever its arguments, because lookup finds the name
    // in two bases before it compares signatures. Call through one face, or add using-declarations
    // for both.
    RowSetPtr FindAncestors(unsigned int recID, unsigned int number, bool, bool) const override;
    RowSetPtr FindBrothers(unsigned int recID, unsigned int number, bool, bool) const override;
    RowSetPtr FindDescendants(unsigned int recID, unsigned int number, bool, bool) const override;
    RowSetPtr FindDescendants(RowSetPtr records, unsigned int number, bool, bool) const override;
    RowSetPtr FindAncestors(RowSetPtr records, unsigned int number, bool, bool) const override;
    RowSetPtr FindBrothers(RowSetPtr records, unsigned int number, bool, bool) const override;

    void CopyLinksFrom(smart_ptr<I_Link2> source) override;
    void CopyLinksFrom(smart_ptr<I_Link2> first, smart_ptr<I_Link2> second) override;
    void CopyLinksTo(smart_ptr<I_Link2> first, smart_ptr<I_Link2> second) override;
    int DetectLinkDirection(TableArg, TableArg) const override { return 0; }
    smart_ptr<I_Table> get_OppositeTable(TableArg table) const override;
};

} // namespace zem
