// Damaged database files: every truncation and every flipped byte of a
// small database in each form, and hand-made files whose objects are of
// the wrong class.  Each must end in RWxmsg (on connecting or on the first
// read of the damaged object) or read back as some database; never a
// crash, a hang or an object used as what it is not.
#include <fstream>
#include <memory>
#include <string>

#include "nuvTemplDbFileTestSupport.h"

using namespace dbfiletest;
using nuvtest::StderrCapture;

namespace {

// Connects to `file`, reads lazily what a caller would (records by name,
// their parts), then loads and dumps everything in the four formats.  True
// when everything went through, false when RWxmsg was thrown.
bool connectReadAndDump(const std::string& file, Nuv::FileFormat form) {
    try {
        Nuv_TemplDb db;
        db.connectDb(file.c_str(), form);
        for (const char* name : {"amp", "res", "bare"}) {
            const Nuv_TemplInfo* record = db.findTempl(name);
            if (!record) continue;
            const Nuv_Value* value = nullptr;
            record->findSimpleArg("part_type", &value);
            record->findConnPt("p");
        }
        for (int major = 0; major < 4; ++major) dump(db, major);
        return true;
    } catch (const RWxmsg&) {
        return false;
    }
}

// The bytes of the small database saved in `form`.
std::string smallDbBytes(Nuv::FileFormat form, const std::string& file) {
    Nuv_TemplDir dir;
    Nuv_DbBuilder builder(dir, Nuv::DUP_THROW);
    buildSmallDb(builder);
    builder.getDatabase()->writeToFile(file.c_str(), form);
    return readFile(file);
}

}  // namespace

class TemplDbFileDamageTest : public Nuv_TemplDbFileTest,
                              public testing::WithParamInterface<Nuv::FileFormat> {};

TEST_P(TemplDbFileDamageTest, EveryTruncationIsRefused) {
    const Nuv::FileFormat form = GetParam();
    const std::string file = path("lib.db");
    const std::string bytes = smallDbBytes(form, file);
    ASSERT_TRUE(connectReadAndDump(file, form));
    StderrCapture err;  // the internal-error reports of damaged input
    for (size_t n = 0; n < bytes.size(); ++n) {
        writeFile(file, bytes.substr(0, n));
        // The holders come last: no prefix connects.
        EXPECT_FALSE(connectReadAndDump(file, form)) << "prefix " << n << " of " << bytes.size();
    }
    err.text();
}

TEST_P(TemplDbFileDamageTest, EveryFlippedByteEndsCleanly) {
    const Nuv::FileFormat form = GetParam();
    const std::string file = path("lib.db");
    const std::string bytes = smallDbBytes(form, file);
    int refused = 0, read = 0;
    StderrCapture err;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A small change (a digit or letter one off, a count or class one
        // off) and a wild one.
        for (unsigned char mask : {0x01, 0xff}) {
            std::string damaged = bytes;
            damaged[i] = static_cast<char>(damaged[i] ^ mask);
            writeFile(file, damaged);
            (connectReadAndDump(file, form) ? read : refused) += 1;
        }
    }
    err.text();
    // Both outcomes occur: names and values may change harmlessly, and most
    // structural damage is caught.
    EXPECT_GT(refused, 0);
    EXPECT_GT(read, 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, TemplDbFileDamageTest, testing::ValuesIn(kFileForms), formTestName);

// --- objects of the wrong class ------------------------------------------------------

namespace {

// A named entry stored under the template entry's class identity, so that
// it is read back as a template entry whatever object it holds.
class FakeTemplEntry : public Nuv_NamedDbEntry {
  public:
    FakeTemplEntry(const char* name, RWCollectable* object)
        : Nuv_NamedDbEntry(RWCString(name), object) {}
    RWClassID isA() const override { return NUV_CLASSID_TEMPLENTRY; }
};

// What a hand-made file holds: template index entries (with their
// objects), the objects in place of the three tables, and optionally an
// object in place of the third holder.
struct Crafted {
    std::vector<Nuv_NamedDbEntry*> entries;
    RWCollectable* tables[3] = {new Nuv_SharedTable, new Nuv_SharedTable, new Nuv_SharedTable};
    RWCollectable* lastHolder = nullptr;  // written instead of the third holder
};

// Writes `c` in the binary form with the database layout.
void writeCrafted(const std::string& file, Crafted& c) {
    std::ofstream ofs(file, std::ios::binary | std::ios::trunc);
    RWbostream os(ofs);
    rwStreamRegister(static_cast<RWvostream*>(&os), NUV_RWSTREAM_BINARY_OUT, nullptr);
    os << 5;
    {
        Nuv_SortedDbIndex index;
        for (Nuv_NamedDbEntry* entry : c.entries) index.insert(entry);
        index.saveGuts(os);
    }
    long header = rwStreamTell(os);
    os << "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@";
    rwStreamSeekOut(os, header + 64);
    std::unique_ptr<Nuv_DbEntry> holders[3];
    for (int t = 0; t < 3; ++t) {
        holders[t].reset(new Nuv_DbEntry(c.tables[t]));
        holders[t]->saveObject(os);
    }
    long holdersAt = rwStreamTell(os);
    os << static_cast<const RWCollectable*>(holders[0].get())
       << static_cast<const RWCollectable*>(holders[1].get());
    if (c.lastHolder) {
        os << static_cast<const RWCollectable*>(c.lastHolder);
        delete c.lastHolder;
    } else {
        os << static_cast<const RWCollectable*>(holders[2].get());
    }
    long end = rwStreamTell(os);
    rwStreamSeekOut(os, header);
    os << holdersAt;
    rwStreamSeekOut(os, end);
    os.flush();
    EXPECT_TRUE(os.good());
    rwStreamUnregister(static_cast<RWvostream*>(&os));
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

TEST_F(Nuv_TemplDbFileTest, IndexEntryOfAnotherClassIsRefused) {
    Crafted c;
    c.entries.push_back(new Nuv_NamedDbEntry(RWCString("amp"), new RWCollectableString("amp")));
    writeCrafted(path("lib.db"), c);
    Nuv_TemplDb db;
    EXPECT_EQ(thrownText([&] { db.connectDb(path("lib.db").c_str(), Nuv::FILE_BINARY); }),
              "Corrupt database index: an entry collection holding objects that are not index "
              "entries");
    EXPECT_FALSE(isConnected(db));
    EXPECT_TRUE(entryKeys(db).empty());
}

TEST_F(Nuv_TemplDbFileTest, RecordOfAnotherClassIsRefused) {
    Crafted c;
    c.entries.push_back(new FakeTemplEntry("amp", new RWCollectableString("not a record")));
    writeCrafted(path("lib.db"), c);
    Nuv_TemplDb db;
    db.connectDb(path("lib.db").c_str(), Nuv::FILE_BINARY);
    ASSERT_TRUE(db.templExists("amp"));
    StderrCapture err;
    EXPECT_EQ(db.findTempl("amp"), nullptr);
    EXPECT_NE(thrownText([&] { db.getTempl(*db.findTemplEntry("amp")); }), "(no throw)");
    EXPECT_EQ(thrownText([&] { db.loadAllData(); }),
              "Corrupt database \"" + path("lib.db") +
                  "\": a template entry holds an object that is not a template record");
    EXPECT_NE(thrownText([&] { dump(db, 1); }), "(no throw)");
    err.text();
}

TEST_F(Nuv_TemplDbFileTest, HolderOfAnotherClassIsRefused) {
    Crafted c;
    c.lastHolder = new Nuv_NamedDbEntry(RWCString("x"), nullptr);
    writeCrafted(path("lib.db"), c);
    Nuv_TemplDb db;
    EXPECT_EQ(thrownText([&] { db.connectDb(path("lib.db").c_str(), Nuv::FILE_BINARY); }),
              "Corrupt database: an object of class 54 where a shared-table holder belongs");
    EXPECT_FALSE(isConnected(db));
    for (int t = 0; t < 3; ++t) EXPECT_EQ(holder(db, t), nullptr);
}

TEST_F(Nuv_TemplDbFileTest, TableOfAnotherClassIsRefusedOnFirstUse) {
    Crafted c;
    delete c.tables[2];
    c.tables[2] = new RWCollectableString("not a table");
    writeCrafted(path("lib.db"), c);
    Nuv_TemplDb db;
    db.connectDb(path("lib.db").c_str(), Nuv::FILE_BINARY);
    EXPECT_EQ(db.getParamSharedTable().entries(), 0u);  // the others are fine
    EXPECT_TRUE(startsWith(thrownText([&] { db.getNetlistTable(); }),
                           "Corrupt database: a shared-table holder holds an object of class"));
    EXPECT_NE(thrownText([&] { db.loadAllData(); }), "(no throw)");
}

TEST_F(Nuv_TemplDbFileTest, DefinitionOfAnotherClassIsRefusedOnFirstUse) {
    Crafted c;
    Nuv_SharedTable* npVars = static_cast<Nuv_SharedTable*>(c.tables[1]);
    npVars->getIndex().append(new Nuv_DbEntry(new RWCollectableString("not a definition")));
    writeCrafted(path("lib.db"), c);
    Nuv_TemplDb db;
    db.connectDb(path("lib.db").c_str(), Nuv::FILE_BINARY);
    EXPECT_EQ(db.getNPVarsTable().entries(), 1u);
    EXPECT_TRUE(startsWith(thrownText([&] { db.getNPVarSharable(0); }), "Corrupt shared table"));
    EXPECT_EQ(thrownText([&] { db.loadAllData(); }),
              "Corrupt database \"" + path("lib.db") + "\": a shared definition cannot be read");
}
