#pragma once
// The router's state for one navigation: where it went, which route matched,
// and the parameters that came with it.

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace quillon {

struct LWRouterState {
    QString location;  // the location as navigated to (path and query)
    QString path;      // its path
    QString name;      // the matched route's name; empty when nothing matched
    QString fullPath;  // the matched route's path
    QMap<QString, QString> pathParameters;
    QMap<QString, QString> queryParameters;
    QVariant extra;   // the navigation's extra object, if any
    QString pageKey;  // unique per navigation

    // Path parameters, then query parameters, then the extra map; later sources win on equal keys.
    QVariantMap allParams() const;
    // The extra object when it is a map from text to anything; else an empty map.
    QVariantMap extraMap() const;
};

}  // namespace quillon
