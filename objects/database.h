#pragma once

#include "objects/database_operations.h"
#include "objects/encryptable.h"
#include "objects/localizable.h"

#include <atomic>

namespace zem {

/// A database with what the client keeps of it: whether it is open, its date and time format, and the proxies that
/// were obtained through it. The connection's lock guards the format and the lists.
class YC_Database_imp : public YC_Gen_Database, public YC_Localizable_Imp, public YC_Gen_Encryptable {
public:
    /// For a database object that the server already has. Sends nothing.
    YC_Database_imp();

    /// Has the server make a database object, and enters the `DatabaseManager`. The caller registers the proxy.
    explicit YC_Database_imp(smart_ptr<I_Connection> const& connection);

    ~YC_Database_imp() override;

    bool get_IsOpen() const override;
    void Create() override;
    void Open() override;
    void Close() override;

    EDateFormat get_DateFormat() const override;
    void put_DateFormat(EDateFormat format) override;
    unsigned short get_DateSep() const override;
    void put_DateSep(unsigned short separator) override;
    unsigned short get_TimeSep() const override;
    void put_TimeSep(unsigned short separator) override;
    unsigned short get_CenturyBound() const override;
    void put_CenturyBound(unsigned short bound) override;
    unsigned int get_Century1() const override;
    void put_Century1(unsigned int century) override;
    unsigned int get_Century2() const override;
    void put_Century2(unsigned int century) override;
    DTFormat const* get_DTFormat() const override { return &mFormat; }
    smart_ptr<I_Value> CreateValue(unsigned int type, unsigned short attributes,
                                   unsigned int const* maxLength) override;

    // The operations that fill and empty the lists are in database_lists.cpp.
    smart_ptr<I_IndexStyle> get_IndexStyle_ByIndex(unsigned int index) const override;
    smart_ptr<I_IndexStyle> get_IndexStyle(unsigned int id) const override;
    smart_ptr<I_IndexStyle> get_IndexStyle(String const& name) const override;
    IndexStyleArray const* get_IndexStyles() const override { return mIndexStyles.get(); }
    smart_ptr<I_IndexStyle> CreateIndexStyle(String const& name, bool flag) override;
    void DropIndexStyle(smart_ptr<I_IndexStyle> style) override;

    smart_ptr<I_KeyValue> get_KeyValue(unsigned int index) const override;
    smart_ptr<I_KeyValue> get_KeyValue(String const& name) const override;
    smart_ptr<I_KeyValue> GetKeyValueByID(int id) const override;
    KeyValueArray const* get_KeyValues() const override { return mKeyValues.get(); }
    smart_ptr<I_KeyValue> CreateKeyValue(String const& name, unsigned long long options) override;
    smart_ptr<I_KeyValue> CreateKeyValueWithKey(String const& name, smart_ptr<KeyStructure> key,
                                                unsigned long long options) override;
    smart_ptr<I_KeyValue> CreateKeyValueWithKey(String const& name, String const& key,
                                                unsigned long long options) override;
    void DropKeyValue(smart_ptr<I_KeyValue> keyValue) override;

    smart_ptr<I_Link> get_Link(unsigned int index) const override;
    smart_ptr<I_Link> get_Link(String const& name) const override;
    smart_ptr<I_Link> GetLinkByID(int id) const override;
    LinkArray const* get_Links() const override { return mLinks.get(); }
    smart_ptr<I_Link> CreateLink(String const& name, ELinkKind kind, smart_ptr<I_PropertyContainer const> properties,
                                 bool firstFlag, bool secondFlag) override;
    void DropLink(smart_ptr<I_Link> link) override;

    smart_ptr<I_Table> get_Table(unsigned int index) const override;
    smart_ptr<I_Table> get_Table(String const& name) const override;
    smart_ptr<I_Table> GetTableByID(int id) const override;
    TableArray const* get_Tables() const override { return mTables.get(); }
    smart_ptr<I_Table> CreateTable(String const& name, ETableKind kind, EStorageType storage,
                                   unsigned int options) override;
    void DropTable(smart_ptr<I_Table> table) override;

    smart_ptr<I_Type> get_Type(unsigned int index) const override;
    smart_ptr<I_Type> get_Type(String const& name) const override;
    TypeArray const* get_Types() const override { return mTypes.get(); }
    smart_ptr<I_Type> CreateType(String const& name, TYPE_CATEGORY category) override;
    void DropType(smart_ptr<I_Type> type) override;

    /// Lists a table, which keeps it alive, and answers it. Null is ignored.
    smart_ptr<I_Table> RegisterTable(smart_ptr<I_Table> const& table) const;

    /// The whole format, for the replies to queries, which bring it or are given it. Nothing is sent.
    DTFormat CopyDTFormat() const {
        std::scoped_lock const lock(ConnectionLock());
        return mFormat;
    }
    void put_DTFormat(DTFormat const& format) {
        std::scoped_lock const lock(ConnectionLock());
        mFormat = format;
    }

private:
    void ConnectToServer();
    void SortFieldsOfTables() const;

    template <class Setting, class Kind>
    Setting ReadSetting(Setting& mirror, Command<Kind()> command) const;
    template <class Setting, class Kind>
    void WriteSetting(Setting& mirror, Command<void(Kind)> command, Setting value);

    template <class Face>
    smart_ptr<Face> Listed(Array<smart_ptr<Face>>& list, smart_ptr<Face> proxy) const;
    template <class Face>
    void Unlist(Array<smart_ptr<Face>>& list, smart_ptr<Face> const& proxy);
    smart_ptr<I_KeyValue> ListedKeyValue(smart_ptr<I_KeyValue> keyValue) const;

    std::atomic<bool> mIsOpen = false;
    mutable DTFormat mFormat;
    smart_ptr<TypeArray> mTypes;
    smart_ptr<TableArray> mTables;
    smart_ptr<KeyValueArray> mKeyValues;
    smart_ptr<LinkArray> mLinks;
    smart_ptr<IndexStyleArray> mIndexStyles;
};

} // namespace zem
