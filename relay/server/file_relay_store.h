#pragma once
// The relay's rooms and quizzes in one local file, for a relay that runs
// alone, as a store text (store_text.h). It is replaced whole on each write (a temporary file beside it, written,
// flushed to disk and renamed over it), in a thread of its own so that the
// relay's rooms never wait for the disk, and it is readable and writable by
// the relay's user only (0600, in a folder of mode 0700 when the store makes
// it). A file that cannot be read back (not JSON, another format, over the
// size bound) is logged, kept aside as <file>.damaged, and the relay starts
// without stored rooms; an item that does not hold a sound room is logged
// and left out.

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <QString>

#include "relay/server/relay_store.h"
#include "relay/server/store_text.h"

namespace quillon::relay {

class FileRelayStore : public RelayStore {
public:
    // A store file larger than this is not read.
    static constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;

    explicit FileRelayStore(QString path);
    ~FileRelayStore() override;

    std::vector<StoredItem> load() override;
    void setAside() override;
    void put(const std::string& kind, const std::string& code, std::string snapshot) override;
    void remove(const std::string& kind, const std::string& code) override;
    void write(bool wait) override;

    const QString& path() const { return path_; }

private:
    void writer();
    // Writes the text to the file atomically; false (and why) when it could not.
    bool writeFile(const std::string& text, std::string* error) const;

    QString asidePath() const { return path_ + QStringLiteral(".damaged"); }

    QString path_;
    StoreSnapshots items_;
    bool changed_ = false;

    // The writer thread: the newest text waits in `next_`, an older one not yet written is dropped.
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::optional<std::string> next_;
    std::uint64_t queued_ = 0;
    std::uint64_t done_ = 0;
    bool stopping_ = false;
    bool failing_ = false;
};

}  // namespace quillon::relay
