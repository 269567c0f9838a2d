#pragma once

// The text services that the kernel's host supplies. The client library fills every hook when it is loaded. A hook is
// called as the function that it holds, as in `pyu_strlen(text)`, and can be filled again while other threads call it.
//
// A text ends with a zero, and a length of -1 means "up to that terminator". Comparisons go by unsigned code units and
// answer -1, 0 or 1. The suffix of a name gives the forms of the arguments: `u` for UTF-16, `a` for 8-bit text, which
// comparisons read as UTF-8, and `s` for `String`.

#include <yshared/converter.h>
#include <yshared/fwd.h>

#include <atomic>
#include <utility>

namespace zem {

template <class Function>
class Hook;

/// An atomic pointer to a function, filled by assigning a function to it. A call loads the pointer once and calls it;
/// calling a hook that was never filled is undefined.
template <class Result, class... Arguments>
class Hook<Result(Arguments...)> {
public:
    using Function = Result(Arguments...);

    constexpr Hook() noexcept = default;
    Hook(Hook const&) = delete;
    Hook& operator=(Hook const&) = delete;

    Hook& operator=(Function* function) noexcept {
        mFunction.store(function);
        return *this;
    }

    Function* load() const noexcept { return mFunction.load(); }

    Result operator()(Arguments... arguments) const { return load()(std::forward<Arguments>(arguments)...); }

private:
    std::atomic<Function*> mFunction{nullptr};
};

/// The name of the encoding whose byte-order mark starts the bytes, or null. The mark's length is optional.
YSHARED_API extern Hook<char const*(char const* bytes, int length, int* markLength)> pyu_detectUnicodeSignature;

YSHARED_API extern Hook<bool(long character)> pyu_isalpha, pyu_isdigit, pyu_isspace;
/// Only ASCII letters have a case.
YSHARED_API extern Hook<long(long character)> pyu_toupper;

YSHARED_API extern Hook<int(unsigned short const* text)> pyu_strlen;
/// The first and the last occurrence, which may be the terminator; null when there is none.
YSHARED_API extern Hook<unsigned short const*(unsigned short const*text, unsigned short unit)> pyu_strchr, pyu_strrchr;

YSHARED_API extern Hook<int(unsigned short const*, unsigned short const*)> pyu_strcmp_uu, pyu_stricmp_uu;
YSHARED_API extern Hook<int(unsigned short const*, char const*)> pyu_strcmp_ua, pyu_stricmp_ua;
YSHARED_API extern Hook<int(char const*, unsigned short const*)> pyu_strcmp_au, pyu_stricmp_au;
YSHARED_API extern Hook<int(unsigned short const*, unsigned short const*, int count)> pyu_strncmp_uu;
YSHARED_API extern Hook<int(unsigned short const*, char const*, int count)> pyu_strncmp_ua;
YSHARED_API extern Hook<int(char const*, unsigned short const*, int count)> pyu_strncmp_au;

/// Without a collator these compare code units too.
YSHARED_API extern Hook<int(unsigned short const*, int, unsigned short const*, int, I_Collator*)> pyu_strcoll_uu;
YSHARED_API extern Hook<int(String const&, String const&, I_Collator*)> pyu_strcoll_ss;

/// As in the C library, except that `pyu_strncpy` writes one terminator at most.
YSHARED_API extern Hook<unsigned short*(unsigned short* target, unsigned short const* source)> pyu_strcpy_uu;
YSHARED_API extern Hook<unsigned short*(unsigned short* target, char const* source)> pyu_strcpy_ua;
YSHARED_API extern Hook<unsigned short*(unsigned short*target, unsigned short const*source, int count)> pyu_strncpy,
    pyu_strncat;

/// Unit by unit: a code unit keeps its low byte, and a byte is sign-extended.
YSHARED_API extern Hook<void(unsigned short const* source, char* target, int length, bool terminate)> pyu_u2a;
YSHARED_API extern Hook<void(char const* source, unsigned short* target, int length, bool terminate)> pyu_a2u;

/// The same, cut to the capacity and with no terminator. Both answer the number of units written.
YSHARED_API extern Hook<int(unsigned short const* source, int length, char* target, int capacity)>
    pFromUnicodeToDefaultCP;
YSHARED_API extern Hook<int(char const* source, int length, unsigned short* target, int capacity)>
    pFromDefaultCPToUnicode;

/// From and to 32-bit wide characters. The result is terminated, and cut between characters to fit the capacity.
/// Both answer its length.
YSHARED_API extern Hook<int(unsigned short* target, int capacity, wchar_t const* source, int length)> pyu_strFromWCS;
YSHARED_API extern Hook<int(wchar_t* target, int capacity, unsigned short const* source, int length)> pyu_strToWCS;

namespace internal {

YSHARED_API extern Hook<smart_ptr<I_Localizable>()> pGetLocalizableSys_Shared, pGetLocalizableSys_Exclusive;

/// The caller deletes what these make.
YSHARED_API extern Hook<I_Converter*()> pCreateConverter_void;
YSHARED_API extern Hook<I_Converter*(char const* encoding)> pCreateConverter_a;
YSHARED_API extern Hook<I_Locale*(char const* name)> pCreateLocale;

} // namespace internal
} // namespace zem
