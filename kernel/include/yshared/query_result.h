#pragma once

#include <yshared/cursor.h>
#include <yshared/date_time.h>

#include <optional>

namespace zem::ysql {

/// What the server says of a result. The client only carries it.
enum class EQueryFlags : unsigned int { kNone = 0 };

/// The answer to a query: any of a cursor, a Boolean, a count and a text. The getter of a part that is not there
/// answers null, false, 0 or the empty text.
class YSHARED_API QueryResult final : public SharedObject {
public:
    EQueryFlags get_Flags() const noexcept { return mFlags; }
    void SetFlags(EQueryFlags flags) noexcept { mFlags = flags; }

    smart_ptr<I_Cursor> get_AsCursor() const { return mCursor; }
    void put_AsCursor(smart_ptr<I_Cursor> cursor) { mCursor = std::move(cursor); }

    bool get_HasBoolean() const noexcept { return mBoolean.has_value(); }
    bool get_AsBoolean() const noexcept { return mBoolean.value_or(false); }
    void put_AsBoolean(bool answer) noexcept { mBoolean = answer; }

    bool get_HasULong() const noexcept { return mCount.has_value(); }
    unsigned int get_AsULong() const noexcept { return mCount.value_or(0); }
    void put_AsULong(unsigned int count) noexcept { mCount = count; }

    bool get_HasString() const noexcept { return mText.has_value(); }
    String const& get_AsString() const { return mText ? *mText : String::sEmpty(); }
    void put_AsString(String const& text) { mText = text; }

    /// How the server wrote dates and times for this query.
    DTFormat const& get_DTFormat() const noexcept { return mFormat; }
    DTFormat& get_DTFormat() noexcept { return mFormat; }

    /// Each is null unless the server sent that list.
    smart_ptr<StringArray> get_Warnings() const { return mWarnings; }
    smart_ptr<StringArray> get_Tunes() const { return mTunes; }
    smart_ptr<StringArray> get_Outputs() const { return mOutputs; }

    void put_Warnings(smart_ptr<StringArray> warnings) { mWarnings = std::move(warnings); }
    void put_Tunes(smart_ptr<StringArray> tunes) { mTunes = std::move(tunes); }
    void put_Outputs(smart_ptr<StringArray> outputs) { mOutputs = std::move(outputs); }

    /// The record that was inserted last; 0 from a server that does not say.
    unsigned int get_LastRecID() const noexcept { return mLastRecID; }
    void put_LastRecID(unsigned int record) noexcept { mLastRecID = record; }

    /// Holds a reference to the object for as long as the result lives.
    void KeepAlive(smart_ptr<I_Unknown> object) { mKeptAlive = std::move(object); }

private:
    smart_ptr<I_Unknown> mKeptAlive; // First, so that it outlives the cursor.
    smart_ptr<I_Cursor> mCursor;
    std::optional<bool> mBoolean;
    std::optional<unsigned int> mCount;
    std::optional<String> mText;
    EQueryFlags mFlags = EQueryFlags::kNone;
    DTFormat mFormat;
    smart_ptr<StringArray> mWarnings;
    smart_ptr<StringArray> mTunes;
    smart_ptr<StringArray> mOutputs;
    unsigned int mLastRecID = 0;
};

} // namespace zem::ysql
