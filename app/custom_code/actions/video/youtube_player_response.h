#pragma once
// Reads the player data that a watch page carries ("ytInitialPlayerResponse",
// a JSON object in a script) into a stream manifest. Pure functions.
//
// Only formats that name a plain http(s) address are taken: a format whose
// address must first be worked out by the page's own player code is skipped,
// since the app never runs code it downloaded.

#include "app/custom_code/actions/video/youtube_client.h"

#include <QString>

#include <string>

namespace quillon {

// The JSON text of the player object in a watch page; empty when there is none.
std::string playerResponseJson(const QString& page);

// The muxed streams of a watch page; an error when the page has no readable
// player object.
YouTubeStreamManifest readStreamManifest(const QString& page);

}  // namespace quillon
