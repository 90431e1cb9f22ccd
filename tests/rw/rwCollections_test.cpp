// Semantics of the collections, strings and regular expressions of the
// layer: ordering by compareTo, hashing by hash and isEqual, refusal of
// duplicates, the list iterator, clearAndDestroy and operator+=.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "nuvRw.h"
#include "rwTestSupport.h"

namespace {

using rwtest::TestItem;

// The values of a collection's TestItems in its apply order (-1 for null).
std::vector<int> values(const RWCollection& c) {
    std::vector<int> out;
    c.apply(
        [](RWCollectable* p, void* d) {
            static_cast<std::vector<int>*>(d)->push_back(p ? static_cast<TestItem*>(p)->value()
                                                           : -1);
        },
        &out);
    return out;
}

// ------------------------------------------------------------ RWOrdered

TEST(Ordered, PositionsAndLookupByIsEqual) {
    RWOrdered o(2);
    TestItem a(1), b(2), c(3);
    o.insert(&b);
    o.append(&c);
    o.prepend(&a);
    EXPECT_EQ(&b, o.insertAt(1, &b));       // duplicates are allowed
    EXPECT_EQ(nullptr, o.insertAt(9, &a));  // past the end
    o.insert(nullptr);
    EXPECT_EQ((std::vector<int>{1, 2, 2, 3, -1}), values(o));
    EXPECT_EQ(&a, o.first());
    EXPECT_EQ(nullptr, o.last());
    EXPECT_EQ(&c, o[3]);
    EXPECT_EQ(nullptr, o.at(5));
    EXPECT_THROW(o[5], RWxmsg);  // the bounds check throws the layer's exception
    const RWOrdered& co = o;
    EXPECT_THROW(co[99], RWxmsg);

    TestItem key(2);  // equal to b, another object
    EXPECT_EQ(1u, o.index(&key));
    EXPECT_EQ(&b, o.find(&key));
    EXPECT_EQ(4u, o.index(nullptr));
    TestItem absent(7);
    EXPECT_EQ(RW_NPOS, o.index(&absent));
    EXPECT_EQ(&b, o.remove(&key));  // the stored item comes back
    EXPECT_EQ((std::vector<int>{1, 2, 3, -1}), values(o));
    EXPECT_EQ(&c, o.removeAt(2));
    EXPECT_EQ(nullptr, o.removeAt(3));
    EXPECT_EQ(&a, o.removeFirst());
    EXPECT_EQ(nullptr, o.removeLast());  // the null item
    EXPECT_EQ(1u, o.entries());
    o.clear();
    EXPECT_TRUE(o.isEmpty());
    EXPECT_EQ(nullptr, o.removeLast());
    EXPECT_EQ(nullptr, o.removeFirst());
}

TEST(Ordered, ResizeNeverDropsItems) {
    RWOrdered o(0);
    TestItem a(1), b(2);
    o.insert(&a);
    o.insert(&b);
    o.resize(40);
    EXPECT_GE(o.capacity(), 40u);
    o.resize(1);
    EXPECT_EQ((std::vector<int>{1, 2}), values(o));
}

TEST(Ordered, EqualityIsElementWiseAndNeedsTheSameClass) {
    TestItem a1(1), a2(1), b(2);
    RWOrdered x, y, z;
    x.insert(&a1);
    x.insert(nullptr);
    y.insert(&a2);
    y.insert(nullptr);
    z.insert(&b);
    z.insert(nullptr);
    EXPECT_TRUE(x == y);
    EXPECT_TRUE(x.isEqual(&y));
    EXPECT_FALSE(x == z);
    y.insert(&b);
    EXPECT_FALSE(x == y);
    RWSortedVector sorted;
    sorted.insert(&a2);
    RWOrdered single;
    single.insert(&a1);
    EXPECT_TRUE(single == sorted);          // same items
    EXPECT_FALSE(single.isEqual(&sorted));  // other class
    EXPECT_FALSE(single.isEqual(nullptr));
}

// ------------------------------------------------------- RWSortedVector

TEST(SortedVector, KeepsCompareToOrderAndStableForEqualItems) {
    RWSortedVector v;
    std::vector<std::unique_ptr<TestItem>> items;
    for (int x : {5, 3, 9, 1, 3, 7, 5, 0}) items.emplace_back(new TestItem(x));
    for (auto& p : items) v.insert(p.get());
    EXPECT_EQ((std::vector<int>{0, 1, 3, 3, 5, 5, 7, 9}), values(v));
    // The second 3 inserted stands after the first.
    EXPECT_EQ(items[1].get(), v[2]);
    EXPECT_EQ(items[4].get(), v[3]);
    EXPECT_EQ(nullptr, v.insert(nullptr));

    TestItem three(3), four(4);
    EXPECT_EQ(2u, v.index(&three));
    EXPECT_EQ(items[1].get(), v.find(&three));
    EXPECT_EQ(RW_NPOS, v.index(&four));
    EXPECT_EQ(nullptr, v.find(nullptr));
    EXPECT_EQ(items[1].get(), v.remove(&three));
    EXPECT_EQ(items[4].get(), v.find(&three));
    EXPECT_EQ(nullptr, v.remove(&four));
}

// -------------------------------------------------------------- RWBTree

TEST(BTree, OrderedSetRefusesEqualItems) {
    RWBTree t;
    TestItem a(2), b(1), c(3), a2(2);
    EXPECT_EQ(&a, t.insert(&a));
    t.insert(&c);
    t.insert(&b);
    EXPECT_EQ(nullptr, t.insert(&a2));
    EXPECT_EQ(nullptr, t.insert(nullptr));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), values(t));
    EXPECT_EQ(&a, t.find(&a2));
    EXPECT_EQ(&a, t.remove(&a2));
    EXPECT_EQ(nullptr, t.find(&a2));
    EXPECT_EQ(2u, t.entries());
}

// A long run of random insertions, lookups and removals, and sorted and
// unsorted appends, checked against std::set: the nodes split, merge and
// empty many times over, inserts follow right and wrong hints of earlier
// lookups, and the tree must hold the same items in the same order
// throughout.
TEST(BTree, AgreesWithAnOrderedSetThroughManySplitsAndMerges) {
    const int range = 4 * static_cast<int>(RWBTree::NODE_CAPACITY) * 8;
    std::vector<std::unique_ptr<TestItem>> items;
    for (int v = 0; v < range; ++v) items.emplace_back(new TestItem(v));
    RWBTree t;
    std::set<int> model;
    unsigned long long seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((seed >> 33) % static_cast<unsigned long long>(n));
    };
    auto check = [&] {
        ASSERT_EQ(model.size(), t.entries());
        ASSERT_EQ(std::vector<int>(model.begin(), model.end()), values(t));
    };
    for (int phase = 0; phase < 6; ++phase) {
        // Fill: random inserts, or appends (mostly in order) in odd phases.
        for (int i = 0; i < range; ++i) {
            const int v = phase % 2 ? std::min(range - 1, i + next(3)) : next(range);
            // A find that misses leaves a hint for the next insert: looking
            // the same item up first uses it, another item leaves a wrong
            // one that insert must not follow.
            if (i % 3 == 1) t.find(items[v].get());
            if (i % 3 == 2) t.find(items[next(range)].get());
            RWCollectable* got = phase % 2 ? t.append(items[v].get()) : t.insert(items[v].get());
            const bool fresh = model.insert(v).second;
            ASSERT_EQ(fresh ? items[v].get() : nullptr, got) << "value " << v;
        }
        check();
        TestItem probe(next(range));
        ASSERT_EQ(model.count(probe.value()) ? items[probe.value()].get() : nullptr,
                  t.find(&probe));
        // Drain most of it from random places, so nodes run low and merge.
        for (int i = 0; i < range; ++i) {
            TestItem key(next(range));
            RWCollectable* got = t.remove(&key);
            const bool held = model.erase(key.value()) == 1;
            ASSERT_EQ(held ? items[key.value()].get() : nullptr, got) << "value " << key.value();
            ASSERT_EQ(nullptr, t.find(&key));
        }
        check();
    }
    while (!model.empty()) {
        TestItem key(*model.begin());
        ASSERT_EQ(items[key.value()].get(), t.remove(&key));
        model.erase(model.begin());
    }
    check();
    EXPECT_EQ(nullptr, t.remove(items[0].get()));
    EXPECT_EQ(items[7].get(), t.insert(items[7].get()));
    EXPECT_EQ((std::vector<int>{7}), values(t));
}

// --------------------------------------------------------- dictionaries

// Both dictionaries: values by equal keys, refusal of an equal key,
// removal handing back key and value, values replaced in place.
template <class Dict>
void checkDictionary(Dict& d) {
    RWCollectableString k1("one"), k2("two"), k3("three");
    RWCollectableInt v1(1), v2(2);
    EXPECT_EQ(&k1, d.insertKeyAndValue(&k1, &v1));
    EXPECT_EQ(&k2, d.insertKeyAndValue(&k2, &v2));
    EXPECT_EQ(&k3, d.insert(&k3));  // null value
    RWCollectableString dup("one");
    EXPECT_EQ(nullptr, d.insertKeyAndValue(&dup, &v2));
    EXPECT_EQ(nullptr, d.insertKeyAndValue(nullptr, &v2));
    EXPECT_EQ(3u, d.entries());

    RWCollectableString probe("two");
    EXPECT_EQ(&v2, d.findValue(&probe));
    RWCollectable* value = &k1;
    EXPECT_EQ(&k2, d.findKeyAndValue(&probe, value));
    EXPECT_EQ(&v2, value);
    EXPECT_EQ(&k3, d.find(&k3));
    EXPECT_EQ(nullptr, d.findValue(&k3));
    RWCollectableInt wrongClass(1);
    EXPECT_EQ(nullptr, d.find(&wrongClass));
    EXPECT_EQ(nullptr, d.findValue(nullptr));

    // Values can be replaced through applyToKeyAndValue.
    d.applyToKeyAndValue(
        [](RWCollectable*, RWCollectable*& v, void* data) {
            if (!v) v = static_cast<RWCollectable*>(data);
        },
        &v1);
    EXPECT_EQ(&v1, d.findValue(&k3));

    RWCollectableString one("one");
    EXPECT_EQ(&k1, d.removeKeyAndValue(&one, value));
    EXPECT_EQ(&v1, value);
    EXPECT_EQ(nullptr, d.removeKeyAndValue(&one, value));
    EXPECT_EQ(nullptr, value);
    EXPECT_EQ(2u, d.entries());
    d.clear();
    EXPECT_EQ(0u, d.entries());
}

TEST(BTreeDictionary, KeysAndValues) {
    RWBTreeDictionary d;
    checkDictionary(d);
}

TEST(BTreeDictionary, KeysInCompareToOrder) {
    RWBTreeDictionary d;
    TestItem a(3), b(1), c(2);
    d.insertKeyAndValue(&a, nullptr);
    d.insertKeyAndValue(&b, nullptr);
    d.insertKeyAndValue(&c, nullptr);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), values(d));
}

TEST(HashDictionary, KeysAndValues) {
    RWHashDictionary d(3);
    checkDictionary(d);
}

TEST(HashDictionary, ManyKeysStayFindableAndBucketsGrow) {
    RWHashDictionary d(20);
    EXPECT_GE(d.buckets(), 20u);
    std::vector<std::unique_ptr<RWCollectableString>> keys;
    std::vector<std::unique_ptr<RWCollectableInt>> vals;
    for (int i = 0; i < 2000; ++i) {
        keys.emplace_back(new RWCollectableString(("key" + std::to_string(i)).c_str()));
        vals.emplace_back(new RWCollectableInt(i));
        ASSERT_NE(nullptr, d.insertKeyAndValue(keys.back().get(), vals.back().get()));
    }
    EXPECT_GE(d.buckets() * 3, d.entries());  // grew by itself
    for (int i = 0; i < 2000; i += 7) {
        RWCollectableString probe(("key" + std::to_string(i)).c_str());
        RWCollectable* v = d.findValue(&probe);
        ASSERT_NE(nullptr, v) << i;
        EXPECT_EQ(i, static_cast<RWCollectableInt*>(v)->value());
    }
    d.resize(50000);
    EXPECT_GE(d.buckets(), 50000u);
    RWCollectableString probe("key1999");
    EXPECT_EQ(vals.back().get(), d.findValue(&probe));
}

// -------------------------------------------------------------- RWSet

TEST(Set, HashedByValueRefusesDuplicates) {
    RWSet s(2);
    RWCollectableInt a(1), b(2), a2(1);
    EXPECT_EQ(&a, s.insert(&a));
    EXPECT_EQ(&b, s.insert(&b));
    EXPECT_EQ(nullptr, s.insert(&a2));
    EXPECT_EQ(nullptr, s.insert(nullptr));
    EXPECT_EQ(2u, s.entries());
    EXPECT_EQ(&a, s.find(&a2));
    EXPECT_TRUE(s.contains(&b));
    EXPECT_EQ(&a, s.remove(&a2));
    EXPECT_FALSE(s.contains(&a2));
    s.resize(100);
    EXPECT_GE(s.buckets(), 100u);
    EXPECT_TRUE(s.contains(&b));
}

// ------------------------------------------------- list and its iterator

TEST(Dlist, EndsAndPositions) {
    RWDlistCollectables l;
    TestItem a(1), b(2), c(3);
    EXPECT_EQ(nullptr, l.get());
    l.append(&b);
    l.prepend(&a);
    l.insert(&c);
    l.append(nullptr);
    EXPECT_EQ((std::vector<int>{1, 2, 3, -1}), values(l));
    EXPECT_EQ(&a, l.first());
    EXPECT_EQ(nullptr, l.last());
    EXPECT_EQ(&c, l.at(2));
    EXPECT_EQ(nullptr, l.at(9));
    TestItem key(2);
    EXPECT_EQ(&b, l.find(&key));
    EXPECT_EQ(&b, l.remove(&key));
    EXPECT_EQ(&a, l.get());
    EXPECT_EQ((std::vector<int>{3, -1}), values(l));
}

TEST(DlistIterator, WalksFindsAndRemoves) {
    RWDlistCollectables l;
    TestItem a(1), b(2), c(1), d(3);
    for (TestItem* p : {&a, &b, &c, &d}) l.append(p);
    RWDlistCollectablesIterator it(l);
    EXPECT_EQ(nullptr, it.key());  // before the first
    EXPECT_EQ(&a, it());
    EXPECT_EQ(&a, it.key());
    EXPECT_EQ(&b, it());
    EXPECT_EQ(&c, it());
    EXPECT_EQ(&d, it());
    EXPECT_EQ(nullptr, it());
    EXPECT_EQ(nullptr, it.key());
    EXPECT_EQ(nullptr, it());  // stays past the end
    EXPECT_EQ(nullptr, it.remove());

    it.reset();
    TestItem one(1);
    EXPECT_EQ(&a, it.findNext(&one));
    EXPECT_EQ(&c, it.findNext(&one));
    EXPECT_EQ(nullptr, it.findNext(&one));

    // Remove the middle item: the walk goes on with the following one.
    it.reset();
    it();
    EXPECT_EQ(&b, it());
    EXPECT_EQ(&b, it.remove());
    EXPECT_EQ(&c, it());
    // Remove the first item: the walk starts again at the new first.
    it.reset();
    EXPECT_EQ(&a, it());
    EXPECT_EQ(&a, it.remove());
    EXPECT_EQ(&c, it());
    EXPECT_EQ((std::vector<int>{1, 3}), values(l));
    // Remove the last item: the walk ends.
    EXPECT_EQ(&d, it());
    EXPECT_EQ(&d, it.remove());
    EXPECT_EQ(nullptr, it());
    EXPECT_EQ((std::vector<int>{1}), values(l));
}

// -------------------------------------------------- common operations

// Each collection, filled by `fill` with fresh TestItems, deletes every
// distinct item exactly once in clearAndDestroy.
TEST(ClearAndDestroy, DeletesEachItemOnce) {
    struct Case {
        const char* name;
        std::function<RWCollection*()> make;
        std::function<int(RWCollection&)> fill;  // returns distinct items made
    };
    auto fillRepeating = [](RWCollection& c) {
        TestItem* shared = new TestItem(1);
        c.insert(shared);
        c.insert(new TestItem(2));
        c.insert(shared);  // the same pointer twice
        c.insert(nullptr);
        return 2;
    };
    auto fillDistinct = [](RWCollection& c) {
        for (int i = 0; i < 3; ++i) c.insert(new TestItem(i));
        return 3;
    };
    auto fillPairs = [](RWCollection& c) {
        // A value that is also another key, and a null value.
        TestItem* both = new TestItem(2);
        auto insertPair = [&c](RWCollectable* k, RWCollectable* v) {
            if (auto* h = dynamic_cast<RWHashDictionary*>(&c)) return h->insertKeyAndValue(k, v);
            return static_cast<RWBTreeDictionary&>(c).insertKeyAndValue(k, v);
        };
        insertPair(new TestItem(1), both);
        insertPair(both, new TestItem(3));
        insertPair(new TestItem(4), nullptr);
        return 4;
    };
    const Case cases[] = {
        {"ordered", [] { return new RWOrdered; }, fillRepeating},
        {"dlist", [] { return new RWDlistCollectables; }, fillRepeating},
        {"sorted", [] { return new RWSortedVector; }, fillDistinct},
        {"btree", [] { return new RWBTree; }, fillDistinct},
        {"set", [] { return new RWSet; }, fillDistinct},
        {"hashdict", [] { return new RWHashDictionary; }, fillPairs},
        {"btreedict", [] { return new RWBTreeDictionary; }, fillPairs},
    };
    for (const Case& c : cases) {
        std::unique_ptr<RWCollection> coll(c.make());
        int liveBefore = TestItem::live;
        int destroyedBefore = TestItem::destroyed;
        int made = c.fill(*coll);
        coll->clearAndDestroy();
        EXPECT_EQ(0u, coll->entries()) << c.name;
        EXPECT_EQ(made, TestItem::destroyed - destroyedBefore) << c.name;
        EXPECT_EQ(liveBefore, TestItem::live) << c.name;
    }
}

TEST(Collection, PlusEqualsInsertsEveryItem) {
    TestItem a(1), b(2), c(3), a2(1);
    RWOrdered from;
    from.insert(&c);
    from.insert(&a);
    from.insert(&b);
    RWSortedVector sorted;
    sorted += from;
    EXPECT_EQ((std::vector<int>{1, 2, 3}), values(sorted));
    RWSet set;
    set.insert(&a2);
    set += from;  // a is refused: a2 is equal
    EXPECT_EQ(3u, set.entries());
    EXPECT_EQ(&a2, set.find(&a));
    from += from;  // adding itself changes nothing
    EXPECT_EQ(3u, from.entries());
}

TEST(Collection, RemoveAndDestroyDeletesTheStoredItem) {
    RWOrdered o;
    o.insert(new TestItem(4));
    int destroyed = TestItem::destroyed;
    TestItem key(4);
    o.removeAndDestroy(&key);
    EXPECT_EQ(destroyed + 1, TestItem::destroyed);
    EXPECT_TRUE(o.isEmpty());
}

// ------------------------------------------------- strings and patterns

TEST(CString, EditingAndComparison) {
    RWCString s("Hello");
    s.append(", ").append(RWCString("World")).append("!\0ignored", 1);
    EXPECT_EQ("Hello, World!", s.std());
    s.replace(0, 5, "Goodbye");
    EXPECT_EQ("Goodbye, World!", s.std());
    s.replace(100, 3, "?");  // past the end: appended
    EXPECT_EQ("Goodbye, World!?", s.std());
    EXPECT_EQ(9u, s.index("World"));
    EXPECT_EQ(RW_NPOS, s.index("world"));
    EXPECT_EQ(RW_NPOS, s.index("o", 20));
    RWCString lower(s);
    lower.toLower();
    EXPECT_EQ("goodbye, world!?", lower.std());

    // Byte-wise, bytes as unsigned; a prefix sorts first; NULs count.
    EXPECT_LT(RWCString("a").compareTo(RWCString("\xff")), 0);
    EXPECT_LT(RWCString("ab").compareTo(RWCString("abc")), 0);
    EXPECT_GT(RWCString("a\0b", 3).compareTo(RWCString("a", 1)), 0);
    EXPECT_EQ(0, RWCString("a\0b", 3).compareTo(RWCString("a\0b", 3)));
    EXPECT_EQ(RWCString("same").hash(), RWCString("same").hash());
    EXPECT_NE(RWCString("a\0b", 3).hash(), RWCString("a\0c", 3).hash());
}

TEST(CollectableValues, CompareAcrossClassesByIdentity) {
    RWCollectableString s("x");
    RWCollectableInt i(5);
    EXPECT_EQ(s.compareTo(&i) > 0, i.compareTo(&s) < 0);  // opposite signs
    EXPECT_NE(0, s.compareTo(&i));
    EXPECT_FALSE(s.isEqual(&i));
    EXPECT_FALSE(i.isEqual(&s));
    RWCollectableInt j(5), k(6);
    EXPECT_TRUE(i.isEqual(&j));
    EXPECT_LT(i.compareTo(&k), 0);
    std::unique_ptr<RWCollectable> copy(s.copy());
    EXPECT_TRUE(s.isEqual(copy.get()));
    EXPECT_NE(&s, copy.get());
}

// A pattern matches a whole string when index() finds it at 0 with the
// string's length.
TEST(Regexp, WholeMatchThroughIndex) {
    struct Case {
        const char* pattern;
        std::string text;
        size_t at;
        size_t length;
    };
    const Case cases[] = {
        {"[a-z]+[0-9]*", "abc123", 0, 6},
        {"[a-z]+[0-9]*", "abc123!", 0, 6},
        {"x.*", "axbx", 1, 3},
        {"^b", "ab", RW_NPOS, 0},
        {"b", std::string("a\0b", 3), 2, 1},
        {"(ab|cd)+", "cdab", 0, 4},
        {"(", "(", RW_NPOS, 0},  // invalid: matches nothing
    };
    for (const Case& c : cases) {
        RWCRegexp re(c.pattern);
        RWCString s(c.text);
        size_t len = 99;
        EXPECT_EQ(c.at, s.index(re, &len)) << c.pattern;
        EXPECT_EQ(c.length, len) << c.pattern;
        bool whole = c.at == 0 && len == s.length();
        EXPECT_EQ(whole, re.matchesWhole(s.data()) && s.length() == std::strlen(s.data()))
            << c.pattern;
    }
    EXPECT_EQ(RWCRegexp::ILLEGAL, RWCRegexp("(").status());
    EXPECT_EQ(RWCRegexp::OK, RWCRegexp("a+").status());
    // A start past the head of the text.
    RWCRegexp a("a");
    size_t len = 0;
    EXPECT_EQ(3u, RWCString("abca").index(a, &len, 1));
}

}  // namespace
