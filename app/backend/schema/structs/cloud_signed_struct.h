#pragma once
// The reply of a backend callable that signs a speech-service address.

#include "app/backend/schema/structs/base_struct.h"
#include "app/backend/schema/util/shared_fields.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace quillon {

class CloudSignedStruct : public BaseStruct {
public:
    struct Fields {
        std::optional<QString> signedUrl = std::nullopt;
        std::optional<bool> success = std::nullopt;
        std::optional<QString> error = std::nullopt;
        std::optional<QString> appKey = std::nullopt;
    };

    CloudSignedStruct() = default;
    // Any subset of the fields by name: CloudSignedStruct({.signedUrl = ...}).
    explicit CloudSignedStruct(Fields fields) : d_(std::move(fields)) {}

    QString signedUrl() const { return d_->signedUrl.value_or(QString()); }
    void setSignedUrl(const QString& value) { d_->signedUrl = value; }
    bool hasSignedUrl() const { return d_->signedUrl.has_value(); }
    bool success() const { return d_->success.value_or(false); }
    void setSuccess(bool value) { d_->success = value; }
    bool hasSuccess() const { return d_->success.has_value(); }
    QString error() const { return d_->error.value_or(QString()); }
    void setError(const QString& value) { d_->error = value; }
    bool hasError() const { return d_->error.has_value(); }
    QString appKey() const { return d_->appKey.value_or(QString()); }
    void setAppKey(const QString& value) { d_->appKey = value; }
    bool hasAppKey() const { return d_->appKey.has_value(); }

    static CloudSignedStruct fromMap(const nlohmann::ordered_json& map);
    // fromMap of a map; std::nullopt for anything else (null included).
    static std::optional<CloudSignedStruct> maybeFromMap(const nlohmann::ordered_json& value);
    QString structName() const override { return QStringLiteral("CloudSignedStruct"); }
    nlohmann::ordered_json toMap() const override;
    bool operator==(const CloudSignedStruct& other) const;
    std::size_t hash() const;

    // True when both are handles to the very same fields.
    bool isSameObject(const CloudSignedStruct& other) const { return d_.isSame(other.d_); }

private:
    schema::SharedFields<Fields> d_;
};

}  // namespace quillon
