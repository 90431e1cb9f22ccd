// Internal-error reporting.
//
// Every inconsistency inside the library is reported through these: the
// message goes to standard error in a fixed layout; when the environment
// variable NUV_PROBLEM_ABORTS is set (to anything) the process then aborts;
// otherwise an RWxmsg carrying the message is thrown when `throwIt` is set,
// and the call returns when it is not (the caller goes on with a neutral
// result).
//
// `file` names the reporting source without its extension, `line` the
// place of the report in it.
#ifndef NUV_UTIL_ASSERT_H
#define NUV_UTIL_ASSERT_H

#include <sstream>

// Writes "Assertion \"<expression>\" failed at <file> line <line>" and two
// line ends.
void Nuv_assert(const char* expression, const char* file, int line, bool throwIt);
// As above, then "Message is \"<message>\"" and a line end.  A NUL is
// appended to `message`; its text is taken up to the first NUL.
void Nuv_assert(const char* expression, std::ostringstream& message, const char* file, int line,
                bool throwIt);
// Writes "Internal error: " + ("\"<what>\"" when `what` is not null) +
// "  at <file> line <line>" and a line end.
void Nuv_bomb(const char* what, const char* file, int line, bool throwIt);
// Writes "Internal error: \"<message>\" at <file> line <line>" and a line end.
void Nuv_bomb(std::ostringstream& message, const char* file, int line, bool throwIt);
// The message form of Nuv_bomb for a fixed text: the same as writing
// `text` into a fresh stream and calling the form above.
void Nuv_bombText(const char* text, const char* file, int line, bool throwIt);
// Aborts when NUV_PROBLEM_ABORTS is set; otherwise does nothing.
void Nuv_problem();

#endif  // NUV_UTIL_ASSERT_H
