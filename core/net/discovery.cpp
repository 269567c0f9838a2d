/*
 * Finds servers through DNS-SD and turns a service's name into an IPv4 address and a port. An
 * operation starts a `Question` whose callback writes into a plain result object, and
 * `HandleEvents` feeds it replies until a predicate is content with that result or the time is up.
 * Listing returns full names; resolving splits such a name, asks for its host and port, and then
 * for the host's A record. One mutex serializes both. Running out of time leaves an empty result,
 * while a failed start or wait throws.
 */
#include "core/net/socket.h"

#include <yclient/yclient.h>
#include <yshared/unicode.h>

#include <arpa/inet.h>
#include <cerrno>
#include <dns_sd.h>
#include <poll.h>
#include <sstream>
#include <vector>

namespace zem {
namespace {

using namespace std::chrono_literals;
using Clock = Deadline::clock;

constexpr auto kBrowseTime = 3s;
constexpr auto kAnswerTime = 2s;

// Browses and resolutions run one at a time, because the system's client keeps state of its own.
std::mutex gBonjourMutex;

[[noreturn]] void Fail(unsigned int code, int number) { throw xBonjourError(code, std::to_string(number)); }

// One running browse, resolution or query. Its callback runs inside `HandleEvents`, on the calling thread.
class Question : noncopyable {
public:
    ~Question() {
        // Still null when the call that should have started the question failed.
        if (mReference)
            DNSServiceRefDeallocate(mReference);
    }

    DNSServiceRef* reference() { return &mReference; }

    // A readable socket does not promise an answer, so one round is not enough.
    template <class Predicate>
    void HandleEvents(Clock::duration limit, Predicate isDone) {
        // The limit counts from this call, so two calls on one question get a full limit each.
        Deadline const deadline = Clock::now() + limit;
        while (!isDone() && Clock::now() < deadline) {
            EWait const outcome = WaitFor(DNSServiceRefSockFD(mReference), POLLIN, deadline);
            if (outcome == EWait::kFailed)
                Fail(kErrorDiscoveryWait, errno);
            // `DNSServiceProcessResult` blocks when nothing has arrived, so it runs only after the
            // socket was reported readable. A time-out does nothing here; the loop's own condition
            // then ends it without an exception.
            if (outcome == EWait::kReady && DNSServiceProcessResult(mReference) != kDNSServiceErr_NoError)
                Fail(kErrorDiscovery, errno);
        }
    }

private:
    DNSServiceRef mReference = nullptr;
};

struct Browsed {
    std::vector<std::string> names;
    // Starts as true, so that a browse without a reply yet does not pass for a finished one.
    bool isMoreComing = true;
};

struct Resolved {
    std::string host;
    unsigned short port = 0;
};

void BrowseReply(DNSServiceRef, DNSServiceFlags flags, uint32_t, DNSServiceErrorType error, char const* instance,
                 char const* type, char const* domain, void* context) {
    // A reply that is skipped here leaves `isMoreComing` as it was.
    if (error != kDNSServiceErr_NoError || !instance || !type || !domain)
        return;
    auto& browsed = *static_cast<Browsed*>(context);
    // The type arrives with its trailing dot, so only the instance needs one added: "Sales",
    // "_demo._tcp." and "local." give "Sales._demo._tcp.local.".
    browsed.names.push_back(std::string(instance) + "." + type + domain);
    browsed.isMoreComing = (flags & kDNSServiceFlagsMoreComing) != 0;
}

void ResolveReply(DNSServiceRef, DNSServiceFlags, uint32_t, DNSServiceErrorType error, char const*, char const* host,
                  uint16_t port, uint16_t, unsigned char const*, void* context) {
    // The port comes in network byte order. Port 80 is the bytes 0x00 0x50, which a little-endian
    // machine would read as 20480 without `ntohs`.
    if (error == kDNSServiceErr_NoError && host)
        *static_cast<Resolved*>(context) = {host, ntohs(port)};
}

void QueryReply(DNSServiceRef, DNSServiceFlags, uint32_t, DNSServiceErrorType error, char const*, uint16_t, uint16_t,
                uint16_t size, void const* record, uint32_t, void* context) {
    char dotted[INET_ADDRSTRLEN];
    // An A record holds exactly four bytes. Anything of another size is ignored, and the address
    // stays empty, which keeps `QueryAddress` waiting.
    if (error == kDNSServiceErr_NoError && record && size == sizeof(in_addr) &&
        inet_ntop(AF_INET, record, dotted, sizeof dotted))
        *static_cast<std::string*>(context) = dotted;
}

// Names in DNS-SD are UTF-8, and the system's client may end the process over one that is not.
bool IsUTF8(std::string_view text) { return ToUTF8(ToUTF16(text)) == text; }

struct ServiceName {
    std::string instance;
    std::string type;
    std::string domain;
};

// "Sales._demo._tcp.local" is "Sales", "_demo._tcp" and "local.". Fewer than four labels are not a service's name.
std::optional<ServiceName> ParseToSeparate(char const* fullName) {
    std::vector<std::string> labels;
    std::istringstream text(fullName);
    // Empty labels are dropped, so a trailing dot changes nothing: "Sales._demo._tcp.local." also
    // has four labels.
    for (std::string label; std::getline(text, label, '.');)
        if (!label.empty())
            labels.push_back(label);
    if (labels.size() < 4)
        return std::nullopt;

    // The type takes exactly two labels and the domain all the others, so
    // "Sales._demo._tcp.corp.local" has the domain "corp.local.".
    ServiceName name{labels[0], labels[1] + "." + labels[2], {}};
    for (std::size_t i = 3; i < labels.size(); ++i)
        name.domain += labels[i] + ".";
    return name;
}

std::vector<std::string> FindServers(char const* type, char const* domain) {
    std::lock_guard const lock(gBonjourMutex);
    // Declared before the question, and so destroyed after it: the callback's pointer stays valid
    // for as long as the question can use it. The two functions below keep the same order.
    Browsed browsed;
    Question browse;
    if (DNSServiceBrowse(browse.reference(), 0, 0, type, domain, BrowseReply, &browsed) != kDNSServiceErr_NoError)
        Fail(kErrorDiscovery, errno);
    // Nothing tells when the last server has answered, so they all get their time.
    browse.HandleEvents(kBrowseTime, [] { return false; });
    // Goes on only if the last reply announced more, or if none came at all. An empty search
    // therefore takes about 3 + 2 = 5 seconds.
    browse.HandleEvents(kAnswerTime, [&] { return !browsed.isMoreComing; });
    return browsed.names;
}

// The caller must hold `gBonjourMutex`, as must the caller of `QueryAddress`. An empty host in the
// result means that no usable answer came in time.
Resolved ResolveService(ServiceName const& name) {
    Resolved resolved;
    Question resolution;
    if (int const error = DNSServiceResolve(resolution.reference(), 0, 0, name.instance.c_str(), name.type.c_str(),
                                            name.domain.c_str(), ResolveReply, &resolved))
        Fail(kErrorDiscovery, error);
    resolution.HandleEvents(kAnswerTime, [&] { return !resolved.host.empty(); });
    return resolved;
}

std::string QueryAddress(std::string const& host) {
    std::string address;
    Question query;
    if (int const error = DNSServiceQueryRecord(query.reference(), 0, 0, host.c_str(), kDNSServiceType_A,
                                                kDNSServiceClass_IN, QueryReply, &address))
        Fail(kErrorDiscovery, error);
    query.HandleEvents(kAnswerTime, [&] { return !address.empty(); });
    return address;
}

} // namespace

smart_ptr<StringPtrArray> yclient::LocateBonjourService(char const* serviceType, char const* domain) {
    // A null domain is allowed and leaves the choice of domains to the system. The null tests come
    // first because `IsUTF8` cannot take a null pointer.
    if (!serviceType || !IsUTF8(serviceType) || (domain && !IsUTF8(domain)))
        return nullptr;
    std::vector<std::string> const names = FindServers(serviceType, domain);
    if (names.empty())
        return nullptr;

    // With room for all of them, adding a name cannot throw and lose it.
    auto list = make_smart<StringPtrArray>(names.size(), EOwnership::kOwnsItems);
    for (std::string const& name : names)
        list->AddItem(new String(name.c_str(), -1, "UTF-8"));
    return list;
}

// Success shows in the returned text, not in the port: when the host is found but its address is
// not, the text is empty although `port` is already set.
String ResolveBonjour(char const* name, unsigned short& port) {
    port = 0;
    auto const parts = name && IsUTF8(name) ? ParseToSeparate(name) : std::nullopt;
    if (!parts)
        return {};

    // Held across both questions. The mutex is not recursive, so nothing called from here may lock
    // it again, as `FindServers` does.
    std::lock_guard const lock(gBonjourMutex);
    Resolved const resolved = ResolveService(*parts);
    if (resolved.host.empty())
        return {};
    port = resolved.port;
    return QueryAddress(resolved.host);
}

} // namespace zem
