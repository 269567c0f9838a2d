#pragma once

#include <yshared/query_result.h>
#include <yshared/value_factory.h>

namespace zem::ysql {

/// A statement that the server has prepared, and the values to run it with, which stay on the client until it is run
/// and are kept afterwards. It does not keep its database alive: once that is closed or destroyed, running the
/// statement throws `xFeatureError`.
class YSHARED_API I_SqlStatement : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_SqlStatement;

    virtual String get_Query() const = 0;

    /// Null once the statement has lost its database.
    virtual smart_ptr<I_SqlDatabase> get_SqlDatabase() const = 0;

    /// Replace the bindings with one row or with several. The arrays and their values are shared with the caller, not
    /// copied, and the operations below write into them.
    virtual void Bind(smart_ptr<ValueArray> row) = 0;
    virtual void Bind(smart_ptr<ValueRows> rows) = 0;

    /// Each sets the value at a 0-based index of the last row, from 0 to the row's size: the size appends a value. A
    /// greater index throws `xFeatureError` with `kErrorBadArgument`, and the row stays as it was.
    /// A value that the caller handed to `Bind` keeps its type and converts what it is given; one that the statement
    /// made takes the new type.
    virtual void Bind_null(unsigned int index) = 0;
    virtual void Bind_bool(unsigned int index, bool number) = 0;
    virtual void Bind_uint8(unsigned int index, unsigned char number) = 0;
    virtual void Bind_uint16(unsigned int index, unsigned short number) = 0;
    virtual void Bind_int16(unsigned int index, short number) = 0;
    virtual void Bind_uint32(unsigned int index, unsigned int number) = 0;
    virtual void Bind_int32(unsigned int index, int number) = 0;
    virtual void Bind_uint64(unsigned int index, unsigned long long number) = 0;
    virtual void Bind_int64(unsigned int index, long long number) = 0;
    virtual void Bind_float(unsigned int index, float number) = 0;
    virtual void Bind_double(unsigned int index, double number) = 0;
    virtual void Bind_string(unsigned int index, String const& text) = 0;
    virtual void Bind_binary(unsigned int index, void const* bytes, unsigned int size) = 0;

    /// Binds a copy. A null value, like an empty pointer, binds a null.
    virtual void Bind_value(unsigned int index, smart_ptr<I_Value> value) = 0;

    /// Drops the bindings and has the server reset the statement.
    virtual void Init() = 0;

    /// Starts another row, as a copy of the first one. Only `SqlExecute` takes more than one row.
    virtual void AddBindRow() = 0;

    /// These run the statement as their namesakes in `I_SqlDatabase` run a text.
    virtual smart_ptr<I_Cursor> SqlSelect(ECursorLocation location = ECursorLocation::kClientSide,
                                          ELockType lockType = ELockType::kDefault,
                                          ECursorDirection direction = ECursorDirection::kDefault) = 0;
    virtual unsigned int SqlExecute() = 0;
    virtual smart_ptr<QueryResult> SqlQuery(ECursorLocation location = ECursorLocation::kClientSide,
                                            ELockType lockType = ELockType::kDefault,
                                            ECursorDirection direction = ECursorDirection::kDefault) = 0;
    virtual smart_ptr<QueryResult> SqlQueryEx(unsigned short flags,
                                              ECursorLocation location = ECursorLocation::kClientSide,
                                              ELockType lockType = ELockType::kDefault,
                                              ECursorDirection direction = ECursorDirection::kDefault) = 0;
};

} // namespace zem::ysql
