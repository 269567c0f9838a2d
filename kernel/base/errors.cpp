/*
 * Turns an error code into fixed English words by searching a constant table. The xException
 * constructor puts these words after the code's heading and before the exception's own texts, so
 * they are written to be continued.
 */
#include <yshared/errors.h>

namespace zem {
namespace {

struct Description {
    // Keep it unique: the search stops at the first match, so a second line with the same code
    // would never be used.
    unsigned int code;
    // No closing stop, because a text may follow after a colon: "TLS failed" with the text "bad
    // record" reads "TLS failed: bad record". Start with a capital: when one exception becomes the
    // cause of another, WordsOf lowers that letter if a small one follows.
    char const* words;
};

// One line for each code that the library raises. The words say what happened, and what to do where that is not
// plain; the exception's texts follow them.
constexpr Description kDescriptions[] = {
    {kErrorNotSupported, "Not supported"},
    {kErrorBadArgument, "Bad argument, so nothing was sent"},
    {kErrorNullObject, "A null object was used: a lookup found nothing, or the pointer was never set. Test what a "
                       "lookup answers before using it"},
    {kErrorNullConnection, "The connection is null"},
    {kErrorCharacterSet, "The text does not fit its character set"},
    {kErrorNoDatabaseLocation, "The database has no location: give it one first"},
    {kErrorCacheFull,
     "The record cache is full: give YestraInitC a cache at least twice as large as the longest record"},
    {kErrorPictureTooLarge, "The picture needs more memory than SetMaxPictureSize allows"},
    {kErrorCursorReadOnly, "A client-side cursor cannot be edited: use a server-side cursor, a table or SQL"},
    {kErrorFile, "A file could not be used"},
    {kErrorNullFile, "No file was given"},
    {kErrorFileNotFound, "The file does not exist"},
    {kErrorEndOfStream, "The server closed the connection"},
    {kErrorStreamRead, "Nothing could be read: the connection is closed, its socket failed, or it timed out"},
    {kErrorStreamWrite, "The request could not be sent: the connection that this object was made on has been closed, "
                        "by Close() or after a failure, or its socket failed. Open it and get the object anew"},
    {kErrorShortRead, "The connection ended in the middle of a reply"},
    {kErrorTls, "TLS failed"},
    {kErrorTlsCertificate, "The server's certificate was not accepted"},
    {kErrorDiscovery, "The DNS-SD service failed, with its error number"},
    {kErrorDiscoveryWait, "Waiting for the DNS-SD service failed, with the system's error number"},
    {kErrorSqlite, "SQLite failed"},
    {kErrorKeyValueKind, "There is no key value of that kind"},
    {kErrorNoCurrentRecord, "There is no current record: move to one first"},
    {kErrorConnection, "Connection error"},
    {kErrorServerTooOld, "The server is too old for this library"},
    {kErrorNotConnected, "Not connected: the connection is not open, or was closed while the call ran. Open it, and "
                         "get the objects of an earlier opening anew"},
    {kErrorPacketTooNew, "The reply is framed for a newer protocol than this library reads"},
    {kErrorMalformedReply, "The server's reply makes no sense"},
    {kErrorNotificationsEnded, "No more notifications will arrive until the connection is opened again"},
    {kErrorWrongStringMode, "The string holds 8-bit text, not UTF-16"},
};

} // namespace

// The answer points to a string literal, so it stays valid for the whole run and must not be
// freed. Nothing here allocates or throws, which keeps the noexcept promise while an error is
// being built.
char const* DescribeError(unsigned int code) noexcept {
    for (Description const& description : kDescriptions)
        if (description.code == code)
            return description.words;
    // An unlisted code is no failure: Summarize takes null as no description, and the summary is
    // then the heading with whatever texts were given.
    return nullptr;
}

} // namespace zem
