// Round trips through the four stored forms (RWFile, binary, endian and
// portable streams): primitive values at their extremes, texts and strings
// with every byte value, object trees, positions and back-patching, and the
// endian stream's reading of the other byte order.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "nuvRw.h"
#include "rwTestSupport.h"

namespace {

using rwtest::Form;

// Bit-exact equality, except that any NaN matches any NaN (the portable
// form keeps neither the sign nor the payload of a NaN).
template <class T>
bool sameValue(T a, T b) {
    // Floating values are compared as bytes so that -0.0 and 0.0, which compare equal with ==,
    // count as different.
    if constexpr (std::is_floating_point<T>::value) {
        if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    } else {
        return a == b;
    }
}

// Each list is written and read back in this order. It covers the limits of its type and, for
// char, newline, backslash and space, which the portable form has to handle apart from ordinary
// text.
const std::vector<char> kChars = {CHAR_MIN, CHAR_MAX, 0, '\n', '\\', ' '};
const std::vector<unsigned char> kUChars = {0, 1, 127, 128, 255};
const std::vector<bool> kBools = {true, false};
const std::vector<short> kShorts = {SHRT_MIN, SHRT_MAX, -1, 0};
const std::vector<unsigned short> kUShorts = {0, 1, USHRT_MAX};
const std::vector<int> kInts = {INT_MIN, INT_MAX, -1, 0, 1, -123456789};
const std::vector<unsigned> kUInts = {0, 1, UINT_MAX, 0x80000000u};
// Longs stay within 32 bits because the forms store a long in 32 bits;
// LongOutside32BitsFailsTheWrite checks that anything wider is refused.
const std::vector<long> kLongs = {INT32_MIN, INT32_MAX, -1, 0};
const std::vector<unsigned long> kULongs = {0, UINT32_MAX, 0x80000000ul};
// Floating lists add signed zeros, infinities, NaN and denormals, the values a text form is most
// likely to bend.
const std::vector<float> kFloats = {FLT_MIN,
                                    FLT_MAX,
                                    -FLT_MAX,
                                    std::numeric_limits<float>::denorm_min(),
                                    -std::numeric_limits<float>::denorm_min() * 3,
                                    0.0f,
                                    -0.0f,
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN(),
                                    0.1f,
                                    1.0f / 3.0f,
                                    -16777217.0f};
const std::vector<double> kDoubles = {DBL_MIN,
                                      DBL_MAX,
                                      -DBL_MAX,
                                      std::numeric_limits<double>::denorm_min(),
                                      4.9406564584124654e-320,
                                      -2.2250738585072009e-308,  // largest negative denormal
                                      0.0,
                                      -0.0,
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN(),
                                      -std::numeric_limits<double>::quiet_NaN(),
                                      0.1,
                                      M_PI,
                                      -1e-300,
                                      9007199254740993.0};

// Writes each value in turn through rwtest::put, whichever form `s` is.
template <class S, class T>
void putAll(S& s, const std::vector<T>& values) {
    for (T v : values) rwtest::put(s, v);
}

// Reads the values back in order. The ASSERT ends this list at the first failed read, so one
// misread does not report every value after it, but the caller still goes on to the next list.
template <class S, class T>
void checkAll(S& s, const std::vector<T>& values, const char* type) {
    for (size_t i = 0; i < values.size(); ++i) {
        T got{};
        rwtest::get(s, got);
        ASSERT_TRUE(rwtest::ok(s)) << type << " #" << i;
        EXPECT_TRUE(sameValue(values[i], got)) << type << " #" << i;
    }
}

// Every byte value, in an order that puts NUL and the escapes of the
// portable form next to ordinary characters.
std::string allBytes() {
    std::string s;
    // 37 is odd, so i * 37 + 11 taken mod 256 is a permutation of 0..255: each byte value appears
    // once (i = 0 gives 11, i = 1 gives 48).
    for (int i = 0; i < 256; ++i) s += static_cast<char>((i * 37 + 11) & 0xff);
    return s;
}

class RoundTrip : public testing::TestWithParam<Form> {
  protected:
    // Each test gets a fresh temporary directory; path_ is declared after dir_ because members are
    // initialised in declaration order and path_ is built from dir_.
    rwtest::TempDir dir_;
    std::string path_ = dir_.file("data");
};

TEST_P(RoundTrip, PrimitiveExtremes) {
    Form form = GetParam();
    // Every list is written in one pass and read in another, so a read that takes too many or too
    // few bytes shifts all the values after it.
    ASSERT_TRUE(rwtest::writeForm(form, path_, [&](auto& s) {
        putAll(s, kChars);
        putAll(s, kUChars);
        putAll(s, kBools);
        putAll(s, kShorts);
        putAll(s, kUShorts);
        putAll(s, kInts);
        putAll(s, kUInts);
        putAll(s, kLongs);
        putAll(s, kULongs);
        putAll(s, kFloats);
        putAll(s, kDoubles);
        ASSERT_TRUE(rwtest::ok(s));
    }));
    rwtest::readForm(form, path_, [&](auto& s) {
        checkAll(s, kChars, "char");
        checkAll(s, kUChars, "unsigned char");
        checkAll(s, kBools, "bool");
        checkAll(s, kShorts, "short");
        checkAll(s, kUShorts, "unsigned short");
        checkAll(s, kInts, "int");
        checkAll(s, kUInts, "unsigned");
        checkAll(s, kLongs, "long");
        checkAll(s, kULongs, "unsigned long");
        checkAll(s, kFloats, "float");
        checkAll(s, kDoubles, "double");
        // Nothing more: one further read fails.
        int extra = 0;
        // A read past the last value must fail, which shows that the writer added nothing after
        // the doubles.
        rwtest::get(s, extra);
        EXPECT_FALSE(rwtest::ok(s));
    });
}

TEST_P(RoundTrip, TextsCharactersAndStrings) {
    Form form = GetParam();
    const std::string bytes = allBytes();
    // putText writes NUL-terminated text, so this copy leaves out the NUL byte; putChars below
    // stores all 256 bytes, NUL included.
    std::string noNul;
    for (char c : bytes) {
        if (c != '\0') noNul += c;
    }
    std::vector<std::string> strings = {"", std::string(1, '\0'), "plain",
                                        std::string("a\0b\0", 4), bytes};
    // Escaped characters (four each in the portable form) that end right at
    // the portable writer's buffer boundary, and around it.
    for (size_t n = 60; n <= 68; ++n) strings.push_back(std::string(n, '\x01'));
    ASSERT_TRUE(rwtest::writeForm(form, path_, [&](auto& s) {
        rwtest::putText(s, "");
        rwtest::putText(s, noNul.c_str());
        rwtest::putText(s, "two words\tand a tab");
        rwtest::putChars(s, bytes.data(), bytes.size());
        // An RWCString is stored with its length, so empty strings, lone NULs and embedded NULs
        // all survive.
        for (const std::string& t : strings) RWCString(t).saveOn(s);
        rwtest::put(s, 42);
    }));
    rwtest::readForm(form, path_, [&](auto& s) {
        std::vector<char> buf(512);
        rwtest::getText(s, buf.data(), buf.size());
        EXPECT_STREQ("", buf.data());
        rwtest::getText(s, buf.data(), buf.size());
        EXPECT_EQ(noNul, std::string(buf.data()));
        rwtest::getText(s, buf.data(), buf.size());
        EXPECT_STREQ("two words\tand a tab", buf.data());
        rwtest::getChars(s, buf.data(), bytes.size());
        EXPECT_EQ(bytes, std::string(buf.data(), bytes.size()));
        for (const std::string& t : strings) {
            // Starting from old contents checks that restoreFrom replaces them rather than
            // appending to them.
            RWCString r("previous contents");
            r.restoreFrom(s);
            EXPECT_EQ(t, r.std());
        }
        int tail = 0;
        // The trailing 42 shows the reader used exactly the bytes the writer produced.
        rwtest::get(s, tail);
        EXPECT_TRUE(rwtest::ok(s));
        EXPECT_EQ(42, tail);
    });
}

// Readers decode items in place in their buffers and fall back to a slower
// way for an item that the buffer's end cuts: items of every length and
// kind, at every offset, must read back across many buffer ends.
TEST_P(RoundTrip, ItemsSpanningTheReadBuffers) {
    Form form = GetParam();
    const std::string bytes = allBytes();
    // 4000 items of varying length make sure the reader's buffer ends fall inside numbers, texts
    // and single bytes alike.
    const int count = 4000;
    const int numbers[] = {0, -1, 7, -42, 99999, INT_MAX, INT_MIN, 123456789, -98765, 1000000};
    // Cycles through ten numbers of different widths, including both int limits.
    auto number = [&](int i) { return numbers[i % 10]; };
    ASSERT_TRUE(rwtest::writeForm(form, path_, [&](auto& s) {
        for (int i = 0; i < count; ++i) {
            rwtest::put(s, number(i));
            // Lengths run 0 to 299 from start offsets 0 to 6, for example item 305 takes 5 bytes
            // from offset 4, so texts of many lengths and contents end at many places in the
            // buffer.
            RWCString(bytes.substr(i % 7, static_cast<size_t>(i % 300))).saveOn(s);
            rwtest::put(s, static_cast<unsigned char>(i));
        }
    }));
    rwtest::readForm(form, path_, [&](auto& s) {
        for (int i = 0; i < count; ++i) {
            int n = 0;
            unsigned char c = 0;
            RWCString text;
            rwtest::get(s, n);
            text.restoreFrom(s);
            rwtest::get(s, c);
            // ASSERT stops at the first bad item, since every item after it would be out of step
            // too.
            ASSERT_TRUE(rwtest::ok(s)) << "item " << i;
            ASSERT_EQ(number(i), n) << "item " << i;
            ASSERT_EQ(bytes.substr(i % 7, static_cast<size_t>(i % 300)), text.std())
                << "item " << i;
            ASSERT_EQ(static_cast<unsigned char>(i), c) << "item " << i;
        }
    });
}

TEST_P(RoundTrip, TextLongerThanBufferFailsTheRead) {
    Form form = GetParam();
    ASSERT_TRUE(rwtest::writeForm(form, path_, [&](auto& s) { rwtest::putText(s, "abcdef"); }));
    rwtest::readForm(form, path_, [&](auto& s) {
        // A buffer of 4 holds at most 3 characters plus NUL, while "abcdef" needs 7.
        char buf[4];
        rwtest::getText(s, buf, sizeof(buf));
        EXPECT_FALSE(rwtest::ok(s));
        EXPECT_EQ('\0', buf[3]);  // still terminated
    });
}

TEST_P(RoundTrip, LongOutside32BitsFailsTheWrite) {
    // Where long has 32 bits no long lies outside that range, so there is nothing to test.
    if (sizeof(long) <= 4) GTEST_SKIP() << "long has 32 bits here";
    Form form = GetParam();
    rwtest::writeForm(form, path_, [&](auto& s) {
        rwtest::put(s, 1L);
        EXPECT_TRUE(rwtest::ok(s));
        // The first value past INT32_MAX fails the stream. The unsigned case is written to a new
        // stream because this one has already failed.
        rwtest::put(s, static_cast<long>(INT32_MAX) + 1);
        EXPECT_FALSE(rwtest::ok(s));
    });
    rwtest::writeForm(form, path_, [&](auto& s) {
        rwtest::put(s, static_cast<unsigned long>(UINT32_MAX) + 1);
        EXPECT_FALSE(rwtest::ok(s));
    });
}

// A null pointer between two objects must come back as null without shifting the object and int
// that follow it.
TEST_P(RoundTrip, ObjectTreesAndNulls) {
    Form form = GetParam();
    RWCollectable* tree = rwtest::makeSampleTree();
    RWCollectableString lone("lone");
    ASSERT_TRUE(rwtest::writeForm(form, path_, [&](auto& s) {
        rwtest::putObject(s, tree);
        rwtest::putObject(s, nullptr);
        rwtest::putObject(s, &lone);
        rwtest::put(s, -7);
    }));
    rwtest::readForm(form, path_, [&](auto& s) {
        RWCollectable* a = rwtest::getObject(s);
        ASSERT_TRUE(rwtest::ok(s));
        RWCollectable* b = rwtest::getObject(s);
        RWCollectable* c = rwtest::getObject(s);
        int tail = 0;
        rwtest::get(s, tail);
        ASSERT_TRUE(rwtest::ok(s));
        EXPECT_EQ(rwtest::describe(tree), rwtest::describe(a));
        EXPECT_EQ(nullptr, b);
        ASSERT_NE(nullptr, c);
        EXPECT_TRUE(lone.isEqual(c));
        EXPECT_EQ(-7, tail);
        rwtest::destroyTree(a);
        // c is a single object, not a tree, so a plain delete frees it.
        delete c;
    });
    rwtest::destroyTree(tree);
}

TEST(RecursiveStoreSize, MatchesTheBinaryBytes) {
    rwtest::TempDir dir;
    std::string path = dir.file("b");
    RWCollectable* tree = rwtest::makeSampleTree();
    ASSERT_TRUE(
        rwtest::writeForm(Form::Binary, path, [&](auto& s) { rwtest::putObject(s, tree); }));
    // recursiveStoreSize must predict the exact number of bytes the binary form writes for the
    // tree.
    EXPECT_EQ(rwtest::slurp(path).size(), tree->recursiveStoreSize());
    rwtest::destroyTree(tree);
}

// Writes a header over which a position is patched later, as the database
// indexes do: the 31-'@' placeholder takes exactly 32 bytes (63 take 64),
// a long position is written over it, and the reader seeks back and forth.
TEST_P(RoundTrip, PlaceholderBackPatchAndSeeking) {
    Form form = GetParam();
    // Text of 31 and 63 characters, which the test requires to take exactly 32 and 64 bytes in
    // every form, so the header can be overwritten in place later.
    const std::string at31(31, '@');
    const std::string at63(63, '@');
    RWCollectable* tree = rwtest::makeSampleTree();
    long long header = -1, header64 = -1, objectPos = -1, tailPos = -1;
    ASSERT_TRUE(rwtest::writeForm(form, path_, [&](auto& s) {
        rwtest::put(s, 5);
        header = rwtest::tellOut(s);
        rwtest::putText(s, at31.c_str());
        // If the placeholder took a different size in some form, the positions noted after it
        // would not match what the reader finds.
        ASSERT_EQ(header + 32, rwtest::tellOut(s));
        header64 = rwtest::tellOut(s);
        rwtest::putText(s, at63.c_str());
        ASSERT_EQ(header64 + 64, rwtest::tellOut(s));
        objectPos = rwtest::tellOut(s);
        rwtest::putObject(s, tree);
        tailPos = rwtest::tellOut(s);
        rwtest::put(s, 123456);
        long long end = rwtest::tellOut(s);
        // Back-patch both headers, most negative long in the wide one.
        ASSERT_TRUE(rwtest::seekOut(s, header));
        // Overwrites the start of the first placeholder with the position of the tail int.
        rwtest::put(s, static_cast<long>(tailPos));
        ASSERT_TRUE(rwtest::seekOut(s, header64));
        // INT32_MIN is the most negative long the forms accept; objectPos is written after it in
        // the same wide placeholder.
        rwtest::put(s, static_cast<long>(INT32_MIN));
        rwtest::put(s, static_cast<long>(objectPos));
        // Goes back to the end before appending 99, so the patching leaves the later data in
        // place.
        ASSERT_TRUE(rwtest::seekOut(s, end));
        rwtest::put(s, 99);
        ASSERT_TRUE(rwtest::ok(s));
    }));
    rwtest::readForm(form, path_, [&](auto& s) {
        int first = 0;
        rwtest::get(s, first);
        EXPECT_EQ(5, first);
        // The reader's position after the first int equals the writer's, so positions noted while
        // writing are valid for seeking while reading.
        EXPECT_EQ(header, rwtest::tellIn(s));
        long patched = 0;
        rwtest::get(s, patched);
        EXPECT_EQ(tailPos, patched);
        ASSERT_TRUE(rwtest::seekIn(s, header64));
        long wide = 0, objectAt = 0;
        rwtest::get(s, wide);
        rwtest::get(s, objectAt);
        EXPECT_EQ(INT32_MIN, wide);
        EXPECT_EQ(objectPos, objectAt);
        // Forward to the tail, back to the object, forward again.
        ASSERT_TRUE(rwtest::seekIn(s, patched));
        int tail = 0;
        rwtest::get(s, tail);
        EXPECT_EQ(123456, tail);
        // Reading the object twice from one position checks that seeking back discards whatever
        // the reader had buffered; each pass must end exactly at tailPos.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(rwtest::seekIn(s, objectAt));
            RWCollectable* again = rwtest::getObject(s);
            ASSERT_TRUE(rwtest::ok(s));
            EXPECT_EQ(rwtest::describe(tree), rwtest::describe(again));
            EXPECT_EQ(tailPos, rwtest::tellIn(s));
            rwtest::destroyTree(again);
        }
        // The seek to the tail is followed by two reads: 123456 and then 99, written after the
        // patching, so nothing lies between them.
        ASSERT_TRUE(rwtest::seekIn(s, patched + 0));
        rwtest::get(s, tail);
        int last = 0;
        rwtest::get(s, last);
        EXPECT_EQ(99, last);
        EXPECT_TRUE(rwtest::ok(s));
    });
    rwtest::destroyTree(tree);
}

// Reading past the end fails the stream; seeking back (and clearing the
// state, which an RWFile keeps until ClearError) reads again.
TEST_P(RoundTrip, SeekAfterEndOfInputRecovers) {
    Form form = GetParam();
    ASSERT_TRUE(rwtest::writeForm(form, path_, [&](auto& s) { rwtest::put(s, 17); }));
    rwtest::readForm(form, path_, [&](auto& s) {
        long long start = rwtest::tellIn(s);
        int v = 0;
        rwtest::get(s, v);
        rwtest::get(s, v);
        EXPECT_FALSE(rwtest::ok(s));
        ASSERT_TRUE(rwtest::seekIn(s, start));
        // An RWFile keeps its error until ClearError; for a stream the test expects the seek to
        // have cleared eof, and clear() resets the other flags.
        if constexpr (std::is_same<RWFile, std::decay_t<decltype(s)>>::value) {
            EXPECT_TRUE(s.Error());
            s.ClearError();
        } else {
            EXPECT_FALSE(s.eof());
            s.clear();
        }
        v = 0;
        rwtest::get(s, v);
        EXPECT_TRUE(rwtest::ok(s));
        EXPECT_EQ(17, v);
    });
}

// Runs every RoundTrip test once for each form in kAllForms, named through formParamName.
INSTANTIATE_TEST_SUITE_P(AllForms, RoundTrip, testing::ValuesIn(rwtest::kAllForms),
                         rwtest::formParamName);

// ------------------------------------------------------------- endian

class EndianOrder : public testing::TestWithParam<RWeostream::Endian> {
  protected:
    rwtest::TempDir dir_;
};

TEST_P(EndianOrder, ReadsEitherByteOrder) {
    RWeostream::Endian order = GetParam();
    std::string path = dir_.file("e");
    RWCollectable* tree = rwtest::makeSampleTree();
    ASSERT_TRUE(rwtest::writeForm(
        Form::Endian, path,
        [&](auto& s) {
            // 0x01020304 and 0x0506 have distinct bytes, so the file shows the order directly:
            // big-endian gives 01 02 03 04 05 06, little-endian 04 03 02 01 06 05.
            rwtest::put(s, 0x01020304);
            rwtest::put(s, static_cast<short>(0x0506));
            putAll(s, kInts);
            putAll(s, kLongs);
            putAll(s, kFloats);
            putAll(s, kDoubles);
            rwtest::putObject(s, tree);
        },
        order));
    const std::string bytes = rwtest::slurp(path);
    ASSERT_GE(bytes.size(), 10u);
    const bool big = order == RWeostream::BigEndian;
    // The stream begins with a four-byte mark naming its byte order, and the values follow it.
    EXPECT_EQ(std::string(big ? "RWeB" : "RWeL"), bytes.substr(0, 4));
    EXPECT_EQ(big ? std::string("\x01\x02\x03\x04\x05\x06", 6)
                  : std::string("\x04\x03\x02\x01\x06\x05", 6),
              bytes.substr(4, 6));
    rwtest::readForm(Form::Endian, path, [&](auto& s) {
        // Only an RWeistream reports the order it read from the mark; for other stream types the
        // lambda may be instantiated with, the check is compiled out.
        if constexpr (std::is_same<RWeistream, std::decay_t<decltype(s)>>::value) {
            EXPECT_EQ(order, s.streamEndian());
        }
        int i = 0;
        short h = 0;
        rwtest::get(s, i);
        rwtest::get(s, h);
        EXPECT_EQ(0x01020304, i);
        EXPECT_EQ(0x0506, h);
        // Reading back on this host checks that the reader swaps bytes when the stored order is
        // not the host's and leaves them alone when it is.
        checkAll(s, kInts, "int");
        checkAll(s, kLongs, "long");
        checkAll(s, kFloats, "float");
        checkAll(s, kDoubles, "double");
        RWCollectable* back = rwtest::getObject(s);
        ASSERT_TRUE(rwtest::ok(s));
        EXPECT_EQ(rwtest::describe(tree), rwtest::describe(back));
        rwtest::destroyTree(back);
    });
    rwtest::destroyTree(tree);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, EndianOrder,
                         testing::Values(RWeostream::BigEndian, RWeostream::LittleEndian),
                         [](const testing::TestParamInfo<RWeostream::Endian>& info) {
                             return std::string(info.param == RWeostream::BigEndian ? "Big"
                                                                                    : "Little");
                         });

// Building a reader throws RWxmsg for empty input, a cut-off mark, an unknown order letter, or a
// mark in the wrong case.
TEST(EndianMark, MissingOrWrongMarkThrows) {
    for (const std::string& input :
         {std::string(), std::string("RWe"), std::string("RWeX1234"), std::string("rweL1234")}) {
        std::istringstream is(input);
        EXPECT_THROW(RWeistream s(is), RWxmsg) << rwtest::quoteBytes(input);
    }
}

// A writer given only the stream stores in the host's own byte order.
TEST(EndianMark, HostEndianResolvesToTheHostsOrder) {
    std::ostringstream os;
    RWeostream s(os);
    EXPECT_EQ(rwHostIsLittleEndian() ? RWeostream::LittleEndian : RWeostream::BigEndian,
              s.streamEndian());
}

// ----------------------------------------------------------- arrays

TEST(Arrays, VirtualStreamArraysRoundTrip) {
    const int ints[] = {INT_MIN, -1, 0, INT_MAX};
    const double doubles[] = {-0.0, DBL_MAX, std::numeric_limits<double>::denorm_min()};
    const long longs[] = {INT32_MIN, INT32_MAX};
    const unsigned short shorts[] = {0, 65535};
    // First binary, then portable, both through the base interfaces so that the array put and get
    // are the virtual ones.
    for (int portable = 0; portable < 2; ++portable) {
        std::stringstream buf;
        {
            // Both writers wrap buf but only the chosen one writes; the flush puts the bytes into
            // buf before the block ends and the readers start.
            RWbostream b(buf);
            RWpostream p(buf);
            RWvostream& s = portable ? static_cast<RWvostream&>(p) : b;
            s.put(ints, 4).put(doubles, 3).put(longs, 2).put(shorts, 2);
            s.flush();
        }
        RWbistream b(buf);
        RWpistream p(buf);
        RWvistream& s = portable ? static_cast<RWvistream&>(p) : b;
        int i[4];
        double d[3];
        long l[2];
        unsigned short h[2];
        s.get(i, 4).get(d, 3).get(l, 2).get(h, 2);
        ASSERT_TRUE(s.good()) << portable;
        // memcmp compares bits, so -0.0 has to come back with its sign.
        EXPECT_EQ(0, std::memcmp(ints, i, sizeof(i)));
        EXPECT_EQ(0, std::memcmp(doubles, d, sizeof(d)));
        EXPECT_EQ(0, std::memcmp(longs, l, sizeof(l)));
        EXPECT_EQ(0, std::memcmp(shorts, h, sizeof(h)));
    }
}

TEST(Arrays, FileArraysRoundTrip) {
    rwtest::TempDir dir;
    std::string path = dir.file("a");
    const int ints[] = {INT_MIN, -1, 0, INT_MAX};
    const double doubles[] = {-0.0, DBL_MAX};
    const long longs[] = {INT32_MIN, -5, INT32_MAX};
    {
        RWFile f(path.c_str(), "wb");
        EXPECT_TRUE(f.Write(ints, 4) && f.Write(doubles, 2) && f.Write(longs, 3));
    }
    RWFile f(path.c_str(), "rb");
    int i[4];
    double d[2];
    long l[3];
    EXPECT_TRUE(f.Read(i, 4) && f.Read(d, 2) && f.Read(l, 3));
    EXPECT_EQ(0, std::memcmp(ints, i, sizeof(i)));
    EXPECT_EQ(0, std::memcmp(doubles, d, sizeof(d)));
    EXPECT_EQ(0, std::memcmp(longs, l, sizeof(l)));
    // 4 ints * 4 + 2 doubles * 8 + 3 longs * 4 = 16 + 16 + 12 = 44 bytes, since a long takes 4
    // bytes in the file even where it has 8 in memory.
    EXPECT_EQ(4u * 4 + 8 * 2 + 4 * 3, static_cast<size_t>(f.CurOffset()));
}

}  // namespace
