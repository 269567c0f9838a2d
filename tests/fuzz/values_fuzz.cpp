// The composite parameters and the payloads of values, and what an application then does with them.

#include "core/kinds.h"
#include "tests/fuzz/conversation.h"
#include "tests/fuzz/target.h"
#include "tests/fuzz/values.h"

#include <yshared/notification.h>
#include <yshared/value_factory.h>

namespace fuzz {
namespace {

using namespace zem;
using namespace peer;

// Any command will do, since the step chooses the reader.
constexpr Command<void()> kAsk{100};

/// Runs a request and hands its reply to the reader.
template <class Reader>
auto Ask(Turn const& turn, Reader read) {
    // The step's own object may be a value, as in "send back", so the connection is taken from the
    // turn's other object. The pointer keeps it alive for the whole exchange.
    smart_ptr<I_Connection> const connection = turn.Other<I_Connection>();
    Exchange call({connection.get(), connection->get_IStream().get(), connection->get_OStream().get(), 1}, kAsk);
    call.Run();
    // The reader runs only once the reply is in, and while the call that owns it still exists.
    return read(call);
}

template <class Reader>
Step Reading(std::string_view name, Reader read) {
    // The step's own object goes unused, since Ask finds the connection through the turn. The
    // reader is captured by copy because the step outlives this function.
    return On<I_Connection>(name, [read](auto&, Turn turn) { return Ask(turn, read); });
}

// The number of arguments tells the two overloads apart: Reading<Value>("value") lands here, while
// Reading("texts", ReadTextInEveryWay) goes to the one above. What Get returns becomes the result
// of the step.
template <class Kind>
Step Reading(std::string_view name) {
    return Reading(name, [](Exchange& call) { return call.Get<Kind>(); });
}

// The format has to be read before the type, as both come off one reply in order. The seed sends
// its format and then U8(18), which makes a value of type 18 with that format.
smart_ptr<I_Value> ReadFormatAndDate(Exchange& call) {
    DTFormat format;
    GetDTFormat(call.Reply(), format);
    return internal::CreateValue(call.Get<UChar>(), internal::kNullable, nullptr, &format);
}

void ReadNotification(Exchange& call) { make_smart<Notification>()->From(&call.Reply(), true); }

// Each read takes the next text of the reply, so the seed must list its six texts in this order:
// "bytes" and "units" for the two buffers, a wide and a narrow "é" for the allocated strings, then
// "12" and "Ab".
void ReadTextInEveryWay(Exchange& call) {
    PacketRcv& reply = call.Reply();
    // Both buffers have four places for texts of five characters, so even the seed reaches the
    // case of a text that does not fit.
    char bytes[4];
    unsigned short units[4];
    reply.get_StringParam(bytes, std::size(bytes));
    reply.get_StringParam(units, std::size(units));
    // The caller owns the arrays that these two return. The seed sends wide text to the first and
    // narrow text to the second, so each has to convert.
    delete[] reply.get_CharStrParam();
    delete[] reply.get_UCharStrParam();
    // This has to be the text "12" in the seed, because it is parsed as a number below.
    String const text = call.Get<Text>();
    text.caseCompare(call.Get<Text>());
    text.parseUInt();
    text.getBufferA();
}

void ReadAsNumbers(I_Value const& value) {
    value.get_Boolean();
    value.get_Double();
    value.get_Float();
    value.get_LLong();
    value.get_ULLong();
    value.get_Long();
    value.get_Short();
    value.get_Byte();
}

// Compares a value with its own bytes. SwapBytes comes last because it changes the value, which
// would then no longer match them.
void CopyThroughBytes(I_Value& value) {
    // ToBinaryRepresentation gets no length, so the string must be given the full size beforehand.
    std::string bytes(value.get_BinaryRepresentationByteLength(), '\0');
    value.ToBinaryRepresentation(bytes.data());
    value.CompareToIndexValue(bytes.data());
    value.SwapBytes();
}

// The type comes from the turn's number, so a mutation can ask for one that cannot be made. The
// result is then null and is returned as it is, without an assignment.
smart_ptr<I_Value> Converted(I_Value const& value, unsigned int type) {
    smart_ptr<I_Value> converted = internal::CreateValue(type);
    if (converted)
        converted->Assign(&value);
    return converted;
}

// Compare takes a reference, so the pointer to the other value has to go through Required first.
void CompareWithOther(I_Value const& value, Turn turn) { value.Compare(Required(turn.Other<I_Value>(), "A value")); }

// The reader ignores the reply and writes instead. Ask runs it after the exchange, so the value is
// put into the call once the reply is in.
void SendBack(I_Value const& value, Turn turn) {
    Ask(turn, [&](Exchange& call) { call.Put<Value>(&value); });
}

// clang-format off
Steps const kSteps{
    Reading<Value>("value"),
    Reading<Values>("values"),
    Reading<RowsOfValues>("rows of values"),
    Reading<Rows>("row set"),
    Reading<RowsAsArraySet>("array set"),
    Reading<Properties>("properties"),
    Reading<KeyLayout>("key structure"),
    Reading<Strings>("strings"),
    Reading<ImportReport>("import result"),
    Reading<DumpReport>("dump result"),
    Reading<SqliteEvents>("events"),
    Reading("format", ReadFormatAndDate),
    Reading("notification", ReadNotification),
    Reading("texts", ReadTextInEveryWay),

    On<ValueRows>("row",               [](auto& it, Turn turn) { return it.get_ItemAt(turn.number); }),
    On<ValueArray>("member",           [](auto& it, Turn turn) { return it.get_ItemAt(turn.number); }),
    On<I_PropertyContainer>("property", [](auto& it, Turn turn) { return it.get_Property(unsigned{turn.number}); }),
    On("property value",               &I_Property::get_Value),
    On("items",                        &I_ValueArray::get_Items),
    On("members",                      &I_ValueCompound::get_Values),
    On<I_ValueArray>("items type",     [](auto& it, Turn turn) { it.put_ItemsType(turn.number); }),
    On<I_ValueSingleByte>("text form", [](auto& it, Turn turn) { it.put_IsSingleByte(turn.number % 2); }),
    On("increment",                    &I_Value::Increment),
    On<I_Value>("show",                [](auto& it, Turn) { ShowValue(&it); }),
    On<I_Value>("numbers",             [](auto& it, Turn) { ReadAsNumbers(it); }),
    On<I_Value>("bytes",               [](auto& it, Turn) { CopyThroughBytes(it); }),
    On<I_Value>("clone",               [](auto& it, Turn turn) { return it.Clone(turn.number % 2); }),
    On<I_Value>("convert",             [](auto& it, Turn turn) { return Converted(it, turn.number); }),
    On("assign",                       &I_Value::Assign),
    On<I_Value>("compare",             CompareWithOther),
    On<I_Value>("send back",           SendBack),
    On<I_Value>("read again",          [](auto& value, Turn turn) {
        // The pointer already holds the step's value when GetValueParam receives it, which sets
        // this apart from a first read.
        smart_ptr<I_Value> held = &value;
        Ask(turn, [&](Exchange& call) { GetValueParam(call.Reply(), held); });
    }),
};
// clang-format on

Conversation Given(std::string_view step, Params const& reply) {
    // Starts a seed with one reading step and the reply it reads. "read again" and "send back" ask
    // with the same code, so the seeds give them no reply of their own.
    return Conversation(kSteps).Do(step).Answer(kAsk.code, reply);
}

// The result is itself an item, so one compound can be put inside another, as a seed does. The
// last flag follows the members, so a reader only finds it if it has taken exactly their bytes.
Params Compound(Params const& members) {
    return Flag(true) + U32(99) + U32(2) + Flag(true) + U16(0) + members + Flag(false);
}

} // namespace

bool Run(std::string_view input) { return Play(kSteps, input); }

std::vector<std::string> Seeds() {
    Params const number = TypedValue(8, 4, I32(5));
    // Three items in spite of the name: a number, a text that can be read as one, and a bare flag
    // with no type or payload after it.
    Params const pair = ListOf({number, TypedValue(19, 2, Str("12")), Flag(false)});
    // The second text has four characters but five UTF-16 units, since the last takes a surrogate
    // pair. The third is empty.
    Params const texts = ListOf({Str("one"), Str16(u"two\U0001F600"), Str("")});
    Params const format = U16('.') + U16(':') + I16(1) + U16(0) + U16(20) + I32(0) + U32(1900) + U32(2000);
    // The number after each name settles the form of what follows: 1 a flag, 2 and 3 numbers of
    // eight bytes, 4 a text, 5 an ID. The two have to be changed together.
    Params const properties =
        ListOf({Str("a") + U32(1) + Flag(true), Str("b") + U32(2) + I64(2), Str("c") + U32(3) + F64(3),
                Str("d") + U32(4) + Str("4"), Str("e") + U32(5) + ID(5)});

    // clang-format off
    std::vector<std::string> seeds{
        Given("values", pair).Do("member", 2).Do("numbers").Do("increment").Do("convert", 13).Input(),
        Given("rows of values", ListOf({pair, ListOf({})})).Do("row", 1).Do("member", 1).Do("bytes").Input(),
        Given("value", Compound(ListOf({Compound(pair), number}))).Do("show").Do("clone", 1).Do("compare", 1)
            .Do("assign", 1).Do("send back").Do("members").Input(),
        Given("row set", RowsOf({1, 5})).Input(),
        Given("array set", Flag(true) + U32(1) + ListOf({U32(3)})).Input(),
        Given("properties", properties).Do("property", 4).Do("property value").Do("show").Input(),
        Given("key structure", ListOf({U32(8), U32(19)})).Input(),
        Given("strings", texts).Input(),
        Given("import result", Flag(true) + U16(5) + U32(1) + texts + texts).Input(),
        Given("dump result", Flag(true) + U16(5) + U32(1) + U32(2) + texts + texts).Input(),
        Given("events", ListOf({U32(1) + Str("table") + Str16(u"row")})).Input(),
        Given("notification", Str("channel") + Str("message") + I16(1)).Input(),
        Given("texts", Str("bytes") + Str16(u"units") + Str16(u"é") + Str("é") + Str("12") + Str16(u"Ab"))
            .Input(),
        Given("format", format + U8(18)).Do("value").Answer(kAsk.code, TypedValue(19, 14, Str("03.02.01 04:05")))
            .Do("assign", 0, 1).Do("show", 0, 1).Do("convert", 16, 1).Do("convert", 17, 2).Input(),
    };
    // Adds one seed for each of the 30 samples to the 14 above. It converts to the sample's own
    // type first, which must work for every type, and then to type 20.
    for (auto const& [type, payload] : Samples())
        seeds.push_back(Given("value", TypedValue(type, 4, payload)).Do("show").Do("clone", 1).Do("compare", 1)
                            .Do("read again").Do("send back").Do("convert", type).Do("convert", 20).Input());
    // clang-format on
    return seeds;
}

} // namespace fuzz
