// Nuv_NPVarDecl: the declaration of one connection point of a template (a
// pin, state, variable, reference or value), class identity 25.
//
// A declaration holds its name and the index of its kind (a
// Nuv_NPVarTypeDefn) in its database's connection-point shared table; it
// reaches the kind only through that database, so it is valid only while
// the database lives and stays connected.  The database is not owned and
// not stored: restoring takes it from the stream registry
// (rwStreamDatabase), so the stream read from must be registered with the
// database whose table the index refers into.
//
// Comparison is by name (byte by byte) and index, so two declarations are
// equal only when they name the same stored kind; the accessors that
// forward to the kind load it from the table on first use and keep it.
//
// Stored form: name (nullable string), type definition index (int).
#ifndef NUV_MODEL_NPVARDECL_H
#define NUV_MODEL_NPVARDECL_H

#include <ostream>

#include "nuvInlineText.h"
#include "nuvNPVarTypeDefn.h"
#include "nuvRWCollectable.h"

class Nuv_ArrayDefn;
class Nuv_DbBuilder;
class Nuv_OstreamIndent;
class Nuv_OutputFormat;
class Nuv_TemplDb;

class Nuv_NPVarDecl : public Nuv_RWCollectable {
    NUV_DECLARE_COLLECTABLE(Nuv_NPVarDecl)

  public:
    // An empty declaration (no name, no database, index -1) to restore
    // into.
    Nuv_NPVarDecl();
    Nuv_NPVarDecl(const Nuv_NPVarDecl&) = delete;
    Nuv_NPVarDecl& operator=(const Nuv_NPVarDecl&) = delete;
    // Frees the name.
    ~Nuv_NPVarDecl() override;

    // Registers Nuv_NPVarDecl and Nuv_NPVarTypeDefn with the factory.
    static void init();

    // The name (empty only before a restore).
    const char* getName() const { return name_.get(); }
    // The database whose connection-point table holds the kind (borrowed),
    // or null.
    Nuv_TemplDb* getDatabase() const { return database_; }
    // The index of the kind in that table, or -1.
    int getTypeDefnIndex() const { return typeDefnIndex_; }

    // The kind: the table entry at the index, read from the database on
    // first use.  Null without a database or with a negative index.  An
    // index the table does not have throws RWxmsg; an entry that is not a
    // connection-point type is reported from nuvNPVarDecl and thrown as
    // RWxmsg.
    const Nuv_NPVarTypeDefn* getTypeDefn() const;

    // Forwarded to the kind; without one they answer NUV_NPVAR_NONE, null
    // or NUV_STATE_DIR_UNKNOWN.
    Nuv_NPVarType getType() const;
    const char* getPintypeName() const;
    const char* getUnitName() const;
    const char* getAcrossName() const;
    const char* getThroughName() const;
    Nuv_StateDirection getDirection() const;
    const Nuv_ArrayDefn* getArrayDefn() const;
    // True when the kind has an array definition.
    bool isArray() const { return getArrayDefn() != nullptr; }

    bool isPin() const { return getType() == NUV_NPVAR_PIN; }
    bool isState() const { return getType() == NUV_NPVAR_STATE; }
    bool isVar() const { return getType() == NUV_NPVAR_VAR; }
    bool isRef() const { return getType() == NUV_NPVAR_REF; }
    bool isVal() const { return getType() == NUV_NPVAR_VAL; }
    // This declaration when it is of that kind, otherwise null.
    const Nuv_NPVarDecl* asPin() const { return isPin() ? this : nullptr; }
    const Nuv_NPVarDecl* asState() const { return isState() ? this : nullptr; }
    const Nuv_NPVarDecl* asVar() const { return isVar() ? this : nullptr; }
    const Nuv_NPVarDecl* asRef() const { return isRef() ? this : nullptr; }
    const Nuv_NPVarDecl* asVal() const { return isVal() ? this : nullptr; }

    // Class identity; names byte-wise (-1 or +1); index of this minus index
    // of the other.
    int compareTo(const RWCollectable* other) const override;
    // Class identity XOR the name's hash XOR the index.
    unsigned hash() const override;
    // True exactly when compareTo() gives 0.
    bool isEqual(const RWCollectable* other) const override;

    // Restoring replaces the name and the index and sets the database to
    // the one registered for the stream (null when it is not registered).
    // A short or corrupt input fails the stream and leaves the declaration
    // empty.
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

    // Formats 0 and 1: the kind's write.  Formats 2 and 3: "npvar ref ",
    // the index, " @" and the kind's address.  Any other format is
    // reported as "Unknown format" and writes nothing.  Returns `os`.
    std::ostream& writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                            const Nuv_OutputFormat& format) const;
    // Format 0: the name, "\t{", writeType, " {", the array definition's
    // format 0 text when there is one, "}}", "\t{} {}".  Formats 1 to 3:
    // writeType, a blank, the name, then (formats 1 and 2 only) the array
    // definition's text, for example "pin electrical p[1:4]".  Any other
    // format is reported as "Unknown format" and writes nothing.  Returns
    // `os`.
    std::ostream& write(std::ostream& os, Nuv_OstreamIndent& indent,
                        const Nuv_OutputFormat& format) const;

  private:
    friend class Nuv_DbBuilder;
    friend class Nuv_ModelTestAccess;

    // Copies `name` (null is kept as the empty text); `database` is
    // borrowed.  `typeDefnIndex` is the kind's index in the database's
    // connection-point table.
    Nuv_NPVarDecl(const char* name, Nuv_TemplDb* database, int typeDefnIndex);

    void clear();

    Nuv_InlineText name_;    // none only before a restore
    Nuv_TemplDb* database_;  // borrowed, or null
    // Into database_'s connection-point table, or -1.  The kind is looked
    // up there on each use rather than cached: a database holds hundreds of
    // thousands of connection points, and the table answers from memory.
    int typeDefnIndex_;
};

#endif  // NUV_MODEL_NPVARDECL_H
