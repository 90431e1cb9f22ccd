/*
 * Formats assertion and internal-error reports into a string stream and passes each to report,
 * which writes it to standard error, lets Nuv_problem abort when NUV_PROBLEM_ABORTS is set, and
 * otherwise throws RWxmsg only when asked. The overloads taking a caller's stream extract its text
 * through messageText. Nuv_bombText wraps a fixed text in such a stream, so both forms share one
 * layout.
 */
#include "nuvAssert.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "rwXmsg.h"

// The text of a message stream: a NUL is appended (callers rely on the
// stream holding one) and the contents up to the first NUL are used.
static std::string messageText(std::ostringstream& message) {
    // The NUL goes into the caller's stream, which is thus modified; substr then cuts at the first
    // NUL, e.g. "abc" becomes "abc\0" and yields "abc", and text after an embedded NUL is dropped.
    message << '\0';
    std::string s = message.str();
    return s.substr(0, std::strlen(s.c_str()));
}

// Writes the report, then aborts, throws or returns.
static void report(const std::string& text, bool throwIt) {
    std::cerr << text << std::endl;
    Nuv_problem();
    // Nuv_problem runs before the throw, so in an aborting environment no exception is ever
    // thrown.
    if (throwIt) throw RWxmsg(text);
}

void Nuv_problem() {
    if (std::getenv("NUV_PROBLEM_ABORTS")) std::abort();
}

void Nuv_assert(const char* expression, const char* file, int line, bool throwIt) {
    std::ostringstream os;
    os << "Assertion \"" << (expression ? expression : "") << "\" failed at " << (file ? file : "")
       << " line " << line << std::endl;
    report(os.str(), throwIt);
}

void Nuv_assert(const char* expression, std::ostringstream& message, const char* file, int line,
                bool throwIt) {
    std::ostringstream os;
    os << "Assertion \"" << (expression ? expression : "") << "\" failed at " << (file ? file : "")
       << " line " << line << std::endl
       << "Message is \"" << messageText(message) << "\"";
    report(os.str(), throwIt);
}

void Nuv_bomb(const char* what, const char* file, int line, bool throwIt) {
    std::ostringstream os;
    os << "Internal error: ";
    if (what) os << "\"" << what << "\"";
    os << "  at " << (file ? file : "") << " line " << line;
    report(os.str(), throwIt);
}

void Nuv_bomb(std::ostringstream& message, const char* file, int line, bool throwIt) {
    std::ostringstream os;
    os << "Internal error: \"" << messageText(message) << "\" at " << (file ? file : "") << " line "
       << line;
    report(os.str(), throwIt);
}

void Nuv_bombText(const char* text, const char* file, int line, bool throwIt) {
    std::ostringstream os;
    os << (text ? text : "");
    Nuv_bomb(os, file, line, throwIt);
}
