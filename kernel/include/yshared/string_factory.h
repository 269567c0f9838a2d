#pragma once

#include <yshared/string.h>
#include <yshared/unknown.h>

namespace zem {

class I_Converter;

/// The text behind a `String`: 8-bit bytes or UTF-16 code units, used by one thread at a time. Only `SetTo` and the
/// sized `GetBuffer` calls change the form. Every other operation adapts an argument of the other form unit by unit:
/// a byte is sign-extended, and a code unit keeps its low byte.
///
/// Positions count from 0 and are taken within the text. A length of -1 means "up to the terminator", and a null
/// text is empty. A new string is returned with no references.
class YSHARED_API I_String : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_String;

    virtual I_String* Clone() const = 0;

    /// Takes the text and its form, and answers the length.
    virtual int SetTo(I_String const* other) = 0;
    virtual int SetTo(unsigned short const* text, int length = -1) = 0;
    virtual int SetTo(char const* text, int length = -1) = 0;

    /// -1, 0 or 1. Whole texts are compared, except that a UTF-16 string compares only `length` units with a UTF-16
    /// argument that gives one.
    virtual int Compare(I_String const* other) const = 0;
    virtual int Compare(unsigned short const* text, int length = -1) const = 0;
    virtual int Compare(char const* text, int length = -1) const = 0;

    /// Ignores the case of ASCII letters. No options are defined.
    virtual int CaseCompare(I_String const* other, unsigned int options = 0) const = 0;
    virtual int CaseCompare(unsigned short const* text, int length = -1, unsigned int options = 0) const = 0;
    virtual int CaseCompare(char const* text, int length = -1, unsigned int options = 0) const = 0;

    virtual bool StartsWith(I_String const* other) const = 0;
    virtual bool EndsWith(I_String const* other) const = 0;

    virtual unsigned int get_Capacity() const = 0;
    virtual unsigned int get_Length() const = 0;
    virtual bool get_IsEmpty() const = 0;

    /// A buffer to write more than `length` units into; `ReleaseBufferU` then says how many there are. The text is
    /// lost unless it is UTF-16 and has that room already.
    virtual unsigned short* GetBufferU(int length) = 0;
    /// The terminated text. For an 8-bit string it is a copy, valid until the next call.
    virtual unsigned short const* GetBufferU() const = 0;
    /// On an 8-bit string these two throw `kErrorWrongStringMode` as a plain `unsigned int`.
    virtual unsigned short* ReleaseBufferU(int length = -1) = 0;
    /// The caller frees the buffer with `delete[]`; the string is left empty.
    virtual unsigned short* GetBufferOwnershipU() = 0;

    /// The same four for 8-bit text.
    virtual char* GetBufferA(int length) = 0;
    virtual char const* GetBufferA(char const* encoding) const = 0;
    virtual int ReleaseBufferA(int length = -1) = 0;
    virtual char* GetBufferOwnershipA() = 0;

    /// Replace the text by the number, in decimal or as "0xFF". A double gets the fewest digits that identify it.
    virtual void ConvertInt_10(int number) = 0;
    virtual void ConvertUInt_10(unsigned int number) = 0;
    virtual void ConvertLLong_10(long long number) = 0;
    virtual void ConvertULLong_10(unsigned long long number) = 0;
    virtual void ConvertInt_16(int number) = 0;
    virtual void ConvertLLong_16(long long number) = 0;
    virtual void ConvertDouble(double number) = 0;

    virtual void ConvertAndAppendInt_10(int number) = 0;
    virtual void ConvertAndAppendUInt_10(unsigned int number) = 0;
    virtual void ConvertAndAppendLLong_10(long long number) = 0;
    virtual void ConvertAndAppendULLong_10(unsigned long long number) = 0;
    virtual void ConvertAndAppendDouble(double number) = 0;

    /// The decimal number at the start of the text, after any blanks; 0 when there is none or it does not fit.
    virtual int ParseInt() const = 0;
    virtual unsigned int ParseUInt() const = 0;
    virtual long long ParseLLong() const = 0;
    virtual unsigned long long ParseULLong() const = 0;
    virtual double ParseDouble() const = 0;

    virtual void Append(I_String const* other) = 0;
    virtual void Append(unsigned short const* text, int length = -1) = 0;
    virtual void Append(char const* text, int length = -1) = 0;
    virtual void Append(unsigned short unit) = 0;

    virtual I_String* Mid(int position, int count) const = 0;
    virtual I_String* Left(int count) const = 0;
    virtual I_String* Right(int count) const = 0;

    virtual void Insert(int position, I_String const* other) = 0;
    /// Frees the buffer.
    virtual void Remove() = 0;
    virtual void Remove(int position, int count) = 0;
    /// Surrogate pairs and UTF-8 sequences stay whole.
    virtual void Reverse() = 0;
    /// Answers the length that is left.
    virtual int Truncate(int length) = 0;
    /// Drops ASCII white space from both ends.
    virtual void Trim() = 0;
    /// Replaces every occurrence.
    virtual void Replace(I_String const* what, I_String const* with) = 0;
    /// Only ASCII letters change.
    virtual void ToUpper() = 0;
    virtual void ToLower() = 0;

    /// A position, or -1.
    virtual int Find(unsigned short unit, int start = 0) const = 0;
    virtual int ReverseFind(unsigned short unit) const = 0;
    virtual int FindOneOf(unsigned short const* units) const = 0;
    virtual int FindOneOf(char const* units) const = 0;
    virtual int Find(unsigned short const* text, int start = 0) const = 0;
    virtual int IndexOf(I_String const* other, int start = 0) const = 0;

    /// 0 outside the text.
    virtual unsigned short get_CharAt(int position) const = 0;
    /// Each does nothing to a string of the other form.
    virtual void put_CharAt(int position, unsigned short unit) = 0;
    virtual void put_CharAt(int position, char unit) = 0;

    virtual void AddXmlEncoding() = 0;
    virtual void RemoveXmlEncoding() = 0;
    virtual void AddJsonEncoding() = 0;
    /// Doubles each single quote, as the inside of an SQL literal needs.
    virtual void Escape() = 0;

    virtual bool get_IsSingleByte() const = 0;
};

/// Makes strings, each with no references. Any thread may call it.
class YSHARED_API I_StringFactory : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_StringFactory;

    virtual I_String* CreateString(unsigned short const* text) const = 0;
    virtual I_String* CreateString(unsigned short const* begin, unsigned short const* end) const = 0;
    virtual I_String* CreateString(unsigned short const* text, int length) const = 0;

    /// The bytes as they are, up to the length or the terminator, whatever their encoding.
    virtual I_String* CreateString(char const* text, int length, char const* encoding) const = 0;
    /// UTF-16 made by the converter; without one, the bytes as they are.
    virtual I_String* CreateString(char const* text, int length, I_Converter* converter) const = 0;

    /// `count` copies of the unit, as far as the capacity allows.
    virtual I_String* CreateString(int capacity, unsigned short unit, int count) const = 0;
    virtual I_String* CreateString(int capacity, char unit, int count) const = 0;

    /// An exact copy, zeros included. This is how a `String` makes its text.
    virtual I_String* CreateString(StoredText text) const = 0;
};

/// The process's factory. It is never destroyed, so strings can be made while static objects die.
YSHARED_API I_StringFactory* GetStringFactoryClient();

} // namespace zem
