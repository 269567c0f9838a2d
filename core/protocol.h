#pragma once

// The fixed numbers of the wire protocol (docs/protocol.md). The code of an ordinary operation stands in its row, at
// the top of the file that sends it.

namespace zem {

constexpr unsigned int kPacketMagic = 0xF2F2F2F2;
constexpr unsigned int kPacketTrailer = 0xF4F4F4F4;
constexpr unsigned int kFrameMagic = 0xF5F5F5F5;
constexpr unsigned int kFrameTrailer = 0xF6F6F6F6;

constexpr unsigned int kGreetingWideIDs = 0x64646464;
constexpr unsigned int kGreetingRefused = 0xDDDDDDDD;

enum EBuiltInCommand : unsigned int {
    kCommandStartUp = 1,
    kCommandClose = 2,
    kCommandKeepAlive = 3,
    kCommandConnectDatabase = 6,
    kCommandStructure = 7,
    kCommandFetch = 8,
    kCommandRelease = 12,
    kCommandCreateSqlConnection = 13,
    kCommandFileChunk = 15,
    kCommandHighestProtocol = 16,
    kCommandConnectProject = 17,
    kCommandCreateNotificationCenter = 18,
    kCommandOpenNotificationChannel = 19,
    kCommandConnectSqliteDatabase = 20,
    kCommandSortFields = 21,
    kCommandSendFile = 22,
};

enum EReplyCode : unsigned int {
    kReplyStructure = 9,
    kReplyRecords = 10,
    kReplyChunkFailed = 69,
    kReplyAccepted = 79,
    kReplyNotification = 84,
    kReplyRefused = 87,
};

/// The ceiling on one reply that a connection starts with. The worst reply makes the client hold 21 times its plain
/// bytes and 100 KiB more (a structure of 65,535 fields, each name a `String` of 48 bytes), so this keeps a hostile
/// one under 1.4 GiB. An
/// ordinary result is shorter: the benchmark's client-side cursor of a million rows of four columns is 53 MB.
constexpr unsigned int kDefaultMaxReplySize = 64U << 20;

/// What a connection takes for the server's protocol until it has asked.
constexpr unsigned short gDefaultHighestProtocolServerSupport = 598;

/// A `kProtocolWith...` is the first version that has the thing named.
enum EProtocol : unsigned short {
    kProtocolHandshake = 768, ///< Of the probes and of file transfer, which every server understands.

    // For servers too old to tell their protocol, by their version text.
    kProtocolOfServer30 = 768,
    kProtocolOfOtherServers = 784,
    kProtocolOfServer352 = 850,
    kProtocolOfServer360 = 864,

    kProtocolWithChunkedFiles = 850,
    kProtocolWithDTFormat = 850,
    kProtocolWithQueryText = 864,
    kProtocolWithResultLists = 865,
    kProtocolWithLastRecID = 866,
    kProtocolWithProbeTime = 867,
    kProtocolWithTypeNames = 867,
    kProtocolWithResultMask = 867,
    kProtocolWithNotifications = 868,
    kProtocolWithDefaultExpressions = 869,
    kProtocolWithModifiedPositions = 869,
    kProtocolWithCursorOwner = 870,
    kProtocolWithTransferStatus = 871,
    kProtocolWithUploadPath = 872,
    kProtocolWithCompareType = 873,
    kProtocolWithOriginalIDs = 880,
    kProtocolWithArrayItems = 881,
    kProtocolWithFieldOrder = 882,
    kProtocolOldestAccepted = 883,
    kProtocolWithSendFile = 884,
    kProtocolWithPingPeriod = 885,
    kProtocolNewest = 886,
};

} // namespace zem
