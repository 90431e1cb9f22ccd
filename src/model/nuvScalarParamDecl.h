// The scalar parameter declarations: one class per scalar parameter type.
//
//   class                         identity  getType  type text: format 0,
//                                                      formats 1 to 3
//   Nuv_NumberParamDecl           6         0        "NUMBER {}", "number"
//   Nuv_StringParamDecl           7         1        "STRING {}", "string"
//   Nuv_RealParamDecl             8         6        "REAL {}", "real"
//   Nuv_BooleanParamDecl          9         7        "BOOLEAN {}", "boolean"
//   Nuv_BitParamDecl              10        8        "BIT {}", "bit"
//   Nuv_CharacterParamDecl        11        9        "CHARACTER {}",
//                                                      "character"
//   Nuv_SeverityLevelParamDecl    12        10       "SEVERITY_LEVEL {}",
//                                                      "severity_level"
//   Nuv_FileOpenKindParamDecl     13        11       "FILE_OPEN_KIND {}",
//                                                      "file_open_kind"
//   Nuv_FileOpenStatusParamDecl   14        12       "FILE_OPEN_STATUS {}",
//                                                      "file_open_status"
//   Nuv_IntegerParamDecl          15        13       "INTEGER {}", "integer"
//   Nuv_TimeParamDecl             16        14       "TIME {}", "time"
//
// A real declaration may carry the text of its declared range (bounds b):
// its type text is then "{REAL " b "} {}" in format 0 and "real {" b "}" in
// formats 1 to 3.  An integer declaration carries a lower and an upper
// bound; the pair (-1, -1) means no declared range, any other pair is
// written: "{INTEGER " lo " " hi "} {}" in format 0, "integer {" lo " " hi
// "}" in formats 1 to 3.
//
// Only number and string declarations have down-casts of their own
// (asNumber, asString); the others are told apart by getType.  Every one
// of them defaults to the shared undefined value.
//
// Comparison and hash beyond Nuv_ParamDecl: real declarations compare their
// bounds texts (none first, then byte-wise) but do not hash them; integer
// declarations compare upper bound, then lower bound, and hash both.
//
// Stored form beyond the name: real the bounds text (nullable string);
// integer the lower and the upper bound (ints).
#ifndef NUV_MODEL_SCALARPARAMDECL_H
#define NUV_MODEL_SCALARPARAMDECL_H

#include "nuvHeapText.h"
#include "nuvParamDecl.h"

class Nuv_DbBuilder;

// Declares one scalar declaration class without fields of its own: the
// default constructor (for restoring), the builder's constructor taking the
// name, getType and writeType.
#define NUV_DECLARE_SCALAR_PARAMDECL(Class)                                 \
    NUV_DECLARE_COLLECTABLE(Class)                                          \
  public:                                                                   \
    Class();                                                                \
    ~Class() override;                                                      \
    Nuv_ParamType getType(bool resolveArgdefs) const override;              \
    std::ostream& writeType(std::ostream& os, Nuv_OstreamIndent& indent,    \
                            const Nuv_OutputFormat& format) const override; \
                                                                            \
  private:                                                                  \
    friend class Nuv_DbBuilder;                                             \
    friend class Nuv_ModelTestAccess;                                       \
    explicit Class(const char* name);

class Nuv_NumberParamDecl : public Nuv_ParamDecl {
    NUV_DECLARE_SCALAR_PARAMDECL(Nuv_NumberParamDecl)

  public:
    const Nuv_NumberParamDecl* asNumber() const override;
};

class Nuv_StringParamDecl : public Nuv_ParamDecl {
    NUV_DECLARE_SCALAR_PARAMDECL(Nuv_StringParamDecl)

  public:
    const Nuv_StringParamDecl* asString() const override;
};

class Nuv_BooleanParamDecl : public Nuv_ParamDecl {
    NUV_DECLARE_SCALAR_PARAMDECL(Nuv_BooleanParamDecl)
};

class Nuv_BitParamDecl : public Nuv_ParamDecl {
    NUV_DECLARE_SCALAR_PARAMDECL(Nuv_BitParamDecl)
};

class Nuv_CharacterParamDecl : public Nuv_ParamDecl {
    NUV_DECLARE_SCALAR_PARAMDECL(Nuv_CharacterParamDecl)
};

class Nuv_SeverityLevelParamDecl : public Nuv_ParamDecl {
    NUV_DECLARE_SCALAR_PARAMDECL(Nuv_SeverityLevelParamDecl)
};

class Nuv_FileOpenKindParamDecl : public Nuv_ParamDecl {
    NUV_DECLARE_SCALAR_PARAMDECL(Nuv_FileOpenKindParamDecl)
};

class Nuv_FileOpenStatusParamDecl : public Nuv_ParamDecl {
    NUV_DECLARE_SCALAR_PARAMDECL(Nuv_FileOpenStatusParamDecl)
};

class Nuv_TimeParamDecl : public Nuv_ParamDecl {
    NUV_DECLARE_SCALAR_PARAMDECL(Nuv_TimeParamDecl)
};

#undef NUV_DECLARE_SCALAR_PARAMDECL

class Nuv_RealParamDecl : public Nuv_ParamDecl {
    NUV_DECLARE_COLLECTABLE(Nuv_RealParamDecl)

  public:
    // No name, no bounds, to restore into.
    Nuv_RealParamDecl();
    ~Nuv_RealParamDecl() override;

    Nuv_ParamType getType(bool resolveArgdefs) const override;

    int compareTo(const RWCollectable* other) const override;
    // The bounds text does not enter the hash.
    unsigned hash() const override;

    // Restoring replaces the contents; a stored empty bounds text is kept
    // as none.
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

    std::ostream& writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                            const Nuv_OutputFormat& format) const override;

  protected:
    // The declared range as the language wrote it, or null.
    const char* getBounds() const { return bounds_.get(); }

  private:
    friend class Nuv_DbBuilder;
    friend class Nuv_ModelTestAccess;

    // Copies `name` (null becomes empty) and `bounds` (empty becomes none).
    Nuv_RealParamDecl(const char* name, const char* bounds);

    Nuv_HeapText bounds_;  // owned, or none
};

class Nuv_IntegerParamDecl : public Nuv_ParamDecl {
    NUV_DECLARE_COLLECTABLE(Nuv_IntegerParamDecl)

  public:
    // The pair (-1, -1) that says no range was declared.
    static const int NO_BOUND = -1;

    // No name, bounds (-1, -1), to restore into.
    Nuv_IntegerParamDecl();
    ~Nuv_IntegerParamDecl() override;

    Nuv_ParamType getType(bool resolveArgdefs) const override;

    int compareTo(const RWCollectable* other) const override;
    unsigned hash() const override;

    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

    std::ostream& writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                            const Nuv_OutputFormat& format) const override;

  protected:
    int getLowerBound() const { return lower_; }
    int getUpperBound() const { return upper_; }
    // False for the pair (-1, -1).
    bool hasRange() const { return lower_ != NO_BOUND || upper_ != NO_BOUND; }

  private:
    friend class Nuv_DbBuilder;
    friend class Nuv_ModelTestAccess;

    Nuv_IntegerParamDecl(const char* name, int lower, int upper);

    int lower_;
    int upper_;
};

#endif  // NUV_MODEL_SCALARPARAMDECL_H
