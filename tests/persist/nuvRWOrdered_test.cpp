// Nuv_RWOrdered and Nuv_RWSortedVector: identities, the sorted vector's
// search-free appending, equality that needs the same class, clear without
// deleting, and the counted stored form in each of the four forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nuvRWOrdered.h"
#include "nuvRWSortedVector.h"
#include "rwTestSupport.h"

namespace {

using rwtest::Form;
using rwtest::TestItem;

std::vector<int> values(const RWCollection& c) {
    std::vector<int> out;
    c.apply(
        [](RWCollectable* p, void* d) {
            static_cast<std::vector<int>*>(d)->push_back(static_cast<TestItem*>(p)->value());
        },
        &out);
    return out;
}

TEST(NuvCollections, IdentitiesAndFactory) {
    EXPECT_EQ(60, Nuv_RWOrdered::classIsA());
    EXPECT_EQ(59, Nuv_RWSortedVector::classIsA());
    Nuv_RWOrdered o;
    Nuv_RWSortedVector v;
    EXPECT_EQ(60, o.isA());
    EXPECT_EQ(59, v.isA());
    std::unique_ptr<RWCollectable> fromFactory(rwCreateFromFactory(RWClassID(60)));
    ASSERT_NE(nullptr, fromFactory);
    EXPECT_EQ(60, fromFactory->isA());
    EXPECT_EQ(RWClassID(59), rwClassIDFromString("Nuv_RWSortedVector"));
    EXPECT_EQ(RWClassID(60), rwClassIDFromString("Nuv_RWOrdered"));
    std::unique_ptr<RWCollectable> species(v.newSpecies());
    EXPECT_EQ(59, species->isA());
    // Registering again with the same triple is accepted.
    Nuv_RWOrdered::init_rw();
    Nuv_RWSortedVector::init_rw();
    EXPECT_EQ(RWClassID(60), rwClassIDFromString("Nuv_RWOrdered"));
}

TEST(NuvSortedVector, InsertingOutOfOrderSorts) {
    Nuv_RWSortedVector v;
    TestItem three(3), one(1), two(2);
    v.insert(&three);
    v.insert(&one);
    v.insert(&two);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), values(v));
    TestItem twoAgain(2);
    v.insert(&twoAgain);  // after the equal item
    EXPECT_EQ(&two, v[1]);
    EXPECT_EQ(&twoAgain, v[2]);
    EXPECT_EQ(nullptr, v.insert(nullptr));
}

// Items that arrive in order are appended after one comparison each (the
// last item against the new one); the plain sorted vector searches.
TEST(NuvSortedVector, InOrderInsertionAppendsWithoutSearching) {
    const int n = 200;
    std::vector<std::unique_ptr<TestItem>> items;
    for (int i = 0; i < n; ++i) items.emplace_back(new TestItem(i));
    Nuv_RWSortedVector nuv;
    TestItem::compareCalls = 0;
    for (auto& p : items) nuv.insert(p.get());
    EXPECT_EQ(n - 1, TestItem::compareCalls);
    EXPECT_EQ(static_cast<size_t>(n), nuv.entries());
    EXPECT_EQ(items.back().get(), nuv.last());

    RWSortedVector plain;
    TestItem::compareCalls = 0;
    for (auto& p : items) plain.insert(p.get());
    EXPECT_GT(TestItem::compareCalls, 2 * n);
}

TEST(NuvCollections, EqualityNeedsTheSameClass) {
    TestItem a(1), b(2), a2(1), b2(2);
    Nuv_RWOrdered x, y;
    Nuv_RWSortedVector s, t;
    RWOrdered plain;
    for (RWOrdered* c : {static_cast<RWOrdered*>(&x), static_cast<RWOrdered*>(&s),
                         static_cast<RWOrdered*>(&plain)}) {
        c->insert(&a);
        c->insert(&b);
    }
    y.insert(&a2);
    y.insert(&b2);
    t.insert(&a2);
    t.insert(&b2);
    EXPECT_TRUE(x.isEqual(&y));
    EXPECT_TRUE(s.isEqual(&t));
    EXPECT_FALSE(x.isEqual(&s));
    EXPECT_FALSE(s.isEqual(&x));
    EXPECT_FALSE(x.isEqual(&plain));
    EXPECT_FALSE(x.isEqual(nullptr));
    y.removeLast();
    EXPECT_FALSE(x.isEqual(&y));
}

TEST(NuvCollections, ClearForgetsWithoutDeleting) {
    int live = TestItem::live;
    {
        Nuv_RWOrdered o;
        Nuv_RWSortedVector v;
        TestItem a(1), b(2);
        o.insert(&a);
        v.insert(&b);
        o.clear();
        v.clear();
        EXPECT_TRUE(o.isEmpty());
        EXPECT_TRUE(v.isEmpty());
        EXPECT_EQ(live + 2, TestItem::live);
    }
}

class NuvStoredForm : public testing::TestWithParam<Form> {
  protected:
    rwtest::TempDir dir_;
    std::string path_ = dir_.file("data");
};

// The stored form: the count, then the collection's own form (which
// begins with the count again), then the items.  Restoring sizes the
// array to the count before the items are read, so n items leave a
// capacity of exactly n (growing item by item would leave more for the
// sizes chosen here).
TEST_P(NuvStoredForm, RoundTripSizesTheArrayFirst) {
    for (unsigned n : {0u, 5u, 17u}) {
        Nuv_RWOrdered ordered;
        Nuv_RWSortedVector sorted;
        for (unsigned i = 0; i < n; ++i) {
            ordered.insert(new TestItem(static_cast<int>(n - i)));
            sorted.insert(new TestItem(static_cast<int>(n - i)));
        }
        ASSERT_TRUE(rwtest::writeForm(GetParam(), path_, [&](auto& s) {
            rwtest::putObject(s, &ordered);
            rwtest::putObject(s, &sorted);
            // The counted form, field by field.
            ordered.saveGuts(s);
        }));
        rwtest::readForm(GetParam(), path_, [&](auto& s) {
            RWCollectable* o = rwtest::getObject(s);
            RWCollectable* v = rwtest::getObject(s);
            unsigned first = 0, second = 0;
            rwtest::get(s, first);
            rwtest::get(s, second);
            ASSERT_TRUE(rwtest::ok(s));
            EXPECT_EQ(n, first);
            EXPECT_EQ(n, second);
            ASSERT_NE(nullptr, o);
            ASSERT_NE(nullptr, v);
            ASSERT_EQ(60, o->isA());
            ASSERT_EQ(59, v->isA());
            auto* ro = static_cast<Nuv_RWOrdered*>(o);
            auto* rv = static_cast<Nuv_RWSortedVector*>(v);
            EXPECT_EQ(values(ordered), values(*ro)) << n;
            EXPECT_EQ(values(sorted), values(*rv)) << n;
            EXPECT_EQ(n, ro->capacity()) << n;
            EXPECT_TRUE(ro->isEqual(&ordered));
            ro->clearAndDestroy();
            rv->clearAndDestroy();
            delete o;
            delete v;
        });
        ordered.clearAndDestroy();
        sorted.clearAndDestroy();
    }
}

// A count that cannot be read leaves the collection as it was; a count
// beyond the input fails before the array is sized.
TEST_P(NuvStoredForm, BadCountLeavesTheCollectionAlone) {
    TestItem a(1), b(2);
    struct Case {
        bool writeCount;
        unsigned count;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 0x7FFFFFFFu}}) {
        ASSERT_TRUE(rwtest::writeForm(GetParam(), path_, [&](auto& s) {
            if (c.writeCount) {
                rwtest::put(s, c.count);
                rwtest::put(s, c.count);
            }
        }));
        Nuv_RWOrdered o;
        o.insert(&a);
        o.insert(&b);
        size_t capacity = o.capacity();
        rwtest::readForm(GetParam(), path_, [&](auto& s) {
            o.restoreGuts(s);
            EXPECT_FALSE(rwtest::ok(s));
        });
        EXPECT_EQ((std::vector<int>{1, 2}), values(o));
        EXPECT_EQ(capacity, o.capacity());
    }
}

INSTANTIATE_TEST_SUITE_P(AllForms, NuvStoredForm, testing::ValuesIn(rwtest::kAllForms),
                         rwtest::formParamName);

}  // namespace
