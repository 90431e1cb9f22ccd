// Nuv_NPVarTypeMemo: the builder's memory of connection-point type lookups.
//
// The hash of a connection-point type leaves out its across and through
// names and mixes its array bounds weakly, so many different stored types
// share one hash and a lookup in the shared table compares a probe with
// each of them.  Reading a large file looks up the same few thousand types
// hundreds of thousands of times; the memo remembers, for each exact probe
// (its match key, Nuv_NPVarTypeDefn::appendMatchKey), the index the table
// gave, and hands it out again while that answer still holds.
//
// When the answer still holds.  The table answers with the newest stored
// type equal to the probe.  Equality treats a missing across or through
// name as matching any, so it is not transitive, and a type stored later
// can become the answer for a probe remembered earlier; but only for a
// probe of the same core (kind, direction, name and array definition),
// since types of different cores are never equal.  Storing a type
// therefore forgets the answers for its core.  A table whose number of
// entries changed in a way the memo was not told of, or whose matching
// dictionary is not current, makes it forget everything.
#ifndef NUV_DB_NPVARTYPEMEMO_H
#define NUV_DB_NPVARTYPEMEMO_H

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rwPageAllocator.h"

class Nuv_SharedTable;

class Nuv_NPVarTypeMemo {
  public:
    static const unsigned NONE = 0xFFFFFFFFu;

    // Forgets everything unless `table` is as the memo last saw it.
    void sync(const Nuv_SharedTable& table);
    // The index remembered for the probe of `core` and `names`, or NONE.
    unsigned find(const std::string& core, const std::string& names) const;
    // Remembers that the table answered `index` for that probe.  Without
    // memory for it, forgets everything instead.
    void remember(const std::string& core, const std::string& names, unsigned index) noexcept;
    // A type of `core` has just been stored in `table`, which sync saw
    // right before; forgets the answers that this may have changed.
    void typeStored(const Nuv_SharedTable& table, const std::string& core);
    // Something other than a type (a connection-point list, which never
    // equals a type) may have just been stored in `table`, which sync saw
    // right before.
    void otherStored(const Nuv_SharedTable& table);

  private:
    // The answers for one core: names key and index, few per core.
    using Answers = std::vector<std::pair<std::string, unsigned>>;
    // The bucket array of a large memo is mapped (rwPageAllocator.h).
    std::unordered_map<std::string, Answers, std::hash<std::string>, std::equal_to<std::string>,
                       RWPageAllocator<std::pair<const std::string, Answers>>>
        byCore_;
    unsigned entries_ = 0;  // the table's entries when last seen
};

#endif  // NUV_DB_NPVARTYPEMEMO_H
