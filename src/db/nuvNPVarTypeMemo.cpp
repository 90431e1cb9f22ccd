/*
 * Remembers, per core and names key, the table index found for a probe, and drops answers whenever
 * the table may have changed. sync compares the table's entry count and dictionary state with
 * entries_. typeStored and otherStored move entries_ on after a store, so the next sync keeps the
 * answers that still hold. Call order: sync, then find or remember, and typeStored or otherStored
 * right after a store.
 */
#include "nuvNPVarTypeMemo.h"

#include "nuvSharedTable.h"

void Nuv_NPVarTypeMemo::sync(const Nuv_SharedTable& table) {
    // A count changed without typeStored or otherStored, or a dictionary that is not current,
    // clears every answer.
    if (table.entries() == entries_ && table.isDictionaryCurrent()) return;
    byCore_.clear();
    entries_ = table.entries();
}

unsigned Nuv_NPVarTypeMemo::find(const std::string& core, const std::string& names) const {
    auto it = byCore_.find(core);
    if (it == byCore_.end()) return NONE;
    for (const auto& answer : it->second) {
        if (answer.first == names) return answer.second;
    }
    return NONE;
}

void Nuv_NPVarTypeMemo::remember(const std::string& core, const std::string& names,
                                 unsigned index) noexcept {
    try {
        Answers& answers = byCore_[core];
        // A names key already held for this core is overwritten, so each core keeps at most one
        // answer per names key.
        for (auto& answer : answers) {
            if (answer.first == names) {
                answer.second = index;
                return;
            }
        }
        answers.emplace_back(names, index);
    } catch (...) {
        // Forgetting is always correct; a lookup must not fail for the memo.
        byCore_.clear();
    }
}

void Nuv_NPVarTypeMemo::typeStored(const Nuv_SharedTable& table, const std::string& core) {
    auto it = byCore_.find(core);
    // Only this core's answers go; its map key stays with an empty list, which find treats as no
    // answer.
    if (it != byCore_.end()) it->second.clear();
    entries_ = table.entries();
}

void Nuv_NPVarTypeMemo::otherStored(const Nuv_SharedTable& table) { entries_ = table.entries(); }
