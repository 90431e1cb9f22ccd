// Test support for lookups across a template directory and for the host
// value entry: scratch directories, template-information texts read into
// databases, and installed-library trees (database files and library index
// files under a ZARN_HOME) and data-path trees (per-library files and
// source files under a ZARN_DATA_PATH).
#ifndef NUV_TESTS_LOOKUPTESTSUPPORT_H
#define NUV_TESTS_LOOKUPTESTSUPPORT_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nuv.h"

namespace lookuptest {

// A new empty directory under the test temporary directory; removed with
// everything in it when the object dies.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = testing::TempDir() + "nuvLookupXXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const char* made = mkdtemp(name.data());
        EXPECT_NE(made, nullptr);
        path_ = made ? made : "";
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    // The path of `relative` inside the directory.
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

    // Writes `text` to `relative`, creating the directories on the way.
    void write(const std::string& relative, const std::string& text) const {
        std::filesystem::path file(*this / relative);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        EXPECT_TRUE(out.good()) << file;
    }

  private:
    std::string path_;
};

// A template-information text of version 3 holding `blocks`.
inline std::string templText(const std::string& blocks) { return "format_version 3\n" + blocks; }

// One template block: the name, the arguments (a parameter list with its
// count, "(0)\n" for none) and empty externals, connection points, locals
// and netlist.
inline std::string block(const std::string& name, const std::string& args = "(0)\n") {
    return "template " + name + "\n" + args + "(0)\n(0)\n(0)\n(0)\n";
}

// Reads `text` into `db` (null: a new database) of `dir` and returns the
// database, which `dir` holds.
inline Nuv_TemplDb* readInto(Nuv_TemplDir& dir, const std::string& text, Nuv_TemplDb* db = nullptr,
                             const char* fileName = "test.3.qo_nuv") {
    Nuv_DbBuilder builder(dir, Nuv::DUP_REPLACE, db);
    std::istringstream in(text);
    return Nuv_Parse::readFile(builder, in, fileName, nullptr);
}

// Saves the templates of `text` as the database file `path` in the form of
// the installed libraries (RWFile), creating the directories on the way.
inline void saveDbFile(const std::string& text, const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    Nuv_TemplDir scratch;
    Nuv_TemplDb* db = readInto(scratch, text);
    ASSERT_NE(db, nullptr);
    db->saveDb(path.c_str(), Nuv::FILE_RWFILE);
}

// Sets an environment variable for the life of the object, then restores
// the previous value (or its absence).
class EnvSetting {
  public:
    EnvSetting(const char* name, const std::string& value) : name_(name) {
        const char* old = getenv(name);
        hadOld_ = old != nullptr;
        if (hadOld_) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvSetting() {
        if (hadOld_) {
            setenv(name_.c_str(), old_.c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    EnvSetting(const EnvSetting&) = delete;
    EnvSetting& operator=(const EnvSetting&) = delete;

  private:
    std::string name_;
    std::string old_;
    bool hadOld_;
};

// An installed-library tree under `home`: the main library database
// "lib/corvane.qo_nuv_bi" of `mainText`, the HARL index naming
// `harlLibraries`, and one database "lib/<name>.qo_nuv_bi" per VHDL
// library (name and text pairs) listed in the VHDL index.
inline void writeInstalledTree(const ScratchDir& home, const std::string& mainText,
                               const std::string& harlLibraries,
                               const std::vector<std::pair<std::string, std::string>>& vhdl) {
    home.write("lib/index.qo_harl_libraries", harlLibraries + "\n");
    std::string vhdlIndex;
    for (const auto& library : vhdl) {
        vhdlIndex += library.first + "\n";
        saveDbFile(library.second, home / ("lib/" + library.first + ".qo_nuv_bi"));
    }
    home.write("lib/index.qo_vhdl_libraries", vhdlIndex);
    saveDbFile(mainText, home / "lib/corvane.qo_nuv_bi");
}

// The names of `list` in order; empty for null.  Deletes the list.
inline std::vector<std::string> takeNames(Nuv_NameList* list) {
    std::vector<std::string> names;
    if (list == nullptr) return names;
    Nuv_NameListIterator it(*list);
    while (it()) names.push_back(it.getName());
    delete list;
    return names;
}

}  // namespace lookuptest

#endif  // NUV_TESTS_LOOKUPTESTSUPPORT_H
