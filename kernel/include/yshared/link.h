#pragma once

#include <yshared/database.h>
#include <yshared/field.h>
#include <yshared/foreign_plugin.h>
#include <yshared/key_value.h>
#include <yshared/row_set.h>
#include <yshared/storage.h>
#include <yshared/table.h>

namespace zem {

/// A relation between two tables, through which their records are linked. Every operation asks or changes the server
/// only: tables and their record buffers are not told. A table or key-value argument must be one of this library's,
/// and a row-set result is null when the server sends none.
class YSHARED_API I_Link : public virtual I_Storage {
public:
    static constexpr unsigned int kInterfaceID = kIID_Link;

    virtual unsigned short get_BranchCount() const = 0;
    virtual int get_ID() const = 0;
    virtual bool get_IsBetween(smart_ptr<I_Table const> first, smart_ptr<I_Table const> second) const = 0;
    virtual smart_ptr<I_Database> get_Database() const = 0;
    virtual bool get_IsStatic() const = 0;
    virtual bool get_IsSystem() const = 0;
    virtual bool get_IsTemporary() const = 0;
    virtual ELinkKind get_Kind() const = 0;

    /// Asks the server each time; the text lasts until the same thread asks again.
    virtual String const& get_LinkName() const = 0;
    virtual void put_LinkName(String const& name) = 0;

    virtual EOnDeletion get_OnDelete() const = 0;
    virtual void put_OnDelete(EOnDeletion rule) = 0;
    virtual EOnUpdate get_OnUpdate() const = 0;
    virtual void put_OnUpdate(EOnUpdate rule) = 0;
    virtual unsigned int get_KeyValueCount() const = 0;

    /// The table at end 1 or 2.
    virtual smart_ptr<I_Table> get_Table(unsigned int end) const = 0;

    virtual smart_ptr<I_Table> get_Owner() const = 0;
    virtual void put_Owner(smart_ptr<I_Table> owner) = 0;
    virtual unsigned int get_Count() = 0;

    virtual smart_ptr<I_KeyValue> get_KeyValue(unsigned int index) const = 0;
    virtual smart_ptr<I_KeyValue> get_KeyValue(String const& name) const = 0;
    virtual smart_ptr<I_KeyValue> GetKeyValueByID(int id) const = 0;
    virtual smart_ptr<I_KeyValue> CreateKeyValue(String const& name, unsigned long long options = 0) = 0;
    virtual void DropKeyValue(smart_ptr<I_KeyValue> keyValue) = 0;

    /// Here and below, `pair` points at two record ids.
    virtual bool get_IsLinked(unsigned int const* pair) const = 0;

    virtual unsigned int CountLinked(unsigned int recID, smart_ptr<I_Table const> first,
                                     smart_ptr<I_Table const> second, ERecursionDirection direction) const = 0;
    virtual smart_ptr<I_RowSet> FindLinked(unsigned int recID, smart_ptr<I_Table const> first,
                                           smart_ptr<I_Table const> second, ERecursionDirection direction) const = 0;
    virtual smart_ptr<I_RowSet> FindExclusivelyLinked(unsigned int recID, smart_ptr<I_Table const> first,
                                                      smart_ptr<I_Table const> second,
                                                      ERecursionDirection direction) const = 0;
    virtual smart_ptr<I_RowSet> FindAllLinked(smart_ptr<I_Table const> first, smart_ptr<I_Table const> second,
                                              ERecursionDirection direction) const = 0;
    virtual smart_ptr<I_RowSet> FindLinkedAsBitSet(smart_ptr<I_RowSet> records, smart_ptr<I_Table const> first,
                                                   smart_ptr<I_Table const> second,
                                                   ERecursionDirection direction) const = 0;

    /// Walk a link from a table to itself. The number and the two flags go to the server as they are.
    virtual smart_ptr<I_RowSet> FindAncestors(unsigned int recID, smart_ptr<I_Table const> table, unsigned int number,
                                              bool firstFlag, bool secondFlag) const = 0;
    virtual smart_ptr<I_RowSet> FindBrothers(unsigned int recID, smart_ptr<I_Table const> table, unsigned int number,
                                             bool firstFlag, bool secondFlag) const = 0;
    virtual smart_ptr<I_RowSet> FindDescendants(unsigned int recID, smart_ptr<I_Table const> table, unsigned int number,
                                                bool firstFlag, bool secondFlag) const = 0;
    virtual smart_ptr<I_RowSet> FindAncestors(smart_ptr<I_RowSet> records, smart_ptr<I_Table const> table,
                                              unsigned int number, bool firstFlag, bool secondFlag) const = 0;
    virtual smart_ptr<I_RowSet> FindBrothers(smart_ptr<I_RowSet> records, smart_ptr<I_Table const> table,
                                             unsigned int number, bool firstFlag, bool secondFlag) const = 0;
    virtual smart_ptr<I_RowSet> FindDescendants(smart_ptr<I_RowSet> records, smart_ptr<I_Table const> table,
                                                unsigned int number, bool firstFlag, bool secondFlag) const = 0;

    virtual void LinkRecords(unsigned int const* pair) = 0;
    virtual void UnlinkRecords(unsigned int const* pair) = 0;
    virtual void UnlinkRecords(unsigned int recID, smart_ptr<I_Table const> table, ERecursionDirection direction) = 0;
    virtual void DeleteLinkedRecords(unsigned int recID, smart_ptr<I_Table const> table, bool flag,
                                     ERecursionDirection direction) = 0;
    virtual void DeleteAllLinkedRecords(smart_ptr<I_Table const> table, bool flag, ERecursionDirection direction) = 0;
    virtual void UpdateLinkedRecords(unsigned int recID, smart_ptr<I_Table> table, bool flag,
                                     ERecursionDirection direction) = 0;
    virtual bool IsUpdateAllowedFor(smart_ptr<I_Table const> table, unsigned int recID,
                                    ERecursionDirection direction) const = 0;
    virtual bool IsDeletionAllowedFor(smart_ptr<I_Table const> table, unsigned int recID,
                                      ERecursionDirection direction) const = 0;

    virtual void FlushLink(bool flag) = 0;
    virtual void Compact() = 0;
    virtual void Defragment() = 0;

    /// Not available over a connection: answers false and writes nothing.
    virtual bool Diagnose(smart_ptr<I_OStream> report, EVerboseLevel level = EVerboseLevel::kDefault) = 0;

    /// The server's verdict. Its report is written to the location, if one is given.
    virtual bool Diagnose(smart_ptr<I_Location> report, EVerboseLevel level = EVerboseLevel::kDefault) = 0;

    virtual void Repair() = 0;

    /// An object pointer keeps this slot apart from the one that `interface_cast` finds, which is its field's.
    virtual smart_ptr<I_ForeignPlugin> get_ForeignPlugin() = 0;
};

/// The face that every link has for working between its "one" table and its "many" table.
class YSHARED_API I_Link2 : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_Link2;

    virtual unsigned short get_LeftType() const = 0;
    virtual unsigned short get_RightType() const = 0;

    /// True when both ends are the same table.
    virtual bool get_IsRecursive() const = 0;

    virtual void LinkRecords2(unsigned int firstRecID, unsigned int secondRecID) = 0;
    virtual void UnlinkRecords2(unsigned int firstRecID, unsigned int secondRecID) = 0;
    virtual unsigned int CountLinkedFrom1ToMany(unsigned int recID) const = 0;
    virtual unsigned int CountLinkedFromManyTo1(unsigned int recID) const = 0;
    virtual smart_ptr<I_RowSet> FindLinkedFrom1ToMany(unsigned int recID) const = 0;
    virtual smart_ptr<I_RowSet> FindLinkedFromManyTo1(unsigned int recID) const = 0;
    virtual smart_ptr<I_RowSet> FindAllLinkedInManyTable() const = 0;
    virtual smart_ptr<I_RowSet> FindAllLinkedIn1Table() const = 0;

    /// Walk a recursive link. The number and the two flags go to the server as they are.
    virtual smart_ptr<I_RowSet> FindAncestors(unsigned int recID, unsigned int number, bool firstFlag,
                                              bool secondFlag) const = 0;
    virtual smart_ptr<I_RowSet> FindBrothers(unsigned int recID, unsigned int number, bool firstFlag,
                                             bool secondFlag) const = 0;
    virtual smart_ptr<I_RowSet> FindDescendants(unsigned int recID, unsigned int number, bool firstFlag,
                                                bool secondFlag) const = 0;
    virtual smart_ptr<I_RowSet> FindDescendants(smart_ptr<I_RowSet> records, unsigned int number, bool firstFlag,
                                                bool secondFlag) const = 0;
    virtual smart_ptr<I_RowSet> FindAncestors(smart_ptr<I_RowSet> records, unsigned int number, bool firstFlag,
                                              bool secondFlag) const = 0;
    virtual smart_ptr<I_RowSet> FindBrothers(smart_ptr<I_RowSet> records, unsigned int number, bool firstFlag,
                                             bool secondFlag) const = 0;

    virtual void CopyLinksFrom(smart_ptr<I_Link2> source) = 0;
    virtual void CopyLinksFrom(smart_ptr<I_Link2> first, smart_ptr<I_Link2> second) = 0;
    virtual void CopyLinksTo(smart_ptr<I_Link2> first, smart_ptr<I_Link2> second) = 0;

    /// Not available over a connection: answers 0.
    virtual int DetectLinkDirection(smart_ptr<I_Table const> first, smart_ptr<I_Table const> second) const = 0;

    virtual smart_ptr<I_Table> get_OppositeTable(smart_ptr<I_Table const> table) const = 0;
};

/// The further face of a link of `ELinkKind::kOnValues`: the fields that it pairs.
class YSHARED_API I_LinkOnValues : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_LinkOnValues;

    virtual unsigned short get_FieldCount() const = 0;

    /// Null when there is no such field. Its table stays alive among the tables that its database keeps.
    virtual smart_ptr<I_Field> get_PrimaryKeyField(unsigned short index) const = 0;
    virtual smart_ptr<I_Field> get_ForeignKeyField(unsigned short index) const = 0;
};

} // namespace zem
