// RWFile offsets and sizes across the open modes: the file follows its own
// offset and size, and must agree with the system after reads, writes,
// seeks and appends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "nuvRw.h"
#include "rwTestSupport.h"

namespace {

// The size the system reports, or -1 when stat fails; compared with RWFile's own idea of the size
// after each block closes the file.
long long systemSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

TEST(File, OffsetsAndSizeFollowReadsWritesAndSeeks) {
    rwtest::TempDir dir;
    std::string path = dir.file("f");
    {
        // "w+b" creates or truncates and allows reading and writing. Ten ints of 4 bytes leave the
        // offset at 40.
        RWFile f(path.c_str(), "w+b");
        ASSERT_TRUE(f.isValid());
        EXPECT_TRUE(f.IsEmpty());
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(f.Write(i));
        EXPECT_EQ(40, f.CurOffset());
        // Offset 8 is the third int, so the read gives 2 and moves the offset to 12.
        ASSERT_TRUE(f.SeekTo(8));
        int v = -1;
        ASSERT_TRUE(f.Read(v));
        EXPECT_EQ(2, v);
        EXPECT_EQ(12, f.CurOffset());
        ASSERT_TRUE(f.SeekTo(40));
        ASSERT_TRUE(f.Write("abc"));  // 4 bytes with the NUL
        EXPECT_EQ(44, f.CurOffset());
        ASSERT_TRUE(f.SeekTo(36));
        // From 36 there remain the last int (4 bytes) and "abc" with its NUL (4 bytes): 8 bytes.
        EXPECT_EQ(8u, f.available());
        // checkCount(n, size) accepts only when n items of `size` bytes fit in what remains: 2 * 4
        // = 8 fits, 3 * 4 = 12 does not.
        EXPECT_TRUE(f.checkCount(2, 4));
        EXPECT_FALSE(f.checkCount(3, 4));
        EXPECT_TRUE(f.Error());  // the refused count marks the file
        f.ClearError();
        ASSERT_TRUE(f.SeekTo(0));
        EXPECT_EQ(44u, f.available());
        EXPECT_FALSE(f.IsEmpty());
    }
    EXPECT_EQ(44, systemSize(path));
    {
        // "r+b" opens without truncating, so the 44 bytes written above are there to read.
        RWFile f(path.c_str(), "r+b");
        int v = -1;
        ASSERT_TRUE(f.Read(v));
        EXPECT_EQ(4, f.CurOffset());
        EXPECT_EQ(40u, f.available());
        ASSERT_TRUE(f.SeekToEnd());
        EXPECT_EQ(44, f.CurOffset());
        // The long takes 4 bytes in the file (44 to 48), whatever the width of long on the host.
        ASSERT_TRUE(f.Write(7L));
        EXPECT_EQ(48, f.CurOffset());
        ASSERT_TRUE(f.SeekTo(40));
        char text[8];
        // The text is read up to and including its NUL, which moves the offset from 40 to 44.
        ASSERT_TRUE(f.ReadString(text, sizeof(text)));
        EXPECT_STREQ("abc", text);
        EXPECT_EQ(44, f.CurOffset());
        EXPECT_EQ(4u, f.available());
        long l = 0;
        ASSERT_TRUE(f.Read(l));
        EXPECT_EQ(7, l);
        EXPECT_FALSE(f.Read(l));  // past the end
        EXPECT_TRUE(f.Error());
        EXPECT_FALSE(f.good());
        // The error from the failed read stays set until cleared; after that the long at 44 reads
        // again.
        f.ClearError();
        ASSERT_TRUE(f.SeekTo(44));
        EXPECT_TRUE(f.Read(l));
    }
    {
        // "ab" appends, so writing starts at the end (48) and one int brings the offset to 52.
        RWFile f(path.c_str(), "ab");
        ASSERT_TRUE(f.Write(1));
        EXPECT_EQ(52, f.CurOffset());
    }
    EXPECT_EQ(52, systemSize(path));
}

TEST(File, OpenFailureAndExistence) {
    rwtest::TempDir dir;
    std::string missing = dir.file("missing/none");
    errno = 0;
    // The path lies under a directory that does not exist; errno from the failed open is still
    // ENOENT after the constructor returns.
    RWFile f(missing.c_str(), "rb");
    EXPECT_FALSE(f.isValid());
    EXPECT_FALSE(f.good());
    EXPECT_EQ(ENOENT, errno);
    int v;
    // A file that failed to open refuses reads and writes and reports offset -1.
    EXPECT_FALSE(f.Read(v));
    EXPECT_FALSE(f.Write(v));
    EXPECT_EQ(-1, f.CurOffset());
    EXPECT_FALSE(RWFile::Exists(missing.c_str()));
    std::string there = dir.file("there");
    { RWFile w(there.c_str(), "wb"); }
    EXPECT_TRUE(RWFile::Exists(there.c_str()));
}

}  // namespace
