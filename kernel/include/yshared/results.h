#pragma once

#include <yshared/fwd.h>

namespace zem {

/// What the results of an import and of loading a dump share.
class YSHARED_API ResultWithMessages : public SharedObject {
public:
    /// The bits of the flags that say which lists the server sent.
    static constexpr unsigned short kHasWarnings = 1;
    static constexpr unsigned short kHasOutputs = 4;

    explicit ResultWithMessages(unsigned short flags) : mFlags(flags) {}

    unsigned short get_Flags() const noexcept { return mFlags; }

    /// Each is null unless the server sent that list.
    smart_ptr<StringArray> get_Warnings() const { return mWarnings; }
    smart_ptr<StringArray> get_Outputs() const { return mOutputs; }

    void put_Warnings(smart_ptr<StringArray> warnings) { mWarnings = std::move(warnings); }
    void put_Outputs(smart_ptr<StringArray> outputs) { mOutputs = std::move(outputs); }

private:
    unsigned short mFlags;
    smart_ptr<StringArray> mWarnings;
    smart_ptr<StringArray> mOutputs;
};

class YSHARED_API ImportResult final : public ResultWithMessages {
public:
    using ResultWithMessages::ResultWithMessages;

    /// The record count that the server reported.
    unsigned int get_AsULong() const noexcept { return mNumber; }
    void put_AsULong(unsigned int number) noexcept { mNumber = number; }

private:
    unsigned int mNumber = 0;
};

class YSHARED_API DumpResult final : public ResultWithMessages {
public:
    using ResultWithMessages::ResultWithMessages;

    unsigned int get_SuccessfulCount() const noexcept { return mSuccessfulCount; }
    void put_SuccessfulCount(unsigned int count) noexcept { mSuccessfulCount = count; }
    unsigned int get_FailedCount() const noexcept { return mFailedCount; }
    void put_FailedCount(unsigned int count) noexcept { mFailedCount = count; }

private:
    unsigned int mSuccessfulCount = 0;
    unsigned int mFailedCount = 0;
};

namespace ysql {

/// Something that happened in a SQLite database on the server. The code says what the texts mean.
struct SqliteEvent {
    unsigned int code = 0;
    String firstText;
    String secondText;
};

} // namespace ysql
} // namespace zem
