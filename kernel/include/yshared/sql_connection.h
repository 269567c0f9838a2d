#pragma once

#include <yshared/sql_database.h>

namespace zem::ysql {

/// SQL addressed to the server as a whole; a face of the connection: `interface_cast<I_SqlConnection>(connection)`.
class YSHARED_API I_SqlConnection : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_SqlConnection;

    /// A select that runs without a database gives a client-side cursor, whatever location was asked for.
    virtual smart_ptr<I_Cursor> SqlSelect(String const& query, ECursorLocation location = ECursorLocation::kClientSide,
                                          ELockType lockType = ELockType::kDefault,
                                          ECursorDirection direction = ECursorDirection::kDefault,
                                          smart_ptr<ValueArray> bindings = nullptr) = 0;
    virtual unsigned int SqlExecute(String const& query, smart_ptr<ValueArray> bindings = nullptr) = 0;
    virtual smart_ptr<QueryResult> SqlQuery(String const& query,
                                            ECursorLocation location = ECursorLocation::kClientSide,
                                            ELockType lockType = ELockType::kDefault,
                                            ECursorDirection direction = ECursorDirection::kDefault,
                                            smart_ptr<ValueArray> bindings = nullptr) = 0;
    virtual smart_ptr<QueryResult> SqlQueryEx(String const& query, unsigned short flags,
                                              ECursorLocation location = ECursorLocation::kClientSide,
                                              ELockType lockType = ELockType::kDefault,
                                              ECursorDirection direction = ECursorDirection::kDefault,
                                              smart_ptr<ValueArray> bindings = nullptr) = 0;

    /// Null means none. The getter also answers null for a database that this client holds no proxy of.
    virtual void put_ActiveDatabase(smart_ptr<I_SqlDatabase> database) = 0;
    virtual smart_ptr<I_SqlDatabase> get_ActiveDatabase() = 0;

    virtual String get_SqliteLibVersion() const = 0;
    /// The index is the server's.
    virtual unsigned short get_SqliteDatabaseCount() const = 0;
    virtual String get_SqliteDatabaseName(unsigned short index) = 0;

    virtual int get_CurrentStatus(int status) = 0;
    virtual int get_HighestStatus(int status) = 0;
};

} // namespace zem::ysql
