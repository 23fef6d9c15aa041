#pragma once
// A plain TCP listener whose sockets send small frames at once (no Nagle
// delay): room frames are small and a fan-out writes several in a row.
// Each socket's kernel send buffer is bounded, so frames a device does not
// read pile up where the relay can see them and drop that device.

#include <QTcpServer>

namespace quillon::relay {

inline constexpr int kKernelSendBufferBytes = 256 * 1024;

class LowDelayTcpServer : public QTcpServer {
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr handle) override;
};

}  // namespace quillon::relay
