/*
 * Gives storage to the hook variables that the included header declares. The type of a definition
 * is taken from the declaration, so a changed signature needs no edit of its own here. There are
 * no initialisers, and `constinit` makes the compiler reject a variable that would need code at
 * start-up. What another file's static initialiser stores in a hook is therefore not overwritten
 * later.
 */
#include <yshared/text_hooks.h>

namespace zem {

constinit decltype(pyu_detectUnicodeSignature) pyu_detectUnicodeSignature;
// Names that share a definition share the type of the first, so one whose signature comes to
// differ needs its own definition.
constinit decltype(pyu_isalpha) pyu_isalpha, pyu_isdigit, pyu_isspace;
constinit decltype(pyu_toupper) pyu_toupper;
constinit decltype(pyu_strlen) pyu_strlen;
constinit decltype(pyu_strchr) pyu_strchr, pyu_strrchr;
constinit decltype(pyu_strcmp_uu) pyu_strcmp_uu, pyu_stricmp_uu;
constinit decltype(pyu_strcmp_ua) pyu_strcmp_ua, pyu_stricmp_ua;
constinit decltype(pyu_strcmp_au) pyu_strcmp_au, pyu_stricmp_au;
constinit decltype(pyu_strncmp_uu) pyu_strncmp_uu;
constinit decltype(pyu_strncmp_ua) pyu_strncmp_ua;
constinit decltype(pyu_strncmp_au) pyu_strncmp_au;
constinit decltype(pyu_strcoll_uu) pyu_strcoll_uu;
constinit decltype(pyu_strcoll_ss) pyu_strcoll_ss;
constinit decltype(pyu_strcpy_uu) pyu_strcpy_uu;
constinit decltype(pyu_strcpy_ua) pyu_strcpy_ua;
constinit decltype(pyu_strncpy) pyu_strncpy, pyu_strncat;
constinit decltype(pyu_u2a) pyu_u2a;
constinit decltype(pyu_a2u) pyu_a2u;
constinit decltype(pFromUnicodeToDefaultCP) pFromUnicodeToDefaultCP;
constinit decltype(pFromDefaultCPToUnicode) pFromDefaultCPToUnicode;
constinit decltype(pyu_strFromWCS) pyu_strFromWCS;
constinit decltype(pyu_strToWCS) pyu_strToWCS;

namespace internal {

constinit decltype(pGetLocalizableSys_Shared) pGetLocalizableSys_Shared, pGetLocalizableSys_Exclusive;
constinit decltype(pCreateConverter_void) pCreateConverter_void;
constinit decltype(pCreateConverter_a) pCreateConverter_a;
constinit decltype(pCreateLocale) pCreateLocale;

} // namespace internal
} // namespace zem
