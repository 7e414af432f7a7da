#pragma once
// How the device reaches the network right now, as the analytics events report it ("wi-fi" for a
// local-area network, "cellular" or "carrier" for a carrier's data network, nothing without a
// connection).
//
// On this machine: the interfaces that are up and running, are not the loopback, and hold an
// IPv4 address or an IPv6 address that is not link-local. A mobile-broadband interface (named
// wwan*, rmnet*, ccmni* or ppp*) counts as a carrier network; any other (Ethernet, Wi-Fi, a
// tunnel) as a local-area network, which wins when both are there.

#include <functional>
#include <string_view>

namespace Quillon::Game {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

// The reachability of this machine now (see above).
NetworkReachability DetectNetworkReachability();

// Whether an interface of that name is a carrier's data link.
bool IsCarrierInterfaceName(std::string_view name) noexcept;

using NetworkReachabilitySource = std::function<NetworkReachability()>;

}  // namespace Quillon::Game
