#pragma once

// Moves a whole file between this machine and the server, in the form that the server's protocol calls for. The caller
// holds the connection's lock. A file that was only partly written stays as it is.

#include <yshared/compressor.h>
#include <yshared/location.h>
#include <yshared/packet.h>
#include <yshared/stream.h>

namespace zem {

/// The file as one parameter of a request or a reply: its length, then its bytes.
void PutFile(I_PacketSnd& request, smart_ptr<I_Location> const& location);
void GetFile(I_PacketRcv& reply, smart_ptr<I_Location> const& location);

// The file as a run of chunks between a request and its reply. These answer whether the whole file arrived. Whether
// they return or throw, either the run is over and the operation's reply is the next packet, or the stream has been
// invalidated.

/// A failure of the local file is thrown.
bool SendFile(smart_ptr<I_Location> const& location, I_OStream& out, I_IStream& in,
              smart_ptr<I_Compressor> const& compressor, bool is64bit, bool uncompressed);
bool ReceiveFile(smart_ptr<I_Location> const& location, I_OStream& out, I_IStream& in,
                 smart_ptr<I_Compressor> const& compressor, bool is64bit, bool uncompressed);

/// The newer form, which opens with each side's word on whether it has its file. A failure of the local file is told
/// to the server and answered with false; only a file that cannot be created is thrown.
bool SendFile_367(smart_ptr<I_Location> const& location, I_OStream& out, I_IStream& in,
                  smart_ptr<I_Compressor> const& compressor, bool is64bit, bool uncompressed);
bool ReceiveFile_367(smart_ptr<I_Location> const& location, I_OStream& out, I_IStream& in,
                     smart_ptr<I_Compressor> const& compressor, bool is64bit, bool uncompressed);

} // namespace zem
