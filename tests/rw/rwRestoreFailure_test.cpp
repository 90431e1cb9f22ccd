// Restoring from bad input in each of the four forms: truncated and garbled
// streams, unknown classes, absurd counts, too deep nesting, malformed
// values.  Every case must end with a failed stream or file, or with an
// RWxmsg, and must neither crash nor leak what it restored (the suite is
// also run under AddressSanitizer, whose leak check covers the latter).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "nuvRw.h"
#include "rwAllocWatch.h"
#include "rwTestSupport.h"

namespace {

using rwtest::Form;

struct Outcome {
    bool threw = false;
    bool good = false;
    std::string message;
    RWCollectable* obj = nullptr;  // owned by the test
};

// Restores one object from `path` in `form`.
Outcome tryRestore(Form form, const std::string& path) {
    Outcome o;
    try {
        rwtest::readForm(form, path, [&](auto& s) {
            o.obj = rwtest::getObject(s);
            o.good = rwtest::ok(s);
        });
    } catch (const RWxmsg& e) {
        o.threw = true;
        o.message = e.why();
    }
    return o;
}

class RestoreFailure : public testing::TestWithParam<Form> {
  protected:
    // The bytes of `obj` stored in the form under test.
    std::string storedBytes(const RWCollectable* obj) {
        std::string path = dir_.file("whole");
        EXPECT_TRUE(
            rwtest::writeForm(GetParam(), path, [&](auto& s) { rwtest::putObject(s, obj); }));
        return rwtest::slurp(path);
    }

    rwtest::TempDir dir_;
    std::string cut_ = dir_.file("cut");
};

TEST_P(RestoreFailure, TruncatedAtEveryOffset) {
    Form form = GetParam();
    RWCollectable* tree = rwtest::makeSampleTree();
    const std::string bytes = storedBytes(tree);
    ASSERT_GT(bytes.size(), 50u);
    for (size_t k = 0; k < bytes.size(); ++k) {
        rwtest::spit(cut_, bytes.substr(0, k));
        Outcome o = tryRestore(form, cut_);
        EXPECT_TRUE(o.threw || !o.good) << "offset " << k;
        EXPECT_EQ(nullptr, o.obj) << "offset " << k;
        rwtest::destroyTree(o.obj);
    }
    // The whole stream still restores.
    rwtest::spit(cut_, bytes);
    Outcome whole = tryRestore(form, cut_);
    EXPECT_TRUE(whole.good);
    EXPECT_EQ(rwtest::describe(tree), rwtest::describe(whole.obj));
    rwtest::destroyTree(whole.obj);
    rwtest::destroyTree(tree);
}

// Every byte changed in three ways (all bits, lowest bit, highest bit):
// class identities turn into other valid classes, counts grow and shrink,
// text gets bad characters.  Whatever is restored must be sound.
TEST_P(RestoreFailure, GarbledAtEveryOffset) {
    Form form = GetParam();
    RWCollectable* tree = rwtest::makeSampleTree();
    const std::string bytes = storedBytes(tree);
    int failures = 0;
    for (unsigned char mask : {0xFF, 0x01, 0x80}) {
        for (size_t k = 0; k < bytes.size(); ++k) {
            std::string bad = bytes;
            bad[k] = static_cast<char>(bad[k] ^ mask);
            rwtest::spit(cut_, bad);
            Outcome o = tryRestore(form, cut_);
            if (o.threw || !o.good) {
                ++failures;
                EXPECT_EQ(nullptr, o.obj) << "offset " << k << " mask " << int(mask);
            } else {
                rwtest::describe(o.obj);  // walks the whole restored tree
            }
            rwtest::destroyTree(o.obj);
        }
    }
    EXPECT_GT(failures, 0);
    rwtest::destroyTree(tree);
}

TEST_P(RestoreFailure, UnknownClassIdentityThrowsNamingIt) {
    const RWClassID gone = 0x7E02;  // 32258
    ASSERT_TRUE(rwAddToFactory(&rwtest::TestItem::create, gone, "RwGoneItem"));
    struct Gone : rwtest::TestItem {
        RWClassID isA() const override { return 0x7E02; }
    };
    RWOrdered outer;
    outer.insert(new RWCollectableInt(1));
    outer.insert(new Gone);
    const std::string bytes = storedBytes(&outer);
    outer.clearAndDestroy();
    rwRemoveFromFactory(gone);

    rwtest::spit(cut_, bytes);
    Outcome o = tryRestore(GetParam(), cut_);
    EXPECT_TRUE(o.threw);
    EXPECT_NE(std::string::npos, o.message.find("32258")) << o.message;
    EXPECT_EQ(nullptr, o.obj);
}

TEST_P(RestoreFailure, TryRecursiveRestoreHandsBackThePartialObject) {
    const RWClassID gone = 0x7E03;
    ASSERT_TRUE(rwAddToFactory(&rwtest::TestItem::create, gone, "RwGoneItem3"));
    struct Gone : rwtest::TestItem {
        RWClassID isA() const override { return 0x7E03; }
    };
    RWOrdered outer;
    outer.insert(new RWCollectableInt(1));
    outer.insert(new Gone);
    const std::string bytes = storedBytes(&outer);
    outer.clearAndDestroy();
    rwRemoveFromFactory(gone);
    rwtest::spit(cut_, bytes);

    RWCollectable* partial = nullptr;
    bool threw = false;
    rwtest::readForm(GetParam(), cut_, [&](auto& s) {
        try {
            RWCollectable::tryRecursiveRestore(s, partial);
        } catch (const RWxmsg&) {
            threw = true;
        }
    });
    EXPECT_TRUE(threw);
    ASSERT_NE(nullptr, partial);
    EXPECT_EQ(RW_CLASSID_ORDERED, partial->isA());
    rwtest::destroyTree(partial);
}

// A stored count far beyond what the input holds fails the restore before
// anything is allocated for it.
TEST_P(RestoreFailure, HugeCountFailsWithoutAllocating) {
    struct Case {
        const char* what;
        RWClassID id;
        unsigned count;
    };
    const Case cases[] = {
        {"ordered", RW_CLASSID_ORDERED, 0xFFFFFFFFu},
        {"sorted vector", RW_CLASSID_SORTEDVECTOR, 0x7FFFFFFFu},
        {"hash dictionary", RW_CLASSID_HASHDICTIONARY, 0x40000000u},
        {"string", RW_CLASSID_COLLECTABLESTRING, 0xFFFFFFF0u},
        {"string", RW_CLASSID_COLLECTABLESTRING, 100000000u},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(rwtest::writeForm(GetParam(), cut_, [&](auto& s) {
            rwtest::put(s, static_cast<unsigned char>(1));
            rwtest::put(s, c.id);
            rwtest::put(s, c.count);
            for (int i = 0; i < 16; ++i) rwtest::put(s, static_cast<unsigned char>(0));
        }));
        rwtest::startAllocWatch();
        Outcome o = tryRestore(GetParam(), cut_);
        size_t largestRequest = rwtest::stopAllocWatch();
        EXPECT_TRUE(o.threw || !o.good) << c.what;
        EXPECT_EQ(nullptr, o.obj) << c.what;
        EXPECT_LT(largestRequest, 1u << 20) << c.what;
        rwtest::destroyTree(o.obj);
    }
}

TEST_P(RestoreFailure, NestingDeeperThanTheLimitThrows) {
    // `depth` nested objects: ordered collections, each holding the next,
    // around an int.
    auto chain = [](int depth) {
        RWOrdered* top = new RWOrdered;
        RWOrdered* at = top;
        for (int i = 2; i < depth; ++i) {
            RWOrdered* next = new RWOrdered;
            at->insert(next);
            at = next;
        }
        at->insert(new RWCollectableInt(depth));
        return top;
    };
    for (int depth : {RW_MAX_RESTORE_DEPTH, RW_MAX_RESTORE_DEPTH + 1}) {
        RWOrdered* tree = chain(depth);
        rwtest::spit(cut_, storedBytes(tree));
        Outcome o = tryRestore(GetParam(), cut_);
        if (depth <= RW_MAX_RESTORE_DEPTH) {
            EXPECT_TRUE(o.good && !o.threw) << depth;
            EXPECT_TRUE(rwtest::describe(tree) == rwtest::describe(o.obj));
        } else {
            EXPECT_TRUE(o.threw) << depth;
            EXPECT_EQ(nullptr, o.obj);
        }
        rwtest::destroyTree(o.obj);
        rwtest::destroyTree(tree);
    }
    // The nesting count is back to zero after the throw.
    RWCollectableInt one(1);
    rwtest::spit(cut_, storedBytes(&one));
    Outcome o = tryRestore(GetParam(), cut_);
    EXPECT_TRUE(o.good);
    delete o.obj;
}

TEST_P(RestoreFailure, BadTagFailsTheStream) {
    ASSERT_TRUE(rwtest::writeForm(GetParam(), cut_, [&](auto& s) {
        rwtest::put(s, static_cast<unsigned char>(2));
        rwtest::put(s, RW_CLASSID_COLLECTABLEINT);
        rwtest::put(s, 5);
    }));
    Outcome o = tryRestore(GetParam(), cut_);
    EXPECT_FALSE(o.good);
    EXPECT_FALSE(o.threw);
    EXPECT_EQ(nullptr, o.obj);
}

TEST_P(RestoreFailure, NonCollectionWhereCollectionExpectedThrows) {
    RWCollectableInt seven(7);
    rwtest::spit(cut_, storedBytes(&seven));
    bool threw = false;
    RWCollection* c = reinterpret_cast<RWCollection*>(&seven);
    rwtest::readForm(GetParam(), cut_, [&](auto& s) {
        try {
            s >> c;
        } catch (const RWxmsg&) {
            threw = true;
        }
    });
    EXPECT_TRUE(threw);
    EXPECT_EQ(nullptr, c);
}

TEST_P(RestoreFailure, BoolByteAboveOneFails) {
    ASSERT_TRUE(rwtest::writeForm(GetParam(), cut_,
                                  [&](auto& s) { rwtest::put(s, static_cast<unsigned char>(2)); }));
    rwtest::readForm(GetParam(), cut_, [&](auto& s) {
        bool b = false;
        rwtest::get(s, b);
        EXPECT_FALSE(rwtest::ok(s));
    });
}

INSTANTIATE_TEST_SUITE_P(AllForms, RestoreFailure, testing::ValuesIn(rwtest::kAllForms),
                         rwtest::formParamName);

// The portable reader is strict about the text it accepts.
TEST(PortableInput, MalformedItemsFail) {
    struct Case {
        const char* text;
        int type;  // 0 short, 1 unsigned char, 2 int, 3 double, 4 text, 5 chars
    };
    const Case cases[] = {
        {"40000\n", 0}, {"-32769\n", 0}, {"256\n", 1}, {"-1\n", 1},         {"12x\n", 2},
        {" 12\n", 2},   {"\n", 2},       {"12", 2},    {"2147483648\n", 2}, {"1.5e\n", 3},
        {"abc\n", 3},   {"a\\9\n", 4},   {"a b\n", 4}, {"\\400\n", 4},      {"ab", 4},
        {"ab\n", 5},    {"abcd\n", 5},
        // Long enough for the reader's decoding in place.
        {"-\n", 2},           {"--1\n", 2},           {"+1\n", 2},         {"1-\n", 2},
        {"-2147483649\n", 2}, {"1234567890123\n", 2}, {"\\400abcdef\n", 5}, {"a\\8bcdefgh\n", 5},
        {"a\nbcdefgh\n", 5},  {"a\001bcdefgh\n", 5},  {"abcdefgh\n", 5},
    };
    for (const Case& c : cases) {
        std::istringstream is(c.text);
        RWpistream s(is);
        short h;
        unsigned char u;
        int i;
        double d;
        char buf[16];
        switch (c.type) {
            case 0:
                s >> h;
                break;
            case 1:
                s >> u;
                break;
            case 2:
                s >> i;
                break;
            case 3:
                s >> d;
                break;
            case 4:
                s.getString(buf, sizeof(buf));
                break;
            case 5:
                s.get(buf, 3);
                break;
        }
        EXPECT_FALSE(s.good()) << rwtest::quoteBytes(c.text);
    }
}

TEST(PortableInput, WellFormedItemsRead) {
    std::istringstream is("-32768\n255\n\\\\\\000\\177\n1e-320\n");
    RWpistream s(is);
    short h = 0;
    unsigned char u = 0;
    char buf[4];
    double d = 0;
    s >> h >> u;
    s.get(buf, 3);
    s >> d;
    ASSERT_TRUE(s.good());
    EXPECT_EQ(-32768, h);
    EXPECT_EQ(255, u);
    EXPECT_EQ(std::string("\\\0\x7f", 3), std::string(buf, 3));
    EXPECT_EQ(1e-320, d);
}

// A stream over no buffer is bad from the start and stays harmless.
TEST(VirtualStream, NullBufferIsBad) {
    RWbostream os(static_cast<std::streambuf*>(nullptr));
    os << 1 << "text";
    EXPECT_TRUE(os.bad());
    RWbistream is(static_cast<std::streambuf*>(nullptr));
    int v = 3;
    is >> v;
    EXPECT_TRUE(is.bad());
    EXPECT_EQ(3, v);
    RWCollectable* p = reinterpret_cast<RWCollectable*>(&v);
    is >> p;
    EXPECT_EQ(nullptr, p);
}

}  // namespace
