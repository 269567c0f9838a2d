#include <yclient/backpointers.h>

#include "core/factories.h"
#include "core/text/converters.h"
#include "core/text/routines.h"

#include <yshared/string_factory.h>
#include <yshared/text_hooks.h>

namespace zem {
namespace {

void init_ustdio_pointers() {
    pyu_detectUnicodeSignature = yu_detectUnicodeSignature_wchar;
    pyu_isalpha = yu_isalpha_wchar;
    pyu_isdigit = yu_isdigit_wchar;
    pyu_isspace = yu_isspace_wchar;
    pyu_toupper = yu_toupper;
    pyu_strlen = yu_strlen_wchar;
    pyu_strchr = yu_strchr_wchar;
    pyu_strrchr = yu_strrchr_wchar;
    pyu_strcmp_uu = yu_strcmp_uu_wchar;
    pyu_stricmp_uu = yu_stricmp_uu_wchar;
    pyu_strcmp_ua = yu_strcmp_ua_wchar;
    pyu_stricmp_ua = yu_stricmp_ua_wchar;
    pyu_strcmp_au = yu_strcmp_au_wchar;
    pyu_stricmp_au = yu_stricmp_au_wchar;
    pyu_strncmp_uu = yu_strncmp_uu_wchar;
    pyu_strncmp_ua = yu_strncmp_ua_wchar;
    pyu_strncmp_au = yu_strncmp_au_wchar;
    pyu_strcoll_uu = yu_strcoll_uu_wchar;
    pyu_strcoll_ss = yu_strcoll_ss_wchar;
    pyu_strcpy_uu = yu_strcpy_uu_wchar;
    pyu_strcpy_ua = yu_strcpy_ua_wchar;
    pyu_strncpy = yu_strncpy_wchar;
    pyu_strncat = yu_strncat_wchar;
    pyu_u2a = yu_u2a_wchar;
    pyu_a2u = yu_a2u_wchar;
    pFromUnicodeToDefaultCP = yu_FromUnicodeToDefaultCP_wchar;
    pFromDefaultCPToUnicode = yu_FromDefaultCPToUnicode_wchar;
    pyu_strFromWCS = yu_strFromWCS_wchar;
    pyu_strToWCS = yu_strToWCS_wchar;
}

void init_client_factories() {
    internal::pGetLocalizableSys_Shared = GetLocalizableSys_client;
    internal::pGetLocalizableSys_Exclusive = GetLocalizableSys_client;
    internal::pCreateConverter_void = CreateConverter_void_client;
    internal::pCreateConverter_a = CreateConverter_a_client;
    internal::pCreateLocale = CreateLocale_client;
}

// The earliest priority open to a library, so that static objects linked with it find the hooks filled.
[[gnu::constructor(101)]] void InstallOnLoad() { InitBackpointers(); }

} // namespace
} // namespace zem

void InitBackpointers() {
    zem::String::sFactory = zem::GetStringFactoryClient();
    zem::init_ustdio_pointers();
    zem::init_client_factories();
}

void InitBackpointersClient() { InitBackpointers(); }
