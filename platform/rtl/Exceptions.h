// Exception classes of the runtime library and the silent abort.
// Every error the platform layers and the module raise derives from
// rtl::Exception, whose Message is the text the user sees; EAbort is the
// "silent" exception that ends an action without a message.
#pragma once

#include <exception>
#include <string>

namespace rtl {

class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    ~Exception() override;

    const char* what() const noexcept override;

    std::string Message;
};

// Raised by Abort(); handlers of the application ignore it.
class EAbort : public Exception {
public:
    EAbort();
    explicit EAbort(std::string message);
};

// Throws EAbort with the message "Operation aborted".
[[noreturn]] void Abort();

class EConvertError : public Exception { using Exception::Exception; };
class EDatabaseError : public Exception { using Exception::Exception; };
class EVariantError : public Exception { using Exception::Exception; };
class EListError : public Exception { using Exception::Exception; };
class EStringListError : public EListError { using EListError::EListError; };
class EInOutError : public Exception { using Exception::Exception; };
class EInvalidOperation : public Exception { using Exception::Exception; };
class EArgumentError : public Exception { using Exception::Exception; };

// Arithmetic faults (Currency, conversions).
class EMathError : public Exception { using Exception::Exception; };
class EZeroDivide : public EMathError { using EMathError::EMathError; };
class EOverflow : public EMathError { using EMathError::EMathError; };
class EInvalidOp : public EMathError { using EMathError::EMathError; };

}  // namespace rtl
