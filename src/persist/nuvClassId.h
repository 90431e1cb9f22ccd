// Class identities of nuv's persistent classes.  Each identity is written
// into database files ahead of every stored object of its class, so these
// numbers are part of the file format and never change.  The numbers not
// listed are unassigned.
#ifndef NUV_PERSIST_CLASSID_H
#define NUV_PERSIST_CLASSID_H

#include "nuvRw.h"

enum Nuv_ClassId : RWClassID {
    NUV_CLASSID_TEMPLINFO = 1,
    NUV_CLASSID_SHAREDTABLE = 2,
    NUV_CLASSID_ARRAYPARAMDECL = 4,
    NUV_CLASSID_ARGDEFPARAMDECL = 5,
    NUV_CLASSID_NUMBERPARAMDECL = 6,
    NUV_CLASSID_STRINGPARAMDECL = 7,
    NUV_CLASSID_REALPARAMDECL = 8,
    NUV_CLASSID_BOOLEANPARAMDECL = 9,
    NUV_CLASSID_BITPARAMDECL = 10,
    NUV_CLASSID_CHARACTERPARAMDECL = 11,
    NUV_CLASSID_SEVERITYLEVELPARAMDECL = 12,
    NUV_CLASSID_FILEOPENKINDPARAMDECL = 13,
    NUV_CLASSID_FILEOPENSTATUSPARAMDECL = 14,
    NUV_CLASSID_INTEGERPARAMDECL = 15,
    NUV_CLASSID_TIMEPARAMDECL = 16,
    NUV_CLASSID_ENUMPARAMDECL = 18,
    NUV_CLASSID_STRUCPARAMDECL = 20,
    NUV_CLASSID_UNIONPARAMDECL = 21,
    NUV_CLASSID_NPVARDECL = 25,
    NUV_CLASSID_PARAMLIST = 26,
    NUV_CLASSID_VALUELIST = 27,
    NUV_CLASSID_NUMBERVALUE = 30,
    NUV_CLASSID_ENUMVALUE = 31,
    NUV_CLASSID_STRINGVALUE = 32,
    NUV_CLASSID_REALVALUE = 33,
    NUV_CLASSID_INTEGERVALUE = 34,
    NUV_CLASSID_TIMEVALUE = 35,
    NUV_CLASSID_UNRESOLVEDVALUE = 36,
    NUV_CLASSID_ARRAYVALUE = 39,
    NUV_CLASSID_COMPOSITEVALUE = 40,
    NUV_CLASSID_ENUMDEFN = 45,
    NUV_CLASSID_COMPOSITEDEFN = 46,
    NUV_CLASSID_NPVARTYPEDEFN = 48,
    NUV_CLASSID_NPVARLIST = 49,
    NUV_CLASSID_NETLIST = 50,
    NUV_CLASSID_DBENTRY = 53,
    NUV_CLASSID_NAMEDDBENTRY = 54,
    NUV_CLASSID_TEMPLENTRY = 55,
    NUV_CLASSID_RWSORTEDVECTOR = 59,
    NUV_CLASSID_RWORDERED = 60,
    NUV_CLASSID_TEMPLDB = 61,
    NUV_CLASSID_TEMPLDIRCACHEENTRY = 62
};

// Declares, inside a concrete persistent class, its identity and the
// operations that go with it: classIsA(), isA(), newSpecies(), init_rw().
#define NUV_DECLARE_COLLECTABLE(Class)           \
public:                                          \
    static unsigned short classIsA();            \
    static void init_rw();                       \
    RWClassID isA() const override;              \
    RWCollectable* newSpecies() const override;  \
    static RWCollectable* createSpecies_();

// Defines them in the class's source file, together with the static object
// that registers the class with the factory while the library is loaded
// (and removes it again at unload).  The string identity is the class name.
#define NUV_DEFINE_COLLECTABLE(Class, id)                                                      \
    unsigned short Class::classIsA() { return static_cast<unsigned short>(id); }               \
    RWClassID Class::isA() const { return static_cast<RWClassID>(id); }                        \
    RWCollectable* Class::newSpecies() const { return new Class; }                             \
    RWCollectable* Class::createSpecies_() { return new Class; }                               \
    void Class::init_rw() { rwAddToFactory(&Class::createSpecies_, static_cast<RWClassID>(id), #Class); } \
    static const RWFactoryRegistration nuvRegistration_##Class(&Class::createSpecies_,         \
                                                               static_cast<RWClassID>(id), #Class);

#endif  // NUV_PERSIST_CLASSID_H
