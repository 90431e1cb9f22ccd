// RWCollectable: the base of every persistent object, the class factory
// that recreates objects from their class identity, and polymorphic
// storing and restoring of objects on virtual streams and RWFile.
//
// Stored form of an object written polymorphically (operator<<):
//   a tag (unsigned char): 0 for a null pointer, 1 for an object;
//   for an object, its class identity (unsigned short), then whatever the
//   object's saveGuts writes.
// Restoring (operator>>) reads the tag and the identity, asks the factory
// for a new object of that class and lets it restoreGuts.  A bad tag or a
// stream that fails while the object is read gives null and leaves the
// stream failed; an identity that no registered class has, or nesting
// deeper than RW_MAX_RESTORE_DEPTH, ends in RWxmsg.  Either way the partly
// restored object is destroyed with everything restored into it
// (rwDestroyRestored, rwCollection.h); tryRecursiveRestore instead hands it
// to the caller when its contents throw.
#ifndef NUV_RW_COLLECTABLE_H
#define NUV_RW_COLLECTABLE_H

#include "rwDefs.h"

class RWvostream;
class RWvistream;
class RWFile;
class RWCollection;

class RWCollectable {
  public:
    RWCollectable() = default;
    RWCollectable(const RWCollectable&);
    RWCollectable& operator=(const RWCollectable&);

    // Virtual slots, in this order.
    // A new empty object of the same class.
    virtual RWCollectable* newSpecies() const;
    // A copy made by the class (the base gives a new species: no contents).
    virtual RWCollectable* copy() const;
    virtual RWClassID isA() const;
    virtual ~RWCollectable();
    virtual RWspace binaryStoreSize() const;
    // Negative, 0 or positive ordering against `other`; the base orders by
    // address.
    virtual int compareTo(const RWCollectable* other) const;
    virtual unsigned hash() const;
    // The base: same object.
    virtual bool isEqual(const RWCollectable* other) const;
    virtual void restoreGuts(RWvistream&);
    virtual void restoreGuts(RWFile&);
    virtual void saveGuts(RWvostream&) const;
    virtual void saveGuts(RWFile&) const;

    // Bytes of the stored form of the object, identity included.
    RWspace recursiveStoreSize() const;

    // Restores an object into `obj`.  Unlike operator>>, when restoring the
    // object's contents throws, `obj` already holds the object (partly
    // restored, owned by the caller) and the exception passes on.
    static void tryRecursiveRestore(RWvistream& is, RWCollectable*& obj);
    static void tryRecursiveRestore(RWFile& f, RWCollectable*& obj);

    // Identity tracking while saving.  The layer never shares stored
    // objects: every object is written in full whatever this says; the
    // switch is kept for callers that set it.
    static void qo_SetMorphologySaving(int on);
    static int qo_GetMorphologySaving();
};

// ------------------------------------------------------------- factory

typedef RWCollectable* (*RWuserCreator)();

// Registers the creation function of a class under its identity and its
// string identity.  Registering the same triple again is accepted.  Returns
// false when the identity or the string identity is already taken by a
// different registration (which is then left as it was).
bool rwAddToFactory(RWuserCreator creator, RWClassID id, const char* stringId);
// Removes a registration by identity (and its string identity).
void rwRemoveFromFactory(RWClassID id);
// Removes a registration by string identity (and its identity).
void rwRemoveFromFactory(const char* stringId);
// A new object of the class, or null when the identity is not registered.
RWCollectable* rwCreateFromFactory(RWClassID id);
RWCollectable* rwCreateFromFactory(const char* stringId);
// The class identity registered under `stringId`, or 0xFFFF.
RWClassID rwClassIDFromString(const char* stringId);
// The string identity of a class, or null.
const char* rwStringIDFromClassID(RWClassID id);

// ---------------------------------------------------- polymorphic streams

RWvostream& operator<<(RWvostream& os, const RWCollectable* obj);
RWvostream& operator<<(RWvostream& os, const RWCollectable& obj);
RWFile& operator<<(RWFile& f, const RWCollectable* obj);
RWFile& operator<<(RWFile& f, const RWCollectable& obj);
// Replaces `obj` (without deleting an earlier value) by the restored object.
RWvistream& operator>>(RWvistream& is, RWCollectable*& obj);
RWFile& operator>>(RWFile& f, RWCollectable*& obj);
// As above; a restored object that is not a collection ends in RWxmsg.
RWvistream& operator>>(RWvistream& is, RWCollection*& obj);
RWFile& operator>>(RWFile& f, RWCollection*& obj);

// Registers a class with the factory while it is loaded: one static object
// per class.
class RWFactoryRegistration {
  public:
    RWFactoryRegistration(RWuserCreator creator, RWClassID id, const char* stringId);
    ~RWFactoryRegistration();
    RWFactoryRegistration(const RWFactoryRegistration&) = delete;
    RWFactoryRegistration& operator=(const RWFactoryRegistration&) = delete;

  private:
    RWClassID id_;
};

#endif  // NUV_RW_COLLECTABLE_H
