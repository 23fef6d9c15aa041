#pragma once
// A plain TCP listener whose sockets send small frames at once (no Nagle
// delay): room frames are small and a fan-out writes several in a row.

#include <QTcpServer>

namespace quillon::relay {

class LowDelayTcpServer : public QTcpServer {
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr handle) override;
};

}  // namespace quillon::relay
