#pragma once
// The callbacks the recognisers' start actions take from their screens.

#include <QString>

#include <functional>

namespace quillon::speech {

using TextCallback = std::function<void(const QString& text)>;
// Receives socket errors, the service's own error messages and the notice of
// a reply that could not be read; never an address, key or token.
using ErrorTextCallback = std::function<void(const QString& error)>;

}  // namespace quillon::speech
