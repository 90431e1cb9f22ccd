// Nuv_ParamDecl: the declaration of one parameter of a template (an
// argument, an external, a local) or of one field of a structure or union
// type: a name and a type.  There is one concrete class per parameter type
// of the modelling languages:
//
//   nuvScalarParamDecl.h    number, string, real, boolean, bit, character,
//                           severity level, file open kind, file open
//                           status, integer, time
//   nuvArgdefParamDecl.h    argdef (the type of another template's argument)
//   nuvArrayParamDecl.h     array of an element declaration
//   nuvTypeDefnParamDecl.h  the declarations of a shared type definition:
//   nuvEnumParamDecl.h        enum
//   nuvCompositeParamDecl.h   struc and union
//
// Declarations are owned by the Nuv_ParamList that holds them (an array
// declaration owns its element declaration); they are not shared.  Only the
// database builder creates declarations with contents; the default
// constructors serve restoring.  A declaration does not change once built
// or restored.
//
// Comparison (compareTo): class identity of this minus that of the other,
// then the names byte-wise with letter case (-1 or +1), then what each
// class adds.  So two declarations whose names differ only in letter case
// differ, although Nuv_ParamList::findSimpleParam finds either by either
// name.  Hash: class identity XOR the hash of the name, XOR what each class
// adds.
//
// Stored form: the name as a nullable string, then each class's fields.
//
// Text of one declaration (write), by major format:
//   format 0: the name as a Tcl list element, "\t{", the type text
//     (writeType), " {", the array text (writeArrayDefn), "}}", "\t{", the
//     value's write when a value is given, "}", "  {}";
//   formats 1 to 3: the indentation, the type text, a blank, the name, the
//     array text, and when a value is given "=" and the value's write.
// Any other format is reported as "Unknown format" (source nuvParamDecl)
// and nothing is written.
#ifndef NUV_MODEL_PARAMDECL_H
#define NUV_MODEL_PARAMDECL_H

#include <ostream>

#include "nuvInlineText.h"
#include "nuvRWCollectable.h"

class Nuv_OstreamIndent;
class Nuv_OutputFormat;
class Nuv_Value;
class Nuv_NumberParamDecl;
class Nuv_StringParamDecl;
class Nuv_EnumParamDecl;
class Nuv_StrucParamDecl;
class Nuv_UnionParamDecl;
class Nuv_CompositeParamDecl;
class Nuv_ArgdefParamDecl;
class Nuv_ArrayParamDecl;

// The type of a parameter (getType).  The numbers are exchanged with the
// library's callers and never change.
enum Nuv_ParamType : int {
    NUV_PARAM_NUMBER = 0,
    NUV_PARAM_STRING = 1,
    NUV_PARAM_ENUM = 2,
    NUV_PARAM_STRUC = 3,
    NUV_PARAM_UNION = 4,
    NUV_PARAM_ARGDEF = 5,  // a reference to another template's argument
    NUV_PARAM_REAL = 6,
    NUV_PARAM_BOOLEAN = 7,
    NUV_PARAM_BIT = 8,
    NUV_PARAM_CHARACTER = 9,
    NUV_PARAM_SEVERITY_LEVEL = 10,
    NUV_PARAM_FILE_OPEN_KIND = 11,
    NUV_PARAM_FILE_OPEN_STATUS = 12,
    NUV_PARAM_INTEGER = 13,
    NUV_PARAM_TIME = 14
};

class Nuv_ParamDecl : public Nuv_RWCollectable {
  public:
    Nuv_ParamDecl(const Nuv_ParamDecl&) = delete;
    Nuv_ParamDecl& operator=(const Nuv_ParamDecl&) = delete;
    ~Nuv_ParamDecl() override;

    // Registers the array, argdef, enum, number, string, struc and union
    // declarations with the factory again, then calls Nuv_ParamList::init.
    // (Every concrete class is also registered while the library loads.)
    static void init();

    // The name; never null (a missing name is the empty text).
    const char* getName() const { return name_.get(); }

    int compareTo(const RWCollectable* other) const override;
    unsigned hash() const override;
    // True exactly when compareTo() gives 0.
    bool isEqual(const RWCollectable* other) const override;

    // The name as a nullable string; restoring replaces it (a missing
    // stored name becomes the empty text).
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

    // The parameter's type.  `resolveArgdefs` matters only to argdef
    // declarations (and arrays of them): when set, an argdef answers the
    // type of the declaration it resolves to.
    virtual Nuv_ParamType getType(bool resolveArgdefs) const = 0;

    // Checked down-casts: the declaration itself when it is of that kind,
    // else null.  Struc and union declarations are also composites.  An
    // array declaration answers its element's down-casts (and itself from
    // asArray); an argdef those of the declaration it resolves to (and
    // itself from asArgdef).
    virtual const Nuv_NumberParamDecl* asNumber() const;
    virtual const Nuv_StringParamDecl* asString() const;
    virtual const Nuv_EnumParamDecl* asEnum() const;
    virtual const Nuv_StrucParamDecl* asStruc() const;
    virtual const Nuv_UnionParamDecl* asUnion() const;
    virtual const Nuv_CompositeParamDecl* asComposite() const;
    virtual const Nuv_ArgdefParamDecl* asArgdef() const;
    virtual const Nuv_ArrayParamDecl* asArray() const;

    // The value a parameter of this declaration has when none is given:
    // the shared undefined value here; struc declarations the shared empty
    // composite value, union declarations null, array declarations the
    // shared empty array value, argdefs that of the declaration they
    // resolve to (null when they do not resolve).  Never to be deleted.
    virtual const Nuv_Value* getDefaultValue() const;

    // The type text of the declaration in the given format (see each
    // class).  Returns `os`.
    virtual std::ostream& writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                                    const Nuv_OutputFormat& format) const = 0;
    // The array text: nothing here; array declarations write their array
    // definition.  Returns `os`.
    virtual std::ostream& writeArrayDefn(std::ostream& os, Nuv_OstreamIndent& indent,
                                         const Nuv_OutputFormat& format) const;

    bool isNumber() const { return asNumber() != nullptr; }
    bool isString() const { return asString() != nullptr; }
    bool isEnum() const { return asEnum() != nullptr; }
    bool isStruc() const { return asStruc() != nullptr; }
    bool isUnion() const { return asUnion() != nullptr; }
    bool isComposite() const { return asComposite() != nullptr; }
    bool isArgdef() const { return asArgdef() != nullptr; }
    bool isArray() const { return asArray() != nullptr; }

    // The declaration with `value` (null for none), as described above.
    // Returns `os`.
    std::ostream& write(std::ostream& os, Nuv_OstreamIndent& indent, const Nuv_Value* value,
                        const Nuv_OutputFormat& format) const;

  protected:
    // An empty name, to restore into.
    Nuv_ParamDecl();
    // Copies `name`; null becomes the empty text.
    explicit Nuv_ParamDecl(const char* name);

    // Reports "Unknown format" (source nuvParamDecl, line `line`) when
    // `format` is not one of the four; returns whether it is.
    static bool checkFormat(const Nuv_OutputFormat& format, int line);
    // The type text of a type given by one word: format 0 `upper` followed
    // by " {}", formats 1 to 3 `lower`; any other format is reported.
    static std::ostream& writeTypeWord(std::ostream& os, const Nuv_OutputFormat& format,
                                       const char* upper, const char* lower, int line);
    // Sign-preserving difference a - b that cannot overflow.
    static int difference(int a, int b);

  private:
    Nuv_InlineText name_;  // never none
};

#endif  // NUV_MODEL_PARAMDECL_H
