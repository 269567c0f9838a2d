#include "tests/fields/field_test.h"
#include "tests/support/scratch_folder.h"

#include <yshared/index_style.h>
#include <yshared/localizable.h>
#include <yshared/table.h>

using namespace zem;
using namespace peer;

namespace {

class FieldOperations : public FieldTest {
protected:
    static void ExpectFound(smart_ptr<I_RowSet> const& found) {
        ASSERT_TRUE(found);
        EXPECT_EQ(found->get_Count(), 3U);
    }

    void ExpectPrecisionAndScale(std::uint16_t precision, std::uint16_t scale) {
        server.Expect(kFieldID, 0xA6085363).Reply(U16(precision));
        server.Expect(kFieldID, 0xCD55861E).Reply(U16(scale));
    }

    static constexpr ESearch kHow{2};
    smart_ptr<I_Value> const seven = CreateValueLong(7);
    smart_ptr<I_RowSet> const rows = make_smart<RowSet>(std::vector<unsigned int>{4, 9});
    smart_ptr<Range> const range = make_smart<Range>(true, seven, nullptr, false);

    Params const sentSeven = TypedValue(8, 4, I32(7));
    Params const sentRows = RowsOf({4, 9});
    Params const sentRange = One(Flag(true) + sentSeven + Flag(false) + Flag(false));
    Params const scope = sentRows + I16(2);
    Params const found = RowsOf({1, 2, 3});
};

TEST_F(FieldOperations, Attributes) {
    FieldPtr const field = Make(20);
    I_Field& it = *field;
    smart_ptr<I_IndexStyle> style;
    Check(kFieldID, {
                        {0x1A778F1D, {}, Flag(true), [&] { EXPECT_TRUE(it.get_IndexHashed()); }},
                        {0x24F5666D, Flag(true), {}, [&] { it.put_IndexHashed(true); }},
                        {0x06BD74BD, Str("1 + 1"), {}, [&] { it.put_DefaultExpression("1 + 1"); }},
                        {0xE2EE4690, {}, Flag(true), [&] { EXPECT_TRUE(it.get_IsDefaultExpressionCorrect()); }},
                        {0x7BDF9EA7, U16(7), {}, [&] { it.put_ID(7); }},
                        {0x4AAE2EBE, {}, ID(0x51), [&] { EXPECT_TRUE(style = it.get_IndexStyle()); }},
                        {0x4AAE2EBE, {}, ID(0x51), [&] { EXPECT_EQ(it.get_IndexStyle(), style); }},
                        {0x3CB06565, ID(0x51), {}, [&] { it.put_IndexStyle(style); }},
                        {0x81FB8134, {}, Flag(false), [&] { EXPECT_FALSE(it.get_IsTemporary()); }},
                        {0x715777EA, U32(30), Flag(true), [&] { EXPECT_TRUE(it.put_MaxLength(30)); }},
                        {0x715777EA, U32(40), Flag(false), [&] { EXPECT_FALSE(it.put_MaxLength(40)); }},
                        {0x72D04AB1, {}, Str("a + b"), [&] { EXPECT_EQ(it.get_MethodText(), "a + b"); }},
                        {0x99843CFA, Str("a - b"), {}, [&] { it.put_MethodText("a - b"); }},
                        {0xE78FDB79, Str("age"), {}, [&] { it.put_Name("age"); }},
                        {0x4F5366AA, {}, U32(0), [&] { EXPECT_EQ(it.get_Properties()->get_Count(), 0U); }},
                        {0xB02B73E5, {}, Flag(true), [&] { EXPECT_TRUE(it.get_Identity()); }},
                        {0x5140A594, {}, U16(0x8001), [&] { EXPECT_EQ(it.get_FlagsAlwaysON(), 0x8001); }},
                        {0x90169786, {}, U16(0x8002), [&] { EXPECT_EQ(it.get_FlagsAlwaysOFF(), 0x8002); }},
                        {0x338FFFFE, {}, {}, [&] { it.AssignDefault(); }},
                        {0x05D5E897, {}, {}, [&] { it.Defragment(); }},
                        {0x4DE7C27C, I16(3) + Flag(false), Flag(true),
                         [&] { EXPECT_TRUE(it.Diagnose(smart_ptr<I_Location>(), EVerboseLevel{3})); }},
                        {0x615234C5, {}, {}, [&] { it.Compact(); }},
                        {0xD75634F9, {}, {}, [&] { it.Reindex(); }},
                        {0x2D0C5B76, {}, {}, [&] { it.Repair(); }},
                        {0xE0F92142, {}, {}, [&] { it.OnDatabaseDestroy(); }},
                    });
    EXPECT_EQ(it.get_Name(), "age");
    EXPECT_EQ(it.get_MaxLength(), 30U);
    EXPECT_EQ(it.get_ID(), 0);
    EXPECT_EQ(it.get_DefaultExpression(), "");
}

TEST_F(FieldOperations, Searches) {
    FieldPtr const field = Make(8);
    I_Field const& it = *field;
    auto const values = make_smart<ValueArray>();
    values->AddItem(seven);
    auto const ranges = make_smart<RangeArray>();
    ranges->AddItem(range);
    unsigned int count = 0;
    Check(
        kFieldID,
        {
            {0x5D35D289, sentSeven + U16('!') + scope, found,
             [&] { ExpectFound(it.FindLike(seven, '!', rows, kHow)); }},
            {0x6E365FD8, sentSeven + U16('!') + scope, found,
             [&] { ExpectFound(it.FindILike(seven, '!', rows, kHow)); }},
            {0xD57F12B0, sentSeven + scope, found, [&] { ExpectFound(it.FindRegEx(seven, rows, kHow)); }},
            {0x06C385F0, sentSeven + scope, U32(5) + Flag(true),
             [&] { EXPECT_TRUE(it.ValueExists(seven, rows, &count, kHow)); }},
            {0x06C385F0, sentSeven + scope, U32(~0U) + Flag(false),
             [&] { EXPECT_FALSE(it.ValueExists(seven, rows, nullptr, kHow)); }},
            {0xCF296571, sentSeven + scope, found, [&] { ExpectFound(it.FindValue(seven, rows, kHow)); }},
            {0xCF296571, Flag(false) + Flag(false) + I16(0), Flag(false), [&] { EXPECT_FALSE(it.FindValue(nullptr)); }},
            {0xDE3AE0E1, sentSeven + scope, found, [&] { ExpectFound(it.FindNotValue(seven, rows, kHow)); }},
            {0x22442EEE, sentSeven + sentRows + U32(6) + I16(2), found,
             [&] { ExpectFound(it.FindValueAsArraySet(seven, rows, 6, kHow)); }},
            {0x5B6000B6, sentSeven + scope, U32(9), [&] { EXPECT_EQ(it.FindSingleValue(seven, rows, kHow), 9U); }},
            {0xF8F04217, sentRange + scope, found, [&] { ExpectFound(it.FindRange(range, rows, kHow)); }},
            {0xBC64A9AF, sentRange + sentRows + U32(6) + I16(2), found,
             [&] { ExpectFound(it.FindRangeAsArraySet(range, rows, 6, kHow)); }},
            {0x5C38A150, ListOf({sentSeven}) + scope, found, [&] { ExpectFound(it.FindValues(values, rows, kHow)); }},
            {0x1894DF97, ListOf({sentRange}) + scope, found, [&] { ExpectFound(it.FindRanges(ranges, rows, kHow)); }},
            {0x9A2E37ED, ListOf({sentSeven}) + ListOf({sentRange}) + scope, found,
             [&] { ExpectFound(it.FindValuesAndRanges(values, ranges, rows, kHow)); }},
            {0x75C1096C, scope, found, [&] { ExpectFound(it.FindNulls(rows, kHow)); }},
            {0xFE39D8D0, scope, found, [&] { ExpectFound(it.FindNotNulls(rows, kHow)); }},
            {0x7A60776F, sentRows, found, [&] { ExpectFound(it.InvertSelection(rows)); }},
            {0xF599A22F, scope, found, [&] { ExpectFound(it.FindDistinct(rows, kHow)); }},
        });
    EXPECT_EQ(count, 5U);
}

TEST_F(FieldOperations, SettersKeepWhatTheServerReadsBack) {
    FieldPtr const field = Make(8, {.isNullable = false});
    struct Setting {
        std::uint32_t putCode;
        std::uint32_t getCode;
        void (I_Field::*put)(bool);
        bool (I_Field::*get)() const;
    };
    for (Setting const setting : {Setting{0xD5BB8F78, 0xA055C3AE, &I_Field::put_Nullable, &I_Field::get_Nullable},
                                  Setting{0x2E133584, 0x0D6DE928, &I_Field::put_Indexed, &I_Field::get_Indexed},
                                  Setting{0x6E4B2102, 0xCBA7C3B1, &I_Field::put_Unique, &I_Field::get_Unique}}) {
        for (bool const agrees : {false, true}) {
            server.Expect(kFieldID, setting.putCode, Flag(true)).Reply();
            server.Expect(kFieldID, setting.getCode).Reply(Flag(agrees));
            (*field.*setting.put)(true);
            EXPECT_EQ((*field.*setting.get)(), agrees);
        }
    }
    field->put_IsNull(true);
    EXPECT_TRUE(field->get_IsNull() && field->get_Value()->get_IsNull());

    server.Expect(kFieldID, 0x064A9A20, sentSeven).Reply();
    server.Expect(kFieldID, 0x7B3AAFA7).Reply(TypedValue(8, 4, I32(8)));
    field->put_DefaultValue(seven);
    EXPECT_EQ(field->get_DefaultValue()->get_Long(), 8);
}

TEST_F(FieldOperations, DiagnosisWritesTheReport) {
    test::ScratchFolder const folder;
    server.Expect(kFieldID, 0x4DE7C27C, I16(0) + Flag(true)).Reply(Flag(false) + U64(6) + Raw("broken"));
    EXPECT_FALSE(Make(8)->Diagnose(make_smart<Location>(folder.Path("report"))));
    EXPECT_EQ(folder.Read("report"), "broken");
}

TEST_F(FieldOperations, BadArgumentsAreRefusedBeforeAnythingIsSent) {
    FieldPtr const field = Make(8);
    EXPECT_EQ(ErrorOf([&] { field->put_IndexStyle(nullptr); }), 0x0A501U);
    EXPECT_EQ(ErrorOf([&] { field->FinishCreate(nullptr, 8, 0); }), 0x0A501U);
    EXPECT_EQ(ErrorOf([&] { field->FindRange(nullptr); }), 0x0A501U);
    EXPECT_EQ(ErrorOf([&] { field->FindRanges(nullptr); }), 0x0A501U);
}

TEST_F(FieldOperations, Approximate) {
    for (unsigned int const type : {12, 13}) {
        ExpectPrecisionAndScale(1, 1);
        ExpectPrecisionAndScale(10, 2); // Becoming nullable asks again.
        FieldPtr const field = Make(type);
        auto const value = interface_cast<I_ValueApproximate const>(field->get_Value());
        EXPECT_EQ(value->get_Precision(), 10);
        EXPECT_EQ(value->get_Scale(), 2);

        auto const face = interface_cast<I_FldApproximate>(field);
        I_FldApproximate& it = *face;
        Check(kFieldID, {
                            {0xFB63DC05, U16(12), {}, [&] { it.put_Precision(12); }},
                            {0xE3A9CD30, U16(3), {}, [&] { it.put_Scale(3); }},
                            {0xA6085363, {}, U16(11), [&] { EXPECT_EQ(it.get_Precision(), 11); }},
                            {0xCD55861E, {}, U16(4), [&] { EXPECT_EQ(it.get_Scale(), 4); }},
                        });
        EXPECT_EQ(value->get_Precision(), 12);
        EXPECT_EQ(value->get_Scale(), 3);
    }
}

TEST_F(FieldOperations, Strings) {
    FieldPtr const field = Make(19);
    auto const face = interface_cast<I_FldString>(field);
    I_FldString& it = *face;
    auto const localizableFace = interface_cast<I_Localizable>(field);
    I_Localizable const& localizable = *localizableFace;
    Check(kFieldID,
          {
              {0x86AE0993, {}, Flag(true), [&] { EXPECT_TRUE(it.get_IsSingleByte()); }},
              {0xA910E2C0, sentSeven + scope, found, [&] { ExpectFound(it.FindStartsWith(seven, rows, kHow)); }},
              {0xA5CECCDE, sentSeven + scope, found, [&] { ExpectFound(it.FindEndsWith(seven, rows, kHow)); }},
              {0x10CDBACF, sentSeven + scope, found, [&] { ExpectFound(it.FindContains(seven, rows, kHow)); }},
              {0x7F14B9E3, Str("a,b"), Str("a b"), [&] { EXPECT_EQ(it.SplitToWords("a,b"), "a b"); }},
              {0x69F3E0B1, {}, Str("de"), [&] { EXPECT_STREQ(localizable.get_LocaleName(), "de"); }},
          });
    EXPECT_EQ(localizable.get_StorageEncoding(), "UTF-16");

    field->PutIsIndexByWords(true);
    EXPECT_TRUE(it.get_IndexByWords());
    server.Expect(kFieldID, 0xF152D59A, Flag(true)).Reply();
    server.Expect(kFieldID, 0xD71868FC).Reply(Flag(false));
    it.put_IndexByWords(true);
    EXPECT_FALSE(it.get_IndexByWords());
}

TEST_F(FieldOperations, BlobsTextsAndPictures) {
    for (unsigned int const type : {23, 24, 25}) {
        FieldPtr const field = Make(type);
        auto const face = interface_cast<I_FldBlob>(field);
        I_FldBlob& it = *face;
        Check(kFieldID, {
                            {0xEDB7C341, {}, Flag(true), [&] { EXPECT_TRUE(it.get_Compressed()); }},
                            {0x496C0077, Flag(true), {}, [&] { it.put_Compressed(true); }},
                            {0x1EE92118, U32(9), {}, [&] { it.put_DataSize(9); }},
                            {0xD1928DA5, {}, U32(3), [&] { EXPECT_EQ(it.get_FirstSegment(), 3U); }},
                            {0x50D2D3BC, {}, U32(512), [&] { EXPECT_EQ(it.get_SegmentSize(), 512U); }},
                            {0x0C3B315E, U32(256), {}, [&] { it.put_SegmentSize(256); }},
                            {0x865C44AD, U32(2), Flag(true), [&] { EXPECT_TRUE(it.Compact(2)); }},
                            {0x8E405287, {}, {}, [&] { it.Defragment(); }},
                            {0x05D5E897, {}, {}, [&] { field->Defragment(); }},
                        });
        if (type == 24)
            server.Expect(kFieldID, 0x4D4D3F19).Reply(U32(9));
        EXPECT_EQ(it.get_DataSize(), type == 24 ? 9U : 0U);
    }

    auto const picture = interface_cast<I_FldPicture>(Make(25));
    Check(kFieldID, {
                        {0x0A30264E, {}, U16(80), [&] { EXPECT_EQ(picture->get_DefQuality(), 80); }},
                        {0x37F400AB, U16(60), {}, [&] { picture->put_DefQuality(60); }},
                        {0x4C950834, {}, I16(21), [&] { EXPECT_EQ(picture->get_PictureType(), PictType::kTIFF); }},
                    });
}

TEST_F(FieldOperations, VariantsAndArrays) {
    auto const variant = interface_cast<I_FldVariant>(Make(38));
    FieldPtr const field = Make(39);
    auto const arrayFace = interface_cast<I_FldArray>(field);
    I_FldArray& array = *arrayFace;
    Check(kFieldID, {
                        {0xD0185443, {}, Flag(true), [&] { EXPECT_TRUE(variant->get_Compressed()); }},
                        {0x15F0B95C, Flag(true), {}, [&] { variant->put_Compressed(true); }},
                        {0x5F78E2A0, {}, Flag(true), [&] { EXPECT_TRUE(array.get_Compressed()); }},
                        {0x1E7889BE, Flag(true), {}, [&] { array.put_Compressed(true); }},
                        {0x5E28B128, U32(5), {}, [&] { array.put_DimSize(5); }},
                        {0xB4A9E6C1, U32(8), {}, [&] { array.put_ItemsType(8); }},
                        {0xD9C6F0E7, {}, U32(6), [&] { EXPECT_EQ(array.get_DimSize(), 6U); }},
                        {0x3DFD15AB, {}, U32(9), [&] { EXPECT_EQ(array.get_ItemsType(), 9U); }},
                    });
    auto const value = interface_cast<I_ValueArray const>(field->get_Value());
    EXPECT_EQ(value->get_DimSize(), 5U);
    EXPECT_EQ(value->get_ItemsType(), 8U);
}

// The peer fails a test at any request that it was not told to expect.
TEST_F(FieldOperations, AClientSideCursorsFieldSendsNothing) {
    FieldPtr const it = MakeLocal(24);
    auto const values = make_smart<ValueArray>();
    auto const ranges = make_smart<RangeArray>();
    it->FinishCreate(nullptr, 8, 0);
    it->FinishConvert(nullptr, 8, 0);
    it->put_ID(1);
    it->put_Name("other");
    it->put_MethodText("a");
    it->put_IndexStyle(nullptr);
    it->put_Nullable(false);
    it->put_Indexed(true);
    it->put_Unique(true);
    it->put_DefaultValue(seven);
    for (auto const action : {&I_Field::AssignDefault, &I_Field::Defragment, &I_Field::Compact, &I_Field::Reindex,
                              &I_Field::Repair, &I_Field::OnDatabaseDestroy})
        (*it.*action)();
    EXPECT_TRUE(it->get_IsTemporary() && it->get_Nullable() && it->get_Name() == "" && it->get_MethodText() == "");
    EXPECT_FALSE(it->put_MaxLength(5) || it->get_Indexed() || it->get_Unique() || it->get_DefaultValue() ||
                 it->get_Identity() || it->get_FlagsAlwaysON() || it->get_FlagsAlwaysOFF() || it->get_IndexStyle() ||
                 it->get_Properties() || it->Diagnose(smart_ptr<I_OStream>()));
    EXPECT_FALSE(it->FindLike(seven, '!') || it->FindRegEx(seven) || it->ValueExists(seven) || it->FindValue(seven) ||
                 it->FindNotValue(seven) || it->FindValueAsArraySet(seven, rows, 1) || it->FindSingleValue(seven) ||
                 it->FindRange(range) || it->FindRangeAsArraySet(range, rows, 1) || it->FindValues(values) ||
                 it->FindRanges(ranges) || it->FindValuesAndRanges(values, ranges) || it->FindNulls() ||
                 it->FindNotNulls() || it->InvertSelection(rows) || it->FindDistinct());

    auto const text = interface_cast<I_FldString>(it);
    text->put_IndexByWords(true);
    Fetch(it, {"01 00 00000001 01 61"});
    EXPECT_TRUE(text->get_IsSingleByte() && text->SplitToWords("a") == "");
    EXPECT_FALSE(text->get_IndexByWords() || text->FindStartsWith(seven) || text->FindEndsWith(seven) ||
                 text->FindContains(seven) || interface_cast<I_Localizable>(it)->get_LocaleName());

    auto const blob = interface_cast<I_FldBlob>(it);
    blob->put_Compressed(true);
    blob->put_DataSize(1);
    blob->put_SegmentSize(1);
    blob->Defragment();
    EXPECT_FALSE(blob->get_Compressed() || blob->get_DataSize() || blob->get_FirstSegment() ||
                 blob->get_SegmentSize() || blob->Compact(1));

    auto const number = interface_cast<I_FldApproximate>(MakeLocal(13));
    number->put_Precision(5);
    number->put_Scale(5);
    EXPECT_FALSE(number->get_Precision() || number->get_Scale());

    FieldPtr const arrayField = MakeLocal(39);
    arrayField->PutArrayItemsInfo(8, 4);
    auto const array = interface_cast<I_FldArray>(arrayField);
    array->put_DimSize(1);
    array->put_ItemsType(9);
    EXPECT_TRUE(array->get_ItemsType() == 8 && array->get_DimSize() == 4 && !array->get_Compressed());
}

TEST_F(FieldOperations, AClientSideCursorsFieldStillSendsSix) {
    FieldPtr const it = MakeLocal(8);
    Check(0, {
                 {0x1A778F1D, {}, Flag(true), [&] { EXPECT_TRUE(it->get_IndexHashed()); }},
                 {0x24F5666D, Flag(true), {}, [&] { it->put_IndexHashed(true); }},
                 {0x06BD74BD, Str("1"), {}, [&] { it->put_DefaultExpression("1"); }},
                 {0xE2EE4690, {}, Flag(true), [&] { EXPECT_TRUE(it->get_IsDefaultExpressionCorrect()); }},
                 {0x6E365FD8, sentSeven + U16('!') + scope, found, [&] { it->FindILike(seven, '!', rows, kHow); }},
                 {0x4DE7C27C, I16(0) + Flag(false), Flag(true), [&] { it->Diagnose(smart_ptr<I_Location>()); }},
             });
}

} // namespace
