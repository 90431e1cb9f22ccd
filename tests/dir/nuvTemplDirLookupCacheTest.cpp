// The directory cache: its entries (key, refusals), the cache operations,
// and how lookups in a named library fill it, hit it, replace entries made
// under a lower generation policy, and are cleared.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "nuvTemplDirLookupTestSupport.h"

namespace {

using lookuptest::LookupTest;
using Entry = Nuv_TemplDirCacheEntry;

const unsigned char kKind = Entry::KIND_LOOKUP;

// Builds a free-standing entry with no template entry, database or error, so only the key
// (template name, library, kind) matters; the caller owns it through the unique_ptr.
std::unique_ptr<Entry> makeEntry(const char* templ, const char* lib, unsigned char kind) {
    return std::unique_ptr<Entry>(new Entry(templ, lib, kind, nullptr, nullptr,
                                            Nuv::GEN_OUT_OF_DATE, Entry::STATUS_FOUND, nullptr));
}

// Returns the text of the RWxmsg that fn throws, or an empty string when it throws nothing, so one
// EXPECT_EQ covers both outcomes; other exception types pass through uncaught.
template <class Fn>
std::string thrownMessage(Fn fn) {
    try {
        fn();
    } catch (const RWxmsg& e) {
        return e.why();
    }
    return "";
}

TEST(TemplDirCacheEntryTest, KeyIsTemplateNameLibraryAndKind) {
    std::unique_ptr<Entry> a = makeEntry("amp", "lib", 1);
    struct Case {
        const char* templ;
        const char* lib;
        unsigned char kind;
        int sign;  // of a->compareTo(other)
    };
    // The key orders by template name, then library, then kind, comparing bytes: "Amp" sorts below
    // "amp", so a is greater (1). In {"amp", "lia", 0, 1}, "lib" beats "lia" although the kind is
    // lower, which shows the library is compared before the kind. In {"am", ...}, the shorter
    // prefix sorts first.
    const Case cases[] = {
        {"amp", "lib", 1, 0}, {"amq", "lib", 1, -1}, {"Amp", "lib", 1, 1}, {"amp", "lic", 1, -1},
        {"amp", "lia", 0, 1}, {"amp", "lib", 2, -1}, {"am", "lib", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.templ) + "/" + c.lib + "/" + std::to_string(c.kind));
        std::unique_ptr<Entry> b = makeEntry(c.templ, c.lib, c.kind);
        const int order = a->compareTo(b.get());
        // Folds compareTo's result to -1, 0 or 1, so a result of any size matches the sign in the
        // table.
        EXPECT_EQ((order > 0) - (order < 0), c.sign);
        EXPECT_EQ(a->isEqual(b.get()), c.sign == 0);
    }
    // The hash XORs the hashes of both names with the kind; kind 1 only flips the lowest bit of
    // the combined name hashes.
    EXPECT_EQ(a->hash(), Nuv_Hash::hash("amp") ^ Nuv_Hash::hash("lib") ^ 1u);
    EXPECT_EQ(a->isA(), 62);

    // Null names are copied as empty texts.
    std::unique_ptr<Entry> empty = makeEntry(nullptr, nullptr, 1);
    EXPECT_STREQ(empty->getTemplName(), "");
    EXPECT_STREQ(empty->getLibName(), "");
    EXPECT_TRUE(empty->isEqual(makeEntry("", "", 1).get()));
}

// The pointers are casts of unrelated locals, used only for comparison and never dereferenced;
// they show the entry keeps exactly what it was given.
TEST(TemplDirCacheEntryTest, CopiesNamesAndKeepsContents) {
    std::string templ = "amp";
    int marker = 0;
    Nuv_TemplEntry* templEntry = reinterpret_cast<Nuv_TemplEntry*>(&marker);
    Nuv_TemplDb* db = reinterpret_cast<Nuv_TemplDb*>(&templ);
    Entry entry(templ.c_str(), "lib", 1, templEntry, db, Nuv::GEN_MISSING, Entry::STATUS_FAILED,
                new RWxmsg("stored"));
    // Changing templ after construction shows the entry holds its own copy of the template name,
    // not the caller's buffer.
    templ = "xxx";
    EXPECT_STREQ(entry.getTemplName(), "amp");
    EXPECT_EQ(entry.getTemplEntry(), templEntry);
    EXPECT_EQ(entry.getDb(), db);
    EXPECT_EQ(entry.getGenPolicy(), Nuv::GEN_MISSING);
    EXPECT_EQ(entry.getStatus(), Entry::STATUS_FAILED);
    ASSERT_NE(entry.getError(), nullptr);
    EXPECT_STREQ(entry.getError()->why(), "stored");
}

// Each refusal throws an RWxmsg naming the cache and a source line, and the lines differ by
// operation, so each check also pins which refusal fired.
TEST(TemplDirCacheEntryTest, IsNeverCreatedEmptyStoredOrRestored) {
    auto refusal = [](int line) {
        return "Unexpected call to nuvTemplDirCache, line " + std::to_string(line);
    };
    std::unique_ptr<Entry> entry = makeEntry("amp", "lib", 1);
    EXPECT_EQ(thrownMessage([] { Entry empty; }), refusal(178));
    // The delete runs only if newSpecies returns instead of throwing.
    EXPECT_EQ(thrownMessage([&] { delete entry->newSpecies(); }), refusal(178));

    std::stringstream buffer;
    RWpostream out(buffer);
    RWpistream in(buffer);
    // The static_casts select the virtual-stream overloads; the RWFile overloads below refuse
    // separately, with lines of their own.
    EXPECT_EQ(thrownMessage([&] { entry->saveGuts(static_cast<RWvostream&>(out)); }), refusal(248));
    EXPECT_EQ(thrownMessage([&] { entry->restoreGuts(static_cast<RWvistream&>(in)); }),
              refusal(258));

    const std::string path = testing::TempDir() + "nuvCacheEntryRWFile";
    {
        RWFile file(path.c_str(), "wb");
        // The file closes at the end of this block, before std::remove deletes it.
        EXPECT_EQ(thrownMessage([&] { entry->saveGuts(file); }), refusal(243));
        EXPECT_EQ(thrownMessage([&] { entry->restoreGuts(file); }), refusal(253));
    }
    std::remove(path.c_str());
}

TEST(TemplDirCacheTest, InsertFindRemoveClear) {
    Nuv_TemplDirCache cache;
    EXPECT_GE(cache.buckets(), 100u);
    EXPECT_EQ(cache.find("amp", "lib", kKind), nullptr);

    Entry* amp = cache.insert("amp", "lib", kKind, nullptr, nullptr, Nuv::GEN_LOAD,
                              Entry::STATUS_FOUND, nullptr);
    Entry* other = cache.insert("amp", "other", kKind, nullptr, nullptr, Nuv::GEN_LOAD,
                                Entry::STATUS_FOUND, nullptr);
    ASSERT_NE(amp, nullptr);
    EXPECT_EQ(cache.entries(), 2u);
    EXPECT_EQ(cache.find("amp", "lib", kKind), amp);
    EXPECT_EQ(cache.find("amp", "other", kKind), other);
    EXPECT_EQ(cache.find("amp", "lib", 0), nullptr);
    // The cache does not fold case itself; folding happens in the directory before it asks the
    // cache.
    EXPECT_EQ(cache.find("AMP", "lib", kKind), nullptr);  // keys are compared as given

    cache.removeAndDestroy(amp);
    EXPECT_EQ(cache.entries(), 1u);
    EXPECT_EQ(cache.find("amp", "lib", kKind), nullptr);
    // An equal key that is not the cache's own entry is left alone.
    std::unique_ptr<Entry> lookalike = makeEntry("amp", "other", kKind);
    // removeAndDestroy matches by identity, not by key, so the test's lookalike is neither removed
    // nor destroyed, and `other` survives.
    cache.removeAndDestroy(lookalike.get());
    EXPECT_EQ(cache.find("amp", "other", kKind), other);

    for (int i = 0; i < 500; ++i) {
        cache.insert(std::to_string(i).c_str(), "lib", kKind, nullptr, nullptr, Nuv::GEN_LOAD,
                     Entry::STATUS_FOUND, nullptr);
    }
    // 501 entries over about 100 buckets would be 5 per bucket; staying under 3 shows the table
    // adds buckets as it fills.
    EXPECT_EQ(cache.entries(), 501u);
    EXPECT_LT(cache.entries() / cache.buckets(), 3u);
    EXPECT_NE(cache.find("499", "lib", kKind), nullptr);
    cache.clearAndDestroy();
    EXPECT_EQ(cache.entries(), 0u);
    EXPECT_EQ(cache.find("499", "lib", kKind), nullptr);
}

TEST(TemplDirCacheTest, DuplicateKeyIsAnInternalErrorAndChangesNothing) {
    Nuv_TemplDirCache cache;
    Entry* first = cache.insert("amp", "lib", kKind, nullptr, nullptr, Nuv::GEN_LOAD,
                                Entry::STATUS_FOUND, nullptr);
    testing::internal::CaptureStderr();
    // The rejected insert reports on stderr and throws the same text; the stored entry keeps
    // GEN_LOAD, so none of the rejected data replaced it.
    const std::string message = thrownMessage([&] {
        cache.insert("amp", "lib", kKind, nullptr, nullptr, Nuv::GEN_MISSING, Entry::STATUS_FAILED,
                     new RWxmsg("taken over"));
    });
    const std::string report = testing::internal::GetCapturedStderr();
    const std::string expected =
        "Internal error: \"Insert into cache encountered duplicate.\" at nuvTemplDirCache line 82";
    EXPECT_EQ(message, expected);
    EXPECT_EQ(report, expected + "\n");
    EXPECT_EQ(cache.entries(), 1u);
    EXPECT_EQ(cache.find("amp", "lib", kKind), first);
    EXPECT_EQ(first->getGenPolicy(), Nuv::GEN_LOAD);
}

class TemplDirLookupCacheTest : public LookupTest {
  protected:
    // Access reaches the directory's own cache; it is handed out const so the tests only observe
    // it.
    const Nuv_TemplDirCache& cache() { return *Access::cache(dir()); }
    const Nuv_TemplInfo* find(const char* name, const char* library) {
        // find always names a library, the only kind of lookup that uses the cache.
        return dir().findTempl(name, false, library, nullptr, Nuv::LOOKUP_WORK_LIBRARIES);
    }
};

TEST_F(TemplDirLookupCacheTest, FoundLookupsInALibraryAreRemembered) {
    const Nuv_TemplInfo* lamp = find("lamp", "mylib");
    ASSERT_NE(lamp, nullptr);
    ASSERT_EQ(cache().entries(), 1u);
    const Entry* entry = cache().find("lamp", "mylib", kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getStatus(), Entry::STATUS_FOUND);
    // The entry's database is the one the process-wide library map holds for "mylib", and its
    // template entry is what that database itself returns.
    EXPECT_EQ(entry->getDb(), Access::libraryMap().at("mylib"));
    EXPECT_EQ(entry->getTemplEntry(), entry->getDb()->findTemplEntry("lamp"));
    EXPECT_EQ(entry->getGenPolicy(), Nuv::GEN_LOAD);
    EXPECT_EQ(entry->getError(), nullptr);

    // Other spellings fold to the same key and are answered by the entry.
    EXPECT_EQ(find("LAMP", "mylib"), lamp);
    EXPECT_EQ(find("Lamp", "mylib"), lamp);
    EXPECT_EQ(cache().entries(), 1u);
    EXPECT_EQ(cache().find("lamp", "mylib", kKind), entry);

    // Root template names are kept as written.
    ASSERT_NE(find("<Lamp.qsr>", "mylib"), nullptr);
    EXPECT_NE(cache().find("<Lamp.qsr>", "mylib", kKind), nullptr);

    // Templates not found, and lookups without a library, leave no entry.
    EXPECT_EQ(find("nosuch", "mylib"), nullptr);
    connectInstalled();
    EXPECT_NE(dir().findTempl("res", false, nullptr, nullptr, Nuv::LOOKUP_LIBRARIES), nullptr);
    // The miss and the library-less "res" lookup add nothing, so the count stays at lamp plus
    // <Lamp.qsr>.
    EXPECT_EQ(cache().entries(), 2u);

    // The work database is a library like the others.
    loadWork();
    ASSERT_NE(find("amp", "work"), nullptr);
    EXPECT_NE(cache().find("amp", "work", kKind), nullptr);
    EXPECT_EQ(cache().entries(), 3u);
}

TEST_F(TemplDirLookupCacheTest, EntryFromALowerPolicyIsReplaced) {
    ASSERT_NE(find("lamp", "mylib"), nullptr);
    ASSERT_EQ(cache().find("lamp", "mylib", kKind)->getGenPolicy(), Nuv::GEN_LOAD);

    // Raising the policy from GEN_LOAD makes the next lookup search again and replace the entry,
    // not add one: the count stays 1 and the entry carries the new policy.
    dir().setGenPolicy(Nuv::GEN_OUT_OF_DATE);
    ASSERT_NE(find("lamp", "mylib"), nullptr);
    EXPECT_EQ(cache().entries(), 1u);
    EXPECT_EQ(cache().find("lamp", "mylib", kKind)->getGenPolicy(), Nuv::GEN_OUT_OF_DATE);

    // An entry made under a higher policy still serves.
    dir().setGenPolicy(Nuv::GEN_MISSING);
    // The pointer taken before the lookup is still the cached one afterwards, so under GEN_MISSING
    // the entry was reused, not rebuilt.
    const Entry* entry = cache().find("lamp", "mylib", kKind);
    ASSERT_NE(find("lamp", "mylib"), nullptr);
    EXPECT_EQ(cache().find("lamp", "mylib", kKind), entry);
    EXPECT_EQ(entry->getGenPolicy(), Nuv::GEN_OUT_OF_DATE);
}

TEST_F(TemplDirLookupCacheTest, LoadingALibraryAndClearUserCacheEmptyIt) {
    // The library "other" exists on disk but is not loaded until a lookup asks for it.
    dirtest::writeText(at("data", "other.3.qo_nuv"), lookuptest::templText(lookuptest::block("o")));
    ASSERT_NE(find("lamp", "mylib"), nullptr);
    ASSERT_EQ(cache().entries(), 1u);

    // A library already loaded: the cache stays.
    dir().loadInfo(nullptr, "mylib", false);
    EXPECT_EQ(cache().entries(), 1u);
    // A library loaded now: the cache is cleared.
    EXPECT_NE(find("o", "other"), nullptr);
    EXPECT_EQ(cache().find("lamp", "mylib", kKind), nullptr);
    EXPECT_NE(cache().find("o", "other", kKind), nullptr);
    EXPECT_EQ(cache().entries(), 1u);

    dir().clearUserCache();
    EXPECT_EQ(cache().entries(), 0u);
    // Lookups go on as before.
    EXPECT_NE(find("lamp", "mylib"), nullptr);
    // After clearUserCache the next lookup fills the cache again as usual.
    EXPECT_EQ(cache().entries(), 1u);
}

// Regenerating template information clears the cache.  The combined HDL
// tool is played by a script that writes the template information of every
// source of the design file.
TEST_F(TemplDirLookupCacheTest, RegenerationClearsIt) {
    // The script skips the first two lines of its fifth argument and, for each later line taken as
    // a source path, writes a minimal template-information file named after the source without its
    // extension.
    const std::string bin = at("bin");
    dirtest::writeText(
        bin + "/duradaruru.exe",
        "#!/bin/sh\n"
        "tail -n +3 \"$5\" | while IFS= read -r source; do\n"
        "  printf 'format_version 3\\ntemplate fresh\\n(0)\\n(0)\\n(0)\\n(0)\\n(0)\\n'"
        " > \"${source%.*}.3.qo_nuv\"\n"
        "done\n"
        "echo ZarnHDL done\n");
    ASSERT_EQ(chmod((bin + "/duradaruru.exe").c_str(), 0755), 0);
    const char* oldPath = std::getenv("PATH");
    // Putting bin first in PATH makes the directory run this script when it regenerates.
    dirtest::ScopedEnv path("PATH", (bin + ":" + (oldPath ? oldPath : "")).c_str());
    dirtest::writeText(at("data", "fresh.qsr"), "fresh source\n");

    ASSERT_NE(find("lamp", "mylib"), nullptr);
    ASSERT_EQ(cache().entries(), 1u);
    dir().setGenPolicy(Nuv::GEN_OUT_OF_DATE);
    // Under GEN_OUT_OF_DATE with the source fresh.qsr given, the lookup regenerates; this clears
    // the cache before the new lookup is recorded.
    const Nuv_TemplInfo* fresh =
        dir().findTempl("fresh", false, nullptr, "fresh.qsr", Nuv::LOOKUP_WORK_LIBRARIES);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(cache().find("lamp", "mylib", kKind), nullptr);
    // Only the lookup made after the regeneration is remembered.
    EXPECT_NE(cache().find("fresh", "work", kKind), nullptr);
    EXPECT_EQ(cache().entries(), 1u);
}

// A database the library map no longer names is not handed out from the
// cache, even when another directory let it go.
TEST_F(TemplDirLookupCacheTest, EntriesOfDatabasesThatLeftAreNotUsed) {
    std::unique_ptr<Nuv_TemplDir> other(new Nuv_TemplDir);
    other->setGenPolicy(Nuv::GEN_LOAD);
    // The second directory loads amp.qsr as the work database; this directory loads nothing and
    // finds it only through the process-wide library map.
    other->loadInfo("amp.qsr", nullptr, false);
    // This directory finds the work database through the process-wide map.
    ASSERT_NE(find("amp", "work"), nullptr);
    ASSERT_EQ(cache().entries(), 1u);
    other.reset();

    // The work database went with its directory; this one has none.
    EXPECT_EQ(find("amp", "work"), nullptr);
    EXPECT_EQ(cache().entries(), 0u);
    loadWork();
    const Nuv_TemplInfo* amp = find("amp", "work");
    ASSERT_NE(amp, nullptr);
    // After its own loadWork, the database found belongs to this directory.
    EXPECT_TRUE(Access::containsDb(dir(), amp->getDb()));
}

}  // namespace
