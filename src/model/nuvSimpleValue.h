// Nuv_SimpleValue and its seven concrete classes: values given by one text,
// kept exactly as the template information wrote it (an enum value is the
// enumerator's name, a string value the string without its quotes).
//
//   class                 identity  type word    value text in format 0
//   Nuv_NumberValue       30        NUMBER      as it stands
//   Nuv_EnumValue         31        ENUM        Tcl list element
//   Nuv_StringValue       32        STRING      Tcl list element, in double
//                                               quotes with quoteTclStrings
//   Nuv_RealValue         33        REAL        as it stands
//   Nuv_IntegerValue      34        INTEGER     as it stands
//   Nuv_TimeValue         35        TIME        Tcl list element
//   Nuv_UnresolvedValue   36        UNRESOLVED  Tcl list element
//
// In formats 1 to 3 a string value is written in double quotes (nothing
// inside is escaped) and every other value as it stands.  Number, real and
// integer values write their text in any format.
//
// Comparison after the Nuv_Value part: the texts byte-wise (-1 or +1).
// Hash: the Nuv_Value part XOR the hash of the text.
// Stored form: field name, text (both nullable strings).
#ifndef NUV_MODEL_SIMPLEVALUE_H
#define NUV_MODEL_SIMPLEVALUE_H

#include "nuvInlineText.h"
#include "nuvValue.h"

class Nuv_SimpleValue : public Nuv_Value {
  public:
    ~Nuv_SimpleValue() override;

    // The value text (never null).
    const char* getValue() const { return value_.get(); }

    int compareTo(const RWCollectable* other) const override;
    unsigned hash() const override;

    // Restoring replaces the contents; a missing stored text becomes "".
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

  protected:
    // Copies both texts: a null `value` becomes the empty text, an empty or
    // null `fieldName` none.
    Nuv_SimpleValue(const char* value, const char* fieldName);
    Nuv_SimpleValue();

    // Writes the text as it stands in every format.
    std::ostream& writePlain(std::ostream& os) const;
    // Format 0: the text as a Tcl list element (when `asListElement`),
    // with double quotes around it when `quoted`; formats 1 to 3: the text
    // as it stands.
    std::ostream& writeTclText(std::ostream& os, const Nuv_OutputFormat& format, bool asListElement,
                               bool quoted) const;
    // Format 0: `word`; formats 1 to 3: nothing.
    static std::ostream& writeTypeWord(std::ostream& os, const Nuv_OutputFormat& format,
                                       const char* word);

  private:
    Nuv_InlineText value_;  // never none
};

class Nuv_NumberValue : public Nuv_SimpleValue {
    NUV_DECLARE_COLLECTABLE(Nuv_NumberValue)

  public:
    Nuv_NumberValue(const char* value, const char* fieldName);
    Nuv_NumberValue();
    ~Nuv_NumberValue() override;

    // The shared undefined value: a number value "undef" without field
    // name.  Created by Nuv_Value::init (or on the first call); never
    // deleted.
    static const Nuv_Value* undefValue();

    std::ostream& writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                            const Nuv_OutputFormat& format) const override;
    std::ostream& writeValue(std::ostream& os, Nuv_OstreamIndent& indent,
                             const Nuv_OutputFormat& format, bool asListElement) const override;
    const Nuv_NumberValue* asNumber() const override;
};

class Nuv_EnumValue : public Nuv_SimpleValue {
    NUV_DECLARE_COLLECTABLE(Nuv_EnumValue)

  public:
    Nuv_EnumValue(const char* value, const char* fieldName);
    Nuv_EnumValue();
    ~Nuv_EnumValue() override;

    // The shared undefined value (Nuv_NumberValue::undefValue).
    static const Nuv_Value* undefValue();

    std::ostream& writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                            const Nuv_OutputFormat& format) const override;
    std::ostream& writeValue(std::ostream& os, Nuv_OstreamIndent& indent,
                             const Nuv_OutputFormat& format, bool asListElement) const override;
    const Nuv_EnumValue* asEnum() const override;
};

class Nuv_StringValue : public Nuv_SimpleValue {
    NUV_DECLARE_COLLECTABLE(Nuv_StringValue)

  public:
    Nuv_StringValue(const char* value, const char* fieldName);
    Nuv_StringValue();
    ~Nuv_StringValue() override;

    // The shared undefined value (Nuv_NumberValue::undefValue).
    static const Nuv_Value* undefValue();

    std::ostream& writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                            const Nuv_OutputFormat& format) const override;
    std::ostream& writeValue(std::ostream& os, Nuv_OstreamIndent& indent,
                             const Nuv_OutputFormat& format, bool asListElement) const override;
    const Nuv_StringValue* asString() const override;
};

class Nuv_RealValue : public Nuv_SimpleValue {
    NUV_DECLARE_COLLECTABLE(Nuv_RealValue)

  public:
    Nuv_RealValue(const char* value, const char* fieldName);
    Nuv_RealValue();
    ~Nuv_RealValue() override;

    // The shared undefined value (Nuv_NumberValue::undefValue).
    static const Nuv_Value* undefValue();

    std::ostream& writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                            const Nuv_OutputFormat& format) const override;
    std::ostream& writeValue(std::ostream& os, Nuv_OstreamIndent& indent,
                             const Nuv_OutputFormat& format, bool asListElement) const override;
};

class Nuv_IntegerValue : public Nuv_SimpleValue {
    NUV_DECLARE_COLLECTABLE(Nuv_IntegerValue)

  public:
    Nuv_IntegerValue(const char* value, const char* fieldName);
    Nuv_IntegerValue();
    ~Nuv_IntegerValue() override;

    std::ostream& writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                            const Nuv_OutputFormat& format) const override;
    std::ostream& writeValue(std::ostream& os, Nuv_OstreamIndent& indent,
                             const Nuv_OutputFormat& format, bool asListElement) const override;
};

class Nuv_TimeValue : public Nuv_SimpleValue {
    NUV_DECLARE_COLLECTABLE(Nuv_TimeValue)

  public:
    Nuv_TimeValue(const char* value, const char* fieldName);
    Nuv_TimeValue();
    ~Nuv_TimeValue() override;

    std::ostream& writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                            const Nuv_OutputFormat& format) const override;
    std::ostream& writeValue(std::ostream& os, Nuv_OstreamIndent& indent,
                             const Nuv_OutputFormat& format, bool asListElement) const override;
};

class Nuv_UnresolvedValue : public Nuv_SimpleValue {
    NUV_DECLARE_COLLECTABLE(Nuv_UnresolvedValue)

  public:
    Nuv_UnresolvedValue(const char* value, const char* fieldName);
    Nuv_UnresolvedValue();
    ~Nuv_UnresolvedValue() override;

    std::ostream& writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                            const Nuv_OutputFormat& format) const override;
    std::ostream& writeValue(std::ostream& os, Nuv_OstreamIndent& indent,
                             const Nuv_OutputFormat& format, bool asListElement) const override;
};

#endif  // NUV_MODEL_SIMPLEVALUE_H
