#pragma once

// Enumerations that several interfaces share. Most are only carried to the server, which gives them their meaning:
// the values that the client knows are named here, and any other travels unchanged, as in `ELockType{4}`.

namespace zem {

/// The type of a field or a value.
enum EValueType : unsigned int {
    kBooleanType = 2,
    kByteType = 3,
    kShortType = 4,
    kUShortType = 5,
    kMediumType = 6,
    kUMediumType = 7,
    kLongType = 8,
    kULongType = 9,
    kLLongType = 10,
    kULLongType = 11,
    kFloatType = 12,
    kDoubleType = 13,
    kDateType = 16,
    kTimeType = 17,
    kDateTimeType = 18,
    kStringType = 19,
    kVarCharType = 20,
    kFixedBinaryType = 21,
    kVarBinaryType = 22,
    kBlobType = 23,
    kTextType = 24,
    kPictureType = 25,
    kRecIDType = 28,
    kOIDType = 29,
    kObjectPtrType = 30,
    kEnumType = 33,
    kWideEnumType = 34,
    kMoneyType = 37,
    kVariantType = 38,
    kArrayType = 39,
    kCompoundType = 99,
};

/// Why a field's value is taken. The two act alike: the field becomes dirty, and no earlier value is kept.
enum class EValueAccess : short {
    kNewRecord = 1,
    kChange = 2,
};

enum class EVerboseLevel : short { kDefault = 0 };
enum class EDumpData : short { kDefault = 2 };
enum class OS_Type : short { kDefault = 0 };
enum class EStorageType : short { kDefault = 0 };
enum class ESearch : short { kDefault = 0 };

/// The client treats every kind that is not named here like `kPlain`.
enum class ELinkKind : short { kObjectPointer = 0, kPlain = 1, kOnValues = 3 };

/// What becomes of linked records when a record is deleted or updated, and which way a recursive link is walked.
enum class EOnDeletion : short {};
enum class EOnUpdate : short {};
enum class ERecursionDirection : short {};

enum class EKeyValueKind : short { kUndefined = 0, kFirstPlain = 1, kLastPlain = 3, kForTable = 4, kForLink = 5 };

enum class TYPE_CATEGORY : unsigned int { kGeneral = 0, kBinary = 8, kEnumerated = 11 };

namespace ysql {

enum class ECursorLocation : short {
    kClientSide = 1, ///< The whole result arrives with the reply.
    kServerSide = 2, ///< Records are fetched as the cursor moves.
};

/// Which locks these stand for is the server's matter. Only a server-side cursor with one of the two cached types may
/// be served from the record cache.
enum class ELockType : short { kDefault = 1, kFirstCached = 2, kLastCached = 3 };

enum class ECursorDirection : short { kDefault = 1 };

} // namespace ysql
} // namespace zem
