/*
 * Builds the unsigned request address in one pass: the host is cut from the setting, then the
 * fixed query pairs are joined in array order. An empty host ends the work early with an empty
 * string, so callers can test for that.
 */
#include "app/loomwork/custom_functions/text_helpers/asr_url.h"

#include <QStringList>
#include <QUrl>

#include <array>
#include <utility>

namespace quillon {

namespace {

QString hostOf(const QString& setting) {
    // authority() keeps a port, and the other branch cuts at the first slash, so "h:443/x" gives
    // "h:443" either way.
    if (setting.contains(QLatin1String("://"))) return QUrl(setting).authority();
    return setting.section(u'/', 0, 0);
}

QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

}  // namespace

QString constructAsrUnsignedUrl(const QString& voiceId, const config::DeploymentSettings& settings) {
    const QString host = hostOf(settings.value(QStringLiteral("tencentAsrHost")));
    if (host.isEmpty()) return {};
    const std::array<std::pair<QString, QString>, 5> query{{
        {QStringLiteral("engine_model_type"), QStringLiteral("16k_zh")},
        {QStringLiteral("voice_format"), QStringLiteral("1")},
        {QStringLiteral("voice_id"), voiceId},
        {QStringLiteral("filter_dirty"), QStringLiteral("0")},
        {QStringLiteral("needvad"), QStringLiteral("1")},
    }};
    QStringList parts;
    for (const auto& [key, value] : query) parts << key + u'=' + encoded(value);
    return QStringLiteral("https://") + host + QStringLiteral("/asr/v2?") + parts.join(u'&');
}

}  // namespace quillon
