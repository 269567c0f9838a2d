#pragma once

// Implementations that the library did not make, to be passed as arguments.

#include <yshared/sql_database.h>

namespace zem::ysql {

class ForeignStatement final : public RefCounted<Faces<I_SqlStatement>, I_SqlStatement> {
public:
    String get_Query() const override { return {}; }
    smart_ptr<I_SqlDatabase> get_SqlDatabase() const override { return {}; }
    void Bind(smart_ptr<ValueArray>) override {}
    void Bind(smart_ptr<ValueRows>) override {}
    void Bind_null(unsigned int) override {}
    void Bind_bool(unsigned int, bool) override {}
    void Bind_uint8(unsigned int, unsigned char) override {}
    void Bind_uint16(unsigned int, unsigned short) override {}
    void Bind_int16(unsigned int, short) override {}
    void Bind_uint32(unsigned int, unsigned int) override {}
    void Bind_int32(unsigned int, int) override {}
    void Bind_uint64(unsigned int, unsigned long long) override {}
    void Bind_int64(unsigned int, long long) override {}
    void Bind_float(unsigned int, float) override {}
    void Bind_double(unsigned int, double) override {}
    void Bind_string(unsigned int, String const&) override {}
    void Bind_binary(unsigned int, void const*, unsigned int) override {}
    void Bind_value(unsigned int, smart_ptr<I_Value>) override {}
    void Init() override {}
    void AddBindRow() override {}
    smart_ptr<I_Cursor> SqlSelect(ECursorLocation, ELockType, ECursorDirection) override { return {}; }
    unsigned int SqlExecute() override { return {}; }
    smart_ptr<QueryResult> SqlQuery(ECursorLocation, ELockType, ECursorDirection) override { return {}; }
    smart_ptr<QueryResult> SqlQueryEx(unsigned short, ECursorLocation, ELockType, ECursorDirection) override {
        return {};
    }
};

/// Wraps a proxy, and passes that one's faces off as its own.
class ForeignDatabase final : public RefCounted<Faces<>, I_SqlDatabase> {
public:
    explicit ForeignDatabase(smart_ptr<I_SqlDatabase> wrapped) : mWrapped(std::move(wrapped)) {}

    I_Unknown* QueryInterface(unsigned int id) const override { return mWrapped->QueryInterface(id); }

    smart_ptr<I_SqlStatement> CreateStatement(String const&) override { return {}; }
    void RemoveStatement(I_SqlStatement&) override {}
    I_SqlStatement* get_Statement(unsigned int) const override { return {}; }
    unsigned int get_StatementCount() const override { return {}; }
    smart_ptr<I_Cursor> SqlSelect(String const&, ECursorLocation, ELockType, ECursorDirection,
                                  smart_ptr<ValueArray>) override {
        return {};
    }
    unsigned int SqlExecute(String const&, smart_ptr<ValueArray>) override { return {}; }
    unsigned int SqlExecute(String const&, smart_ptr<ValueRows>) override { return {}; }
    smart_ptr<QueryResult> SqlQuery(String const&, ECursorLocation, ELockType, ECursorDirection,
                                    smart_ptr<ValueArray>) override {
        return {};
    }
    smart_ptr<QueryResult> SqlQueryEx(String const&, unsigned short, ECursorLocation, ELockType, ECursorDirection,
                                      smart_ptr<ValueArray>) override {
        return {};
    }
    smart_ptr<QueryResult> SqlQueryEx2(String const&, unsigned short, ECursorLocation, ELockType, ECursorDirection,
                                       smart_ptr<ValueArray>, smart_ptr<I_Location>) override {
        return {};
    }
    unsigned int get_CursorCount() const override { return {}; }
    I_Cursor* get_Cursor(unsigned int) const override { return {}; }
    void RemoveCursor(I_Cursor&) override {}
    void DumpEx(smart_ptr<I_Location>, smart_ptr<I_Location>, unsigned int, bool, char const*) override {}
    smart_ptr<DumpResult> LoadDumpEx(unsigned short, smart_ptr<I_Location>, smart_ptr<I_Location>,
                                     smart_ptr<I_Location>, char const*) override {
        return {};
    }
    smart_ptr<I_Database> get_BaseDatabase() override { return {}; }

private:
    smart_ptr<I_SqlDatabase> mWrapped;
};

} // namespace zem::ysql
