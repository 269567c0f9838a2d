// A connection in TLS, which trusts the server's certificate through a store of its own rather than the system's.

#include <yclient/yclient.h>

#include <iostream>

using namespace zem;

int main(int argc, char** argv) try {
    if (argc != 4)
        throw std::invalid_argument("usage: tls HOST PORT TRUST_STORE");

    yclient::YestraInitC();
    // A PEM file of certificates, or a folder of hashed ones. The server's must chain to one of them and match the
    // host's name or address.
    yclient::SetTrustStore(argv[3]);

    auto const connection = yclient::CreateConnection(argv[1], "guest", "secret", "UTF-8", std::stoi(argv[2]));
    connection->UseSSL(); // Before `Open`.
    connection->Open();
    {
        auto const sql = yclient::CreateSqlDatabase(connection);
        auto const database = sql->get_BaseDatabase();
        database->put_Location(make_smart<Location>("vault"));
        database->get_Exists() ? database->Open() : database->Create(); // The server keeps it from one run to the next.
        auto const rows = sql->SqlSelect("SELECT 'over TLS' AS greeting");
        std::cout << "The server says: " << rows->get_Field("greeting")->get_Value()->get_String() << '\n';
    }
    connection->Close();

    // Without the store, the system's does not know the server's authority, and the connection is refused.
    yclient::SetTrustStore("");
    auto const stranger = yclient::CreateConnection(argv[1], "guest", "secret", "UTF-8", std::stoi(argv[2]));
    stranger->UseSSL();
    try {
        stranger->Open();
    } catch (xSSLError const&) {
        std::cout << "Without the trust store: refused, and connected is " << std::boolalpha
                  << stranger->get_IsConnected() << '\n';
    }
    yclient::YestraShutDownC();
} catch (std::exception const& error) {
    std::cerr << error.what() << '\n';
    return EXIT_FAILURE;
}
