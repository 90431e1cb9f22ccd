// nuvForeign: see nuvForeign.h.
#include "nuvForeign.h"

#include <climits>

#include <string>

#include "nuvCompositeDefn.h"
#include "nuvCompositeParamDecl.h"
#include "nuvEnumParamDecl.h"
#include "nuvListValue.h"
#include "nuvParamDecl.h"
#include "nuvParamList.h"
#include "nuvRw.h"
#include "nuvSimpleValue.h"
#include "nuvTemplDir.h"
#include "nuvTemplInfo.h"
#include "nuvUtil.h"
#include "qoSupport.h"

namespace {

const char NOT_INITIALIZED[] = "nuvf: could not initialize the template database. ";
const char UNKNOWN_TYPE[] = "nuvf: unknown argument type.";
const char TOO_MANY[] = "nuvf: value does not fit into the output array.";
const char INVALID_ARGUMENTS[] = "nuvf: invalid arguments.";

// Writes the numbers of one value into the caller's array, never beyond
// its capacity.
class Flattener {
  public:
    enum Result {
        FLAT_OK,
        FLAT_REFUSED,       // a value kind that has no numbers
        FLAT_FULL,          // the array is full
        FLAT_NO_CONVERSION  // a string value without a conversion function
    };

    Flattener(double* values, int capacity, int* count, double (*convertString)(const char*))
        : values_(values), capacity_(capacity), count_(count), convertString_(convertString) {}

    // Appends the numbers of `value`, declared by `decl` (either may be
    // null), and tells how it went.  Stops at the first problem.
    Result flatten(const Nuv_ParamDecl* decl, const Nuv_Value* value) {
        if (value == nullptr) return FLAT_REFUSED;

        if (const Nuv_StringValue* text = value->asString()) {
            if (convertString_ == nullptr) return FLAT_NO_CONVERSION;
            return put(convertString_(text->getValue()));
        }
        if (const Nuv_NumberValue* number = value->asNumber()) {
            double d = 0.0;
            if (!Nuv::convertHarlNumber(number->getValue(), &d, MACHC[4], MACHC[3])) d = 0.0;
            return put(d);
        }
        if (const Nuv_EnumValue* enumerator = value->asEnum()) {
            const Nuv_EnumParamDecl* enumDecl = decl ? decl->asEnum() : nullptr;
            if (enumDecl == nullptr) return FLAT_REFUSED;
            return put(static_cast<double>(enumDecl->findEnumerator(enumerator->getValue())));
        }
        if (const Nuv_CompositeValue* composite = value->asComposite()) {
            return flattenComposite(decl, composite);
        }
        if (const Nuv_ArrayValue* array = value->asArray()) {
            Result result = put(static_cast<double>(array->numValues()));
            for (int i = 0; result == FLAT_OK && i < array->numValues(); ++i) {
                result = flatten(decl, array->getValue(i));
            }
            return result;
        }
        return FLAT_REFUSED;
    }

  private:
    Result put(double number) {
        if (*count_ >= capacity_) return FLAT_FULL;
        values_[(*count_)++] = number;
        return FLAT_OK;
    }

    // The members of a structure or union value in the order of the
    // definition's members.  A value without a composite declaration to
    // read it by is refused.
    Result flattenComposite(const Nuv_ParamDecl* decl, const Nuv_CompositeValue* value) {
        const Nuv_CompositeParamDecl* compositeDecl = decl ? decl->asComposite() : nullptr;
        const Nuv_CompositeDefn* defn = compositeDecl ? compositeDecl->getCompositeDefn() : nullptr;
        const Nuv_ParamList* members = defn ? defn->getFields() : nullptr;
        if (members == nullptr) return FLAT_REFUSED;

        for (int i = 0; i < members->numParams(); ++i) {
            const Nuv_Value* memberValue = nullptr;
            bool fromFieldDefault = false;
            const Nuv_ParamDecl* memberDecl = compositeDecl->extractParamDecl(
                value, members->getDecl(i)->getName(), &memberValue, &fromFieldDefault);
            Result result = flatten(memberDecl, memberValue);
            if (result != FLAT_OK) return result;
            // The members after a union have no fixed place: leave them out.
            if (memberDecl != nullptr && memberDecl->isUnion()) break;
        }
        return FLAT_OK;
    }

    double* values_;  // the caller's, capacity_ numbers
    int capacity_;
    int* count_;  // the caller's
    double (*convertString_)(const char*);
};

char* message(const std::string& text) { return qo_strdup(text.c_str()); }

}  // namespace

extern "C" char* nuvForeignBounded(const char* componentName, const char* argumentName,
                                   double* values, int capacity, int* count,
                                   double (*convertString)(const char*)) {
    if (count == nullptr) return message(INVALID_ARGUMENTS);
    *count = 0;
    if (componentName == nullptr || argumentName == nullptr || values == nullptr || capacity < 0) {
        return message(INVALID_ARGUMENTS);
    }

    const Nuv_TemplDir* dir = nullptr;
    try {
        Nuv::init();
        dir = &Nuv_TemplDir::getDefaultDir();
        dir->initDefaultTemplDbs();
    } catch (const RWxmsg& e) {
        return message(std::string(NOT_INITIALIZED) + e.why());
    }

    // The lookup may throw (a database that cannot be read); the caller
    // is no C++ code that could catch it, so it gets the text instead.
    const Nuv_TemplInfo* templ = nullptr;
    const Nuv_ParamDecl* decl = nullptr;
    const Nuv_Value* value = nullptr;
    try {
        templ = dir->findTempl(componentName, true, nullptr, nullptr, Nuv::LOOKUP_WORK_LIBRARIES);
        if (templ == nullptr) {
            return message(std::string("nuvf: \"") + componentName + "\" is not a component.");
        }
        decl = templ->findSimpleArg(argumentName, &value);
    } catch (const RWxmsg& e) {
        return message(e.why());
    }
    if (decl == nullptr) {
        return message(std::string("nuvf: \"") + argumentName +
                       "\" is not an argument of component \"" + componentName + "\".");
    }

    try {
        Flattener flattener(values, capacity, count, convertString);
        switch (flattener.flatten(decl, value)) {
            case Flattener::FLAT_OK:
                return nullptr;
            case Flattener::FLAT_REFUSED:
                return message(UNKNOWN_TYPE);
            case Flattener::FLAT_FULL:
                return message(TOO_MANY);
            case Flattener::FLAT_NO_CONVERSION:
                return message(INVALID_ARGUMENTS);
        }
    } catch (const RWxmsg& e) {
        return message(e.why());
    }
    return message(UNKNOWN_TYPE);
}

char* nuvForeign(const char* componentName, const char* argumentName, double* values, int* count,
                 double (*convertString)(const char*)) {
    return nuvForeignBounded(componentName, argumentName, values, INT_MAX, count, convertString);
}
