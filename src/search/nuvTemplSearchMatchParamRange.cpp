// Nuv_TemplSearchMatchParamRange: the number of a parameter's value
// against a lower and an upper bound.
#include "nuvTemplSearchMatchParamRange.h"

#include <cfloat>
#include <cstring>
#include <sstream>

#include "nuvAssert.h"
#include "nuvSimpleValue.h"
#include "nuvTemplInfo.h"
#include "qoSupport.h"

Nuv_TemplSearchMatchParamRange::Nuv_TemplSearchMatchParamRange(Nuv::ParamSource source,
                                                               const char* paramName, double lower,
                                                               Op lowerOp, double upper, Op upperOp,
                                                               bool acceptUndef,
                                                               bool acceptUntestable)
    : source_(source),
      paramName_(paramName ? paramName : ""),
      lower_(lower),
      upper_(upper),
      lowerOp_(lowerOp),
      upperOp_(upperOp),
      acceptUndef_(acceptUndef),
      acceptUntestable_(acceptUntestable) {}

Nuv_TemplSearchMatchParamRange::~Nuv_TemplSearchMatchParamRange() {}

/*
 * test --
 *
 *	Compares `value` with `bound` as `op` says.  The built-in comparisons
 *	are false for a NaN operand, as required.
 *
 * Results:
 *	Whether the comparison holds; false for an invalid operator.
 *
 * Side effects:
 *	An invalid operator is reported to standard error.
 */
bool Nuv_TemplSearchMatchParamRange::test(double value, Op op, double bound) {
    switch (op) {
        case OP_LESS:
            return value < bound;
        case OP_LESS_EQUAL:
            return value <= bound;
        case OP_GREATER:
            return value > bound;
        case OP_GREATER_EQUAL:
            return value >= bound;
    }
    std::ostringstream message;
    message << "Invalid comparison operator " << static_cast<int>(op);
    Nuv_bomb(message, "nuvTemplSearch", 501, false);
    return false;
}

/*
 * applyToTempl --
 *
 *	Decides by the rules of the header, in their order.
 *
 * Results:
 *	Whether `templ` satisfies the criterion.
 *
 * Side effects:
 *	An invalid parameter source or operator is reported to standard
 *	error.  The number conversion uses the scratch interpreter.
 */
bool Nuv_TemplSearchMatchParamRange::applyToTempl(const Nuv_TemplInfo& templ) const {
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
            Nuv_bombText("Invalid param source", "nuvTemplSearch", 525, false);
            return false;
    }
    if (decl == nullptr || value == nullptr) return acceptUntestable_;
    const Nuv_SimpleValue* simple = dynamic_cast<const Nuv_SimpleValue*>(value);
    if (simple == nullptr) return acceptUntestable_;
    const char* text = simple->getValue();
    if ((acceptUndef_ || acceptUntestable_) && std::strcmp(text, "undef") == 0) return true;
    if (acceptUntestable_ && std::strcmp(text, "inf") == 0) return true;

    double number;
    if (!Nuv::convertHarlNumber(text, &number, DBL_MAX, MACHC[3])) return acceptUntestable_;
    return test(number, lowerOp_, lower_) && test(number, upperOp_, upper_);
}
