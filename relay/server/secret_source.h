#pragma once
// Room codes, tokens and PINs, drawn from the system's secure random source.

#include <string>

namespace quillon::relay {

class SecretSource {
public:
    virtual ~SecretSource() = default;
    // Six digits, the first not 0.
    virtual std::string roomCode();
    // 32 characters of the URL-safe base64 alphabet (192 random bits).
    virtual std::string token();
    // Six digits.
    virtual std::string pin();
};

// Compares two secrets in time that does not depend on where they differ.
bool sameSecret(const std::string& a, const std::string& b);

}  // namespace quillon::relay
