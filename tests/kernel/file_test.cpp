/*
 * Exercises files, locations and log files, mostly in a scratch folder of the test's own. The
 * folder's Write and Read prepare and inspect the content without the class under test, so a
 * mistake there cannot hide itself. FileAt only names a file, and Open or Create gives access to
 * it.
 */
#include "tests/support/scratch_folder.h"
#include "tests/support/thrown.h"

#include <yshared/file.h>
#include <yshared/log_file.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace zem;
using namespace std::string_literals;
using test::ErrorOf;

smart_ptr<I_File> FileAt(String const& path) { return CreateFile(make_smart<Location>(path)); }

TEST(File, CreatingEmptiesAndWritesLandAtTheirPositions) {
    test::ScratchFolder const folder;
    // The old content is longer than the new one, so anything that Create left behind would show
    // at the end.
    auto const file = FileAt(folder.Write("data", "a much longer old content"));
    file->Create();
    // The position comes before the size. The second half is written first, so the result depends
    // on the positions and not on the order of the calls.
    EXPECT_EQ(file->Write("cd", 2, 2), 2U);
    file->Write("ab", 0, 2);
    file->Flush();
    file->Close();
    // Closing a second time has to be harmless.
    file->Close();
    EXPECT_EQ(folder.Read("data"), "abcd");
}

TEST(File, ReadsStopAtTheEnd) {
    test::ScratchFolder const folder;
    auto const file = FileAt(folder.Write("data", "abcd"));
    file->Open();
    EXPECT_EQ(file->get_Length(), 4U);

    char buffer[8] = {};
    // From position 1 of 4 bytes only 3 are left of the 7 asked for. ReadExactly does not accept
    // such a short read and throws.
    EXPECT_EQ(file->Read(buffer, 1, 7), 3U);
    EXPECT_STREQ(buffer, "bcd");
    EXPECT_EQ(ErrorOf<xOSFileError>([&] { file->ReadExactly(buffer, 1, 4); }), 0x59000U);
}

TEST(File, OpensANonAsciiPathHeldEitherWay) {
    test::ScratchFolder const folder;
    String const narrow = folder.Write("größe-日本-😀", "12345");
    // The same path as bytes and as UTF-16 has to lead to the same file.
    for (String const& path : {narrow, String(narrow.toUTF16())}) {
        auto const file = FileAt(path);
        file->Open();
        EXPECT_EQ(file->get_Length(), 5U);
    }
}

TEST(File, OpensOnlyARegularFileOfExactlyThatName) {
    test::ScratchFolder const folder;
    // A plain open of a pipe for reading waits for a writer, and none comes here, so the refusal
    // must not depend on one.
    ASSERT_EQ(mkfifo(folder.Path("pipe").c_str(), 0600), 0);
    // The system's calls end a path at its first zero byte and would take this one for the
    // existing file. The suffix on the literal keeps the zero in the string.
    std::string const withZero = folder.Write("data", "kept") + "\0.txt"s;

    EXPECT_EQ(ErrorOf<xOSFileError>([&] { FileAt(folder.Path("absent"))->Open(); }), 0x59503U);
    for (std::string const& path : {folder.Path(), folder.Path("pipe"), withZero})
        EXPECT_EQ(ErrorOf<xOSFileError>([&] { FileAt(path)->Open(); }), 0x59000U) << path;

    // Creating by the shortened name would empty the file, which the next check would see.
    EXPECT_THROW(FileAt(withZero)->Create(), xOSFileError);
    EXPECT_EQ(folder.Read("data"), "kept");
    EXPECT_FALSE(make_smart<Location>(withZero)->get_Exists());
    EXPECT_THROW(CreateFile(nullptr), xFeatureError);
}

TEST(File, AFailedWriteThrowsAndNamesTheFile) {
    // This Linux device can be opened, but each write to it fails as if the disk were full.
    auto const file = FileAt("/dev/full");
    file->Create();
    try {
        file->Write("x", 0, 1);
        FAIL() << "the write succeeded";
    } catch (xOSFileError const& error) {
        EXPECT_EQ(error.get_Text(), "/dev/full");
    }
}

TEST(Location, FindsItsNameParentAndChildren) {
    struct Case {
        char const *path, *name, *parent, *child;
    };
    // A slash at the end does not count, a name without a slash has an empty parent, and a child
    // of the empty path gets no slash in front.
    for (auto [path, name, parent, child] : {Case{"/a/b.dump", "b.dump", "/a", "/a/b.dump/c"},
                                             {"/a/b/", "b", "/a", "/a/b/c"},
                                             {"/a", "a", "/", "/a/c"},
                                             {"é", "é", "", "é/c"},
                                             {"", "", "", "c"}}) {
        auto const location = make_smart<Location>(path);
        EXPECT_EQ(location->get_Name(), name);
        EXPECT_EQ(location->get_ParentDirectory()->get_Path(), parent);
        EXPECT_EQ(location->get_ChildLocation("c")->get_Path(), child);
        EXPECT_EQ(location->get_ChildLocation("/c")->get_Path(), child);
    }
}

TEST(Location, KeepsTheFormOfItsPath) {
    EXPECT_FALSE(make_smart<Location>(u"/a/b")->get_Name().isSingleByte());
    EXPECT_TRUE(make_smart<Location>("/a/b")->get_Name().isSingleByte());
}

TEST(LogFile, LogsThatShareAFileAddToItsEnd) {
    test::ScratchFolder const folder;
    std::string const path = folder.Write("log", "old\n");
    auto const first = CreateLogFile(path);
    auto const second = CreateLogFile(path);
    first->Write("one\n");
    // Both logs were opened at the same end. A log that kept its own position would write over the
    // line of the other.
    second->Write("two\n");
    first->Write("three\n");
    // Both logs are still open, so each Write has to have reached the file by itself.
    EXPECT_EQ(folder.Read("log"), "old\none\ntwo\nthree\n");
    EXPECT_THROW(CreateLogFile(folder.Path("absent/log")), xOSFileError);
}

} // namespace
