#pragma once

// The kinds that command rows are written in. A kind names the C++ type of its `Argument`, and has `Put` when it can
// be a parameter and `Get` when it can be a result. The kinds of object results are in core/factories.h.

#include "core/connectable.h"
#include "core/wire/params.h"

namespace zem {

template <class T>
struct Number {
    using Argument = T;
    static void Put(Exchange& call, T value) { call.Request().PutNumber(value); }
    static T Get(Exchange& call) { return call.Reply().GetNumber<T>(); }
};

using Bool = Number<bool>;
using Char = Number<char>;
using UChar = Number<unsigned char>;
using Short = Number<short>;
using UShort = Number<unsigned short>;
using Long = Number<int>;
using ULong = Number<unsigned int>;
using LLong = Number<long long>;
using ULLong = Number<unsigned long long>;
using Float = Number<float>;
using Double = Number<double>;
using UCharParam2 = UShort; ///< One UTF-16 character.

template <class E, class Wire = Short>
struct Enum {
    using Argument = E;
    static void Put(Exchange& call, E value) { Wire::Put(call, static_cast<typename Wire::Argument>(value)); }
    static E Get(Exchange& call) { return static_cast<E>(Wire::Get(call)); }
};

/// A `String`, in the form that it is held in.
struct Text {
    using Argument = String const&;
    static void Put(Exchange& call, Argument text) { call.Request().put_StringParam(text); }
    static String Get(Exchange& call) { return String(call.Reply().BorrowStringParam()); }
};

/// A terminated text; null travels as the empty one.
template <class Unit>
struct TerminatedText {
    using Argument = Unit const*;
    static void Put(Exchange& call, Argument text) { call.Request().put_StringParam(text, -1); }
};

using Text8 = TerminatedText<char>;
using Text16 = TerminatedText<unsigned short>;

/// A location's path; null is refused.
struct Path {
    using Argument = smart_ptr<I_Location> const&;
    static void Put(Exchange& call, Argument location) {
        Text::Put(call, Required(location, "The location").get_Path());
    }
};

struct RemoteID {
    using Argument = unsigned long long;
    static void Put(Exchange& call, Argument id) { call.Request().put_RemoteIDParam(id); }
    static unsigned long long Get(Exchange& call) { return call.Reply().get_RemoteIDParam(); }
};

/// Any interface, by plain or smart pointer.
struct AnyObject {
    AnyObject(I_Unknown const* face) : object(face) {}
    template <class Face>
    AnyObject(smart_ptr<Face> const& face) : object(face.get()) {}

    I_Unknown const* object;
};

/// A proxy, which travels as its remote id; null and foreign objects are refused.
struct Object {
    using Argument = AnyObject;
    static void Put(Exchange& call, AnyObject any) { RemoteID::Put(call, RemoteIDOf(any.object)); }
};

/// The same, but null travels as 0.
struct ObjectOrNull {
    using Argument = AnyObject;
    static void Put(Exchange& call, AnyObject any) { RemoteID::Put(call, any.object ? RemoteIDOf(any.object) : 0); }
};

/// A composite parameter that has its writer, its reader or both in core/wire/params.h.
template <class T, auto kWriter, auto kReader = nullptr>
struct Composite {
    using Argument = smart_ptr<T const> const&;

    static void Put(Exchange& call, Argument value) { kWriter(call.Request(), value); }

    static smart_ptr<T> Get(Exchange& call) {
        smart_ptr<T> value;
        kReader(call.Reply(), value);
        return value;
    }
};

// The readers that a kind uses, out of their overloads: these make dates and times in the default format.
constexpr void (*kGetPlainValue)(I_PacketRcv&, smart_ptr<I_Value>&) = GetValueParam;
constexpr void (*kGetPlainValues)(I_PacketRcv&, smart_ptr<ValueArray>&) = GetArrayOfValues;
constexpr void (*kGetPlainRows)(I_PacketRcv&, smart_ptr<ValueRows>&) = GetArrayOfValueArrays;

using Value = Composite<I_Value, PutValueParam, kGetPlainValue>;
using Values = Composite<ValueArray, PutArrayOfValues, kGetPlainValues>;
using RowsOfValues = Composite<ValueRows, PutArrayOfValueArrays, kGetPlainRows>;
using Rows = Composite<I_RowSet, PutRowSet, GetRowSet>;
using Properties = Composite<I_PropertyContainer, PutProperties, GetProperties>;
using Key = Composite<EncryptionKey, PutEncryptionKey>;
using OneRange = Composite<Range, PutRange>;
using Ranges = Composite<RangeArray, PutArrayOfRanges>;
using Order = Composite<SortOrder, PutSortOrder>;
using KeyLayout = Composite<KeyStructure, PutKeyStructure, GetKeyStructure>;
using StringPointers = Composite<StringPtrArray, PutArrayOfStrings>;
using Strings = Composite<StringArray, nullptr, GetArrayOfStringsObj>;
using RowsAsArraySet = Composite<ArraySet, nullptr, GetArraySet>;
using ImportReport = Composite<ImportResult, nullptr, GetImportResult>;
using DumpReport = Composite<DumpResult, nullptr, GetDumpResult>;
using SqliteEvents = Composite<ysql::SqliteEventArray, nullptr, GetArrayOfSqliteEvents>;

struct Format {
    using Argument = DTFormat const&;
    static void Put(Exchange& call, Argument format) { PutDTFormat(call.Request(), format); }
};

/// Runs an operation whose result is a value, as `CallOver` does, with a new value's dates and times in the format.
template <class... Params>
smart_ptr<I_Value> CallForValue(Route const& route, DTFormat const& format, Command<Value(Params...)> command,
                                typename Params::Argument... arguments) {
    Exchange call(route, command, arguments...);
    call.Run();
    return Decoding([&] {
        smart_ptr<I_Value> value;
        GetValueParam(call.Reply(), value, format);
        return value;
    });
}

} // namespace zem
