// Nuv_Value: the default or given value of a parameter, the value half of
// each position of a parameter list and the entries of structure and array
// values.  A value keeps the text that the template information gave for
// it; numbers are not converted.  A value may carry a field name, which is
// how the entries of a structure value say which field they are for.
//
// Values are immutable once built or restored.  The three shared constant
// values (Nuv_NumberValue::undefValue, Nuv_ArrayValue::emptyArrayValue,
// Nuv_CompositeValue::emptyCompositeValue) live to the end of the process;
// nobody deletes them.
//
// Comparison: class identity, then field names (none first, then byte-wise
// with letter case), then what each class adds.  So a number value "1" and
// a real value "1" differ, and so do number values "1.0" and "1".
//
// Text forms (write):
//   format 0: the field name and two blanks ("{}  " without one), the type
//     word (writeType), two blanks, then the value (writeValue; list values
//     inside their brackets);
//   formats 1 to 3: the field name and "=" when there is one, then the
//     value.
// A major format outside 0 to 3 is reported as "Unknown format" (source
// nuvValue) and nothing more is written.
#ifndef NUV_MODEL_VALUE_H
#define NUV_MODEL_VALUE_H

#include <ostream>

#include "nuvRWCollectable.h"

class Nuv_OstreamIndent;
class Nuv_OutputFormat;
class Nuv_NumberValue;
class Nuv_StringValue;
class Nuv_EnumValue;
class Nuv_ListValue;
class Nuv_ArrayValue;
class Nuv_CompositeValue;

class Nuv_Value : public Nuv_RWCollectable {
  public:
    Nuv_Value(const Nuv_Value&) = delete;
    Nuv_Value& operator=(const Nuv_Value&) = delete;
    ~Nuv_Value() override;

    // Registers the nine concrete value classes with the factory and
    // creates the shared constant values (once).
    static void init();

    // The field name, or null.
    const char* getFieldName() const { return fieldName_; }

    // Identity, then field names; subclasses continue.
    int compareTo(const RWCollectable* other) const override;
    // Identity XOR the hash of the field name; subclasses mix in more.
    unsigned hash() const override;
    // True exactly when compareTo() gives 0.
    bool isEqual(const RWCollectable* other) const override;

    // The field name as a nullable string.  Restoring replaces it.
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

    // The whole value, as described above.  Returns `os`.
    virtual std::ostream& write(std::ostream& os, Nuv_OstreamIndent& indent,
                                const Nuv_OutputFormat& format) const;
    // Format 0: the upper-case type word ("NUMBER", "ENUM", ...); formats 1
    // to 3: nothing.
    virtual std::ostream& writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                                    const Nuv_OutputFormat& format) const = 0;
    // The value alone; `asListElement` asks format 0 to quote it as a Tcl
    // list element.
    virtual std::ostream& writeValue(std::ostream& os, Nuv_OstreamIndent& indent,
                                     const Nuv_OutputFormat& format, bool asListElement) const = 0;

    // Checked down-casts: the value itself when it is of that kind, else
    // null.  Composite and array values are also lists.
    virtual const Nuv_NumberValue* asNumber() const;
    virtual const Nuv_StringValue* asString() const;
    virtual const Nuv_EnumValue* asEnum() const;
    virtual const Nuv_CompositeValue* asComposite() const;
    virtual const Nuv_ListValue* asList() const;
    virtual const Nuv_ArrayValue* asArray() const;

    bool isNumber() const { return asNumber() != nullptr; }
    bool isString() const { return asString() != nullptr; }
    bool isEnum() const { return asEnum() != nullptr; }
    bool isComposite() const { return asComposite() != nullptr; }
    bool isList() const { return asList() != nullptr; }
    bool isArray() const { return asArray() != nullptr; }

  protected:
    // Copies `fieldName`; an empty or null name is kept as none.
    explicit Nuv_Value(const char* fieldName);
    Nuv_Value();

    // Reports "Unknown format" (source nuvValue) when `format` is not one
    // of the four; returns whether it is.
    static bool checkFormat(const Nuv_OutputFormat& format, int line);

  private:
    char* fieldName_;  // owned, or null
};

#endif  // NUV_MODEL_VALUE_H
