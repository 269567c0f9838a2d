#pragma once

#include <yshared/connection.h>

namespace zem {

/// The face that ties a proxy to its object on the server.
class YSHARED_API I_Connectable : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_Connectable;

    /// Move the id as 8 bare bytes over the connection's streams, outside any packet.
    virtual void ReadRemoteID() = 0;
    virtual void WriteRemoteID() const = 0;

    /// Reads again what the proxy keeps of the server's object, if it keeps anything.
    virtual void RecvStructure() = 0;
    virtual void SendStructure() = 0;

    virtual smart_ptr<I_Connection> get_Connection() const = 0;
    virtual void put_Connection(smart_ptr<I_Connection> connection) = 0;

    virtual unsigned long long get_RemoteID() const = 0;
    virtual void put_RemoteID(unsigned long long remoteID) = 0;

    virtual bool get_IsStatic() const = 0;
};

} // namespace zem
