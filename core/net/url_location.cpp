/*
 * Keeps where a database is found: an empty host becomes "localhost" on construction, so a clone
 * is handed the name already filled in.
 */
#include <yclient/url_location.h>

namespace zem {

URL_Location::URL_Location(String const& host, String const& dbName, unsigned short port)
    : mHost(host.isEmpty() ? String("localhost") : host), mDbName(dbName), mPort(port) {}

smart_ptr<I_Location> URL_Location::Clone() const { return make_smart<URL_Location>(mHost, mDbName, mPort); }

bool URL_Location::get_IsUndefined() const { return mHost.isEmpty() && mDbName.isEmpty() && mPort == 0; }

} // namespace zem
