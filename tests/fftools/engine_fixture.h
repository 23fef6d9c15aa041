#pragma once
// Runs command lines on the engine as the plugin does and keeps what they log.
// Every test gets a scratch folder under the build folder, allowed for the
// engine's files.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace fftools::test {

// Lines logged while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::string text() const;
    bool contains(const std::string& fragment) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::string text_;
};

// "ffmpeg" followed by the arguments; the engine's exit status.
int run_engine(const std::vector<std::string>& args, const char* id = nullptr);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string& name) const;
    void writeFile(const std::string& name, const std::string& content) const;

    QTemporaryDir scratch_;
    LogCapture log_;
};

}  // namespace fftools::test
