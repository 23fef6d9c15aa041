/*
 * Holds the deployment settings as a flat table of trimmed texts, filled from a JSON file or set
 * one by one. loadFile reads the bytes and hands them to loadJson, which empties the table before
 * it checks and parses them. A failed load therefore leaves no values, only a reason in
 * loadError_, which notConfigured adds to its line.
 */
#include "app/backend/config/deployment_settings.h"

#include "common/json/json_nesting.h"

#include "common/json/json_document.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace quillon::config {

DeploymentSettings& DeploymentSettings::instance() {
    // Created on first use and empty until something loads or sets values.
    static DeploymentSettings settings;
    return settings;
}

bool DeploymentSettings::loadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // loadJson is not reached on this path, so values from an earlier load are dropped here.
        values_.clear();
        loadError_ = QStringLiteral("the deployment settings file %1 could not be read: %2").arg(path, f.errorString());
        return false;
    }
    if (loadJson(f.readAll())) return true;
    // loadJson has stored only what is wrong with the content; the file's path is wrapped around
    // it here.
    loadError_ = QStringLiteral("the deployment settings file %1 could not be read: %2").arg(path, loadError_);
    return false;
}

namespace {

// "line 3, column 14" of a byte offset.
QString placeOf(const QByteArray& text, qsizetype offset) {
    offset = std::clamp<qsizetype>(offset, 0, text.size());
    int line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return QStringLiteral("line %1, column %2").arg(line).arg(offset - lineStart + 1);
}

}  // namespace

bool DeploymentSettings::loadJson(const QByteArray& json) {
    values_.clear();
    loadError_.clear();
    // Nesting is checked before the parser sees the text, and its message is kept without a line
    // and column.
    if (const auto deep = jsonNestingError(std::string_view(json.constData(), json.size()))) {
        loadError_ = QString::fromStdString(*deep);
        return false;
    }
    QJsonParseError error{};
    QJsonDocument doc = parseJsonDocumentCapped(json, &error);
    if (error.error != QJsonParseError::NoError) {
        loadError_ = error.errorString() + QStringLiteral(" at ") + placeOf(json, error.offset);
        return false;
    }
    if (!doc.isObject()) {
        loadError_ = QStringLiteral("it is not a JSON object");
        return false;
    }
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.value().isString()) {
            values_.insert(it.key(), it.value().toString().trimmed());
        } else if (it.value().isArray()) {
            // A list of texts ("relayUrls": [...]) is kept as its texts separated by blanks.
            QStringList texts;
            // ["a ", "", 3, "b"] is kept as "a b". A list without a usable text is stored as an
            // empty value, which reads as not configured.
            for (const QJsonValue& v : it.value().toArray())
                if (v.isString() && !v.toString().trimmed().isEmpty()) texts.append(v.toString().trimmed());
            values_.insert(it.key(), texts.join(QLatin1Char(' ')));
        }
    }
    return true;
}

QString DeploymentSettings::notConfigured(const QString& what) const {
    const QString line = what + QStringLiteral(" not configured");
    return loadError_.isEmpty() ? line : line + QStringLiteral(" (") + loadError_ + u')';
}

QString DeploymentSettings::value(const QString& key) const { return values_.value(key); }

QUrl DeploymentSettings::serviceUrl(const QString& key, const QString& path) const {
    QString base = value(key);
    if (base.isEmpty()) return QUrl();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    // Exactly one slash ends up between the parts: a base ending in "/base/" and the path
    // "v1/chat" give "/base/v1/chat".
    QString p = path;
    if (!p.isEmpty() && !p.startsWith(QLatin1Char('/'))) p.prepend(QLatin1Char('/'));
    return QUrl(base + p);
}

// Trimmed as in loadJson, so a blank text counts as not configured. loadError_ is left as it was.
void DeploymentSettings::set(const QString& key, const QString& v) { values_.insert(key, v.trimmed()); }

void DeploymentSettings::clear() {
    values_.clear();
    loadError_.clear();
}

}  // namespace quillon::config
