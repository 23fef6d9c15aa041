/*
 * Builds the relay list from the settings by normalising each address and dropping repeats, and
 * picks a client's current entry from a list read afresh on each call.
 */
#include "app/custom_code/games/room/relay_addresses.h"

#include "app/backend/config/deployment_settings.h"

#include <QRegularExpression>

namespace quillon {

namespace {

constexpr int kRelayDefaultPort = 8765;

}  // namespace

std::optional<QUrl> readRelayAddress(const QString& text) {
    QString value = text.trimmed();
    if (value.isEmpty()) return std::nullopt;
    // Must come before parsing, since "myhost:9000" alone would have "myhost" taken for the
    // scheme.
    if (!value.contains(QLatin1String("://"))) value = QStringLiteral("ws://") + value;
    QUrl url(value, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    if (url.scheme() != QLatin1String("ws") && url.scheme() != QLatin1String("wss")) return std::nullopt;
    if (url.port() < 0) url.setPort(kRelayDefaultPort);
    return url;
}

std::vector<QUrl> relayAddresses(const config::DeploymentSettings& deployment) {
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    QStringList texts = deployment.value(QStringLiteral("relayUrls")).split(separators, Qt::SkipEmptyParts);
    texts.append(deployment.value(QStringLiteral("relayUrl")));
    std::vector<QUrl> out;
    for (const QString& text : texts) {
        const std::optional<QUrl> url = readRelayAddress(text);
        if (url && std::find(out.begin(), out.end(), *url) == out.end()) out.push_back(*url);
    }
    return out;
}

std::optional<QUrl> RelayRotation::current() const {
    const std::vector<QUrl> all = relayAddresses(deployment_);
    if (all.empty()) return std::nullopt;
    // The index only grows and is reduced here, so it fits a list of changed length: 5 with three
    // relays gives the third.
    return all[index_ % all.size()];
}

int RelayRotation::count() const { return int(relayAddresses(deployment_).size()); }

}  // namespace quillon
