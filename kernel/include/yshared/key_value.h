#pragma once

#include <yshared/database.h>
#include <yshared/link.h>
#include <yshared/storage.h>
#include <yshared/table.h>
#include <yshared/value.h>

namespace zem {

/// A named storage of pairs in a database, which stands alone or is bound to a table or a link. A key is a text or a
/// value; an empty pointer travels as "no value", and the server decides what that means.
class YSHARED_API I_KeyValue : public virtual I_Storage {
public:
    static constexpr unsigned int kInterfaceID = kIID_KeyValue;

    virtual smart_ptr<I_Database> get_Database() const = 0;
    virtual int get_ID() const = 0;
    virtual bool get_Compressed() const = 0;
    virtual void put_Compressed(bool isCompressed) = 0;
    virtual bool get_IsTemporary() const = 0;

    /// Null when the key has no structure.
    virtual smart_ptr<KeyStructure> get_KeyStructure() const = 0;

    virtual EKeyValueKind get_Kind() const = 0;

    /// Asks the server each time; the text lasts until the same thread asks again.
    virtual String const& get_Name() const = 0;

    virtual unsigned long long get_PairCount() const = 0;

    /// An empty key of this storage's structure, to be filled in.
    virtual smart_ptr<I_Value> MakeNewKeyByStructure() const = 0;

    /// An empty pointer when the key has no value.
    virtual smart_ptr<I_Value> Get(smart_ptr<I_Value const> key) = 0;
    virtual smart_ptr<I_Value> Get(String const& key) = 0;

    virtual void Insert(smart_ptr<I_Value const> key, smart_ptr<I_Value const> value) = 0;
    virtual void Insert(String const& key, smart_ptr<I_Value const> value) = 0;
    virtual void Update(smart_ptr<I_Value const> key, smart_ptr<I_Value const> value) = 0;
    virtual void Update(String const& key, smart_ptr<I_Value const> value) = 0;
    virtual void Upsert(smart_ptr<I_Value const> key, smart_ptr<I_Value const> value) = 0;
    virtual void Upsert(String const& key, smart_ptr<I_Value const> value) = 0;
    virtual bool Delete(smart_ptr<I_Value const> key) = 0;
    virtual bool Delete(String const& key) = 0;

    /// The server's verdict. Nothing is written to the stream.
    virtual bool Diagnose(smart_ptr<I_OStream> report, EVerboseLevel level = EVerboseLevel::kDefault) = 0;

    /// The server's verdict. Its report is written to the location, if one is given.
    virtual bool Diagnose(smart_ptr<I_Location> report, EVerboseLevel level = EVerboseLevel::kDefault) = 0;
};

/// The further face of a key value of `EKeyValueKind::kForTable`.
class YSHARED_API I_KeyValue_ForTable : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_KeyValue_ForTable;

    virtual smart_ptr<I_Table> get_Table() const = 0;
};

/// The further face of a key value of `EKeyValueKind::kForLink`.
class YSHARED_API I_KeyValue_ForLink : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_KeyValue_ForLink;

    virtual smart_ptr<I_Link> get_Link() const = 0;
};

} // namespace zem
