// Nuv_Netlist: an ordered list of names, a shareable definition kept once
// per database in the netlist shared table (class identity 50).  It serves
// for a template's netlist (one node per entry) and for its VHDL-AMS
// library and use clauses.
//
// Sharing: two netlists are equal when they hold the same names in the
// same order, compared byte by byte.  A node given as an empty text is
// stored as none; none orders before any name and writes as an empty text.
//
// Stored form: count (int), then each node as a nullable string (the same
// field sequence as an enumeration definition).
#ifndef NUV_MODEL_NETLIST_H
#define NUV_MODEL_NETLIST_H

#include <ostream>

#include "nuvSharable.h"

class Nuv_Netlist : public Nuv_Sharable {
    NUV_DECLARE_COLLECTABLE(Nuv_Netlist)

  public:
    // An empty netlist (count 0, no array) to restore into.
    Nuv_Netlist();
    // A netlist of `count` nodes, each none until setNode() fills it; a
    // count of 0 or less gives an empty netlist without an array.
    explicit Nuv_Netlist(int count);
    Nuv_Netlist(const Nuv_Netlist&) = delete;
    Nuv_Netlist& operator=(const Nuv_Netlist&) = delete;
    // Frees every node and the array.
    ~Nuv_Netlist() override;

    // Registers the class with the factory.  Called by Nuv_TemplInfo::init.
    static void init();

    int numNodes() const { return count_; }
    // Node `i`, 0 <= i < numNodes() (not checked), or null for none.
    const char* getNode(int i) const { return nodes_[i]; }
    // Stores a copy of `name` at position `i` (not checked); null or empty
    // is stored as none.  A node already there is freed.
    void setNode(int i, const char* name);

    // Class identity; count; the nodes pairwise byte-wise (-1 or +1; none
    // before any name).
    int compareTo(const RWCollectable* other) const override;
    // Count XOR the hash of every node; the class identity does not enter.
    unsigned hash() const override;
    // True exactly when compareTo() gives 0.
    bool isEqual(const RWCollectable* other) const override;

    // Restoring replaces the contents; the array is allocated only for a
    // count above 0.  A count larger than the input can hold, or a short or
    // corrupt input, fails the stream and leaves the netlist empty.
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

    // Format 0: per node the indentation, the node as a Tcl list element, a
    // line end.  Formats 1 to 3: format 3 first writes the indentation,
    // "netlist defn @" address " (count = " references ")" and a line end
    // and indents the nodes one level deeper; then per node the
    // indentation, the node as it stands and a line end.  Any other format
    // is reported as "Unknown format" and writes nothing.  Returns `os`.
    std::ostream& write(std::ostream& os, Nuv_OstreamIndent& indent,
                        const Nuv_OutputFormat& format) const override;

  private:
    void clear();

    int count_;
    char** nodes_;  // owned array of owned names (entries may be null), or
                    // null when count_ is 0; both from the object heap
};

#endif  // NUV_MODEL_NETLIST_H
