#pragma once
// The picture view's download: an inline "data:image/...;base64," address
// is decoded in place; any other address is fetched (with a time-out and a
// size cap) and decoded within the image reader's allocation limit. Only
// https addresses, or addresses under the configured picture server, are
// fetched. None when anything fails.

#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>

#include <optional>

class QNetworkAccessManager;

namespace quillon {

QCoro::Task<std::optional<QImage>> fetchCardPicture(QNetworkAccessManager* network, QString address,
                                                    QString pictureServer);

}  // namespace quillon
