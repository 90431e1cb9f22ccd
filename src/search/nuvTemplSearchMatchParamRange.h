// Nuv_TemplSearchMatchParamRange: the numeric value of a parameter of the
// template lies within bounds.  A template criterion: the record is read.
//
// The parameter is named by a path among the template's arguments or its
// local declarations, as for Nuv_TemplSearchMatchParamValue.  The
// decision, first rule that applies:
//   1. no such parameter, no value, or a value that is not a simple value:
//                                                        acceptUntestable
//   2. the text is "undef" and acceptUndef or acceptUntestable is set,
//      or the text is "inf" and acceptUntestable is set: true
//   3. the text is converted with Nuv::convertHarlNumber, "inf" giving the
//      largest double (DBL_MAX, "-inf" its negation) and "undef" the
//      host's undefined number MACHC[3]; a text that does not convert:
//                                                        acceptUntestable
//   4. true when the number passes the lower test (number lowerOp lower)
//      and then the upper test (number upperOp upper).
// Comparisons with a NaN operand are false.  A range 1 to 10 inclusive is
// lower 1 with OP_GREATER_EQUAL and upper 10 with OP_LESS_EQUAL.
//
// Internal errors, reported on every application without throwing:
//   a parameter source other than PARAM_ARGS and PARAM_LOCALS:
//     "Invalid param source" from nuvTemplSearch line 525; the criterion
//     does not hold;
//   an operator outside 0 to 3: "Invalid comparison operator N" from
//     nuvTemplSearch line 501; that test does not hold.
#ifndef NUV_SEARCH_TEMPLSEARCHMATCHPARAMRANGE_H
#define NUV_SEARCH_TEMPLSEARCHMATCHPARAMRANGE_H

#include "nuvTemplSearchApplyToTempl.h"
#include "nuvUtil.h"

class Nuv_TemplSearchMatchParamRange : public Nuv_TemplSearchApplyToTempl {
  public:
    // A test of the parameter's number against a bound.  The underlying
    // type is fixed so that any int a caller casts to Op is a valid value
    // to be reported, not undefined behaviour.
    enum Op : int {
        OP_LESS = 0,           // number <  bound
        OP_LESS_EQUAL = 1,     // number <= bound
        OP_GREATER = 2,        // number >  bound
        OP_GREATER_EQUAL = 3,  // number >= bound
    };

    // `paramName` is borrowed (null: the empty text).  `acceptUndef`
    // accepts a value "undef" without comparing it; `acceptUntestable`
    // accepts whatever cannot be compared: a missing parameter, a missing,
    // non-simple or non-numeric value, and the values "undef" and "inf".
    Nuv_TemplSearchMatchParamRange(Nuv::ParamSource source, const char* paramName, double lower,
                                   Op lowerOp, double upper, Op upperOp, bool acceptUndef,
                                   bool acceptUntestable);
    ~Nuv_TemplSearchMatchParamRange() override;

    bool applyToTempl(const Nuv_TemplInfo& templ) const override;

  private:
    // Whether `value` op `bound` holds; an invalid `op` is reported and
    // does not hold.
    static bool test(double value, Op op, double bound);

    Nuv::ParamSource source_;
    const char* paramName_;  // borrowed
    double lower_;
    double upper_;
    Op lowerOp_;
    Op upperOp_;
    bool acceptUndef_;
    bool acceptUntestable_;
};

#endif  // NUV_SEARCH_TEMPLSEARCHMATCHPARAMRANGE_H
