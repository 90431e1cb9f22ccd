// Nuv_ListValue and its two concrete classes: values made of a list of
// entries, Nuv_ArrayValue (the elements of an array, identity 39) and
// Nuv_CompositeValue (the fields of a structure or union value, identity
// 40), whose entries say by their field names which field they are for;
// an entry without field name stands for the field at its position.
//
// Ownership: a list value owns its entries array and every entry in it;
// entries may be none.
//
// Comparison after the Nuv_Value part: count, then the entries pairwise
// (none before a present entry, present ones by their compareTo).  The
// order of entries counts.  Hash: the Nuv_Value part XOR the count XOR the
// hash of every entry present.
//
// Stored form: field name (nullable string), count (int), then each entry
// as a stored object (a none entry as a null object).
//
// Text forms, besides Nuv_Value::write:
//   brackets: format 0 "{" and "}" (when the count is above 0 the begin
//     bracket adds a line end and raises the indentation level, the end
//     bracket lowers it and writes the indentation); formats 1 to 3 "[" and
//     "]" for arrays, "(" and ")" for composites;
//   entries: see writeValue of each class.
#ifndef NUV_MODEL_LISTVALUE_H
#define NUV_MODEL_LISTVALUE_H

#include "nuvValue.h"

class Nuv_ListValue : public Nuv_Value {
  public:
    // Deletes every entry present and the array.
    ~Nuv_ListValue() override;

    int numValues() const { return count_; }
    // Entry `i` (may be none), or none when there is no entries array
    // (`i` not checked).
    const Nuv_Value* getValue(int i) const { return entries_ ? entries_[i] : nullptr; }

    int compareTo(const RWCollectable* other) const override;
    unsigned hash() const override;

    // Restoring replaces the contents.  Every stored entry must be a
    // Nuv_Value, otherwise RWxmsg is thrown.  A corrupt count fails the
    // stream and restores no entries.
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

    // The opening and closing brackets, as described above.
    virtual std::ostream& writeBeginList(std::ostream& os, Nuv_OstreamIndent& indent,
                                         const Nuv_OutputFormat& format) const = 0;
    virtual std::ostream& writeEndList(std::ostream& os, Nuv_OstreamIndent& indent,
                                       const Nuv_OutputFormat& format) const = 0;

  protected:
    // Takes ownership of `entries` (new[], `count` entries, or null) and
    // of every entry.  The pointers move to an array on the object heap and
    // `entries` is freed.  Copies `fieldName`; an empty name is none.
    // Throws std::bad_alloc, having deleted the array and every entry,
    // when there is no memory.
    Nuv_ListValue(int count, Nuv_Value** entries, const char* fieldName);
    Nuv_ListValue();

    // The bracket forms shared by both classes: format 0 braces (with the
    // line end and indentation change when the count is above 0), formats 1
    // to 3 `open` and `close`.
    std::ostream& writeBegin(std::ostream& os, Nuv_OstreamIndent& indent,
                             const Nuv_OutputFormat& format, char open) const;
    std::ostream& writeEnd(std::ostream& os, Nuv_OstreamIndent& indent,
                           const Nuv_OutputFormat& format, char close) const;

  private:
    template <class S>
    void restoreEntries(S& s);
    void clearEntries();

    int count_;
    // Owned array of count_ owned entries (may be none) on the object heap,
    // or null.
    Nuv_Value** entries_;
};

class Nuv_ArrayValue : public Nuv_ListValue {
    NUV_DECLARE_COLLECTABLE(Nuv_ArrayValue)

  public:
    // Takes ownership of `entries` and of every entry.
    Nuv_ArrayValue(int count, Nuv_Value** entries, const char* fieldName);
    Nuv_ArrayValue();
    ~Nuv_ArrayValue() override;

    // The shared empty array value: count 0, no entries, no field name.
    // Created by Nuv_Value::init (or on the first call); never deleted.
    static const Nuv_ArrayValue* emptyArrayValue();

    // Format 0 "ARRAY"; formats 1 to 3 nothing.
    std::ostream& writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                            const Nuv_OutputFormat& format) const override;
    // Format 0: one line per position: with justValues the entry's bare
    // value ("{}" for none; a list entry inside its brackets), otherwise
    // the indentation, "{", the entry's write, "}".  Formats 1 to 3: the
    // brackets around the entries separated by "," (each entry's writeValue
    // with justValues, its write otherwise; none writes nothing).
    // `asListElement` is ignored.
    std::ostream& writeValue(std::ostream& os, Nuv_OstreamIndent& indent,
                             const Nuv_OutputFormat& format, bool asListElement) const override;
    std::ostream& writeBeginList(std::ostream& os, Nuv_OstreamIndent& indent,
                                 const Nuv_OutputFormat& format) const override;
    std::ostream& writeEndList(std::ostream& os, Nuv_OstreamIndent& indent,
                               const Nuv_OutputFormat& format) const override;
    const Nuv_ListValue* asList() const override;
    const Nuv_ArrayValue* asArray() const override;
};

class Nuv_CompositeValue : public Nuv_ListValue {
    NUV_DECLARE_COLLECTABLE(Nuv_CompositeValue)

  public:
    // Takes ownership of `entries` and of every entry.
    Nuv_CompositeValue(int count, Nuv_Value** entries, const char* fieldName);
    Nuv_CompositeValue();
    ~Nuv_CompositeValue() override;

    // The shared empty composite value: count 0, no entries, no field
    // name.  Created by Nuv_Value::init (or on the first call); never
    // deleted.
    static const Nuv_CompositeValue* emptyCompositeValue();

    // The first entry whose field name equals `name` ignoring case, or
    // null.  Entries that are none or have no field name never match.
    const Nuv_Value* findValue(const char* name) const;

    // Format 0 "COMPOSITE"; formats 1 to 3 nothing.
    std::ostream& writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                            const Nuv_OutputFormat& format) const override;
    // Format 0: per position the indentation and "{", then for a present
    // entry with justValues its field name and a blank ("{} " without one)
    // and "{" writeValue "}", without justValues its write; then "}" and a
    // line end.  Formats 1 to 3: the brackets around the present entries
    // written with write, separated by ",".  `asListElement` is ignored.
    std::ostream& writeValue(std::ostream& os, Nuv_OstreamIndent& indent,
                             const Nuv_OutputFormat& format, bool asListElement) const override;
    std::ostream& writeBeginList(std::ostream& os, Nuv_OstreamIndent& indent,
                                 const Nuv_OutputFormat& format) const override;
    std::ostream& writeEndList(std::ostream& os, Nuv_OstreamIndent& indent,
                               const Nuv_OutputFormat& format) const override;
    const Nuv_ListValue* asList() const override;
    const Nuv_CompositeValue* asComposite() const override;
};

#endif  // NUV_MODEL_LISTVALUE_H
