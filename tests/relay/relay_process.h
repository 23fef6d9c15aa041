#pragma once
// The relay program, quillon-relay, run by a test as a process of its own on
// a port the test keeps across restarts: started, stopped as an operator
// stops it (SIGTERM) or as a crash does (SIGKILL), and started again. Its log
// (standard error) is kept.

#include <memory>

#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace quillon::relay::test {

class RelayProcess {
public:
    // A free port on 127.0.0.1, the same for every start.
    RelayProcess();
    ~RelayProcess();

    // Starts the relay with these options beside --address and --port, and
    // waits until it listens. False (with its log in log()) otherwise.
    bool start(const QStringList& options);
    // SIGTERM: the relay writes its store and ends. False when it does not end.
    bool stop();
    // SIGKILL.
    void kill();

    quint16 port() const { return port_; }
    QUrl url() const;
    // Everything it logged, across every start.
    QString log();
    // The exit code of the last run that ended.
    int exitCode() const { return exitCode_; }

private:
    void drain();

    std::unique_ptr<QProcess> process_;
    QByteArray log_;
    quint16 port_ = 0;
    int exitCode_ = -1;
};

}  // namespace quillon::relay::test
