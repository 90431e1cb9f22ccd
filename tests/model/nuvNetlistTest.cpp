// Netlists: nodes, comparison and hash, sharing through a database's netlist
// table, text forms and stored forms.
#include <memory>

#include "nuvNPVarTestSupport.h"

using namespace npvartest;

namespace {

using NetlistPtr = std::unique_ptr<Nuv_Netlist>;

// Sizes the netlist to the list and sets each node in order. Entries are passed on as given, so ""
// and nullptr reach setNode directly.
Nuv_Netlist* netlist(std::initializer_list<const char*> nodes) {
    auto* n = new Nuv_Netlist(static_cast<int>(nodes.size()));
    int i = 0;
    for (const char* node : nodes) n->setNode(i++, node);
    return n;
}

// setNode keeps its own copy: node 0 still reads "r1 a b" after the source text changes. "" and
// null both read back as null, and a count of 0 or -3 gives no nodes.
TEST(Netlist, NodesAreCopiesAndEmptyIsNone) {
    std::string text = "r1 a b";
    NetlistPtr n(netlist({text.c_str(), "", nullptr}));
    text[0] = 'x';
    EXPECT_EQ(n->numNodes(), 3);
    EXPECT_STREQ(n->getNode(0), "r1 a b");
    EXPECT_EQ(n->getNode(1), nullptr);
    EXPECT_EQ(n->getNode(2), nullptr);
    n->setNode(1, "c1");  // replaces
    EXPECT_STREQ(n->getNode(1), "c1");
    EXPECT_EQ(Nuv_Netlist(0).numNodes(), 0);
    EXPECT_EQ(Nuv_Netlist(-3).numNodes(), 0);
}

TEST(Netlist, ComparisonAndHash) {
    NetlistPtr base(netlist({"r1 a b", "c1 b 0"}));
    struct Case {
        const char* what;
        NetlistPtr other;
        int sign;  // of base.compareTo(other)
    };
    // 'R' sorts below 'r', so base compares greater than "R1 a b". Node order matters, a longer
    // netlist sorts after, and a none node sorts before "c1 b 0".
    Case cases[] = {
        {"same nodes", NetlistPtr(netlist({"r1 a b", "c1 b 0"})), 0},
        {"letter case", NetlistPtr(netlist({"R1 a b", "c1 b 0"})), 1},
        {"other order", NetlistPtr(netlist({"c1 b 0", "r1 a b"})), 1},
        {"longer", NetlistPtr(netlist({"r1 a b", "c1 b 0", "x"})), -1},
        {"none node", NetlistPtr(netlist({"r1 a b", ""})), 1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        int r = base->compareTo(c.other.get());
        int back = c.other->compareTo(base.get());
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
        EXPECT_EQ(base->isEqual(c.other.get()), c.sign == 0);
        if (c.sign == 0) {
            EXPECT_EQ(base->hash(), c.other->hash());
        }
    }
    // Two none nodes are equal.
    EXPECT_TRUE(NetlistPtr(netlist({""}))->isEqual(NetlistPtr(netlist({nullptr})).get()));
    // The class identity does not enter a netlist's hash, but it decides
    // comparison against another class.
    Nuv_NPVarList list(0);
    Nuv_Netlist empty(0);
    // With no nodes nothing enters the hash, so it is 0.
    EXPECT_EQ(empty.hash(), 0u);
    // The result against a Nuv_NPVarList is the full difference of the class identity constants.
    EXPECT_EQ(empty.compareTo(&list), NUV_CLASSID_NETLIST - NUV_CLASSID_NPVARLIST);
    EXPECT_FALSE(empty.isEqual(&list));
}

TEST(Netlist, EqualNetlistsShareOneTableEntry) {
    Nuv_TemplDb db;
    Nuv_Netlist* first = netlist({"r1 a b"});
    // insertNetlistSharable returns the table index of the stored entry.
    EXPECT_EQ(db.insertNetlistSharable(first), 0u);
    NetlistPtr same(netlist({"r1 a b"}));
    EXPECT_EQ(db.findMatchingNetlistSharable(same.get()), 0u);
    // An equal netlist gets the existing index 0 and is not stored, so the unique_ptr still owns
    // it.
    EXPECT_EQ(db.insertNetlistSharable(same.get()), 0u);  // not stored: still ours
    // A difference in letter case alone gives a new entry at index 1.
    EXPECT_EQ(db.insertNetlistSharable(netlist({"R1 a b"})), 1u);
    EXPECT_EQ(db.getNetlistTable().entries(), 2u);
    // The table returns the first object stored, not the equal copy offered later.
    EXPECT_EQ(&db.getNetlistSharable(0), first);
    const Nuv_TemplDb& cdb = db;
    EXPECT_STREQ(cdb.getNetlistSharable(1).getNode(0), "R1 a b");
}

TEST(Netlist, TableEntryOfAnotherClassIsRefused) {
    Nuv_TemplDb db;
    // The entry is placed straight into the table, bypassing insertNetlistSharable, so it can hold
    // another class.
    unsigned ix = db.getNetlistTable().insert(new Nuv_NPVarList(0));
    StderrCapture err;
    // The lookup reports an internal error and then throws RWxmsg. An index with no entry, such as
    // 5, throws as well.
    EXPECT_THROW(db.getNetlistSharable(ix), RWxmsg);
    EXPECT_NE(err.text().find("Internal error: \"Netlist 0 is an object of class 49\""),
              std::string::npos);
    EXPECT_THROW(db.getNetlistSharable(5), RWxmsg);
}

TEST(Netlist, TextForms) {
    NetlistPtr n(netlist({"r1 a b", "c1", "x{"}));
    std::string a = addr(n.get());
    // Format 0 braces a node that contains spaces and escapes a lone brace as "x\{". Format 1
    // writes nodes raw. Format 3 writes a header line and indents the nodes one step deeper.
    EXPECT_EQ(writeText(*n, 0, 1), "    {r1 a b}\n    c1\n    x\\{\n");
    EXPECT_EQ(writeText(*n, 1, 1), "    r1 a b\n    c1\n    x{\n");
    EXPECT_EQ(writeText(*n, 2), "r1 a b\nc1\nx{\n");
    EXPECT_EQ(writeText(*n, 3, 1), "    netlist defn @" + a + " (count = 0)\n        r1 a b\n" +
                                       "        c1\n        x{\n");
    // A none node writes as an empty text.
    NetlistPtr gap(netlist({"a", ""}));
    // A none node writes as "{}" in format 0 and as an empty line in format 1.
    EXPECT_EQ(writeText(*gap, 0), "a\n{}\n");
    EXPECT_EQ(writeText(*gap, 1), "a\n\n");

    Nuv_Netlist empty(0);
    // An empty netlist writes nothing in formats 0 to 2, but format 3 still writes its header.
    for (int f = 0; f <= 2; ++f) EXPECT_EQ(writeText(empty, f), "") << f;
    EXPECT_EQ(writeText(empty, 3), "netlist defn @" + addr(&empty) + " (count = 0)\n");

    StderrCapture err;
    // Format 4 writes nothing and reports an unknown format against nuvNetlist.
    EXPECT_EQ(writeText(*n, 4), "");
    EXPECT_NE(err.text().find("Internal error: \"Unknown format\"  at nuvNetlist"),
              std::string::npos);
}

TEST(Netlist, RoundTripsInEveryForm) {
    // The none node in the middle must come back as a none node, not as an empty text.
    NetlistPtr n(netlist({"r1 a b", "", "c1 b 0"}));
    Nuv_Netlist empty(0);
    for (Form form : kForms) {
        SCOPED_TRACE(formName(form));
        for (const Nuv_Netlist* original : {n.get(), &empty}) {
            std::unique_ptr<RWCollectable> back(roundTrip(form, original, nullptr));
            ASSERT_NE(back, nullptr);
            ASSERT_EQ(back->isA(), NUV_CLASSID_NETLIST);
            auto* r = static_cast<Nuv_Netlist*>(back.get());
            EXPECT_TRUE(r->isEqual(original));
            EXPECT_EQ(r->numNodes(), original->numNodes());
            if (original == n.get()) {
                EXPECT_EQ(r->getNode(1), nullptr);
            }
        }
    }
    expectTruncationFails(n.get(), nullptr);
}

TEST(Netlist, CorruptInputFailsCleanly) {
    for (Form form : kForms) {
        SCOPED_TRACE(formName(form));
        // Each count is followed by a single 0. 1 << 30 claims far more nodes than the stream
        // holds, and -2 is negative.
        for (int count : {1 << 30, -2}) {
            std::string bytes = saveBytes(form, nullptr, [&](auto& out) {
                putObjectHeader(out, NUV_CLASSID_NETLIST);
                put(out, count);
                put(out, 0);
            });
            EXPECT_TRUE(restoreFails(form, bytes, nullptr)) << count;
        }
        // A stored node whose last character is not its terminator.
        std::string bytes = saveBytes(form, nullptr, [&](auto& out) {
            putObjectHeader(out, NUV_CLASSID_NETLIST);
            put(out, 1);
            // The length 2 covers both characters, so the stored terminator would have to be 'b'.
            put(out, 2u);
            putChars(out, "ab", 2);
        });
        EXPECT_TRUE(restoreFails(form, bytes, nullptr));
    }
}

}  // namespace
