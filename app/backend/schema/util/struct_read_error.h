#pragma once
// The error a struct reader raises when a map holds a value of the wrong kind
// for a field. Readers build nothing partly: the error leaves no struct behind.

#include <QString>

#include <stdexcept>

namespace quillon {

class StructReadError : public std::runtime_error {
public:
    explicit StructReadError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

}  // namespace quillon
