// The deployment settings file beside the program: every value read must be
// a trimmed text, and a service address built from it never throws.

#include "app/backend/config/deployment_settings.h"
#include "tests/fuzz/fuzz_check.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    quillon::config::DeploymentSettings settings;
    if (!settings.loadJson(json)) return 0;
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString value = settings.value(it.key());
        FUZZ_CHECK(value == value.trimmed());
        if (it.value().isString()) FUZZ_CHECK(value == it.value().toString().trimmed());
        (void)settings.serviceUrl(it.key(), QStringLiteral("/v1/path"));
    }
    return 0;
}
