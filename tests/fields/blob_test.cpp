/*
 * Checks the fields that hold long data, of types 23, 24 and 25, from the bytes they exchange with
 * the server to reading, writing and files. Fetch feeds a field records written in hex, Load picks
 * one of them, and ExpectUpload compares what the field would send. The blob interface and the
 * field are two views of one object, so the tests write through one and check through the other.
 * Text differs from the other two kinds in that it counts a terminator when it is read.
 */
#include "tests/fields/field_test.h"
#include "tests/support/scratch_folder.h"

using namespace zem;
using namespace peer;
using namespace std::string_literals;

namespace {

using LongText = FieldTest;
using WideText = WideFieldTest;

// A leading byte of 01 marks a null, with nothing after it.
constexpr char const* kNull = "01";
// A byte of 00 for "not null", then the length 3 in four bytes, then the letters abc.
constexpr char const* kAbc = "00 00000003 616263";

/// Runs on a BLOB and on a picture.
class Blob : public FieldTest, public testing::WithParamInterface<unsigned int> {
protected:
    FieldPtr const field = Make(GetParam());
    smart_ptr<I_FldBlob> const blob = interface_cast<I_FldBlob>(field);
};

INSTANTIATE_TEST_SUITE_P(Kinds, Blob, testing::Values(23, 25));

TEST_P(Blob, TravelsInItsOwnForm) {
    EXPECT_EQ(field->get_Type(), GetParam());
    field->put_IsDirty(true);
    Fetch(field, {kAbc, "00 00000000", kNull});
    // Fetching replaces the value with one from the server, and so clears the mark of a local
    // change set above.
    EXPECT_FALSE(field->get_IsDirty());
    EXPECT_EQ(ExpectUpload(field, kAbc), 3U);
    Load(field, 1);
    ExpectUpload(field, "00 00000000");
    Load(field, 2);
    EXPECT_TRUE(field->get_IsNull());
    EXPECT_EQ(ExpectUpload(field, kNull), 1U);

    // The length claims almost 4 GiB while a single byte follows, so the field has to refuse it
    // instead of reading on.
    EXPECT_EQ(ErrorOf([&] { Fetch(field, {"00 FFFFFFF0 61"}); }), 0x82515U);
}

TEST_P(Blob, IsReadWrittenAndDeleted) {
    // The length is given because the data holds a zero byte, which must not end it.
    blob->WriteData("a\0cde", 5);
    EXPECT_TRUE(field->get_IsDirty());
    ExpectUpload(field, "00 00000005 6100636465");
    Load(field, 1);
    Load(field, 0);
    EXPECT_EQ(blob->get_DataSize(), 5U);
    std::string start = "....";
    EXPECT_EQ(blob->ReadData(start.data(), 3), 3U);
    // Three bytes were asked for, so the fourth character of the buffer keeps its dot.
    EXPECT_EQ(start, "a\0c."s);

    // Writing no bytes makes a field of these kinds null, unlike a text, which becomes empty.
    blob->WriteData("", 0);
    ExpectUpload(field, kNull);
    Fetch(field, {kAbc});
    blob->DeleteData();
    EXPECT_TRUE(field->get_IsDirty());
    ExpectUpload(field, kNull);
}

TEST_P(Blob, ANullOrBlankRecordHasNoBytes) {
    auto const expectEmpty = [&] {
        EXPECT_EQ(blob->get_DataSize(), 0U);
        // Lifting the null mark by hand exposes what lies beneath it: the bytes of an earlier
        // record must not come back.
        field->put_IsNull(false);
        EXPECT_EQ(BytesOf(field), "");
    };
    Fetch(field, {kAbc, kNull});
    Load(field, 1);
    expectEmpty();

    Fetch(field, {kAbc});
    Fetch(field, {kNull});
    expectEmpty();

    for (char const* const expression : {"", "RANDOM()"}) {
        Fetch(field, {kAbc});
        field->PutDefaultExpr(expression);
        field->SetBlank();
        expectEmpty();
    }
}

TEST_P(Blob, TakesTheBytesOfAValue) {
    Fetch(field, {kAbc});
    field->put_Value(CreateValueFixedBinary("xy", 2));
    EXPECT_EQ(BytesOf(field), "xy");
    ExpectUpload(field, "00 00000002 7879");

    FieldPtr const copy = MakeLocal(23);
    // Passes the value from one field to another and so covers a source that is itself a field's
    // value.
    copy->put_Value(field->get_Value());
    EXPECT_EQ(BytesOf(copy), "xy");

    field->PutDefaultValue(CreateValueFixedBinary("z", 1));
    field->SetBlank();
    ExpectUpload(field, "00 00000001 7A");
}

TEST_F(LongText, ItsOwnBytesCanBeWrittenBack) {
    for (unsigned int const type : {23, 24}) {
        FieldPtr const field = Make(type);
        auto const blob = interface_cast<I_FldBlob>(field);
        std::string const text = std::string(500, 'a') + std::string(100, 'b');
        blob->WriteData(text.data(), 600);
        unsigned int const size = blob->ReadData(nullptr, ~0U); // A text counts its terminator, and so must grow.
        // The source lies in the field's own storage, so a write that freed or cleared that
        // storage before copying would lose the text. For type 24 the size is 601, one more than
        // was written.
        blob->WriteData(field->get_Value()->begin(), size);
        EXPECT_EQ(field->get_Value()->get_String().toUTF8(), std::string(text.c_str(), size));
        // Source and target overlap here: the last 100 bytes, all b, have to move to the front.
        blob->WriteData(field->get_Value()->begin() + 500, 100);
        EXPECT_EQ(field->get_Value()->get_String().toUTF8(), text.substr(500));
    }
}

TEST_F(LongText, IsReadWithItsTerminator) {
    FieldPtr const field = Make(24);
    auto const blob = interface_cast<I_FldBlob>(field);
    EXPECT_EQ(BytesOf(field), "");

    blob->WriteData("abc", 3);
    EXPECT_TRUE(field->get_IsDirty());
    EXPECT_EQ(BytesOf(field), "abc\0"s);
    // The answer is 4, the three letters and the terminator, even though 1 byte is asked for. The
    // buffer is the field's own, so the copy changes nothing.
    EXPECT_EQ(blob->ReadData(const_cast<char*>(field->get_Value()->begin()), 1), 4U);

    // A null pointer is accepted with a length of 0 and leaves an empty text that is not null;
    // with a length of 1 it is refused. DeleteData is what makes a text null.
    blob->WriteData(nullptr, 0);
    ExpectUpload(field, "01 00 00000000");
    EXPECT_EQ(ErrorOf([&] { blob->WriteData(nullptr, 1); }), 0x0A501U);
    blob->DeleteData();
    ExpectUpload(field, "01 01");
}

TEST_F(WideText, ItsBytesAreItsUnits) {
    FieldPtr const field = Make(24);
    auto const blob = interface_cast<I_FldBlob>(field);
    blob->WriteData(reinterpret_cast<char const*>(u"abc"), 6);
    // Six bytes were written, but the length sent is 3, as it counts UTF-16 units. Each unit
    // travels with its low byte first.
    ExpectUpload(field, "01 00 00000003 00 6100 6200 6300");
    // Eight bytes are three units and a terminator of two bytes.
    EXPECT_EQ(BytesOf(field), std::string(reinterpret_cast<char const*>(u"abc"), 8));
    char start[4];
    EXPECT_EQ(blob->ReadData(start, sizeof start), 4U);
}

class FieldFiles : public FieldTest {
protected:
    smart_ptr<I_Disk_Location> At(std::string const& name) const { return make_smart<Location>(folder.Path(name)); }

    test::ScratchFolder folder;
};

TEST_F(FieldFiles, HoldExactlyTheValueAndAskNothingOfTheServer) {
    // Starts with an embedded zero byte, so a file handled as a C string would end after one
    // character.
    std::string const content = "a\0"s + std::string(100'000, 'b');
    folder.Write("in", content);
    for (unsigned int const type : {23, 24, 25}) {
        for (bool const isLocalOnly : {false, true}) {
            FieldPtr const field = Make(type, {.isLocalOnly = isLocalOnly});
            auto const blob = interface_cast<I_FldBlob>(field);
            blob->FromFile(At("in"));
            EXPECT_TRUE(field->get_IsDirty());
            blob->ToFile(At("out"));
            // This holds for the text type too, so the terminator that a text counts when it is
            // read does not reach the file.
            EXPECT_TRUE(folder.Read("out") == content) << type;

            field->put_Value(nullptr);
            // The file still holds the long content from before, so reading it as empty shows that
            // a null field cuts it down to nothing.
            blob->ToFile(At("out"));
            EXPECT_EQ(folder.Read("out"), "");
        }
    }
}

TEST_F(FieldFiles, AFailureLeavesTheFieldAsItWas) {
    // One byte more than 4 GiB: a size cut to 32 bits would come out as 1 and look harmless.
    // Extending the file this way writes no data, so it takes little space where the file system
    // supports sparse files.
    std::filesystem::resize_file(folder.Write("huge", "x"), (1ULL << 32) + 1);
    FieldPtr const field = Make(23);
    auto const blob = interface_cast<I_FldBlob>(field);
    Fetch(field, {kAbc});

    EXPECT_THROW(blob->FromFile(At("huge")), xOSFileError);
    EXPECT_THROW(blob->FromFile(At("missing")), xOSFileError);
    EXPECT_THROW(blob->FromFile(At(".")), xOSFileError);
    EXPECT_THROW(blob->ToFile(At("missing/out")), xOSFileError);
    // On Linux this device opens normally but fails every write for lack of space, so the error
    // appears only once data is written out.
    EXPECT_THROW(blob->ToFile(make_smart<Location>("/dev/full")), xOSFileError);
    EXPECT_EQ(ErrorOf([&] { blob->FromFile(nullptr); }), 0x0A501U);
    EXPECT_EQ(ErrorOf([&] { blob->ToFile(nullptr); }), 0x0A501U);
    // Checked after all the failures together: none of them may have marked the field as changed
    // or touched the fetched bytes.
    EXPECT_FALSE(field->get_IsDirty());
    EXPECT_EQ(BytesOf(field), "abc");
}

} // namespace
