#include "app/backend/config/deployment_settings.h"

#include "common/json/json_nesting.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include "common/json/json_document.h"

namespace quillon::config {

DeploymentSettings& DeploymentSettings::instance() {
    static DeploymentSettings settings;
    return settings;
}

bool DeploymentSettings::loadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        values_.clear();
        return false;
    }
    return loadJson(f.readAll());
}

bool DeploymentSettings::loadJson(const QByteArray& json) {
    values_.clear();
    if (jsonNestingError(std::string_view(json.constData(), json.size()))) return false;
    QJsonParseError error{};
    QJsonDocument doc = parseJsonDocumentCapped(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.value().isString()) values_.insert(it.key(), it.value().toString().trimmed());
    return true;
}

QString DeploymentSettings::value(const QString& key) const { return values_.value(key); }

QUrl DeploymentSettings::serviceUrl(const QString& key, const QString& path) const {
    QString base = value(key);
    if (base.isEmpty()) return QUrl();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    QString p = path;
    if (!p.isEmpty() && !p.startsWith(QLatin1Char('/'))) p.prepend(QLatin1Char('/'));
    return QUrl(base + p);
}

void DeploymentSettings::set(const QString& key, const QString& v) { values_.insert(key, v.trimmed()); }

void DeploymentSettings::clear() { values_.clear(); }

}  // namespace quillon::config
