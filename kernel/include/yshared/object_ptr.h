#pragma once

#include <yshared/link.h>

namespace zem {

/// The further face of a field of `kObjectPtrType`, which holds a record id of its target table. The same object is
/// also the link between the two tables, so it answers `I_Field`, `I_Link` and `I_Link2` however it was reached.
class YSHARED_API I_FldObjectPtr : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_FldObjectPtr;

    virtual void RegisterAsLink(bool flag) = 0;

    /// The table stays alive among those that the field's database keeps.
    virtual smart_ptr<I_Table> get_Target() const = 0;
    virtual void put_Target(smart_ptr<I_Table> target) = 0;

    virtual EOnDeletion get_OnDelete() const = 0;
    virtual void put_OnDelete(EOnDeletion rule) = 0;

    /// These two go to the server, not to the field's current value.
    virtual unsigned int get_TargetValue() const = 0;
    virtual void put_TargetValue(unsigned int value) = 0;

    virtual void ConvertFromRDB(smart_ptr<I_Field> first, smart_ptr<I_Field> second) = 0;
};

} // namespace zem
