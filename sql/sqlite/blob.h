/*
 * Declares the client's proxy for a BLOB on the server. It adds no fields of its own, so size and
 * row id are asked for anew at each call, and the factory wraps an id that the server has already
 * assigned.
 */
#pragma once

#include "core/proxy.h"

#include <yshared/sqlite_database.h>

namespace zem::ysql {

class YC_SqliteBLOB final : public Proxy<Faces<I_SqliteBLOB>, I_SqliteBLOB, YC_Connectable_Imp> {
public:
    smart_ptr<I_SqliteDatabase> get_SqliteDatabase() const override;
    int get_Size() const override;
    long long get_RowID() const override;
    void put_RowID(long long rowID) override;
    void Read(void* buffer, int count, int offset) override;
    void Write(void const* buffer, int count, int offset) override;
};

smart_ptr<YC_SqliteBLOB> SqliteBLOB_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection);

} // namespace zem::ysql
