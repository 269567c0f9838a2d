#include <yshared/exceptions.h>

#include <array>
#include <cstdio>

namespace zem {

struct xException::Texts {
    std::array<String, 4> given;
    std::string summary;
};

xException::xException(unsigned int code, String const& text1, String const& text2, String const& text3,
                       String const& text4)
    : mCode(code) {
    char heading[sizeof "error 0xFFFFFFFF"];
    std::snprintf(heading, sizeof heading, "error 0x%05X", code);

    Texts texts{{text1, text2, text3, text4}, heading};
    for (String const& text : texts.given)
        if (!text.isEmpty())
            texts.summary += ": " + text.toUTF8();
    mTexts = std::make_shared<Texts const>(std::move(texts));
}

String xException::get_Text(unsigned int position) const {
    return position >= 1 && position <= mTexts->given.size() ? mTexts->given[position - 1] : String();
}

char const* xException::what() const noexcept { return mTexts->summary.c_str(); }

void ThrowMalformedReply() { throw xConnectionError(kErrorMalformedReply); }

void ThrowBadArgument(char const* reason) { throw xFeatureError(kErrorBadArgument, reason); }

} // namespace zem
