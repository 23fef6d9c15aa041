#pragma once
// The reply of the backend callable that issues an Alibaba Cloud speech token:
// the token, its expiry (a whole number) and the app key. The app state starts
// with an empty one.

#include "app/backend/schema/structs/base_struct.h"
#include "app/backend/schema/util/shared_fields.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace quillon {

class AliCloudTokenStruct : public BaseStruct {
public:
    struct Fields {
        std::optional<QString> token = std::nullopt;
        std::optional<qint64> expires = std::nullopt;
        std::optional<QString> appKey = std::nullopt;
    };

    AliCloudTokenStruct() = default;
    // Any subset of the fields by name: AliCloudTokenStruct({.token = ...}).
    explicit AliCloudTokenStruct(Fields fields) : d_(std::move(fields)) {}

    QString token() const { return d_->token.value_or(QString()); }
    void setToken(const QString& value) { d_->token = value; }
    bool hasToken() const { return d_->token.has_value(); }
    qint64 expires() const { return d_->expires.value_or(0); }
    void setExpires(qint64 value) { d_->expires = value; }
    bool hasExpires() const { return d_->expires.has_value(); }
    QString appKey() const { return d_->appKey.value_or(QString()); }
    void setAppKey(const QString& value) { d_->appKey = value; }
    bool hasAppKey() const { return d_->appKey.has_value(); }

    static AliCloudTokenStruct fromMap(const nlohmann::ordered_json& map);
    // fromMap of a map; std::nullopt for anything else (null included).
    static std::optional<AliCloudTokenStruct> maybeFromMap(const nlohmann::ordered_json& value);
    QString structName() const override { return QStringLiteral("AliCloudTokenStruct"); }
    nlohmann::ordered_json toMap() const override;
    bool operator==(const AliCloudTokenStruct& other) const;
    std::size_t hash() const;

    // True when both are handles to the very same fields.
    bool isSameObject(const AliCloudTokenStruct& other) const { return d_.isSame(other.d_); }

private:
    schema::SharedFields<Fields> d_;
};

}  // namespace quillon
