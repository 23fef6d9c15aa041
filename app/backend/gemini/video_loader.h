#pragma once
// Loads the bytes of a video for an inline Gemini request, from a local file
// or a web address, with a disk cache of downloads and the inline size limit.
//
// Local files are sent only when they are registered in the picked-file
// registry; web addresses only over http or https. The cache keeps one file
// per whole address (query included) in the "video_cache" folder, written
// under a temporary name and renamed, so no reader ever sees half a file.

#include "app/backend/gemini/gemini_environment.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace quillon {

// 20 MiB: a video of exactly this size is sent, one byte more is refused.
inline constexpr qint64 kInlineVideoLimitBytes = 20971520;

struct VideoBytes {
    QByteArray bytes;
    // Why loading failed; empty when it did not.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// A local path, a "file://" address or an http(s) address, blanks around it allowed.
QCoro::Task<VideoBytes> loadVideoBytes(QString source, GeminiEnvironment env = {});
// An http(s) address, through the cache.
QCoro::Task<VideoBytes> loadVideoBytesFromUrl(QString url, GeminiEnvironment env = {});

// The cache key of an address: a stable 64-bit hash of the whole address in
// base 36, the same in every run.
QString urlCacheKey(const QString& url);
// The cache folder, created with its parents when missing.
QString videoCacheDir(const GeminiEnvironment& env = {});

// "Video too large for inline upload (<MiB with one decimal> MB). Max 20 MB."
QString videoTooLargeMessage(qint64 bytes);

}  // namespace quillon
