// Nuv_TemplSearchCriteria: a predicate over the templates of a database,
// the base of every search criterion.
//
// A caller builds a criterion (possibly a conjunction, nuvTemplSearchAnd.h)
// and hands it to Nuv_TemplDb::findTempls, which walks the database's
// template entries in index order and collects the names of the templates
// the criterion accepts.  Criteria come in two kinds:
//   entry criteria     look at the template entry's key only (name, part
//                      type, libraries; nuvTemplEntry.h) and never read a
//                      template record, so they cost no file access on a
//                      database connected lazily;
//   template criteria  (nuvTemplSearchApplyToTempl.h) fetch the template
//                      record through the database, reading it from the
//                      database file when it is not yet in memory.
//
// Pattern texts and names given to the constructors of criteria are
// borrowed, not copied: the caller keeps them alive as long as the
// criterion.  A null text counts as the empty text.  Patterns are Tcl glob
// patterns (Tcl_StringMatch, letter case significant).
//
// Criteria are immutable after construction and keep no state between
// calls, so one criterion may be applied any number of times.  They never
// throw by themselves; an RWxmsg thrown while a template record is read
// passes through.
#ifndef NUV_SEARCH_TEMPLSEARCHCRITERIA_H
#define NUV_SEARCH_TEMPLSEARCHCRITERIA_H

class Nuv_NameList;
class Nuv_TemplDb;
class Nuv_TemplEntry;

class Nuv_TemplSearchCriteria {
  public:
    // What templSearchFunc is given as its data: the criterion to apply and
    // the list the accepted names are collected in (null until the first
    // hit; then owned by whoever started the walk).
    struct SearchData {
        const Nuv_TemplSearchCriteria* criteria;  // borrowed
        Nuv_NameList* result;                     // null until the first hit
    };

    Nuv_TemplSearchCriteria();
    virtual ~Nuv_TemplSearchCriteria();

    // Whether the template of `entry`, an entry of `db`, satisfies the
    // criterion.
    virtual bool applyToEntry(const Nuv_TemplDb& db, const Nuv_TemplEntry& entry) const = 0;

    // The entry visitor of a search (Nuv_TemplDb::applyToTemplEntries):
    // `data` points at a SearchData.  When its criterion accepts `entry`,
    // appends the entry's template name to data->result as a new
    // RWCollectableString, creating the list (new Nuv_NameList) at the
    // first hit.  Returns true, so that the walk goes on to the last entry.
    // An exception of the criterion passes through; the list built so far
    // stays in data->result for the caller to free.
    static bool templSearchFunc(const Nuv_TemplDb& db, const Nuv_TemplEntry& entry, void* data);

  protected:
    // Criteria are compared and copied by no one; subclasses that own
    // other criteria must not be copied at all.
    Nuv_TemplSearchCriteria(const Nuv_TemplSearchCriteria&) = default;
    Nuv_TemplSearchCriteria& operator=(const Nuv_TemplSearchCriteria&) = default;
};

#endif  // NUV_SEARCH_TEMPLSEARCHCRITERIA_H
