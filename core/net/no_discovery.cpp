// Takes the place of discovery.cpp in a build without DNS-SD.

#include <yclient/yclient.h>

namespace zem {
namespace {

[[noreturn]] void Refuse() { throw xFeatureError(kErrorNotSupported, "The library was built without discovery."); }

} // namespace

smart_ptr<StringPtrArray> yclient::LocateBonjourService(char const*, char const*) { Refuse(); }

String ResolveBonjour(char const*, unsigned short&) { Refuse(); }

} // namespace zem
