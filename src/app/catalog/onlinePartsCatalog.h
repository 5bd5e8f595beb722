// The maker's online parts catalogue: its two feeds, an entry's model files
// downloaded in parallel and read by the part readers, one preview mesh of
// them, and saving an entry as user parts with the server's picture as
// thumbnail. Everything downloaded is outside input: https only, capped, and
// read by the same readers as files from disk.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/catalog/onlinePartFiles.h"
#include "app/online/HttpClient.h"
#include "app/online/feedRecords.h"
#include "core/catalog/DmeshData.h"
#include "core/catalog/UserPartStore.h"

namespace tevro {

inline constexpr int ONLINE_PART_FETCH_TIMEOUT_MS = 30000;

struct OnlinePartSaveResult {
    std::vector<UserPart> parts;
    OnlinePartKind kind = OnlinePartKind::Single;
    std::string name;  // the name reported to the user
    std::vector<std::string> saveErrors;  // part files that could not be written
};

using PartsIndexDone = std::function<void(std::optional<PartsIndexFeed>, std::string error)>;
using PartsCategoryDone =
    std::function<void(std::optional<std::vector<OnlinePartEntry>>, std::string error)>;

// Both feeds revalidate with the server; a time-out, a failed answer or a
// feed of the wrong shape gives the error.
void fetchPartsIndex(HttpClient& client, QObject* context, PartsIndexDone done);
void fetchPartsByCategory(HttpClient& client, const std::string& categoryId, QObject* context,
                          PartsCategoryDone done);

// "data:image/png;base64,..." of the picture, whatever it was read from.
std::string pictureAsPngDataUrl(const QImage& picture);

struct OnlinePartLoadOptions {
    int timeoutMs = ONLINE_PART_FETCH_TIMEOUT_MS;  // each file's own deadline
    // The bytes of all files so far; total -1 while a length is not announced.
    std::function<void(qint64 received, qint64 total)> progress;
};

// All files at once; the first failure ends the load with its message and
// stops the others. Destroying `context` cancels the load and `done` never runs.
void loadOnlinePart(HttpClient& client, const OnlinePartEntry& entry, QObject* context,
                    OnlinePartLoadOptions options,
                    std::function<void(std::optional<OnlinePartLoad>, std::string error)> done);

// The picture decoded within the client's caps and made PNG; "" on any failure.
void fetchThumbnailDataUrl(HttpClient& client, const std::string& url, QObject* context,
                           int timeoutMs, std::function<void(std::string dataUrl)> done);

struct OnlinePartSaving {
    HttpClient* client = nullptr;
    UserPartStore* store = nullptr;
    // A rendered thumbnail for a part without a server picture; "" when it cannot be had.
    std::function<std::string(const DmeshData& mesh, const ColorRgb& color)> renderThumbnail;
    // Writes the part's file; `done` hears why it failed, or "".
    std::function<void(const UserPart& part, std::function<void(std::string error)> done)> saveUserPart;
    std::function<std::string()> now;  // ISO 8601; empty: the clock
    int timeoutMs = ONLINE_PART_FETCH_TIMEOUT_MS;
};

// The entry's parts, made one after the other and joined to the store only
// once all are made, so a cancelled save adds nothing. Destroying `context`
// cancels it and `done` never runs.
void saveOnlinePart(const OnlinePartLoad& load, const std::string& categoryText,
                    const OnlinePartSaving& saving, QObject* context,
                    std::function<void(OnlinePartSaveResult)> done);

}  // namespace tevro
