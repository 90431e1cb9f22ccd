// Every construct of the template-information format, read into a database
// and checked through the record's accessors and the text dumps.
#include <string>

#include "nuvParseReadTestSupport.h"

using namespace parsereadtest;

namespace {

// One VHDL-AMS template with clauses, type definitions between the
// declarations, every parameter kind, every value kind and every kind of
// connection point.
const char kMixer[] =
    "format_version 3\n"
    "% a comment line\n"
    "M reading the constructs\n"
    "template mixer\n"
    "language vhdlams\n"
    "library \n"
    "(2)\n"
    "ieee\n"
    "  work\n"
    "use  ignored words\n"
    "(1)\n"
    "ieee.math_real.all\n"
    // arguments: definitions before and between the declarations
    "(5)\n"
    "enumdefn 1 { (3) low mid high }\n"
    "enum ref 1 mode = ? mid\n"
    "strucdefn 2 {\n"
    "(2)\n"
    "number x\n"
    "real y = ! 1.5\n"
    "}\n"
    "unitdefn volt V\n"
    "struc ref 2 s = { (2)\n"
    "=x # 1\n"
    "! 2\n"
    "}\n"
    "uniondefn 3 { (2) number u enum ref 1 v }\n"
    "union ref 3 un\n"
    "argdef amp:gain g\n"
    "waveformdefn 4 { (1) number w }\n"
    "waveform ref 4 wave\n"
    // externals: the scalar kinds, ranges and array parts
    "(16)\n"
    "number n1 = # 1e-3\n"
    "real r1 = ! 2.5\n"
    "real { -1.5 1e3 } r2\n"
    "integer i1 = # 7\n"
    "integer {0 10} i2\n"
    "integer { -3 3 } i3 [ (2) 0 1 -1 * int_matrix ]\n"
    "boolean b = ? true\n"
    "bit bt = ? '1'\n"
    "character ch = ? 'a'\n"
    "severity_level sl = ? warning\n"
    "file_open_kind fk = ? read_mode\n"
    "file_open_status fs = ? open_ok\n"
    "time t = & 10 ns\n"
    "string str = \" leading blank \"\n"
    "string empty = \"\n"
    "number @\"quoted name\" = * gain * 2  \n"
    // connection points, with skipped lines before some
    "(9)\n"
    "unitdefn volt 1\n"
    "pin electrical v i p\n"
    "pin electrical { 0 1 } v i bus [ (1) 0 7 ]\n"
    "state_enumdefn 1 { (2) low high }\n"
    "state real input sin\n"
    "state_enum real output sout\n"
    "state volt inout sio\n"
    "state volt none snone\n"
    "var volt v1\n"
    "ref real r1\n"
    "val real { -1 1 } k1\n"
    // locals: array and composite values, nested
    "(2)\n"
    "number v [ (1) 1 3 ] = [ (3)\n"
    "# 1\n"
    "# 2\n"
    "  # 3\n"
    ")\n"
    "struc ref 2 nested = { (3)\n"
    "= x [ (1)\n"
    "# 4\n"
    "]\n"
    "=y { (2)\n"
    "=a ! 5\n"
    "& 1 ms\n"
    "}\n"
    "? last\n"
    "}\n"
    // netlist
    "(2)\n"
    "   r1 p n  gain=2  \n"
    "x2 a b\n";

// Reads kMixer before each test and keeps the template it defines, so each test body only looks
// things up in the database the read filled.
class ParseReadConstructs : public ParseReadTest {
  protected:
    void SetUp() override {
        ParseReadTest::SetUp();
        // The read is expected to hand back the fixture's own database; if it gives anything else,
        // the ASSERT stops the test before mixer_ is looked up.
        ASSERT_EQ(read(kMixer), &db());
        // The name comes from the "template mixer" line of kMixer.
        mixer_ = templ("mixer");
        ASSERT_NE(mixer_, nullptr);
    }

    // The declaration named `name` of `list` and its value.
    static const Nuv_ParamDecl* find(const Nuv_ParamList* list, const char* name,
                                     const Nuv_Value** value = nullptr) {
        // v starts null so that a null list also reports a null value; with a list,
        // findSimpleParam decides both results.
        const Nuv_Value* v = nullptr;
        const Nuv_ParamDecl* decl = list != nullptr ? list->findSimpleParam(name, &v) : nullptr;
        if (value != nullptr) *value = v;
        return decl;
    }

    // Null until SetUp has found the template; tests use it only after that ASSERT has passed.
    const Nuv_TemplInfo* mixer_ = nullptr;
};

TEST_F(ParseReadConstructs, LanguageAndClauses) {
    // From the "language vhdlams" line.
    EXPECT_EQ(mixer_->getLanguage(), Nuv::LANG_VHDLAMS);
    const Nuv_Netlist* libraries = mixer_->getLibraryClauses();
    ASSERT_NE(libraries, nullptr);
    // The "(2)" after "library " gives the count; the second name, written "  work", comes back
    // without its leading blanks.
    ASSERT_EQ(libraries->numNodes(), 2);
    EXPECT_STREQ(libraries->getNode(0), "ieee");
    EXPECT_STREQ(libraries->getNode(1), "work");
    const Nuv_Netlist* uses = mixer_->getUseClauses();
    ASSERT_NE(uses, nullptr);
    // The words after "use" on its own line are ignored; only the line after "(1)" becomes a
    // clause.
    ASSERT_EQ(uses->numNodes(), 1);
    EXPECT_STREQ(uses->getNode(0), "ieee.math_real.all");

    // Node lines keep their trailing blanks.
    const Nuv_Netlist* netlist = mixer_->getNetlist();
    ASSERT_NE(netlist, nullptr);
    ASSERT_EQ(netlist->numNodes(), 2);
    // The source line "   r1 p n  gain=2  " loses its three leading blanks but keeps the double
    // blanks inside.
    EXPECT_STREQ(netlist->getNode(0), "r1 p n  gain=2  ");
    EXPECT_STREQ(netlist->getNode(1), "x2 a b");

    // Without a language line a template is HARL.
    read("format_version 3\ntemplate plain\n(0)\n(0)\n(0)\n(0)\n(0)\n");
    // With no library or use lines, the five "(0)" counts stand for the arguments, externals,
    // connection points, locals and netlist, the same order as the blocks of kMixer.
    ASSERT_NE(templ("plain"), nullptr);
    EXPECT_EQ(templ("plain")->getLanguage(), Nuv::LANG_HARL);
    // Each of those empty lists comes back as null rather than as an empty list.
    EXPECT_EQ(templ("plain")->getArgs(), nullptr);
    EXPECT_EQ(templ("plain")->getConnPts(), nullptr);
    EXPECT_EQ(templ("plain")->getNetlist(), nullptr);
}

TEST_F(ParseReadConstructs, TypeDefinitionsAndRefs) {
    const Nuv_ParamList* args = mixer_->getArgs();
    ASSERT_NE(args, nullptr);
    // The five are mode, s, un, g and wave from the "(5)" block of kMixer.
    ASSERT_EQ(args->numParams(), 5);  // the definitions are not counted

    const Nuv_Value* value = nullptr;
    const Nuv_ParamDecl* mode = find(args, "mode", &value);
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(mode->asEnum(), nullptr);
    ASSERT_EQ(mode->asEnum()->numEnumerators(), 3);
    EXPECT_STREQ(mode->asEnum()->getEnumerator(0), "low");
    EXPECT_STREQ(mode->asEnum()->getEnumerator(2), "high");
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->isEnum());
    // "? mid" gives an enumeration value, which text prints as the bare enumerator.
    EXPECT_EQ(text(value), "mid");

    // The structure's fields, its default composite value with one named
    // and one positional element.
    const Nuv_ParamDecl* s = find(args, "s", &value);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->asStruc(), nullptr);
    const Nuv_CompositeDefn* strucDefn = s->asStruc()->getCompositeDefn();
    ASSERT_NE(strucDefn, nullptr);
    // Dumped fields drop the "!" marker and the blanks around "=": "real y = ! 1.5" comes back as
    // "real y=1.5".
    EXPECT_EQ(dump(strucDefn->getFields()), "number x\nreal y=1.5\n");
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->asComposite(), nullptr);
    // "=x # 1" is the named element and "! 2" the positional one; "#" makes a number value and "!"
    // a real value.
    ASSERT_EQ(value->asComposite()->numValues(), 2);
    EXPECT_STREQ(value->asComposite()->getValue(0)->getFieldName(), "x");
    EXPECT_EQ(text(value->asComposite()->getValue(0)), "1");
    EXPECT_EQ(value->asComposite()->getValue(1)->getFieldName(), nullptr);
    EXPECT_EQ(value->asComposite()->getValue(1)->isA(), NUV_CLASSID_REALVALUE);

    // A union whose alternative refers to the enumeration of the block.
    const Nuv_ParamDecl* un = find(args, "un", &value);
    ASSERT_NE(un, nullptr);
    ASSERT_NE(un->asUnion(), nullptr);
    // "union ref 3 un" has no "=" part, so find reports a null value.
    EXPECT_EQ(value, nullptr);
    const Nuv_ParamList* alternatives = un->asUnion()->getCompositeDefn()->getFields();
    ASSERT_EQ(alternatives->numParams(), 2);
    ASSERT_NE(alternatives->getDecl(1)->asEnum(), nullptr);
    // "enum ref 1 v" inside the union body names enumdefn 1 of the same block, so it gets the very
    // object mode uses.
    EXPECT_EQ(alternatives->getDecl(1)->asEnum()->getEnumDefn(), mode->asEnum()->getEnumDefn());

    const Nuv_ParamDecl* g = find(args, "g");
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->asArgdef(), nullptr);
    // The declaration keeps the reference "amp:gain" exactly as written on the argdef line.
    EXPECT_STREQ(g->asArgdef()->getRefName(), "amp:gain");
    EXPECT_EQ(g->getType(false), NUV_PARAM_ARGDEF);

    // waveformdefn and waveform ref are structures.
    const Nuv_ParamDecl* wave = find(args, "wave");
    ASSERT_NE(wave, nullptr);
    ASSERT_NE(wave->asStruc(), nullptr);
    EXPECT_EQ(dump(wave->asStruc()->getCompositeDefn()->getFields()), "number w\n");

    // A definition counts one reference per time it was entered, not per
    // use: mode and the union's alternative share the one enumeration.
    EXPECT_EQ(mode->asEnum()->getEnumDefn()->refCount(), 1);
    // "struc ref 2 nested" in the locals names strucdefn 2 of the arguments block and gets the
    // same definition object, so a number entered in one block is still known in a later one.
    EXPECT_EQ(find(mixer_->getLocals(), "nested")->asStruc()->getCompositeDefn(), strucDefn);
}

// Each externals line gives type, an optional range in braces, name, an optional array part and "=
// marker value"; the dump closes up the blanks, e.g. "integer { -3 3 } i3 [ (2) 0 1 -1 *
// int_matrix ]" becomes "integer {-3 3} i3[0:1,-1:*int_matrix]".
TEST_F(ParseReadConstructs, ScalarKindsRangesAndArrays) {
    // The dump shows type, range, name, array part and default of each.
    EXPECT_EQ(dump(mixer_->getExternals()),
              "number n1=1e-3\n"
              "real r1=2.5\n"
              "real {-1.5 1e3} r2\n"
              "integer i1=7\n"
              "integer {0 10} i2\n"
              "integer {-3 3} i3[0:1,-1:*int_matrix]\n"
              "boolean b=true\n"
              "bit bt='1'\n"
              "character ch='a'\n"
              "severity_level sl=warning\n"
              "file_open_kind fk=read_mode\n"
              "file_open_status fs=open_ok\n"
              "time t=10 ns\n"
              "string str=\" leading blank \"\n"
              "string empty=\"\"\n"
              "number @\"quoted name\"=gain * 2  \n");

    const Nuv_ParamList* ext = mixer_->getExternals();
    const Nuv_ParamType types[] = {NUV_PARAM_NUMBER,         NUV_PARAM_REAL,
                                   NUV_PARAM_REAL,           NUV_PARAM_INTEGER,
                                   NUV_PARAM_INTEGER,        NUV_PARAM_INTEGER,
                                   NUV_PARAM_BOOLEAN,        NUV_PARAM_BIT,
                                   NUV_PARAM_CHARACTER,      NUV_PARAM_SEVERITY_LEVEL,
                                   NUV_PARAM_FILE_OPEN_KIND, NUV_PARAM_FILE_OPEN_STATUS,
                                   NUV_PARAM_TIME,           NUV_PARAM_STRING,
                                   NUV_PARAM_STRING,         NUV_PARAM_NUMBER};
    // 0 marks the lines with no default (r2, i2, i3); "# 7" on an integer still gives a number
    // value, every "?" value here gives an enumeration value, and "* gain * 2" stays unresolved.
    const RWClassID valueClasses[] = {NUV_CLASSID_NUMBERVALUE,
                                      NUV_CLASSID_REALVALUE,
                                      0,
                                      NUV_CLASSID_NUMBERVALUE,
                                      0,
                                      0,
                                      NUV_CLASSID_ENUMVALUE,
                                      NUV_CLASSID_ENUMVALUE,
                                      NUV_CLASSID_ENUMVALUE,
                                      NUV_CLASSID_ENUMVALUE,
                                      NUV_CLASSID_ENUMVALUE,
                                      NUV_CLASSID_ENUMVALUE,
                                      NUV_CLASSID_TIMEVALUE,
                                      NUV_CLASSID_STRINGVALUE,
                                      NUV_CLASSID_STRINGVALUE,
                                      NUV_CLASSID_UNRESOLVEDVALUE};
    ASSERT_EQ(ext->numParams(), 16);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(ext->getDecl(i)->getName());
        EXPECT_EQ(ext->getDecl(i)->getType(false), types[i]);
        const Nuv_Value* value = ext->getValue(i);
        // A missing value is compared as 0 so it lines up with the zero entries above.
        EXPECT_EQ(value != nullptr ? value->isA() : 0, valueClasses[i]);
    }
    // The string keeps its blanks; the line that ends at the quote is "".
    EXPECT_EQ(text(ext->getValue(13)), " leading blank ");
    EXPECT_EQ(text(ext->getValue(14)), "");
    // A name written with @ keeps the @ and its quotes as part of the name.
    EXPECT_STREQ(ext->getDecl(15)->getName(), "@\"quoted name\"");

    const Nuv_ArrayParamDecl* i3 = find(ext, "i3")->asArray();
    ASSERT_NE(i3, nullptr);
    EXPECT_STREQ(i3->getName(), "i3");
    // The array declaration wraps a base declaration that carries the integer type.
    EXPECT_EQ(i3->getBaseParamDecl()->getType(false), NUV_PARAM_INTEGER);
    const Nuv_ArrayDefn* array = i3->getArrayDefn();
    ASSERT_EQ(array->getNumDimensions(), 2);
    // Bounds come two per dimension, lower then upper: "(2) 0 1 -1 *" gives 0 to 1 and -1 to
    // unbounded, the "*" read as UNBOUNDED.
    const int bounds[] = {0, 1, -1, Nuv_ArrayDefn::UNBOUNDED};
    for (int b = 0; b < 4; ++b) EXPECT_EQ(array->getBound(b), bounds[b]);
    // The word after the last bound, int_matrix, is kept as the actual type name.
    EXPECT_STREQ(array->getActualTypename(), "int_matrix");
}

TEST_F(ParseReadConstructs, ConnectionPoints) {
    const Nuv_NPVarList* points = mixer_->getConnPts();
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->numNPVars(), 9);
    struct Expected {
        const char* name;
        Nuv_NPVarType kind;
        const char* typeName;
        Nuv_StateDirection direction;
    };
    // Entries in source order; a range on a pin or val is folded into the type name, so "{ 0 1 }"
    // on bus gives "{electrical 0 1}", and "state_enum real output sout" reads as a state with
    // direction out.
    const Expected expected[] = {
        {"p", NUV_NPVAR_PIN, "electrical", NUV_STATE_DIR_UNKNOWN},
        {"bus", NUV_NPVAR_PIN, "{electrical 0 1}", NUV_STATE_DIR_UNKNOWN},
        {"sin", NUV_NPVAR_STATE, "real", NUV_STATE_DIR_IN},
        {"sout", NUV_NPVAR_STATE, "real", NUV_STATE_DIR_OUT},
        {"sio", NUV_NPVAR_STATE, "volt", NUV_STATE_DIR_INOUT},
        {"snone", NUV_NPVAR_STATE, "volt", NUV_STATE_DIR_NONE},
        {"v1", NUV_NPVAR_VAR, "volt", NUV_STATE_DIR_UNKNOWN},
        {"r1", NUV_NPVAR_REF, "real", NUV_STATE_DIR_UNKNOWN},
        {"k1", NUV_NPVAR_VAL, "{real -1 1}", NUV_STATE_DIR_UNKNOWN},
    };
    for (int i = 0; i < 9; ++i) {
        const Nuv_NPVarDecl* point = points->getDecl(i);
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(point->getName(), expected[i].name);
        EXPECT_EQ(point->getType(), expected[i].kind);
        EXPECT_EQ(point->getDirection(), expected[i].direction);
        // Pins report their pin type and every other kind its unit name, so one column serves
        // both.
        const char* typeName =
            expected[i].kind == NUV_NPVAR_PIN ? point->getPintypeName() : point->getUnitName();
        EXPECT_STREQ(typeName, expected[i].typeName);
        // In "pin electrical v i p", v becomes the across name and i the through name; the other
        // kinds have neither.
        if (expected[i].kind == NUV_NPVAR_PIN) {
            EXPECT_STREQ(point->getAcrossName(), "v");
            EXPECT_STREQ(point->getThroughName(), "i");
        } else {
            EXPECT_EQ(point->getAcrossName(), nullptr);
            EXPECT_EQ(point->getThroughName(), nullptr);
        }
    }
    const Nuv_ArrayDefn* bus = points->getDecl(1)->getArrayDefn();
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->getNumDimensions(), 1);
    // "[ (1) 0 7 ]" is one dimension, so bound index 1 is its upper bound, 7.
    EXPECT_EQ(bus->getBound(1), 7);
    // p is written with no bracket part.
    EXPECT_FALSE(points->getDecl(0)->isArray());
}

TEST_F(ParseReadConstructs, ArrayAndCompositeValues) {
    const Nuv_ParamList* locals = mixer_->getLocals();
    ASSERT_NE(locals, nullptr);
    ASSERT_EQ(locals->numParams(), 2);

    // An array value closed by ) holds three number values without names.
    const Nuv_Value* value = nullptr;
    ASSERT_NE(find(locals, "v", &value), nullptr);
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->asArray(), nullptr);
    const Nuv_ArrayValue* v = value->asArray();
    // The element written "  # 3", with leading blanks, still counts as the third.
    ASSERT_EQ(v->numValues(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(v->getValue(i)->isNumber());
        EXPECT_EQ(text(v->getValue(i)), std::to_string(i + 1));
        EXPECT_EQ(v->getValue(i)->getFieldName(), nullptr);
    }

    // Element names survive the values nested in their elements.
    ASSERT_NE(find(locals, "nested", &value), nullptr);
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->asComposite(), nullptr);
    const Nuv_CompositeValue* nested = value->asComposite();
    ASSERT_EQ(nested->numValues(), 3);
    // "= x [ (1)" has a blank after "=" and still names x; its value is a nested array whose one
    // element has no name.
    const Nuv_Value* x = nested->getValue(0);
    EXPECT_STREQ(x->getFieldName(), "x");
    ASSERT_NE(x->asArray(), nullptr);
    ASSERT_EQ(x->asArray()->numValues(), 1);
    EXPECT_EQ(text(x->asArray()->getValue(0)), "4");
    EXPECT_EQ(x->asArray()->getValue(0)->getFieldName(), nullptr);
    const Nuv_Value* y = nested->getValue(1);
    EXPECT_STREQ(y->getFieldName(), "y");
    ASSERT_NE(y->asComposite(), nullptr);
    ASSERT_EQ(y->asComposite()->numValues(), 2);
    EXPECT_STREQ(y->asComposite()->getValue(0)->getFieldName(), "a");
    // Inside y, "=a ! 5" is a named real and "& 1 ms" a positional time value, printed with its
    // unit as "1 ms".
    EXPECT_EQ(y->asComposite()->getValue(0)->isA(), NUV_CLASSID_REALVALUE);
    EXPECT_EQ(y->asComposite()->getValue(1)->getFieldName(), nullptr);
    EXPECT_EQ(y->asComposite()->getValue(1)->isA(), NUV_CLASSID_TIMEVALUE);
    EXPECT_EQ(text(y->asComposite()->getValue(1)), "1 ms");
    EXPECT_EQ(nested->getValue(2)->getFieldName(), nullptr);
    // The closing "? last" is positional, an enumeration value printed as its word.
    EXPECT_EQ(text(nested->getValue(2)), "last");
}

// The edge cases of the format, each in a small template of its own.
TEST_F(ParseReadConstructs, EdgeCases) {
    // Every case reuses the template name e; the checks after each read expect the template
    // written by that read.
    const std::string head = "format_version 3\ntemplate e\n";
    // The four "(0)" counts close the externals, connection points, locals and netlist after the
    // arguments each case writes.
    const std::string tail = "(0)\n(0)\n(0)\n(0)\n";

    // A list (2) with a definition between its declarations holds two.
    read(head + "(2)\nnumber a\nenumdefn 7 { (1) only }\nenum ref 7 b\n" + tail);
    ASSERT_NE(templ("e"), nullptr);
    // An enum declaration dumps its enumerators inline in braces instead of the definition number.
    EXPECT_EQ(dump(templ("e")->getArgs()), "number a\nenum {only} b\n");

    // integer { 1 5 } n passes 1 and 5; integer n passes -1 and -1.
    read(head + "(2)\ninteger { 1 5 } n\ninteger m\n" + tail);
    // Without a range, no braces are dumped.
    EXPECT_EQ(dump(templ("e")->getArgs()), "integer {1 5} n\ninteger m\n");

    // [ (1), a line # 1e-3 and a line ] is one number value 1e-3.
    read(head + "(1)\nnumber a [ (1) 0 0 ] = [ (1)\n# 1e-3\n]\n" + tail);
    const Nuv_Value* value = templ("e")->getArgs()->getValue(0);
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->asArray(), nullptr);
    ASSERT_EQ(value->asArray()->numValues(), 1);
    EXPECT_TRUE(value->asArray()->getValue(0)->isNumber());
    // The number keeps its written form "1e-3" rather than a reformatted one.
    EXPECT_EQ(text(value->asArray()->getValue(0)), "1e-3");

    // Empty array and composite values; a composite element named with
    // white space after the =.
    read(head + "(3)\nnumber a = [ (0) ]\nstrucdefn 1 { (1) number f }\nstruc ref 1 s = { (0) }\n" +
         "struc ref 1 t = { (1)\n=  f # 2\n}\n" + tail);
    const Nuv_ParamList* args = templ("e")->getArgs();
    ASSERT_EQ(args->numParams(), 3);
    ASSERT_NE(args->getValue(0)->asArray(), nullptr);
    // "[ (0) ]" closes on the same line and gives an array value with no elements, not a null
    // value.
    EXPECT_EQ(args->getValue(0)->asArray()->numValues(), 0);
    ASSERT_NE(args->getValue(1)->asComposite(), nullptr);
    EXPECT_EQ(args->getValue(1)->asComposite()->numValues(), 0);
    // "=  f # 2", with two blanks after "=", still names f.
    EXPECT_STREQ(args->getValue(2)->asComposite()->getValue(0)->getFieldName(), "f");

    // An empty structure or union body defines an empty type.
    read(head + "(2)\nstrucdefn 1 { (0) }\nstruc ref 1 s\nuniondefn 2 { (0) }\nunion ref 2 u\n" +
         tail);
    args = templ("e")->getArgs();
    ASSERT_EQ(args->numParams(), 2);
    ASSERT_NE(args->getDecl(0)->asStruc(), nullptr);
    ASSERT_NE(args->getDecl(0)->asStruc()->getCompositeDefn(), nullptr);
    // The empty body still yields a field list, only with no declarations.
    EXPECT_EQ(args->getDecl(0)->asStruc()->getCompositeDefn()->getFields()->numParams(), 0);
    ASSERT_NE(args->getDecl(1)->asUnion(), nullptr);
    EXPECT_EQ(args->getDecl(1)->asUnion()->getCompositeDefn()->getFields()->numParams(), 0);

    // A definition inside a body serves the whole block.
    read(head + "(2)\nstrucdefn 1 { (1)\nenumdefn 2 { (2) on off }\nenum ref 2 f\n}\n" +
         "enum ref 2 sw = ? on\nstruc ref 1 s\n" + tail);
    args = templ("e")->getArgs();
    ASSERT_NE(args->getDecl(0)->asEnum(), nullptr);
    // The outer "enum ref 2 sw" finds enumdefn 2 though it was entered inside the structure body;
    // sw is declaration 0 because strucdefn 1 is not counted.
    EXPECT_EQ(args->getDecl(0)->asEnum()->numEnumerators(), 2);

    // The last line of a file needs no line end.
    read("format_version 3\ntemplate last\n(0)\n(0)\n(0)\n(0)\n(1)\nr1 a b");
    ASSERT_NE(templ("last"), nullptr);
    // "r1 a b" has no final newline and is still read whole.
    EXPECT_STREQ(templ("last")->getNetlist()->getNode(0), "r1 a b");
}

}  // namespace
