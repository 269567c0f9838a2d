#include <yshared/exceptions.h>
#include <yshared/smart_ptr.h>

#include <yshared/unicode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

namespace zem {

struct xException::Texts {
    std::array<String, 4> given;
    std::string summary;
};

namespace {

// The type that a member's signature gives as T: "... [with T = zem::I_Field]", or "[T = ...]", as "I_Field".
std::string TypeNamedIn(std::string_view signature) {
    constexpr std::string_view kMarker = "T = ";
    std::size_t const start = signature.find(kMarker, signature.rfind('['));
    std::size_t const end = signature.rfind(']');
    if (start == std::string_view::npos || end == std::string_view::npos || end < start)
        return std::string(signature);
    std::string name(signature.substr(start + kMarker.size(), end - start - kMarker.size()));
    for (std::size_t at; (at = name.find("zem::")) != std::string::npos;)
        name.erase(at, sizeof "zem::" - 1);
    return name;
}

std::string Heading(unsigned int code) {
    char heading[sizeof "error 0xFFFFFFFF"];
    std::snprintf(heading, sizeof heading, "error 0x%05X", code);
    return heading;
}

bool IsBlank(char letter) { return std::isspace(static_cast<unsigned char>(letter)) != 0; }

/// The words without the stop and the blanks at their end, so that more words can follow them.
std::string_view Unstopped(std::string_view words) {
    while (!words.empty() && IsBlank(words.back()))
        words.remove_suffix(1);
    if (words.ends_with('.') && !words.ends_with(".."))
        words.remove_suffix(1);
    while (!words.empty() && IsBlank(words.back()))
        words.remove_suffix(1);
    return words;
}

/// The description, then the texts that are not empty.
std::string Summarize(char const* description, std::array<String, 4> const& texts) {
    std::string summary = description ? description : "";
    for (String const& text : texts)
        if (!text.isEmpty())
            summary = (summary.empty() ? "" : std::string(Unstopped(summary)) + ": ") + text.toUTF8();
    return summary;
}

/// What a failure says after its code, ready to follow other words.
std::string WordsOf(std::exception const& cause) {
    std::string_view words = cause.what();
    if (auto const* const inner = dynamic_cast<xException const*>(&cause)) {
        std::string const heading = Heading(inner->get_ErrorCode());
        if (words.starts_with(heading))
            words.remove_prefix(heading.size());
        if (words.starts_with(": "))
            words.remove_prefix(2);
    } else if (dynamic_cast<std::bad_alloc const*>(&cause)) {
        words = "there was no memory for it";
    }
    std::string said(Unstopped(words));
    // "The server closed ..." reads on as "the server closed ...", while "TLS failed" stays as it is.
    if (said.size() > 1 && std::isupper(static_cast<unsigned char>(said[0])) &&
        std::islower(static_cast<unsigned char>(said[1])))
        said[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(said[0])));
    return said;
}

} // namespace

xException::xException(unsigned int code, String const& text1, String const& text2, String const& text3,
                       String const& text4)
    : mCode(code) {
    Texts texts{{text1, text2, text3, text4}, {}};
    std::string const summary = Summarize(DescribeError(code), texts.given);
    texts.summary = Heading(code) + (summary.empty() ? "" : ": " + summary);
    mTexts = std::make_shared<Texts const>(std::move(texts));
}

void xException::put_Summary(std::string const& words) {
    // `what()` is UTF-8, whatever bytes its words were made of.
    mTexts = std::make_shared<Texts const>(Texts{mTexts->given, Heading(mCode) + ": " + RepairedUTF8(words)});
}

void xException::put_Cause(std::exception const& cause) {
    Texts texts = *mTexts;
    texts.summary = Unstopped(texts.summary);
    std::string const words = WordsOf(cause);
    if (!words.empty())
        texts.summary += ": " + words;
    if (auto const* const inner = dynamic_cast<xException const*>(&cause))
        texts.summary += " (" + Heading(inner->get_ErrorCode()) + ")";
    if (auto const empty = std::ranges::find_if(texts.given, &String::isEmpty); empty != texts.given.end())
        *empty = words;
    mTexts = std::make_shared<Texts const>(std::move(texts));
}

xExternalError::xExternalError(unsigned int number, String const& text1, String const& text2, String const& text3,
                               String const& text4)
    : xException(number, text1, text2, text3, text4) {
    char buffer[256];
    char const* const words =
        ::strerror_r(static_cast<int>(number), buffer, sizeof buffer); // GNU form: may answer a static text
    put_Summary(Summarize(words, {text1, text2, text3, text4}));
}

String xException::get_Text(unsigned int position) const {
    return position >= 1 && position <= mTexts->given.size() ? mTexts->given[position - 1] : String();
}

char const* xException::what() const noexcept { return mTexts->summary.c_str(); }

void ThrowMalformedReply() { throw xConnectionError(kErrorMalformedReply); }

void ThrowNullObject(char const* signature) {
    std::string const type = TypeNamedIn(signature ? signature : "");
    xFeatureError error(kErrorNullObject, type);
    // The lookup that most often finds nothing is that of a field, by a name misspelt or a number counted from 0.
    std::string const rules = type == "I_Field" ? "Fields count from 1, and a name matches whatever the case of its "
                                                  "ASCII letters, but of no other. "
                                                : "";
    error.put_Summary("A null " + type + " was used: a lookup found nothing, or the pointer was never set. " + rules +
                      "Test what a lookup answers before using it");
    throw error;
}

void ThrowBadArgument(char const* reason) { throw xFeatureError(kErrorBadArgument, reason); }

} // namespace zem
