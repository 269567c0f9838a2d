// Answers that the real daemon cannot be made to give. This program's own definitions take the place of the system's
// DNS-SD client: its socket is always readable, and it repeats the test's answers for as long as it is asked.

#include <yclient/yclient.h>

#include <dns_sd.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <functional>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

std::function<void()> gDeliver;
std::function<void(DNSServiceBrowseReply, void*)> gBrowse;
std::function<void(DNSServiceResolveReply, void*)> gResolve;
std::function<void(DNSServiceQueryRecordReply, void*)> gQuery;
int gSocket = -1;

DNSServiceErrorType Begin(DNSServiceRef* reference, std::function<void()> deliver) {
    gSocket = open("/dev/zero", O_RDONLY);
    gDeliver = std::move(deliver);
    *reference = reinterpret_cast<DNSServiceRef>(&gSocket);
    return 0;
}

} // namespace

DNSServiceErrorType DNSServiceBrowse(DNSServiceRef* reference, DNSServiceFlags, uint32_t, char const*, char const*,
                                     DNSServiceBrowseReply reply, void* context) {
    return Begin(reference, [=] { gBrowse(reply, context); });
}

DNSServiceErrorType DNSServiceResolve(DNSServiceRef* reference, DNSServiceFlags, uint32_t, char const*, char const*,
                                      char const*, DNSServiceResolveReply reply, void* context) {
    return Begin(reference, [=] { gResolve(reply, context); });
}

DNSServiceErrorType DNSServiceQueryRecord(DNSServiceRef* reference, DNSServiceFlags, uint32_t, char const*, uint16_t,
                                          uint16_t, DNSServiceQueryRecordReply reply, void* context) {
    return Begin(reference, [=] { gQuery(reply, context); });
}

int DNSServiceRefSockFD(DNSServiceRef) { return gSocket; }

void DNSServiceRefDeallocate(DNSServiceRef) { close(std::exchange(gSocket, -1)); }

DNSServiceErrorType DNSServiceProcessResult(DNSServiceRef) {
    gDeliver();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return 0;
}

namespace {

TEST(DiscoveryAnswers, ABrowseEndsThoughMoreIsAlwaysComing) {
    std::string const overlong(5000, 'x');
    gBrowse = [&](DNSServiceBrowseReply reply, void* context) {
        reply(nullptr, 0, 0, 0, nullptr, nullptr, nullptr, context);
        reply(nullptr, 0, 0, kDNSServiceErr_Unknown, "failed", "_demo._tcp.", "local.", context);
        reply(nullptr, kDNSServiceFlagsMoreComing, 0, 0, overlong.c_str(), "_demo._tcp.", "local.", context);
    };
    auto const found = zem::yclient::LocateBonjourService("_demo._tcp");
    ASSERT_TRUE(found);
    for (zem::String const* name : *found)
        ASSERT_TRUE(*name == overlong + "._demo._tcp.local.");
    EXPECT_EQ(gSocket, -1);
}

TEST(DiscoveryAnswers, AResolutionPassesOverBrokenAnswers) {
    gResolve = [](DNSServiceResolveReply reply, void* context) {
        reply(nullptr, 0, 0, 0, nullptr, std::string(5000, 'x').c_str(), htons(4242), 0, nullptr, context);
        reply(nullptr, 0, 0, 0, nullptr, nullptr, 1, 0, nullptr, context);
        reply(nullptr, 0, 0, kDNSServiceErr_Unknown, nullptr, "failed.local.", 1, 0, nullptr, context);
    };
    gQuery = [](DNSServiceQueryRecordReply reply, void* context) {
        reply(nullptr, 0, 0, 0, nullptr, 1, 1, 4, "\xFF\xFE\xFD\xFC", 0, context);
        reply(nullptr, 0, 0, 0, nullptr, 1, 1, 4, nullptr, 0, context);
        reply(nullptr, 0, 0, 0, nullptr, 1, 1, 1, "a", 0, context);
        reply(nullptr, 0, 0, 0, nullptr, 1, 1, 16, "0123456789abcdef", 0, context);
    };
    unsigned short port = 0;
    EXPECT_EQ(zem::ResolveBonjour("Demo._demo._tcp.local.", port), "255.254.253.252");
    EXPECT_EQ(port, 4242);
    EXPECT_EQ(gSocket, -1);
}

} // namespace
