#pragma once

// The client's UTF-16 routines. <yshared/text_hooks.h> says what each does, under the name of its hook.

#include <yshared/converter.h>

namespace zem {

char const* yu_detectUnicodeSignature_wchar(char const* bytes, int length, int* markLength);

bool yu_isalpha_wchar(long character);
bool yu_isdigit_wchar(long character);
bool yu_isspace_wchar(long character);
long yu_toupper(long character);

int yu_strlen_wchar(unsigned short const* text);
unsigned short const* yu_strchr_wchar(unsigned short const* text, unsigned short unit);
unsigned short const* yu_strrchr_wchar(unsigned short const* text, unsigned short unit);

int yu_strcmp_uu_wchar(unsigned short const* left, unsigned short const* right);
int yu_strcmp_ua_wchar(unsigned short const* left, char const* right);
int yu_strcmp_au_wchar(char const* left, unsigned short const* right);
int yu_stricmp_uu_wchar(unsigned short const* left, unsigned short const* right);
int yu_stricmp_ua_wchar(unsigned short const* left, char const* right);
int yu_stricmp_au_wchar(char const* left, unsigned short const* right);
int yu_strncmp_uu_wchar(unsigned short const* left, unsigned short const* right, int count);
int yu_strncmp_ua_wchar(unsigned short const* left, char const* right, int count);
int yu_strncmp_au_wchar(char const* left, unsigned short const* right, int count);

int yu_strcoll_uu_wchar(unsigned short const* left, int leftLength, unsigned short const* right, int rightLength,
                        I_Collator* collator);
int yu_strcoll_ss_wchar(String const& left, String const& right, I_Collator* collator);

unsigned short* yu_strcpy_uu_wchar(unsigned short* target, unsigned short const* source);
unsigned short* yu_strcpy_ua_wchar(unsigned short* target, char const* source);
unsigned short* yu_strncpy_wchar(unsigned short* target, unsigned short const* source, int count);
unsigned short* yu_strncat_wchar(unsigned short* target, unsigned short const* source, int count);

void yu_u2a_wchar(unsigned short const* source, char* target, int length, bool terminate);
void yu_a2u_wchar(char const* source, unsigned short* target, int length, bool terminate);
int yu_FromUnicodeToDefaultCP_wchar(unsigned short const* source, int length, char* target, int capacity);
int yu_FromDefaultCPToUnicode_wchar(char const* source, int length, unsigned short* target, int capacity);

int yu_strFromWCS_wchar(unsigned short* target, int capacity, wchar_t const* source, int length);
int yu_strToWCS_wchar(wchar_t* target, int capacity, unsigned short const* source, int length);

} // namespace zem
