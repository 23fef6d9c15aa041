#pragma once
// The deployment settings: the backend's web options, the maker's web address
// and the address of every outside service, read from the one settings file
// shipped in data/app_assets/config/deployment.json. Nothing of the kind is
// built into the code. An empty or missing value means "not configured".
//
// Hosts are written as a scheme and authority, optionally with a base path
// ("https://api.example.org", "http://127.0.0.1:8123/base"); tests point
// them at fake servers on 127.0.0.1 with set().

#include <QHash>
#include <QString>
#include <QUrl>

namespace quillon::config {

class DeploymentSettings {
public:
    static DeploymentSettings& instance();

    // Replaces the values with those of the file; false (and no values) when
    // the file is missing or is not a JSON object, with the reason in
    // loadError(). Texts are kept; a list of texts is kept as its texts
    // separated by blanks; other values are left out.
    bool loadFile(const QString& path);
    bool loadJson(const QByteArray& json);
    // Why the last load failed: the file and what is wrong with it (the
    // parser's error and its line and column); empty after a load that
    // succeeded, a clear() and before any load.
    const QString& loadError() const { return loadError_; }
    // "<what> not configured", followed, when the settings file could not be
    // read, by the reason: the log's line for a service left unset.
    QString notConfigured(const QString& what) const;

    // The value, trimmed; empty when unset.
    QString value(const QString& key) const;
    bool isConfigured(const QString& key) const { return !value(key).isEmpty(); }
    // The service address joined with a path ("/v1/chat"); an invalid URL when not configured.
    QUrl serviceUrl(const QString& key, const QString& path = {}) const;

    void set(const QString& key, const QString& value);
    void clear();

private:
    QHash<QString, QString> values_;
    QString loadError_;
};

}  // namespace quillon::config
