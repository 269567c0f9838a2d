#pragma once

#include <yshared/string.h>
#include <yshared/unknown.h>

namespace zem {

/// The face of a String, VarChar or Text value through which a column lends it a text to read in place: the value
/// takes it as `put_String` would, without copying it when it has the value's form.
class YSHARED_API I_ValueLentText : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_ValueLentText;

    /// `lender` keeps the text unchanged while the value holds the reference that this takes. Like every setter, this
    /// makes the value not null.
    virtual void LendText(StoredText text, I_Unknown const& lender) = 0;
};

} // namespace zem
