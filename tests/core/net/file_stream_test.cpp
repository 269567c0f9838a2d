/*
 * Writes, reads and seeks a binary stream over a new file in a scratch folder, and judges it by
 * the file's bytes and the error codes.
 */
#include "core/wire/file_stream.h"

#include "tests/support/scratch_folder.h"
#include "tests/support/thrown.h"

#include <gtest/gtest.h>

namespace {

using namespace zem;
using namespace std::string_literals;

class FileStream : public testing::Test {
protected:
    auto NewStream(std::string const& name) {
        auto const file = CreateFile(make_smart<Location>(folder.Path(name)));
        file->Create();
        return make_smart<File_Stream_T<Binary_Stream>>(file);
    }

    test::ScratchFolder folder;
};

TEST_F(FileStream, HoldsNumbersInHostOrderAndTextsBare) {
    auto const stream = NewStream("data");
    unsigned short const wide[] = {0x41, 0};
    // A length of -1 takes a text up to its terminator, while the explicit 3 keeps the zero inside
    // "a\0b". No length is stored with either.
    stream->put(0x01020304U).put("a\0b", 3).put("cd", -1).put(wide, -1);
    EXPECT_EQ(folder.Read("data"), "\4\3\2\1a\0bcdA\0"s);

    unsigned int number = 0;
    stream->Seek(0, ESeekMode::kFromStart);
    stream->get(number);
    EXPECT_EQ(number, 0x01020304U);

    // Copying starts at the current position, so the four bytes just read are left out.
    NewStream("rest")->put(*stream);
    EXPECT_EQ(folder.Read("rest"), "a\0bcdA\0"s);
}

TEST_F(FileStream, SeeksButNeverBeforeTheStart) {
    auto const stream = NewStream("data");
    stream->put("abcd", 4);
    EXPECT_EQ(stream->Seek(10, ESeekMode::kFromEnd), 0xFFFFFFFFU);
    EXPECT_EQ(stream->Seek(5, ESeekMode::kBackward), 0xFFFFFFFFU);
    // A refused seek leaves the position where it was.
    EXPECT_EQ(stream->Tell(), 4U);
    EXPECT_EQ(stream->Seek(1, ESeekMode::kFromEnd), 3U);
    EXPECT_EQ(stream->Seek(3, ESeekMode::kBackward), 0U);
    EXPECT_EQ(stream->Seek(2, ESeekMode::kForward), 2U);
}

TEST_F(FileStream, ReportsItsEnd) {
    auto const stream = NewStream("data");
    stream->put("ab", 2).Seek(0, ESeekMode::kFromStart);
    int number = 0;
    // Two bytes are too few for an int, which is an early end. The next read begins at the end and
    // gets the other code.
    EXPECT_EQ(test::ErrorOf<xStreamError>([&] { stream->get(number); }), 0x6050DU);
    EXPECT_EQ(test::ErrorOf<xStreamError>([&] { stream->get(number); }), 0x60508U);
    EXPECT_TRUE(stream->get_Eof());
    stream->Reset();
    EXPECT_TRUE(stream->CanRead());
}

} // namespace
