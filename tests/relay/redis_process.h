#pragma once
// A redis-server of the test's own: on 127.0.0.1, on a free port, in a
// temporary folder, with no persistence; stopped (killed) with the object.
// It can be stopped and started again on the same port, as a Redis that
// restarts does. `run` is a blocking command for the test's own checks.

#include <memory>
#include <string>
#include <vector>

#include <QProcess>
#include <QTemporaryDir>

struct redisContext;

namespace quillon::relay::test {

class RedisProcess {
public:
    RedisProcess();
    ~RedisProcess();

    // False (and why) when redis-server cannot be started.
    bool start(std::string* error);
    void stop();
    // Stops and resumes the process (SIGSTOP, SIGCONT): a Redis that keeps
    // its connections open and answers nothing, as a hung one does.
    void freeze();
    void thaw();
    int port() const { return port_; }
    // Set before start: the server then asks for it (requirepass), and `run` gives it.
    std::string password;

    // One command on a connection of the test's own; its reply as text
    // ("(nil)" for nil, the number for an integer, "ERR ..." for an error).
    std::string run(const std::vector<std::string>& args);

private:
    QTemporaryDir folder_;
    std::unique_ptr<QProcess> process_;
    redisContext* context_ = nullptr;
    int port_ = 0;
};

}  // namespace quillon::relay::test
