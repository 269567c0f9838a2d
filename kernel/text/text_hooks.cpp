#include <yshared/text_hooks.h>

namespace zem {

decltype(pyu_detectUnicodeSignature) pyu_detectUnicodeSignature;
decltype(pyu_isalpha) pyu_isalpha, pyu_isdigit, pyu_isspace;
decltype(pyu_toupper) pyu_toupper;
decltype(pyu_strlen) pyu_strlen;
decltype(pyu_strchr) pyu_strchr, pyu_strrchr;
decltype(pyu_strcmp_uu) pyu_strcmp_uu, pyu_stricmp_uu;
decltype(pyu_strcmp_ua) pyu_strcmp_ua, pyu_stricmp_ua;
decltype(pyu_strcmp_au) pyu_strcmp_au, pyu_stricmp_au;
decltype(pyu_strncmp_uu) pyu_strncmp_uu;
decltype(pyu_strncmp_ua) pyu_strncmp_ua;
decltype(pyu_strncmp_au) pyu_strncmp_au;
decltype(pyu_strcoll_uu) pyu_strcoll_uu;
decltype(pyu_strcoll_ss) pyu_strcoll_ss;
decltype(pyu_strcpy_uu) pyu_strcpy_uu;
decltype(pyu_strcpy_ua) pyu_strcpy_ua;
decltype(pyu_strncpy) pyu_strncpy, pyu_strncat;
decltype(pyu_u2a) pyu_u2a;
decltype(pyu_a2u) pyu_a2u;
decltype(pFromUnicodeToDefaultCP) pFromUnicodeToDefaultCP;
decltype(pFromDefaultCPToUnicode) pFromDefaultCPToUnicode;
decltype(pyu_strFromWCS) pyu_strFromWCS;
decltype(pyu_strToWCS) pyu_strToWCS;

namespace internal {

decltype(pGetLocalizableSys_Shared) pGetLocalizableSys_Shared, pGetLocalizableSys_Exclusive;
decltype(pCreateConverter_void) pCreateConverter_void;
decltype(pCreateConverter_a) pCreateConverter_a;
decltype(pCreateLocale) pCreateLocale;

} // namespace internal
} // namespace zem
