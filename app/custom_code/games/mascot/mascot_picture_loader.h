#pragma once
// The one loader of mascot pictures: it reads an image source (an asset, a
// local file, or an address in the content server's mascot folder) and
// answers the picture, or a null image when it cannot be shown (yet), so the
// view shows its fallback. The built-in panda's asset paths are answered by
// the poses drawn in code. Files and downloads are capped at 4 MiB and
// decoded under Qt's image allocation limit; a network picture is asked for
// once, only when its address lies in the configured mascot folder, and the
// listeners are told when it arrives.

#include "app/custom_code/games/mascot/mascot_image_source.h"
#include "app/loomwork/notify/watchable.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace quillon {

class ContentClock;

class MascotPictureLoader : public Watchable {
public:
    // Whether a network address may be asked for.
    using NetworkCheck = std::function<bool(const QUrl&)>;

    // The clock must outlive the loader.
    MascotPictureLoader(ContentClock& clock, NetworkCheck allowNetwork);
    ~MascotPictureLoader() override;

    // The program's: network pictures only from the program's mascot folder.
    static MascotPictureLoader& instance();

    // The picture at its own size; drawn poses are made `side` pixels square.
    QImage picture(const MascotImageSource& source, int side);

    // The picture in the bytes; a null image for anything else, a picture
    // over 4096 pixels a side, or more bytes than the cap.
    static QImage decode(const QByteArray& bytes);

    // The network addresses asked for, in order.
    const QList<QUrl>& networkRequests() const { return asked_; }

    static constexpr qint64 kMaxBytes = 4 << 20;
    static constexpr int kMaxSide = 4096;

private:
    QImage fromFile(const QString& path);
    QCoro::Task<void> fetch(QUrl address);
    QNetworkAccessManager& network();

    ContentClock& clock_;
    NetworkCheck allowNetwork_;
    QHash<QString, QImage> drawn_;   // by asset path and side
    QHash<QString, QImage> files_;   // by path, size and time of the file
    QHash<QString, QImage> network_;  // by address; a null image for a failure
    QSet<QString> pending_;
    QList<QUrl> asked_;
    QPointer<QNetworkAccessManager> manager_;  // the loader's; gone with the application at exit
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillon
