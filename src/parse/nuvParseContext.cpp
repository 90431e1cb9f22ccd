// Nuv_ParseContext: the one reading context of the library.
#include "nuvParseContext.h"

#include <cstring>

#include "nuvAssert.h"

// The library's single context, built during static initialization; current() and every Reading
// use this object.
Nuv_ParseContext Nuv_ParseContext::instance_;

Nuv_ParseContext::Nuv_ParseContext()
    : templStart_(0), hasLookahead_(false), lookahead_(NUV_TOKEN_EOF), reading_(false) {
    fileName_[0] = '\0';
    templName_[0] = '\0';
}

// The target must hold MAX_NAME + 1 characters. For example, a 2000-character name keeps its first
// 1023 characters, with the NUL at index 1023. A null or empty name gives an empty string.
void Nuv_ParseContext::copyName(char* target, const char* name) {
    size_t n = name == nullptr ? 0 : std::strlen(name);
    if (n > MAX_NAME) n = MAX_NAME;
    if (n > 0) std::memcpy(target, name, n);
    target[n] = '\0';
}

void Nuv_ParseContext::reset(const char* fileName) {
    copyName(fileName_, fileName);
    clearTemplate();
    hasLookahead_ = false;
    lookahead_ = NUV_TOKEN_EOF;
}

void Nuv_ParseContext::setTemplate(const char* templName, long startPosition) {
    copyName(templName_, templName);
    templStart_ = startPosition;
}

void Nuv_ParseContext::clearTemplate() {
    templName_[0] = '\0';
    templStart_ = 0;
}

Nuv_ParseContext::Reading::Reading(const char* fileName) {
    Nuv_ParseContext& context = instance_;
    // The check comes before reset, so a rejected nested read leaves the running read's file name,
    // template and lookahead untouched.
    if (context.reading_) {
        Nuv_bombText("A template-information read is already in progress", "nuvParseContext",
                     __LINE__, true);
    }
    context.reset(fileName);
    context.reading_ = true;
}

// Only the flag is dropped. Names and lookahead stay as they were until the next Reading calls
// reset.
Nuv_ParseContext::Reading::~Reading() { instance_.reading_ = false; }
