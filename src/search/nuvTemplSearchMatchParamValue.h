// Nuv_TemplSearchMatchParamValue: the value of a parameter of the template
// matches a glob pattern.  A template criterion: the record is read.
//
// The parameter is named by a path (gain, s->f, v[3]; see
// Nuv_TemplInfo::findComplexArg) among the template's arguments or its
// local declarations.  The decision, first rule that applies:
//   1. no such parameter (or no such list):            acceptUntestable
//   2. the pattern is "*":                               true
//   3. the parameter has no value:        true for the pattern "", else
//                                                        acceptUntestable
//   4. the value is not a simple value (an array or
//      structure value):                                 acceptUntestable
//   5. the text is "undef" and acceptUndef or acceptUntestable is set,
//      or the text is "inf" and acceptUntestable is set: true
//   6. otherwise: Tcl_StringMatch(value text, pattern).
// The words "undef" and "inf" are recognised as written, in lower case.
//
// A parameter source other than PARAM_ARGS and PARAM_LOCALS is an internal
// error, "Invalid param source" from nuvTemplSearch line 385, reported on
// every application without throwing; the criterion then does not hold.
#ifndef NUV_SEARCH_TEMPLSEARCHMATCHPARAMVALUE_H
#define NUV_SEARCH_TEMPLSEARCHMATCHPARAMVALUE_H

#include "nuvTemplSearchApplyToTempl.h"
#include "nuvUtil.h"

class Nuv_TemplSearchMatchParamValue : public Nuv_TemplSearchApplyToTempl {
  public:
    // `paramName` and `valuePattern` are borrowed (null: the empty text).
    // `acceptUndef` accepts a value "undef"; `acceptUntestable` accepts
    // whatever cannot be tested against the pattern: a missing parameter,
    // a missing or non-simple value, and the values "undef" and "inf".
    Nuv_TemplSearchMatchParamValue(Nuv::ParamSource source, const char* paramName,
                                   const char* valuePattern, bool acceptUndef,
                                   bool acceptUntestable);
    ~Nuv_TemplSearchMatchParamValue() override;

    bool applyToTempl(const Nuv_TemplInfo& templ) const override;

  private:
    Nuv::ParamSource source_;
    const char* paramName_;     // borrowed
    const char* valuePattern_;  // borrowed
    bool acceptUndef_;
    bool acceptUntestable_;
};

#endif  // NUV_SEARCH_TEMPLSEARCHMATCHPARAMVALUE_H
