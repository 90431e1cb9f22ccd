/*
 * Stores its own copy of the message text for why() and what().
 */
#include "rwXmsg.h"

RWxmsg::RWxmsg(const char* message) : msg_(message ? message : "") {}
RWxmsg::RWxmsg(const std::string& message) : msg_(message) {}
RWxmsg::~RWxmsg() = default;
