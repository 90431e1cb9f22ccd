// Named entries keep their names behind their fixed fields when they can
// and in a block of their own otherwise (nuvNamedDbEntry.h): every name
// length, NULs included, must read, compare, save and restore the same
// whichever way it is kept, and entries made and freed in any order must
// not disturb one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "nuv.h"
#include "rwTestSupport.h"

namespace {

// A name of `n` bytes whose name proper is "n<length>", with NULs and every
// other byte value after it.
std::string nameOfLength(size_t n) {
    std::string proper = "n" + std::to_string(n);
    std::string name = proper;
    name.push_back('\0');
    for (size_t i = 0; name.size() < n; ++i) name.push_back(static_cast<char>(i * 7 + 3));
    name.resize(n);
    return name;
}

std::string nameOf(const Nuv_NamedDbEntry& e) {
    return std::string(e.getNameData(), e.getNameLength());
}

// Around the room in the entry itself (10), the longest inline name (126),
// the longest a length byte could hold (254) and the heap's largest
// allocation (4096).
const size_t kLengths[] = {0,   1,   9,   10,  11,  40,   125,  126,  127,
                           128, 253, 254, 255, 300, 4095, 4096, 5000, 70000};

// Exposes the word kept with the name (a template entry's modification
// time); adds no data, as a subclass must not.
struct WordEntry : Nuv_NamedDbEntry {
    using Nuv_NamedDbEntry::getNameWord;
    using Nuv_NamedDbEntry::setName;
};

// A name with a word must read back both, whether kept inline (the word
// after the name's NUL) or in a block, and renaming an entry between the
// two ways, with and without a word, must leave no trace of the old name.
TEST(NamedDbEntryName, TheWordKeptWithTheName) {
    const long long kWords[] = {0, 1, -1, 0x0102030405060708LL};
    for (size_t n : kLengths) {
        const std::string name = nameOfLength(n);
        for (long long word : kWords) {
            std::unique_ptr<WordEntry> latest(new WordEntry);
            latest->setName(name.data(), name.size(), word);
            std::unique_ptr<WordEntry> earlier(new WordEntry);
            std::unique_ptr<WordEntry> blocker(new WordEntry);  // earlier cannot grow
            earlier->setName(name.data(), name.size(), word);
            WordEntry stack;
            stack.setName(name.data(), name.size(), word);
            for (const WordEntry* e : {latest.get(), earlier.get(), &stack}) {
                EXPECT_EQ(name, nameOf(*e)) << n << " " << word;
                EXPECT_EQ('\0', e->getNameData()[n]) << n;
                EXPECT_EQ(word, e->getNameWord()) << n << " " << word;
            }
        }
    }
    std::unique_ptr<WordEntry> e(new WordEntry);
    const struct {
        size_t length;
        long long word;
    } steps[] = {{5, 7}, {40, 0}, {3, -2}, {300, 9}, {1, 0}, {126, 11}, {127, 12}, {0, 13}};
    for (const auto& step : steps) {
        const std::string name = nameOfLength(step.length);
        e->setName(name.data(), name.size(), step.word);
        EXPECT_EQ(name, nameOf(*e)) << step.length;
        EXPECT_EQ(step.word, e->getNameWord()) << step.length;
    }
}

TEST(NamedDbEntryName, EveryLengthOnTheHeapAndOnTheStack) {
    for (size_t n : kLengths) {
        const std::string name = nameOfLength(n);
        std::unique_ptr<Nuv_NamedDbEntry> heap(
            new Nuv_NamedDbEntry(RWCString(name.data(), name.size()), nullptr));
        Nuv_NamedDbEntry stack(RWCString(name.data(), name.size()), nullptr);
        for (const Nuv_NamedDbEntry* e : {heap.get(), &stack}) {
            EXPECT_EQ(name, nameOf(*e)) << n;
            EXPECT_EQ('\0', e->getNameData()[n]) << n;
            EXPECT_EQ(name, e->getName().std()) << n;
            RWCollectableString proper(name.c_str());  // up to the first NUL
            EXPECT_EQ(0, e->compareTo(&proper)) << n;
        }
        EXPECT_EQ(0, heap->compareTo(&stack)) << n;
    }
}

// Restores every length into a new entry, once as the heap's latest
// allocation (the name can grow in place) and once with another entry made
// after it (it cannot), from each stored form.
class NamedDbEntryRestore : public testing::TestWithParam<rwtest::Form> {
  protected:
    rwtest::TempDir dir_;
    std::string path_ = dir_.file("entries");
};

TEST_P(NamedDbEntryRestore, EveryLengthWhetherOrNotItCanGrowInPlace) {
    const rwtest::Form form = GetParam();
    ASSERT_TRUE(rwtest::writeForm(form, path_, [&](auto& s) {
        for (size_t n : kLengths) {
            const std::string name = nameOfLength(n);
            Nuv_NamedDbEntry e(RWCString(name.data(), name.size()), nullptr);
            for (int copy = 0; copy < 2; ++copy) e.saveGuts(s);
        }
    }));
    rwtest::readForm(form, path_, [&](auto& s) {
        for (size_t n : kLengths) {
            std::unique_ptr<Nuv_NamedDbEntry> latest(new Nuv_NamedDbEntry);
            latest->restoreGuts(s);
            std::unique_ptr<Nuv_NamedDbEntry> earlier(new Nuv_NamedDbEntry);
            std::unique_ptr<Nuv_NamedDbEntry> after(new Nuv_NamedDbEntry);
            earlier->restoreGuts(s);
            ASSERT_TRUE(rwtest::ok(s)) << n;
            EXPECT_EQ(nameOfLength(n), nameOf(*latest)) << n;
            EXPECT_EQ(nameOfLength(n), nameOf(*earlier)) << n;
            EXPECT_EQ(0u, after->getNameLength());
        }
    });
}

INSTANTIATE_TEST_SUITE_P(AllForms, NamedDbEntryRestore, testing::ValuesIn(rwtest::kAllForms),
                         rwtest::formParamName);

// Many entries made together and freed in a scrambled order, then made
// again: every name stays intact throughout.
TEST(NamedDbEntryName, ManyEntriesFreedInAnyOrder) {
    for (int round = 0; round < 2; ++round) {
        const size_t count = 20000;
        std::vector<Nuv_NamedDbEntry*> entries;
        for (size_t i = 0; i < count; ++i) {
            const std::string name = nameOfLength(i % 61);
            entries.push_back(new Nuv_NamedDbEntry(RWCString(name.data(), name.size()), nullptr));
        }
        std::vector<size_t> order(count);
        for (size_t i = 0; i < count; ++i) order[i] = (i * 7919) % count;
        for (size_t k = 0; k < count; ++k) {
            size_t i = order[k];
            ASSERT_EQ(nameOfLength(i % 61), nameOf(*entries[i])) << i;
            delete entries[i];
            entries[i] = nullptr;
            // Names of the entries still alive are untouched by the deletions.
            if (k % 1000 == 0) {
                for (size_t j = 0; j < count; ++j) {
                    if (entries[j]) {
                        ASSERT_EQ(nameOfLength(j % 61), nameOf(*entries[j])) << j;
                    }
                }
            }
        }
    }
}

}  // namespace
