#pragma once

#include <yshared/export.h>

namespace zem {

/// The codes of the errors that the library raises itself; an error reply carries the server's own. Bits 12 to 19
/// name the family and the low byte the case.
enum EErrorCode : unsigned int {
    kErrorNotSupported = 0x0A000,
    kErrorBadArgument = 0x0A501, ///< Null, not made by this library, or out of range. Nothing was sent.
    kErrorNullObject = 0x0A502,  ///< A null `smart_ptr` was used, such as the answer of a lookup that found nothing.
    kErrorNullConnection = 0x0A503,

    kErrorCharacterSet = 0x2C000,

    kErrorNoDatabaseLocation = 0x51501,

    kErrorCacheFull = 0x53503,
    kErrorPictureTooLarge = 0x53504,

    kErrorCursorReadOnly = 0x56500,

    kErrorFile = 0x59000,
    kErrorNullFile = 0x59502,
    kErrorFileNotFound = 0x59503,

    kErrorEndOfStream = 0x60508,
    kErrorStreamRead = 0x6050A,
    kErrorStreamWrite = 0x6050B,
    kErrorShortRead = 0x6050D,

    kErrorTls = 0x63000,
    kErrorTlsCertificate = 0x63501,

    kErrorDiscovery = 0x64501,
    kErrorDiscoveryWait = 0x64502,

    kErrorSqlite = 0x68500,

    kErrorKeyValueKind = 0x69000,

    kErrorNoCurrentRecord = 0x70504,

    kErrorConnection = 0x82000,
    kErrorServerTooOld = 0x82502,
    kErrorNotConnected = 0x8250B,
    kErrorPacketTooNew = 0x82514,
    kErrorMalformedReply = 0x82515,
    kErrorNotificationsEnded = 0x82516, ///< The notification listener has stopped; the connection itself is open.

    kErrorWrongStringMode = 0x99514,
};

/// A few words on what one of the codes above means, in English, for `xException::what()`. Null for any other code,
/// such as a server's.
YSHARED_API char const* DescribeError(unsigned int code) noexcept;

} // namespace zem
