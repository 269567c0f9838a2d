#pragma once

#include "core/connectable.h"

#include <yshared/database.h>

namespace zem {

/// The operations of a database that keep no state on the client.
class YC_Gen_Database : public I_Database, public virtual YC_Connectable_Imp {
public:
    unsigned int get_Error() const override { return 0; }
    bool get_IsRemote() const override { return true; }
    smart_ptr<I_Location> get_RBJournalFolder() const override { return nullptr; }
    void put_RBJournalFolder(smart_ptr<I_Location>) override {}

    unsigned short get_SchemaVersion() const override;
    void put_SchemaVersion(unsigned short version) override;
    unsigned int get_IndexCount() const override;
    unsigned int get_IndexStyleCount() const override;
    unsigned int get_KeyValueCount() const override;
    unsigned int get_LinkCount() const override;
    unsigned int get_TableCount() const override;
    unsigned int get_TypeCount() const override;
    unsigned short get_KeyDelimiter() const override;
    void put_KeyDelimiter(unsigned short delimiter) override;

    bool get_BigEndian() const override;
    void put_BigEndian(bool isBigEndian) override;
    bool get_Exists() const override;
    bool get_IsReadOnly() const override;
    void put_IsReadOnly(bool isReadOnly) override;
    smart_ptr<I_Location> get_Location() const override;
    void put_Location(smart_ptr<I_Location> location) override;
    DbMode get_Mode() const override;
    void put_Mode(DbMode mode) override;
    String get_Name() const override;
    unsigned int get_SegmentSize() const override;
    void put_SegmentSize(unsigned int size) override;
    unsigned long long get_Size() const override;
    bool get_Journaled() const override;
    void put_Journaled(bool isJournaled) override;
    bool get_IsMonitored() const override;
    void put_IsMonitored(bool isMonitored) override;

    bool CheckRollback() override;
    void Flush() override;
    void ThrowOut() override;
    void CloneDB(smart_ptr<I_Database> target, bool flag) override;
    unsigned int GetNextIndStyleID(bool flag) override;
    smart_ptr<I_Type> GetTypeByID(int id) const override;
    void Compact() override;
    void Defragment() override;
    void Reindex() override;
    void Repair() override;
    void SetMacTypes(unsigned int first, unsigned int second, unsigned int third, unsigned int fourth) override;
    unsigned int get_LastInserted_RecID() const override;

    // The operations that move a file are in maintenance.cpp.
    void CloneDB(smart_ptr<I_Location> file, bool flag) override;
    bool Diagnose(smart_ptr<I_OStream> stream, EVerboseLevel level) override;
    bool Diagnose(smart_ptr<I_Location> report, EVerboseLevel level) override;
    void Dump(smart_ptr<I_Location> file, unsigned char option, EDumpData data, bool flag, OS_Type system,
              char const* encoding) override;
    void LoadDump(smart_ptr<I_Location> file, smart_ptr<I_Location> target, unsigned char option,
                  char const* encoding) override;
    smart_ptr<DumpResult> LoadDump(unsigned short kind, smart_ptr<I_Location> file, smart_ptr<I_Location> target,
                                   unsigned char option, char const* encoding) override;
};

} // namespace zem
