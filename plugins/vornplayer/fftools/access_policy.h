#pragma once
// What a command may touch. The engine runs commands that come from outside
// the plugin, so every file and URL it opens passes here first: only the
// protocols the app needs (local files and the players' network recording
// protocols), and local files only inside the folders the app has allowed.
// Lists of the concat demuxer are read here too, so that each entry passes the
// same rules before the demuxer opens it.

extern "C" {
#include <libavformat/avformat.h>
}

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fftools {

class AccessPolicy {
public:
    static AccessPolicy& instance();

    // Adds a folder; it must exist. Answers 0 or a negative error code.
    int allowFolder(const std::string& path);
    void clear();
    std::vector<std::string> folders();

    // Answers 0 when the URL may be opened, else logs why on log_ctx and
    // answers a negative error code.
    int check(void* log_ctx, const std::string& url);
    // The local path a "file" URL names, made absolute; empty for other URLs.
    static std::string localPath(const std::string& url);

private:
    bool insideAllowedFolder(const std::string& absolutePath);

    std::mutex mutex_;
    std::vector<std::string> folders_;  // canonical, without trailing slash
};

// Comma-separated protocol names every opened context is restricted to.
const char* allowed_protocols();

// The text with the user and password of every URL in it replaced by "***".
std::string redact_url_credentials(std::string_view text);

// Applies the checks to a format context: its own opens of nested files go
// through check(), and its protocols are restricted.
void install_access_checks(AVFormatContext* s);
// Forces the protocol restriction into a dictionary of format or protocol options.
void restrict_protocols(AVDictionary** options);

// avio_open2 after check(); a named pipe opened for reading gets the engine's
// own polling reader so that a stop request interrupts a read that waits.
int checked_avio_open(void* log_ctx, AVIOContext** pb, const std::string& url, int flags, const AVIOInterruptCB* cb,
                      AVDictionary** options);
// Closes what checked_avio_open opened and clears the pointer.
int checked_avio_closep(AVIOContext** pb);

// Reads a concat demuxer list and checks every entry. Answers 0, or a negative
// code after a clear message: an entry outside the rules, an "option"
// directive (it could lift the restrictions), or a list naming another list.
int check_concat_list(void* log_ctx, const std::string& url);
// Whether the local file begins like a concat list.
bool looks_like_concat_list(const std::string& url);

}  // namespace fftools
