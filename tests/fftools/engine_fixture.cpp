#include "tests/fftools/engine_fixture.h"

#include "plugins/vornplayer/fftools/engine_log.h"
#include "plugins/vornplayer/fftools/fftools.h"

#include <QCoreApplication>

#include <cstring>
#include <fstream>

namespace fftools::test {

LogCapture::LogCapture() {
    set_log_observer([this](int, const std::string& line) {
        std::lock_guard lock(mutex_);
        text_ += line;
    });
}

LogCapture::~LogCapture() { set_log_observer({}); }

std::string LogCapture::text() const {
    std::lock_guard lock(mutex_);
    return text_;
}

bool LogCapture::contains(const std::string& fragment) const { return text().find(fragment) != std::string::npos; }

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    text_.clear();
}

int run_engine(const std::vector<std::string>& args, const char* id) {
    std::vector<char*> argv;
    argv.push_back(strdup("ffmpeg"));
    for (const auto& a : args) argv.push_back(strdup(a.c_str()));
    argv.push_back(nullptr);
    int status = fftools_run_with_id(int(args.size()) + 1, argv.data(), id);
    for (char* a : argv) free(a);
    return status;
}

void EngineTest::SetUp() {
    scratch_ = QTemporaryDir(QCoreApplication::applicationDirPath() + "/fftools-scratch-XXXXXX");
    ASSERT_TRUE(scratch_.isValid());
    fftools_clear_allowed_folders();
    ASSERT_EQ(fftools_allow_folder(scratch_.path().toStdString().c_str()), 0);
}

void EngineTest::TearDown() { fftools_clear_allowed_folders(); }

std::string EngineTest::path(const std::string& name) const {
    return scratch_.filePath(QString::fromStdString(name)).toStdString();
}

void EngineTest::writeFile(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
}

}  // namespace fftools::test
