#include "tests/fields/field_test.h"

using namespace zem;

namespace {

class PictureField : public FieldTest {
protected:
    PictureField() {
        for (unsigned int pixel = 0; pixel < orange.width * orange.height; ++pixel)
            orange.pixels.insert(orange.pixels.end(), {240, 130, 20});
    }

    void ExpectOrange(unsigned int width, int tolerance) const {
        auto const read = face->ReadPicture();
        ASSERT_TRUE(read);
        ASSERT_EQ(read->width, width);
        ASSERT_EQ(read->height, orange.height);
        for (std::size_t i = 0; i < read->pixels.size(); ++i)
            ASSERT_NEAR(read->pixels[i], orange.pixels[i], tolerance);
    }

    Picture orange{24, 10, {}};
    FieldPtr const field = Make(25);
    smart_ptr<I_FldPicture> const face = interface_cast<I_FldPicture>(field);
    unsigned char const* bytes = nullptr;
    unsigned int size = 0;
};

TEST_F(PictureField, ReadsBackWhatWasWrittenAsJpegOrTiff) {
    ASSERT_TRUE(face->WritePictureAs(&orange, PictType{20}, 95));
    EXPECT_TRUE(field->get_IsDirty());
    EXPECT_TRUE(BytesOf(field).starts_with("\xFF\xD8"));
    ExpectOrange(24, 4);

    ASSERT_TRUE(face->WritePictureAs(&orange, PictType{21}));
    ExpectOrange(24, 0);
    ASSERT_TRUE(face->ReadPictureAs(PictType{20}, 0, bytes, size));
    EXPECT_EQ(std::string(bytes, bytes + size), BytesOf(field));
    EXPECT_FALSE(face->ReadPictureAs(PictType{21}, 0, bytes, size));

    ASSERT_TRUE(face->WritePixMapAs(orange.pixels.data(), 16, 10, 72, PictType{20}, 95));
    ExpectOrange(16, 4);
}

TEST_F(PictureField, WhatCannotBeConvertedChangesNothing) {
    Fetch(field, {"00 00000003 616263"});
    Picture const empty;
    EXPECT_FALSE(face->WritePictureAs(&empty, PictType{20}));
    EXPECT_FALSE(face->WritePictureAs(&empty, PictType{21}));
    EXPECT_FALSE(face->WritePictureAs(nullptr, PictType{1}));
    EXPECT_FALSE(face->WritePictureAs(&orange, PictType{22}));
    EXPECT_FALSE(face->WritePixMapAs(orange.pixels.data(), 0, 10, 72, PictType{20}));
    EXPECT_FALSE(face->WritePixMapAs(orange.pixels.data(), 24, 10, 72, PictType{21}));
    EXPECT_FALSE(field->get_IsDirty());
    EXPECT_EQ(BytesOf(field), "abc");
    EXPECT_FALSE(face->ReadPicture());

    auto const local = interface_cast<I_FldPicture>(MakeLocal(25));
    EXPECT_FALSE(local->WritePictureAs(&orange, PictType{20}));
    EXPECT_FALSE(local->WritePixMapAs(orange.pixels.data(), 24, 10, 72, PictType{20}));
}

TEST_F(PictureField, TwoTypesClearIt) {
    for (PictType const type : {PictType{1}, PictType{10}}) {
        Fetch(field, {"00 00000003 616263"});
        ASSERT_TRUE(face->ReadPictureAs(PictType{20}, 0, bytes, size));
        EXPECT_TRUE(face->WritePictureAs(&orange, type));
        ExpectUpload(field, "01");
        EXPECT_FALSE(face->ReadPicture());
        EXPECT_TRUE(face->ReadPictureAs(PictType{20}, 0, bytes, size));
        EXPECT_EQ(bytes, nullptr);
        EXPECT_EQ(size, 0U);
    }
}

} // namespace
