#pragma once

#include <yshared/string.h>

namespace zem {

/// What a conversion or a comparison leaves in its status word.
enum ETextStatus : int { kTextOK = 0, kTextFailed = 1, kTextOverflow = 15 };

/// Converts between UTF-16 and one encoding. It has no reference count: whoever made it deletes it. A length of -1
/// means "up to the terminator", and a capacity includes the terminator.
class YSHARED_API I_Converter {
public:
    virtual ~I_Converter() = default;

    virtual String get_Encoding() const = 0;
    virtual bool get_IsSingleByte() const = 0;
    virtual int getType() const = 0;
    /// No character takes more bytes than this.
    virtual int getMaxCharSize() const = 0;

    /// Both answer the number of units written, without the terminator.
    virtual int fromUChars(char* target, int capacity, unsigned short const* source, int length, int* status) const = 0;
    virtual int toUChars(unsigned short* target, int capacity, char const* source, int length, int* status) const = 0;

    /// Converts a text piece by piece, advancing both pointers. `isLast` marks the final piece.
    virtual void toUChars(unsigned short** target, unsigned short const* targetEnd, char const** source,
                          char const* sourceEnd, bool isLast, int* status) const = 0;
};

/// Orders texts by the rules of a language.
class YSHARED_API I_Collator {
public:
    virtual ~I_Collator() = default;

    /// Negative, 0 or positive.
    virtual int compare(unsigned short const* left, int leftLength, unsigned short const* right, int rightLength,
                        int* status) const = 0;
};

/// The rules of a language. Whoever made it deletes it.
class YSHARED_API I_Locale {
public:
    virtual ~I_Locale() = default;

    virtual char const* getName() const = 0;
    /// The caller deletes it. Null when the locale has no collation.
    virtual I_Collator* CreateCollator() const = 0;

    /// Both answer the number of units written, which is 0 when the locale has no case mapping.
    virtual int strToLower(unsigned short* target, int capacity, unsigned short const* source, int length,
                           int* status) const = 0;
    virtual int strToUpper(unsigned short* target, int capacity, unsigned short const* source, int length,
                           int* status) const = 0;

    /// The object of the library that supplies the rules, if there is one.
    virtual void* getImp() const = 0;
};

/// 8-bit text as terminated UTF-16, for as long as this object lives. Without a converter the text is read as UTF-8.
/// Throws `xFeatureError` with `kErrorCharacterSet` when the converter refuses it.
class YSHARED_API StToUTF16 {
public:
    explicit StToUTF16(char const* text, int length = -1, I_Converter const* converter = nullptr);

    unsigned short const* c_str() const { return mText.c_str(); }
    int length() const { return mText.length(); }

private:
    String mText;
};

} // namespace zem
