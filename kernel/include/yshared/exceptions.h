#pragma once

#include <yshared/errors.h>
#include <yshared/string.h>

#include <exception>
#include <memory>
#include <string>

namespace zem {

/// Every failure of the library: an error code and up to four texts.
class YSHARED_API xException : public std::exception {
public:
    explicit xException(unsigned int code, String const& text1 = {}, String const& text2 = {}, String const& text3 = {},
                        String const& text4 = {});

    unsigned int get_ErrorCode() const noexcept { return mCode; }

    /// Text 1 to 4; empty when there is none. For an error reply the first is the server's message.
    String get_Text(unsigned int position = 1) const;

    /// In UTF-8, the code and what happened: "error 0x8250B: Not connected: ...". The words come from
    /// `DescribeError`, or from the thrower where it knows more, and the texts follow them.
    char const* what() const noexcept override;

    /// Makes `what()` say these words after the code, in place of the description and the texts, which `get_Text`
    /// still answers.
    void put_Summary(std::string const& words);

    /// Makes `what()` go on with the words of the failure that caused this one, so that the two read as one
    /// sentence: "error 0x82516: No more notifications will arrive: the server closed the connection (error 0x60508)".
    /// The first empty text becomes those words.
    void put_Cause(std::exception const& cause);

private:
    struct Texts;

    unsigned int mCode;
    std::shared_ptr<Texts const> mTexts; // Shared, so that copying an exception cannot throw.
};

// clang-format off
/// An error reply from the server, a malformed reply, or a connection that could not be made.
class YSHARED_API xConnectionError : public xException { public: using xException::xException; };
/// The socket failed or was closed.
class YSHARED_API xStreamError : public xException { public: using xException::xException; };
class YSHARED_API xSSLError : public xException { public: using xException::xException; };
class YSHARED_API xBonjourError : public xException { public: using xException::xException; };
/// The operation cannot be done by this server, on this object or with these arguments.
class YSHARED_API xFeatureError : public xException { public: using xException::xException; };
class YSHARED_API xOSFileError : public xException { public: using xException::xException; };
/// A call to the system failed; the code is its `errno`, which `what()` puts in words.
class YSHARED_API xExternalError : public xException {
public:
    explicit xExternalError(unsigned int number, String const& text1 = {}, String const& text2 = {},
                            String const& text3 = {}, String const& text4 = {});
};
class YSHARED_API xInsufficientError : public xException { public: using xException::xException; };
class YSHARED_API xDBError : public xException { public: using xException::xException; };
class YSHARED_API xTableError : public xException { public: using xException::xException; };
class YSHARED_API xKeyValueError : public xException { public: using xException::xException; };

namespace ysql {
class YSHARED_API xYSQLException : public xException { public: using xException::xException; };
class YSHARED_API xCursorError : public xYSQLException { public: using xYSQLException::xYSQLException; };
class YSHARED_API xSqliteError : public xYSQLException { public: using xYSQLException::xYSQLException; };
} // namespace ysql
// clang-format on

/// Throws `xConnectionError` with `kErrorMalformedReply`.
[[noreturn]] YSHARED_API void ThrowMalformedReply();

/// Throws `xFeatureError` with `kErrorBadArgument` and the reason.
[[noreturn]] YSHARED_API void ThrowBadArgument(char const* reason);

/// The object behind an argument that must not be null. `name` is for the error's text.
template <class Pointer>
auto& Required(Pointer const& argument, char const* name) {
    if (!argument)
        throw xFeatureError(kErrorBadArgument, name, "must not be null");
    return *argument;
}

} // namespace zem
