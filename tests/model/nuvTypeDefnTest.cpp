// Type definitions: enumeration, composite and array definitions.
#include <climits>
#include <memory>

#include "nuvModelTestSupport.h"

using namespace nuvtest;

namespace {

using EnumPtr = std::unique_ptr<Nuv_EnumDefn>;
using CompositePtr = std::unique_ptr<Nuv_CompositeDefn>;
using ArrayPtr = std::unique_ptr<Nuv_ArrayDefn>;

// Wraps the enumeration from the access helper so each test frees it when the pointer leaves
// scope.
EnumPtr makeEnum(std::initializer_list<const char*> names) {
    return EnumPtr(Nuv_ModelTestAccess::makeEnum(names));
}

// Bounds come in lower, upper pairs, so the dimension count is half the list size. The array b is
// handed to the definition and is not deleted here.
ArrayPtr makeArray(std::initializer_list<int> bounds, const char* name) {
    int* b = new int[bounds.size()];
    int i = 0;
    for (int v : bounds) b[i++] = v;
    return ArrayPtr(new Nuv_ArrayDefn(static_cast<int>(bounds.size() / 2), b, name));
}

// ------------------------------------------------------------ enumerations

TEST(EnumDefn, AccessorsAndCaseInsensitiveLookup) {
    // Two enumerators differ only in case, which exercises the lookup's choice between them.
    EnumPtr e = makeEnum({"Low", "HIGH", "low"});
    EXPECT_EQ(e->numEnumerators(), 3);
    EXPECT_STREQ(e->getEnumerator(1), "HIGH");
    EXPECT_EQ(e->findEnumerator("high"), 1);
    EXPECT_EQ(e->findEnumerator("LOW"), 0);  // the first of two that match
    EXPECT_EQ(e->findEnumerator("mid"), -1);
    // Null and unknown names both give -1, as does an enumeration built with no enumerators or
    // default-constructed.
    EXPECT_EQ(e->findEnumerator(nullptr), -1);
    EXPECT_EQ(makeEnum({})->findEnumerator("a"), -1);
    EXPECT_EQ(Nuv_EnumDefn().findEnumerator("a"), -1);
}

TEST(EnumDefn, ComparisonIsCaseSensitiveAndOrdered) {
    EnumPtr ab = makeEnum({"a", "b"});
    // Equal definitions must also hash alike, so they can be used as keys in hashed collections.
    EXPECT_TRUE(ab->isEqual(makeEnum({"a", "b"}).get()));
    EXPECT_EQ(ab->hash(), makeEnum({"a", "b"})->hash());

    struct Case {
        std::initializer_list<const char*> other;
        int sign;  // sign of ab->compareTo(other)
    } cases[] = {
        {{"A", "b"}, 1},   // case differs: a different definition
        {{"a", "c"}, -1},  // enumerator order
        {{"b", "a"}, -1},  // order of the enumerators counts
        {{"a"}, 1},        // count first
        {{"a", "b", "c"}, -1},
    };
    // Each pair is compared in both directions, and the signs must be opposite. For {"a"}, the
    // count 1 against ab's 2 already decides the result, before any enumerator is compared.
    for (const Case& c : cases) {
        EnumPtr other = makeEnum(c.other);
        int r = ab->compareTo(other.get());
        int back = other->compareTo(ab.get());
        // compareTo may return any magnitude, so (r > 0) - (r < 0) reduces it to -1, 0 or 1 before
        // checking.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << *c.other.begin();
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << *c.other.begin();
        EXPECT_FALSE(ab->isEqual(other.get()));
    }
}

TEST(EnumDefn, HashMixesIdentityCountAndEnumerators) {
    EnumPtr e = makeEnum({"x", "y"});
    // The hash XORs 45, the enumerator count and each enumerator's string hash. For {} the count
    // is 0 and nothing else is added, leaving 45.
    EXPECT_EQ(e->hash(), 45u ^ 2u ^ Nuv_Hash::hash("x") ^ Nuv_Hash::hash("y"));
    EXPECT_EQ(makeEnum({})->hash(), 45u);
}

TEST(EnumDefn, NeverEqualToACompositeDefinition) {
    EnumPtr e = makeEnum({});
    CompositePtr c(Nuv_ModelTestAccess::makeComposite(NUV_COMPOSITE_STRUC, nullptr));
    // Across classes an enumeration orders before a composite in both directions, and isEqual is
    // false both ways.
    EXPECT_LT(e->compareTo(c.get()), 0);
    EXPECT_GT(c->compareTo(e.get()), 0);
    EXPECT_FALSE(e->isEqual(c.get()));
    EXPECT_FALSE(c->isEqual(e.get()));
}

TEST(EnumDefn, TextForms) {
    EnumPtr e = makeEnum({"a", "b c", "d"});
    // Format 0 braces an enumerator containing a space, Tcl style. Format 1 joins them with commas
    // inside braces.
    EXPECT_EQ(writeText(*e, fmt(0)), " {a {b c} d}");
    EXPECT_EQ(writeText(*e, fmt(1)), " {a,b c,d}");
    std::string head = "    enumdefn @" + addr(e.get()) + " (count = 0)";
    // Formats 2 and 3 add the indent (four spaces at level 1), the class word, the address, the
    // reference count and a final newline.
    EXPECT_EQ(writeText(*e, fmt(2), 1), head + " {a,b c,d}\n");
    EXPECT_EQ(writeText(*e, fmt(3), 1), head + " {a,b c,d}\n");

    EnumPtr empty = makeEnum({});
    EXPECT_EQ(writeText(*empty, fmt(0)), " {}");
    EXPECT_EQ(writeText(*empty, fmt(1)), " {}");
}

TEST(EnumDefn, RoundTripInEveryForm) {
    // The empty middle enumerator checks that "" comes back as an empty string, not null. The
    // restored object starts with a reference count of 0.
    EnumPtr e = makeEnum({"one", "", "Three"});
    for (Form form : kForms) {
        std::unique_ptr<RWCollectable> back(roundTrip(form, e.get()));
        ASSERT_NE(back, nullptr) << formName(form);
        ASSERT_EQ(back->isA(), Nuv_EnumDefn::classIsA());
        const Nuv_EnumDefn* r = static_cast<const Nuv_EnumDefn*>(back.get());
        EXPECT_TRUE(r->isEqual(e.get())) << formName(form);
        EXPECT_STREQ(r->getEnumerator(1), "");
        EXPECT_EQ(r->refCount(), 0);
    }
}

TEST(EnumDefn, StoredLayout) {
    // The count, then each enumerator as a nullable string.
    EnumPtr e = makeEnum({"ab"});
    // saveGuts writes no object header, only the fields. The 3 counts the two characters plus the
    // terminating NUL, shown as \000.
    std::string stored = saveBytes(Form::Portable, [&](auto& out) { e->saveGuts(out); });
    EXPECT_EQ(stored, "1\n3\nab\\000\n");
}

TEST(EnumDefn, CorruptInputFailsCleanly) {
    // Each corrupt stream starts with a genuine enum header, so the failure comes from the counts
    // that follow. An INT_MAX count must be refused rather than used as an allocation size.
    expectTruncationFails(makeEnum({"alpha", "beta"}).get());
    for (Form form : kForms) {
        // An absurd count, a negative count, a missing enumerator.
        EXPECT_TRUE(restoreFails(form, saveBytes(form, [](auto& out) {
                                     putObjectHeader(out, NUV_CLASSID_ENUMDEFN);
                                     put(out, INT_MAX);
                                 })));
        EXPECT_TRUE(restoreFails(form, saveBytes(form, [](auto& out) {
                                     putObjectHeader(out, NUV_CLASSID_ENUMDEFN);
                                     put(out, -3);
                                 })));
        EXPECT_TRUE(restoreFails(form, saveBytes(form, [](auto& out) {
                                     putObjectHeader(out, NUV_CLASSID_ENUMDEFN);
                                     put(out, 1);
                                     put(out, 0);
                                 })));
    }
}

// -------------------------------------------------------------- composites
//
// Field lists are parameter lists; definitions holding real field lists are
// exercised with the parameter declarations.  Here the field list is absent.

TEST(CompositeDefn, StructureAndUnionDiffer) {
    CompositePtr s(Nuv_ModelTestAccess::makeComposite(NUV_COMPOSITE_STRUC, nullptr));
    CompositePtr u(Nuv_ModelTestAccess::makeComposite(NUV_COMPOSITE_UNION, nullptr));
    // A structure orders before a union, and the union's hash differs from the structure's 46 by
    // XOR with 1. Without a field list, findField finds nothing.
    EXPECT_LT(s->compareTo(u.get()), 0);
    EXPECT_FALSE(s->isEqual(u.get()));
    EXPECT_TRUE(s->isStruc());
    EXPECT_TRUE(u->isUnion());
    EXPECT_EQ(s->hash(), 46u);
    EXPECT_EQ(u->hash(), 46u ^ 1u);
    EXPECT_EQ(s->findField("a"), nullptr);
    // A default-constructed composite has kind NONE and no field list.
    Nuv_CompositeDefn fresh;
    EXPECT_EQ(fresh.getCompositeType(), NUV_COMPOSITE_NONE);
    EXPECT_EQ(fresh.getFields(), nullptr);
}

TEST(CompositeDefn, TextFormsAroundTheFieldList) {
    CompositePtr s(Nuv_ModelTestAccess::makeComposite(NUV_COMPOSITE_STRUC, nullptr));
    CompositePtr u(Nuv_ModelTestAccess::makeComposite(NUV_COMPOSITE_UNION, nullptr));
    // Without a field list only the braces remain. The closing brace sits at the indent level, so
    // level 1 yields "{\n    }".
    EXPECT_EQ(writeText(*s, fmt(0), 1), "{\n    }");
    EXPECT_EQ(writeText(*s, fmt(1)), "{\n}");
    EXPECT_EQ(writeText(*s, fmt(2), 1),
              "    strucdefn @" + addr(s.get()) + " (count = 0) {\n    }\n");
    EXPECT_EQ(writeText(*u, fmt(3)), "uniondefn @" + addr(u.get()) + " (count = 0) {\n}\n");
}

TEST(CompositeDefn, RoundTripInEveryForm) {
    // The union kind must survive the round trip in every form even though no field list is
    // stored.
    CompositePtr u(Nuv_ModelTestAccess::makeComposite(NUV_COMPOSITE_UNION, nullptr));
    for (Form form : kForms) {
        std::unique_ptr<RWCollectable> back(roundTrip(form, u.get()));
        ASSERT_NE(back, nullptr) << formName(form);
        ASSERT_EQ(back->isA(), Nuv_CompositeDefn::classIsA());
        EXPECT_TRUE(static_cast<Nuv_CompositeDefn*>(back.get())->isUnion());
        EXPECT_TRUE(back->isEqual(u.get()));
    }
}

TEST(CompositeDefn, CorruptInputFailsCleanly) {
    CompositePtr s(Nuv_ModelTestAccess::makeComposite(NUV_COMPOSITE_STRUC, nullptr));
    expectTruncationFails(s.get());
    for (Form form : kForms) {
        // A kind that is neither structure nor union.
        EXPECT_TRUE(restoreFails(form, saveBytes(form, [](auto& out) {
                                     putObjectHeader(out, NUV_CLASSID_COMPOSITEDEFN);
                                     put(out, 7);
                                     put(out, static_cast<unsigned char>(0));
                                 })));
        // A field list that is not a parameter list.
        std::string bytes = saveBytes(form, [](auto& out) {
            putObjectHeader(out, NUV_CLASSID_COMPOSITEDEFN);
            put(out, 0);
            Nuv_NumberValue v("1", nullptr);
            out << static_cast<const RWCollectable*>(&v);
        });
        RWCollectable* back = nullptr;
        // A stored number value in the field-list position makes the restore throw, and back is
        // left null.
        EXPECT_THROW(restoreBytes(form, bytes, [&](auto& in) { in >> back; }), RWxmsg);
        EXPECT_EQ(back, nullptr);
    }
}

// ------------------------------------------------------------------ arrays

TEST(ArrayDefn, Accessors) {
    // UNBOUNDED as an upper bound reads back from getDimensionBounds as INT_MAX. getBound indexes
    // the flattened bound list, so index 1 is the first dimension's upper bound 10.
    ArrayPtr a = makeArray({1, 10, 0, Nuv_ArrayDefn::UNBOUNDED}, "");
    EXPECT_EQ(a->getNumDimensions(), 2);
    EXPECT_EQ(a->getNumBounds(), 4);
    EXPECT_EQ(a->getBound(1), 10);
    int lo = 0, hi = 0;
    a->getDimensionBounds(1, lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, INT_MAX);
    EXPECT_EQ(a->getActualTypename(), nullptr);  // an empty name is none
    EXPECT_STREQ(makeArray({0, 1}, "vec")->getActualTypename(), "vec");
}

TEST(ArrayDefn, ComparisonAndHash) {
    // The name takes part in ordering and equality but not in the hash: t1 and t2 differ yet hash
    // alike. The hash comes only from the bounds, here 2 ^ 1 ^ 10.
    ArrayPtr a = makeArray({1, 10}, "t1");
    ArrayPtr sameButName = makeArray({1, 10}, "t2");
    EXPECT_LT(a->compareTo(sameButName.get()), 0);
    EXPECT_FALSE(a->isEqual(sameButName.get()));
    EXPECT_EQ(a->hash(), sameButName->hash());
    EXPECT_EQ(a->hash(), 2u ^ 1u ^ 10u);

    // A null name orders before any name, and a null name and an empty name make equal
    // definitions.
    ArrayPtr unnamed = makeArray({1, 10}, nullptr);
    EXPECT_LT(unnamed->compareTo(a.get()), 0);
    EXPECT_GT(a->compareTo(unnamed.get()), 0);
    EXPECT_TRUE(unnamed->isEqual(makeArray({1, 10}, "").get()));

    EXPECT_LT(a->compareTo(makeArray({1, 10, 0, 1}, "t1").get()), 0);  // dimensions first
    // With the same dimension count, the first differing bound decides: 10 - 12 gives -2.
    EXPECT_EQ(a->compareTo(makeArray({1, 12}, "t1").get()), -2);       // bound difference
    // Extreme bounds keep the sign of their difference.
    ArrayPtr open = makeArray({0, Nuv_ArrayDefn::UNBOUNDED}, nullptr);
    ArrayPtr negative = makeArray({0, -5}, nullptr);
    EXPECT_GT(open->compareTo(negative.get()), 0);
    EXPECT_LT(negative->compareTo(open.get()), 0);
}

TEST(ArrayDefn, TextForms) {
    ArrayPtr a = makeArray({1, 10, 0, Nuv_ArrayDefn::UNBOUNDED}, nullptr);
    // Format 0 writes the name in braces, then "lo TO hi" per dimension. The bracket form used by
    // formats 1 to 3 writes lo:hi. An unbounded upper bound prints as * in both.
    EXPECT_EQ(writeText(*a, fmt(0)), "{} {1 TO 10} {0 TO *}");
    for (int f = 1; f <= 3; ++f) EXPECT_EQ(writeText(*a, fmt(f)), "[1:10,0:*]");

    ArrayPtr named = makeArray({-4, -1}, "word");
    EXPECT_EQ(writeText(*named, fmt(0)), "{word} {-4 TO -1}");
    // In the bracket form the name follows the bounds inside the brackets, and INT_MAX - 1 still
    // prints as a number.
    EXPECT_EQ(writeText(*named, fmt(1)), "[-4:-1word]");
    EXPECT_EQ(writeText(*makeArray({0, INT_MAX - 1}, nullptr), fmt(1)), "[0:2147483646]");
}

TEST(ArrayDefn, OptionalEncodingRoundTrip) {
    ArrayPtr named = makeArray({1, 10, 0, Nuv_ArrayDefn::UNBOUNDED}, "vec");
    ArrayPtr unnamed = makeArray({-3, 3}, nullptr);
    for (Form form : kForms) {
        // saveArrayDefn also accepts null, and the restore must tell the three entries apart:
        // named, absent and unnamed.
        std::string bytes = saveBytes(form, [&](auto& out) {
            Nuv_StoredField::saveArrayDefn(out, named.get());
            Nuv_StoredField::saveArrayDefn(out, nullptr);
            Nuv_StoredField::saveArrayDefn(out, unnamed.get());
        });
        ArrayPtr r1, r2, r3;
        EXPECT_TRUE(restoreBytes(form, bytes, [&](auto& in) {
            r1.reset(Nuv_StoredField::restoreArrayDefn(in));
            r2.reset(Nuv_StoredField::restoreArrayDefn(in));
            r3.reset(Nuv_StoredField::restoreArrayDefn(in));
        })) << formName(form);
        ASSERT_NE(r1, nullptr);
        EXPECT_TRUE(r1->isEqual(named.get()));
        EXPECT_STREQ(r1->getActualTypename(), "vec");
        EXPECT_EQ(r2, nullptr);
        ASSERT_NE(r3, nullptr);
        EXPECT_TRUE(r3->isEqual(unnamed.get()));
        EXPECT_EQ(r3->getActualTypename(), nullptr);
    }
    // Marker, dimensions, the bounds, then the name.
    EXPECT_EQ(saveBytes(Form::Portable,
                        [&](auto& out) { Nuv_StoredField::saveArrayDefn(out, unnamed.get()); }),
              "1\n1\n-3\n3\n0\n");
}

TEST(ArrayDefn, CorruptInputFailsCleanly) {
    struct Case {
        const char* what;
        int marker, dims;
    } cases[] = {
        {"marker", 2, 1}, {"negative dimensions", 1, -1}, {"absurd dimensions", 1, INT_MAX}};
    for (Form form : kForms) {
        for (const Case& c : cases) {
            std::string bytes = saveBytes(form, [&](auto& out) {
                put(out, c.marker);
                put(out, c.dims);
                put(out, 0);
                put(out, 0);
                put(out, 0);
            });
            Nuv_ArrayDefn* back = nullptr;
            EXPECT_FALSE(restoreBytes(
                form, bytes, [&](auto& in) { back = Nuv_StoredField::restoreArrayDefn(in); }))
                << formName(form) << " " << c.what;
            // A failed restore must leave back null, so no half-built definition reaches the
            // caller.
            EXPECT_EQ(back, nullptr);
        }
        // Every proper prefix of a stored definition.
        ArrayPtr a = makeArray({1, 2}, "n");
        std::string bytes =
            saveBytes(form, [&](auto& out) { Nuv_StoredField::saveArrayDefn(out, a.get()); });
        // Every proper prefix must fail, either by returning false or by throwing RWxmsg. Both
        // count as failure here.
        for (size_t n = 1; n < bytes.size(); ++n) {
            Nuv_ArrayDefn* back = nullptr;
            bool good = true;
            try {
                good = restoreBytes(form, bytes.substr(0, n), [&](auto& in) {
                    back = Nuv_StoredField::restoreArrayDefn(in);
                });
            } catch (const RWxmsg&) {
                good = false;
            }
            EXPECT_FALSE(good) << formName(form) << " prefix " << n;
            EXPECT_EQ(back, nullptr);
        }
    }
}

// ------------------------------------------------------ shared behaviour

TEST(TypeDefn, UnknownFormatIsReportedAndWritesNothing) {
    EnumPtr e = makeEnum({"a"});
    CompositePtr c(Nuv_ModelTestAccess::makeComposite(NUV_COMPOSITE_STRUC, nullptr));
    ArrayPtr a = makeArray({0, 1}, nullptr);
    // Formats 4, -1 and 7 check both ends of the range; the enumeration, composite and array
    // writers must each write nothing and report.
    for (int which = 0; which < 3; ++which) {
        StderrCapture capture;
        std::string text = which == 0   ? writeText(*e, fmt(4))
                           : which == 1 ? writeText(*c, fmt(-1))
                                        : writeText(*a, fmt(7));
        std::string err = capture.text();
        EXPECT_EQ(text, "");
        EXPECT_EQ(err.rfind("Internal error: \"Unknown format\"  at nuvTypeDefn line ", 0), 0u)
            << err;
    }
}

TEST(TypeDefn, InitRegistersBothClasses) {
    // After init, the factory creates each class from its identity and the class names map back to
    // the same identities.
    Nuv_TypeDefn::init();
    for (RWClassID id : {NUV_CLASSID_ENUMDEFN, NUV_CLASSID_COMPOSITEDEFN}) {
        std::unique_ptr<RWCollectable> obj(rwCreateFromFactory(id));
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->isA(), id);
    }
    EXPECT_EQ(rwClassIDFromString("Nuv_EnumDefn"), NUV_CLASSID_ENUMDEFN);
    EXPECT_EQ(rwClassIDFromString("Nuv_CompositeDefn"), NUV_CLASSID_COMPOSITEDEFN);
}

TEST(StoredField, NullableStrings) {
    for (Form form : kForms) {
        // Null, empty and text with a backslash and quotes must come back distinct and unchanged.
        // The caller owns each restored string and frees it with delete[].
        std::string bytes = saveBytes(form, [](auto& out) {
            Nuv_StoredField::saveString(out, nullptr);
            Nuv_StoredField::saveString(out, "");
            Nuv_StoredField::saveString(out, "a\\b \"c\"");
        });
        char* s[3] = {};
        EXPECT_TRUE(restoreBytes(form, bytes, [&](auto& in) {
            for (char*& p : s) p = Nuv_StoredField::restoreString(in);
        })) << formName(form);
        EXPECT_EQ(s[0], nullptr);
        ASSERT_NE(s[1], nullptr);
        EXPECT_STREQ(s[1], "");
        ASSERT_NE(s[2], nullptr);
        EXPECT_STREQ(s[2], "a\\b \"c\"");
        for (char* p : s) delete[] p;

        // A stored text without its terminating NUL, and an absurd length.
        for (int bad = 0; bad < 2; ++bad) {
            std::string corrupt = saveBytes(form, [&](auto& out) {
                if (bad == 0) {
                    put(out, 2u);
                    putChars(out, "ab", 2);
                } else {
                    put(out, INT_MAX);
                }
            });
            // The non-null starting value proves that a failed restoreString actually stores null
            // into p.
            char* p = reinterpret_cast<char*>(1);
            EXPECT_FALSE(restoreBytes(form, corrupt, [&](auto& in) {
                p = Nuv_StoredField::restoreString(in);
            })) << formName(form);
            EXPECT_EQ(p, nullptr);
        }
    }
}

}  // namespace
