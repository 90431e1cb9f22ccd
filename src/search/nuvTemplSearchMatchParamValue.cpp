// Nuv_TemplSearchMatchParamValue: glob match on the value text of a
// parameter.
#include "nuvTemplSearchMatchParamValue.h"

#include <tcl.h>

#include <cstring>

#include "nuvAssert.h"
#include "nuvSimpleValue.h"
#include "nuvTemplInfo.h"

Nuv_TemplSearchMatchParamValue::Nuv_TemplSearchMatchParamValue(Nuv::ParamSource source,
                                                               const char* paramName,
                                                               const char* valuePattern,
                                                               bool acceptUndef,
                                                               bool acceptUntestable)
    : source_(source),
      paramName_(paramName ? paramName : ""),
      valuePattern_(valuePattern ? valuePattern : ""),
      acceptUndef_(acceptUndef),
      acceptUntestable_(acceptUntestable) {}

Nuv_TemplSearchMatchParamValue::~Nuv_TemplSearchMatchParamValue() {}

/*
 * applyToTempl --
 *
 *	Decides by the rules of the header, in their order.
 *
 * Results:
 *	Whether `templ` satisfies the criterion.
 *
 * Side effects:
 *	An invalid parameter source is reported to standard error.
 */
bool Nuv_TemplSearchMatchParamValue::applyToTempl(const Nuv_TemplInfo& templ) const {
    const Nuv_Value* value = nullptr;
    bool fromFieldDefault = false;
    const Nuv_ParamDecl* decl;
    switch (source_) {
        case Nuv::PARAM_ARGS:
            decl = templ.findComplexArg(paramName_, &value, &fromFieldDefault);
            break;
        case Nuv::PARAM_LOCALS:
            decl = templ.findComplexLocal(paramName_, &value, &fromFieldDefault);
            break;
        default:
            // An unknown source is reported without throwing, and the entry is rejected whatever
            // acceptUntestable says.
            Nuv_bombText("Invalid param source", "nuvTemplSearch", 385, false);
            return false;
    }
    // The missing-parameter check comes before the "*" shortcut, so "*" accepts a template lacking
    // the parameter only when acceptUntestable is set.
    if (decl == nullptr) return acceptUntestable_;
    if (std::strcmp(valuePattern_, "*") == 0) return true;
    // A declared parameter without a value matches only the empty pattern: pattern "" gives true,
    // pattern "a*" gives acceptUntestable.
    if (value == nullptr) return valuePattern_[0] == '\0' || acceptUntestable_;

    // Array and structure values have no single text to match, so only simple values reach the
    // pattern test.
    const Nuv_SimpleValue* simple = dynamic_cast<const Nuv_SimpleValue*>(value);
    if (simple == nullptr) return acceptUntestable_;
    const char* text = simple->getValue();
    // These checks precede the match, so with acceptUntestable set, "inf" is accepted even under a
    // pattern such as "[0-9]*" that it would not match.
    if ((acceptUndef_ || acceptUntestable_) && std::strcmp(text, "undef") == 0) return true;
    if (acceptUntestable_ && std::strcmp(text, "inf") == 0) return true;
    // Tcl_StringMatch returns 1 on a match; letter case is significant.
    return Tcl_StringMatch(text, valuePattern_) == 1;
}
