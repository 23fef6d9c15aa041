#pragma once
// The classroom relays a device may use, from the deployment settings:
// "relayUrls" (several addresses, separated by commas or blanks) and then
// "relayUrl" (one address, the older setting, still read) when the list
// does not hold it already. An address is "ws://host:port" or
// "wss://host:port"; a bare host means ws on port 8765. Addresses that
// cannot be used are left out; none at all means no relay is set up.
//
// RelayRotation is the place of one client in that list: it starts at the
// first relay and moves to the next when the client gives up on the one it
// uses (its relay is gone, or its room does not live there), round again
// after the last. Each relay link (the room client's, the quiz client's) keeps its own.

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace quillon::config {
class DeploymentSettings;
}

namespace quillon {

// One address as the settings write it; none when it is not a ws or wss address.
std::optional<QUrl> readRelayAddress(const QString& text);

// Every usable relay of the settings, in order, each once.
std::vector<QUrl> relayAddresses(const config::DeploymentSettings& deployment);

class RelayRotation {
public:
    explicit RelayRotation(const config::DeploymentSettings& deployment) : deployment_(deployment) {}

    // The relay to use now; none when no relay is set up. The list is read
    // from the settings each time, so a changed setting takes effect at the
    // next connection.
    std::optional<QUrl> current() const;
    // Gives up on the current relay: the next one is used from now on.
    void moveOn() { ++index_; }
    // How many relays the settings name.
    int count() const;

private:
    const config::DeploymentSettings& deployment_;
    unsigned index_ = 0;
};

}  // namespace quillon
