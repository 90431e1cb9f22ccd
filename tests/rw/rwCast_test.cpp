// rwCast remembers dynamic_cast's answer per dynamic type (rwCast.h): for
// objects of many types, asked for repeatedly and in an order that makes
// types share and evict table slots, it must give exactly what
// dynamic_cast gives, including the adjusted address of a second base.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "rwCast.h"
#include "rwCollection.h"
#include "rwOrdered.h"
#include "rwTestSupport.h"

namespace {

using rwtest::TestItem;

struct Tag {
    virtual ~Tag() = default;
    int tag = 7;
};

// The Tag part lies behind the collectable part.
struct TaggedItem : TestItem, Tag {
    using TestItem::TestItem;
};

// Many distinct types, more than the table has slots.
template <int N>
struct Kind : TestItem {
    using TestItem::TestItem;
};

template <int... N>
void addKinds(std::vector<std::unique_ptr<RWCollectable>>& out, std::integer_sequence<int, N...>) {
    (out.emplace_back(new Kind<N>(N)), ...);
}

TEST(Cast, AgreesWithDynamicCastForEveryTypeEveryTime) {
    std::vector<std::unique_ptr<RWCollectable>> objects;
    objects.emplace_back(new TaggedItem(1));
    objects.emplace_back(new TestItem(2));
    objects.emplace_back(new RWOrdered);
    addKinds(objects, std::make_integer_sequence<int, 40>());
    objects.emplace_back(new TaggedItem(3));
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < objects.size(); ++i) {
            RWCollectable* p = objects[(i * 7 + round) % objects.size()].get();
            ASSERT_EQ(dynamic_cast<Tag*>(p), rwCast<Tag>(p)) << i;
            ASSERT_EQ(dynamic_cast<RWCollection*>(p), rwCast<RWCollection>(p)) << i;
            ASSERT_EQ(dynamic_cast<TestItem*>(p), rwCast<TestItem>(p)) << i;
        }
    }
    Tag* tag = rwCast<Tag>(objects.back().get());
    ASSERT_NE(nullptr, tag);
    EXPECT_EQ(7, tag->tag);
    EXPECT_EQ(nullptr, rwCast<Tag>(nullptr));
}

}  // namespace
