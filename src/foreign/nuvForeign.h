// nuvForeign: the simulator's entry for the default value of one argument
// of a component (a template), as a flat sequence of numbers.
//
// The function is exported under its plain, unmangled name so that the
// simulator can call it through its foreign-function interface.  On first
// use it initialises the library and connects the installed libraries of
// the default template directory (Nuv_TemplDir::getDefaultDir); it then
// looks the component up (the work database, then the installed
// libraries) and flattens the argument's declaration and value into
// `values`:
//
//   string value     one number: convertString(the value text)
//   number value     one number: the text as a HARL number, "inf" giving
//                    MACHC[4] and "undef" MACHC[3]; a text that is no
//                    number gives 0 and is not reported
//   enum value       one number: the position of the enumerator in the
//                    parameter's enumeration (-1 for an unknown one)
//   composite value  the flattened values of its members, in the order of
//                    the members of the parameter's structure or union
//                    definition, each with the declaration and value
//                    Nuv_CompositeParamDecl::extractParamDecl gives; the
//                    members after one whose declaration is a union are
//                    skipped
//   array value      the number of entries, then each entry flattened with
//                    the array parameter's declaration
//   anything else    nothing, and the argument type is refused (a missing
//                    value included)
//
// Arguments: `componentName` and `argumentName` name the template and its
// argument; `values` has room for `capacity` numbers and receives them;
// `*count` receives how many were written; `convertString` turns the text
// of a string value into a number (it may be null when the caller asks for
// no string-valued argument).  Nothing is ever written at or beyond
// values[capacity].
//
// Returns null on success.  Otherwise a message beginning "nuvf: ",
// allocated with qo_strdup, which the caller frees with free():
//   nuvf: could not initialize the template database. <reason>
//   nuvf: "<component>" is not a component.
//   nuvf: "<argument>" is not an argument of component "<component>".
//   nuvf: unknown argument type.
//   nuvf: value does not fit into the output array.
//   nuvf: invalid arguments.
// The last one is given, before anything else is done, for a null name,
// `values` or `count`, or a negative `capacity`, and when a string value
// is met without `convertString`.  An error raised while looking the
// component up or while flattening is returned as its own text.  After a
// refusal or a full array the numbers written so far stay in `values` and
// are counted in `*count`.
//
// Uses the default directory, which is process-wide: call from the host's
// one thread.
#ifndef NUV_FOREIGN_FOREIGN_H
#define NUV_FOREIGN_FOREIGN_H

#ifdef __cplusplus
extern "C" {
#endif

// The simulator's entry, with the argument list the simulator calls it
// with: `values` must hold every number of the flattened value (no bound is
// known, so none is checked).  New callers should use nuvForeignBounded.
__attribute__((visibility("default"))) char* nuvForeign(const char* componentName,
                                                        const char* argumentName, double* values,
                                                        int* count,
                                                        double (*convertString)(const char*));

// As nuvForeign, writing at most `capacity` numbers into `values`.
__attribute__((visibility("default"))) char* nuvForeignBounded(
    const char* componentName, const char* argumentName, double* values, int capacity, int* count,
    double (*convertString)(const char*));

#ifdef __cplusplus
}
#endif

#endif  // NUV_FOREIGN_FOREIGN_H
