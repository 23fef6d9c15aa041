#pragma once
// Reading captions: the text of a timed-text or caption-track document, and
// the caption track a watch page offers that the transcript should use.
// Pure functions.

#include <QString>

#include <optional>

namespace quillon {

// The caption's entities "&amp;", "&lt;", "&gt;", "&#39;" and "&quot;"
// decoded in one pass: "&amp;lt;" gives "&lt;", not "<".
QString decodeCaptionEntities(const QString& text);

// The contents of the document's <text> elements, decoded, blank ones left
// out (the others untrimmed), joined with single spaces; none when nothing is kept.
std::optional<QString> extractTranscriptTextFromXml(const QString& document);

struct CaptionTrackPick {
    // The chosen track's base address; none when the page offers none.
    std::optional<QString> baseUrl;
    // Why the page's track list could not be read; empty when it could.
    QString error;
};

// The first track whose language starts with "zh" or "en", in the page's
// order, else the first track with a base address.
CaptionTrackPick pickCaptionTrack(const QString& watchPage);

}  // namespace quillon
