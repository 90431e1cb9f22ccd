// The class factory: registration, the lookups both ways, refusal of a
// conflicting registration, removal by identity and by string identity.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "nuvRw.h"
#include "rwTestSupport.h"

namespace {

// Identities and name used by these tests; TearDown removes all three after each test, so a
// registration made in one test never carries into the next.
const RWClassID kId = 0x7E10;
const RWClassID kOtherId = 0x7E11;
const char* const kName = "RwFactoryProbe";

// The two creators make items with different values (1 and 2), so createdValue can tell which
// creator the factory holds for an identity.
RWCollectable* makeProbe() { return new rwtest::TestItem(1); }
RWCollectable* makeOtherProbe() { return new rwtest::TestItem(2); }

class Factory : public testing::Test {
  protected:
    // Removes by both identities and by the name whether or not the test registered them; removing
    // an absent entry does nothing, as RemoveByIdentityAndByString checks.
    void TearDown() override {
        rwRemoveFromFactory(kId);
        rwRemoveFromFactory(kOtherId);
        rwRemoveFromFactory(kName);
    }

    // Creates through the factory and returns the item's value, or 0 when nothing is registered
    // under `id`; the unique_ptr deletes the created object. The cast holds only because every
    // creator these tests register makes a TestItem.
    static int createdValue(RWClassID id) {
        std::unique_ptr<RWCollectable> p(rwCreateFromFactory(id));
        return p ? static_cast<rwtest::TestItem*>(p.get())->value() : 0;
    }
};

TEST_F(Factory, AddThenLookUpBothWays) {
    ASSERT_TRUE(rwAddToFactory(&makeProbe, kId, kName));
    EXPECT_EQ(1, createdValue(kId));
    EXPECT_EQ(kId, rwClassIDFromString(kName));
    ASSERT_NE(nullptr, rwStringIDFromClassID(kId));
    EXPECT_STREQ(kName, rwStringIDFromClassID(kId));
    std::unique_ptr<RWCollectable> byName(rwCreateFromFactory(kName));
    EXPECT_NE(nullptr, byName);
}

// Registering the identical creator, identity and name a second time returns true and leaves the
// one entry working.
TEST_F(Factory, SameTripleAgainIsAccepted) {
    ASSERT_TRUE(rwAddToFactory(&makeProbe, kId, kName));
    EXPECT_TRUE(rwAddToFactory(&makeProbe, kId, kName));
    EXPECT_EQ(1, createdValue(kId));
}

// A registration that differs from the existing one in creator or in name, or that reuses a taken
// name under a new identity, returns false. Afterwards the first entry still answers, and kOtherId
// is still unregistered.
TEST_F(Factory, ConflictingAddIsRefusedAndLeavesTheFirst) {
    ASSERT_TRUE(rwAddToFactory(&makeProbe, kId, kName));
    EXPECT_FALSE(rwAddToFactory(&makeOtherProbe, kId, kName));        // other creator
    EXPECT_FALSE(rwAddToFactory(&makeProbe, kId, "RwFactoryOther"));  // other name
    EXPECT_FALSE(rwAddToFactory(&makeOtherProbe, kOtherId, kName));   // name taken
    EXPECT_EQ(1, createdValue(kId));
    EXPECT_EQ(nullptr, rwCreateFromFactory(kOtherId));
    EXPECT_EQ(kId, rwClassIDFromString(kName));
    // 0xFFFF is what rwClassIDFromString returns for a name the factory does not hold.
    EXPECT_EQ(RWClassID(0xFFFF), rwClassIDFromString("RwFactoryOther"));
}

TEST_F(Factory, RemoveByIdentityAndByString) {
    ASSERT_TRUE(rwAddToFactory(&makeProbe, kId, kName));
    rwRemoveFromFactory(kId);
    EXPECT_EQ(nullptr, rwCreateFromFactory(kId));
    EXPECT_EQ(RWClassID(0xFFFF), rwClassIDFromString(kName));

    // Both the identity and the name are free again.
    ASSERT_TRUE(rwAddToFactory(&makeOtherProbe, kId, kName));
    EXPECT_EQ(2, createdValue(kId));
    // Removing by name also drops the entry under its identity, so both lookups from kId come back
    // null.
    rwRemoveFromFactory(kName);
    EXPECT_EQ(nullptr, rwCreateFromFactory(kId));
    EXPECT_EQ(nullptr, rwStringIDFromClassID(kId));

    // Removing what is not there is harmless.
    rwRemoveFromFactory(kId);
    rwRemoveFromFactory(kName);
    // A null name is accepted and ignored.
    rwRemoveFromFactory(static_cast<const char*>(nullptr));
}

// The layer registers each of its concrete classes under its identity and
// its class name while it is loaded.
TEST(FactoryRegistrations, LayerClassesAreRegistered) {
    struct Expect {
        RWClassID id;
        const char* name;
    };
    // Each class must be creatable from its identity, report that identity through isA, map back
    // from its name, and make a new object of the same class through newSpecies.
    const Expect classes[] = {
        {RW_CLASSID_COLLECTABLE, "RWCollectable"},
        {RW_CLASSID_BTREE, "RWBTree"},
        {RW_CLASSID_BTREEDICTIONARY, "RWBTreeDictionary"},
        {RW_CLASSID_COLLECTABLEINT, "RWCollectableInt"},
        {RW_CLASSID_DLISTCOLLECTABLES, "RWDlistCollectables"},
        {RW_CLASSID_HASHDICTIONARY, "RWHashDictionary"},
        {RW_CLASSID_ORDERED, "RWOrdered"},
        {RW_CLASSID_SET, "RWSet"},
        {RW_CLASSID_SORTEDVECTOR, "RWSortedVector"},
        {RW_CLASSID_COLLECTABLESTRING, "RWCollectableString"},
    };
    // Pins the numeric value of this identity.
    EXPECT_EQ(32779, RW_CLASSID_COLLECTABLESTRING);
    for (const Expect& e : classes) {
        std::unique_ptr<RWCollectable> p(rwCreateFromFactory(e.id));
        ASSERT_NE(nullptr, p) << e.name;
        EXPECT_EQ(e.id, p->isA()) << e.name;
        EXPECT_EQ(e.id, rwClassIDFromString(e.name));
        std::unique_ptr<RWCollectable> species(p->newSpecies());
        EXPECT_EQ(e.id, species->isA()) << e.name;
    }
}

}  // namespace
