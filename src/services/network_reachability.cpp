/*
 * Classifies the machine's connection by walking the system's list of interface addresses and
 * noting whether a carrier link or any other link is usable. The verdict is drawn after the whole
 * list is read, so the order of interfaces does not matter.
 */
#include "services/network_reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace Quillon::Game {

bool IsCarrierInterfaceName(std::string_view name) noexcept {
    // substr stops at the end of a short name, so "pp" is compared whole and fails, while "ppp0"
    // matches "ppp".
    for (std::string_view prefix : {"wwan", "rmnet", "ccmni", "ppp"})
        if (name.substr(0, prefix.size()) == prefix) return true;
    return false;
}

namespace {

// An entry can come without an address, hence the null check; families other than IPv4 and IPv6 do
// not count.
bool HoldsRoutableAddress(const sockaddr* address) {
    if (address == nullptr) return false;
    if (address->sa_family == AF_INET) return true;
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        return !IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
    }
    return false;
}

}  // namespace

NetworkReachability DetectNetworkReachability() {
    ifaddrs* list = nullptr;
    // A failed query is reported as no connection, and there is no list to free.
    if (::getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool lan = false;
    bool carrier = false;
    for (const ifaddrs* item = list; item != nullptr; item = item->ifa_next) {
        const unsigned flags = item->ifa_flags;
        if ((flags & IFF_UP) == 0 || (flags & IFF_RUNNING) == 0 || (flags & IFF_LOOPBACK) != 0) continue;
        if (!HoldsRoutableAddress(item->ifa_addr)) continue;
        if (item->ifa_name != nullptr && IsCarrierInterfaceName(item->ifa_name)) carrier = true;
        else lan = true;
    }
    ::freeifaddrs(list);
    if (lan) return NetworkReachability::ReachableViaLocalAreaNetwork;
    if (carrier) return NetworkReachability::ReachableViaCarrierDataNetwork;
    return NetworkReachability::NotReachable;
}

}  // namespace Quillon::Game
