// Nuv_Sharable: a definition that a database stores once however many
// templates use it (enumeration and composite types, connection-point
// types and lists, netlists).
//
// Shared tables find an equal stored definition through compareTo, hash and
// isEqual, so every concrete subclass defines them by its contents.  The
// reference count says how many declarations use the definition; it lives
// only in memory and is not stored.
#ifndef NUV_PERSIST_SHARABLE_H
#define NUV_PERSIST_SHARABLE_H

#include <ostream>

#include "nuvRWCollectable.h"

class Nuv_OstreamIndent;
class Nuv_OutputFormat;
class Nuv_DbBuilder;

class Nuv_Sharable : public Nuv_RWCollectable {
public:
    ~Nuv_Sharable() override;

    // Class identity of this minus that of `other` (as unsigned 16-bit
    // numbers); subclasses compare their contents after it.
    int compareTo(const RWCollectable* other) const override;
    // The class identity; subclasses mix in their contents.
    unsigned hash() const override;
    // True exactly when compareTo() gives 0.
    bool isEqual(const RWCollectable* other) const override;
    // Store nothing of their own: the count is not saved.
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

    // The text dump of the definition.
    virtual std::ostream& write(std::ostream& os, Nuv_OstreamIndent& indent,
                                const Nuv_OutputFormat& format) const = 0;

    int refCount() const { return refCount_; }

protected:
    Nuv_Sharable();
    Nuv_Sharable(const Nuv_Sharable&);
    // The builder counts one reference per declaration that uses the
    // definition, the first included.
    void addReference() { ++refCount_; }
    friend class Nuv_DbBuilder;

private:
    int refCount_ = 0;
};

#endif  // NUV_PERSIST_SHARABLE_H
