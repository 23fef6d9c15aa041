/*
 * Keeps room and quiz snapshots in memory and writes all of them to one file from a background
 * thread. put() and remove() change items_ and mark it changed; write() encodes the whole map into
 * next_ under the mutex and wakes writer(), which does the disk work with the mutex released.
 * items_ and changed_ are used without the lock, so those calls belong on one thread. queued_ and
 * done_ number the texts, which lets write(true) wait for its own.
 */
#include "relay/server/file_relay_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "relay/server/relay_log.h"

namespace quillon::relay {

namespace {


std::string storeSystemError() { return std::strerror(errno); }

// One write() may take only part of the text, so it goes on from where the last one stopped; a
// call interrupted by a signal is simply repeated.
bool writeWhole(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

}  // namespace

FileRelayStore::FileRelayStore(QString path) : path_(std::move(path)) {}

// A text already queued is still written, because writer() looks at next_ before it stops. Changes
// never handed to write() are not. Without a first write() there is no thread to join.
FileRelayStore::~FileRelayStore() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::vector<StoredItem> FileRelayStore::load() {
    const QFileInfo info(path_);
    const QString folder = info.absolutePath();
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder)) {
            logRelayEvent("store: cannot make the folder " + folder.toStdString() + "; rooms are kept in memory only");
        } else {
            ::chmod(QFile::encodeName(folder).constData(), 0700);
        }
    }
    logRelayEvent("store: keeping rooms and quizzes in " + path_.toStdString());
    if (!info.exists()) return {};
    const QByteArray name = QFile::encodeName(path_);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && (st.st_mode & 077) != 0) {
        // It holds the rooms' tokens: the relay's user only.
        ::chmod(name.constData(), 0600);
        logRelayEvent("store: " + path_.toStdString() + " was readable by others; it is the relay's user's only now");
    }
    QFile file(path_);
    std::string why;
    std::optional<StoreText> stored;
    if (!file.open(QIODevice::ReadOnly)) {
        why = "it cannot be opened";
    } else if (file.size() > kMaxFileBytes) {
        why = "it is larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB";
    } else {
        const QByteArray text = file.read(kMaxFileBytes + 1);
        stored = decodeStoreText(std::string_view(text.constData(), std::size_t(text.size())), &why);
    }
    if (stored) return std::move(stored->items);
    file.close();
    const QString aside = asidePath();
    // QFile::rename does not replace an existing file, so an older one set aside has to go first.
    QFile::remove(aside);
    const bool kept = QFile::rename(path_, aside);
    logRelayEvent("store: " + path_.toStdString() + " cannot be read back: " + why +
                  "; starting without stored rooms" + (kept ? "; the file is kept as " + aside.toStdString() : ""));
    return {};
}

// Copies rather than renames, so the store file stays in place until the next write replaces it.
void FileRelayStore::setAside() {
    const QString aside = asidePath();
    QFile::remove(aside);
    if (QFile::copy(path_, aside)) {
        ::chmod(QFile::encodeName(aside).constData(), 0600);
        logRelayEvent("store: what could not be restored is kept in " + aside.toStdString());
    }
}

void FileRelayStore::put(const std::string& kind, const std::string& code, std::string snapshot) {
    items_[{kind, code}] = std::move(snapshot);
    changed_ = true;
}

void FileRelayStore::remove(const std::string& kind, const std::string& code) {
    if (items_.erase({kind, code})) changed_ = true;
}

void FileRelayStore::write(bool wait) {
    // With wait set, a text is queued even when nothing changed, so the call also outlasts any
    // write still under way.
    if (!changed_ && !wait) return;
    changed_ = false;
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { writer(); });
    next_ = encodeStoreText({}, items_);
    const std::uint64_t mine = ++queued_;
    wake_.notify_all();
    if (wait) written_.wait(lock, [&] { return done_ >= mine; });
}

void FileRelayStore::writer() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return next_ || stopping_; });
        if (!next_) return;  // stopping, with nothing left to write
        const std::string text = std::move(*next_);
        next_.reset();
        // Read under the same lock that took next_, so it covers the texts this one replaced. If
        // writes 2, 3 and 4 were queued while 1 was being written, done_ goes from 1 to 4 and
        // frees all their waiters.
        const std::uint64_t mine = queued_;
        lock.unlock();
        std::string why;
        const bool ok = writeFile(text, &why);
        lock.lock();
        // Only a change between working and failing is logged, not each failed write in a row.
        if (!ok && !failing_) logRelayEvent("store: cannot write " + path_.toStdString() + ": " + why);
        if (ok && failing_) logRelayEvent("store: " + path_.toStdString() + " is written again");
        failing_ = !ok;
        // Set after a failed write too: a waiter learns that the attempt is over, not that it
        // worked.
        done_ = mine;
        written_.notify_all();
    }
}

bool FileRelayStore::writeFile(const std::string& text, std::string* error) const {
    const QByteArray target = QFile::encodeName(path_);
    const QByteArray temporary = target + ".new";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = storeSystemError();
        return false;
    }
    // Made by an earlier run with other permissions: the relay's user only, before a token is written.
    bool ok = ::fchmod(fd, 0600) == 0 && writeWhole(fd, text) && ::fsync(fd) == 0;
    // Taken before close(), which may set errno itself.
    if (!ok) *error = storeSystemError();
    if (::close(fd) != 0 && ok) {
        ok = false;
        *error = storeSystemError();
    }
    // The rename comes only after the flush and a good close, so the real name holds either the
    // old text or the complete new one.
    if (ok && ::rename(temporary.constData(), target.constData()) != 0) {
        ok = false;
        *error = storeSystemError();
    }
    if (!ok) {
        ::unlink(temporary.constData());
        return false;
    }
    // The rename itself reaches the disk with its folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(path_).absolutePath());
    // The new file is already in place here, so a folder that cannot be opened does not make the
    // write fail.
    if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace quillon::relay
