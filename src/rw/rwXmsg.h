// RWxmsg: the one exception type thrown by the layer and by nuv.
#ifndef NUV_RW_XMSG_H
#define NUV_RW_XMSG_H

#include <exception>
#include <string>

class RWxmsg : public std::exception {
public:
    // Copies `message`; a null message gives an empty text.
    explicit RWxmsg(const char* message);
    explicit RWxmsg(const std::string& message);
    RWxmsg(const RWxmsg&) = default;
    RWxmsg& operator=(const RWxmsg&) = default;
    ~RWxmsg() override;

    // The message text; valid as long as the exception object lives.
    const char* why() const noexcept { return msg_.c_str(); }
    const char* what() const noexcept override { return msg_.c_str(); }

private:
    std::string msg_;
};

#endif  // NUV_RW_XMSG_H
