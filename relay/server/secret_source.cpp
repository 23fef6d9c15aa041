/*
 * Draws room codes, tokens and PINs from Qt's system generator, and compares secrets without
 * stopping at the first difference.
 */
#include "relay/server/secret_source.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace quillon::relay {

std::string SecretSource::roomCode() { return std::to_string(QRandomGenerator::system()->bounded(100000u, 1000000u)); }

std::string SecretSource::token() {
    // 24 bytes fill six 32-bit words and encode to 32 base64 characters.
    QByteArray raw(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), raw.size() / 4);
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString();
}

std::string SecretSource::pin() {
    std::string digits = std::to_string(QRandomGenerator::system()->bounded(0u, 1000000u));
    // A draw of 42 becomes 000042.
    return std::string(6 - digits.size(), '0') + digits;
}

bool sameSecret(const std::string& a, const std::string& b) {
    // An empty secret matches nothing, not even another empty one.
    if (a.size() != b.size() || a.empty()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace quillon::relay
