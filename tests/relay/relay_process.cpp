/*
 * Runs the relay program as a child process for tests. The constructor picks one port and each
 * start passes it again, so a client can reconnect to an unchanged URL after the relay has ended.
 * Both ways of ending it read the remaining standard error before the process object is dropped,
 * so the log carries on from run to run.
 */
#include "tests/relay/relay_process.h"

#include "tests/support/test_helpers.h"

#include <QTcpServer>
#include <QTest>

namespace quillon::relay::test {

RelayProcess::RelayProcess() {
    // Port 0 lets the system choose a free port; the probe closes at the end of the constructor
    // and so frees it for the relay.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    port_ = probe.serverPort();
}

RelayProcess::~RelayProcess() { kill(); }

QUrl RelayProcess::url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port_)); }

void RelayProcess::drain() {
    if (process_) log_ += process_->readAllStandardError();
}

QString RelayProcess::log() {
    drain();
    return QString::fromUtf8(log_);
}

bool RelayProcess::start(const QStringList& options) {
    kill();
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    // Earlier runs logged the same listening line for the same port, so the search begins past
    // them.
    const qsizetype before = log_.size();
    process_->start(QStringLiteral(QUILLON_RELAY_PROGRAM),
                    QStringList{QStringLiteral("--address"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                                QString::number(port_),
                                // before the caller's options: a test of the time-out itself gives its own
                                QStringLiteral("--handshake-seconds"),
                                QString::number(quillon::test::kTestRelayHandshakeSeconds)} +
                        options);
    if (!process_->waitForStarted(10'000)) return false;
    const QByteArray listening = "listening on ws://127.0.0.1:" + QByteArray::number(port_);
    return QTest::qWaitFor(
        [&] {
            drain();
            // A relay that exits early ends the wait at once; the state check that follows then
            // makes the result false.
            return log_.indexOf(listening, before) >= 0 || process_->state() == QProcess::NotRunning;
        },
        10'000) &&
           process_->state() == QProcess::Running;
}

bool RelayProcess::stop() {
    if (!process_) return true;
    process_->terminate();
    const bool ended = process_->waitForFinished(10'000);
    drain();
    // A run that is killed or times out leaves the earlier exit code in place.
    if (ended) exitCode_ = process_->exitCode();
    process_.reset();
    return ended;
}

void RelayProcess::kill() {
    if (!process_) return;
    process_->kill();
    process_->waitForFinished(10'000);
    drain();
    process_.reset();
}

}  // namespace quillon::relay::test
