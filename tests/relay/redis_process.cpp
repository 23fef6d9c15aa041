/*
 * Runs a redis-server as a child process on the loopback address and sends it single commands
 * through hiredis. The port is chosen at the first start and kept, so a stop followed by a start
 * brings the server back where its clients expect it. run() connects when first needed and keeps
 * that connection until stop() or a failure. The password has to be set before start(), as both
 * the server's options and run() take it from there.
 */
#include "tests/relay/redis_process.h"

#include <hiredis/hiredis.h>
#include <signal.h>

#include <QStandardPaths>

#include "relay/cluster/redis_connection.h"
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace quillon::relay::test {

RedisProcess::RedisProcess() = default;

RedisProcess::~RedisProcess() { stop(); }

bool RedisProcess::start(std::string* error) {
    QString program = QStandardPaths::findExecutable(QStringLiteral("redis-server"));
    if (program.isEmpty()) {
        // System folders such as /usr/sbin are often not on an ordinary user's PATH, so they are
        // searched by name.
        program = QStandardPaths::findExecutable(QStringLiteral("redis-server"), {QStringLiteral("/usr/sbin"),
                                                                                 QStringLiteral("/usr/bin")});
    }
    if (program.isEmpty()) {
        *error = "redis-server is not installed (scripts/packages.txt lists it)";
        return false;
    }
    if (port_ == 0) {
        QTcpServer probe;
        // Port 0 lets the system pick a free port; the probe gives it up at the end of this block,
        // before the server starts.
        probe.listen(QHostAddress::LocalHost, 0);
        port_ = probe.serverPort();
    }
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setWorkingDirectory(folder_.path());
    // With "--daemonize no" the server stays the direct child, so the signals and kill() below
    // reach the server itself.
    QStringList options{QStringLiteral("--port"), QString::number(port_), QStringLiteral("--bind"),
                        QStringLiteral("127.0.0.1"), QStringLiteral("--save"), QString(),
                        QStringLiteral("--appendonly"), QStringLiteral("no"), QStringLiteral("--dir"),
                        folder_.path(), QStringLiteral("--daemonize"), QStringLiteral("no")};
    if (!password.empty()) options << QStringLiteral("--requirepass") << QString::fromStdString(password);
    process_->start(program, options);
    if (!process_->waitForStarted(5000)) {
        *error = "redis-server did not start";
        return false;
    }
    // A started process may not be listening yet, so connections are tried, each for up to 100 ms,
    // until one is taken or ten seconds are over.
    const bool up = QTest::qWaitFor(
        [this] {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, quint16(port_));
            return socket.waitForConnected(100);
        },
        10'000);
    if (!up) {
        *error = "redis-server did not accept connections: " + process_->readAll().toStdString();
        return false;
    }
    return true;
}

void RedisProcess::stop() {
    if (context_) {
        redisFree(context_);
        context_ = nullptr;
    }
    if (!process_) return;
    // On Unix this is SIGKILL, which ends a frozen process as well.
    process_->kill();
    process_->waitForFinished(5000);
    process_.reset();
}

void RedisProcess::freeze() {
    // The stopped server keeps its port and connections but answers nothing. run() has no
    // time-out, so calling it before thaw() would block.
    if (process_) ::kill(pid_t(process_->processId()), SIGSTOP);
}

void RedisProcess::thaw() {
    if (process_) ::kill(pid_t(process_->processId()), SIGCONT);
}

std::string RedisProcess::run(const std::vector<std::string>& args) {
    if (!context_) {
        context_ = redisConnect("127.0.0.1", port_);
        // hiredis can return a context that carries an error; it must be freed too, and the null
        // pointer makes the next call try again.
        if (!context_ || context_->err) {
            if (context_) redisFree(context_);
            context_ = nullptr;
            return "ERR cannot connect";
        }
        if (!password.empty()) {
            if (auto* auth = static_cast<redisReply*>(redisCommand(context_, "AUTH %s", password.c_str()))) {
                freeReplyObject(auth);
            }
        }
    }
    RedisArguments words(args);
    auto* reply =
        static_cast<redisReply*>(redisCommandArgv(context_, words.count(), words.argv.data(), words.lengths.data()));
    // No reply means the connection failed, and hiredis cannot reuse such a context, so the next
    // call opens a new one.
    if (!reply) {
        redisFree(context_);
        context_ = nullptr;
        return "ERR connection lost";
    }
    std::string out;
    switch (reply->type) {
    case REDIS_REPLY_NIL: out = "(nil)"; break;
    case REDIS_REPLY_INTEGER: out = std::to_string(reply->integer); break;
    // The prefix is added to the server's own text, so "WRONGTYPE ..." becomes "ERR WRONGTYPE
    // ...". Copying by length keeps zero bytes.
    case REDIS_REPLY_ERROR: out = "ERR " + std::string(reply->str, reply->len); break;
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS: out.assign(reply->str, reply->len); break;
    default: out = "(array)"; break;
    }
    freeReplyObject(reply);
    return out;
}

}  // namespace quillon::relay::test
