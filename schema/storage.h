/*
 * Lets several classes share one implementation of the storage operations. Both bases are virtual,
 * so a class that reaches them by several virtual paths holds each just once.
 */
#pragma once

#include "core/kinds.h"

#include <yshared/storage.h>

namespace zem {

/// The life-cycle operations of links and key values.
class YC_Gen_Storage : public virtual I_Storage, public virtual YC_Connectable_Imp {
public:
    bool get_Exists() const override;
    bool get_IsOpen() const override;
    bool get_IsReadOnly() const override;
    void put_IsReadOnly(bool isReadOnly) override;
    unsigned long long get_Size() const override;
    void Create() override;
    void Open() override;
    void Close() override;
    void Flush() override;
    void ThrowOut() override;
};

} // namespace zem
