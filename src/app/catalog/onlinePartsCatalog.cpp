// Downloads and assembly of online catalogue entries, and saving them as user parts.
#include "app/catalog/onlinePartsCatalog.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QThreadPool>

#include <memory>
#include <stdexcept>

#include "app/catalog/ImportPanelStore.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/catalog/dmeshDataOps.h"
#include "core/catalog/meshImporter.h"

namespace tevro {

namespace onlineparts {

DownloadOptions partDownload(int timeoutMs) {
    DownloadOptions options;
    options.timeoutMs = timeoutMs;
    return options;  // "fetch failed: {url} (status {status})"
}

std::string isoNow() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

// One load: the files' readings and progress, ended once.
struct LoadState {
    // Held by shared_ptr in the callbacks, so it outlives the call that started the load. Its
    // members are read and changed on the interface thread only.
    OnlinePartEntry entry;
    std::vector<std::optional<LoadedPartFile>> files;
    std::vector<std::pair<qint64, qint64>> progress;  // received, total (-1 unknown)
    // Files not yet read successfully; the load is complete when it reaches zero.
    std::size_t pending = 0;
    // Set by the first failure or by the last successful reading; results that arrive afterwards
    // are dropped.
    bool ended = false;
    // Parent of the downloads' lifetime. It becomes null when the caller's context is destroyed,
    // which is how a cancelled load is noticed.
    QPointer<QObject> batch;
    OnlinePartLoadOptions options;
    std::function<void(std::optional<OnlinePartLoad>, std::string)> done;

    // Only the first failure is reported. Setting the flag before calling out keeps later replies
    // from reaching done a second time.
    void fail(const std::string& message) {
        if (ended) {
            return;
        }
        ended = true;
        consoleWarn("[partsCatalog] " + message);
        if (batch) {
            batch->deleteLater();  // the other downloads stop with it
        }
        done(std::nullopt, message);
    }

    void reportProgress() const {
        if (!options.progress) {
            return;
        }
        qint64 received = 0;
        qint64 total = 0;
        for (const auto& [got, of] : progress) {
            received += got;
            // One unknown size makes the whole total unknown, and it stays so: sizes 100, -1 and
            // 50 give 100, -1, -1. The received bytes are still summed.
            total = (total < 0 || of < 0) ? -1 : total + of;
        }
        options.progress(received, total);
    }
};

}  // namespace onlineparts

void fetchPartsIndex(HttpClient& client, QObject* context, PartsIndexDone done) {
    const std::string url = client.endpoints().partsIndex();
    FetchOptions options;
    // The same option is set for the category feed, so both listings are requested with
    // revalidation.
    options.revalidate = true;
    client.fetchJson(url, context, [url, done = std::move(done)](JsonReply reply) {
        if (reply.error) {
            return done(std::nullopt, reply.error->message);
        }
        std::optional<PartsIndexFeed> feed = readPartsIndexFeed(reply.value);
        if (!feed) {
            return done(std::nullopt, "Fetch failed: " + url + " (not a parts index)");
        }
        done(std::move(feed), {});
    }, options);
}

void fetchPartsByCategory(HttpClient& client, const std::string& categoryId, QObject* context,
                          PartsCategoryDone done) {
    const std::string url = client.endpoints().partsByCategory(categoryId);
    FetchOptions options;
    options.revalidate = true;
    client.fetchJson(url, context, [url, done = std::move(done)](JsonReply reply) {
        if (reply.error) {
            return done(std::nullopt, reply.error->message);
        }
        // A reply can be valid JSON and still not be a category, so the reader's refusal is turned
        // into an error that names the address.
        auto items = readPartsCategoryFeed(reply.value);
        if (!items) {
            return done(std::nullopt, "Fetch failed: " + url + " (not a parts category)");
        }
        done(std::move(items), {});
    }, options);
}

std::string pictureAsPngDataUrl(const QImage& picture) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A null picture and a failed encoding both give an empty string, which callers treat as
    // having no picture.
    if (picture.isNull() || !picture.save(&buffer, "PNG")) {
        return {};
    }
    return "data:image/png;base64," + png.toBase64().toStdString();
}

// Failure is logged and handed on as an empty string, not as an error, so a missing picture does
// not fail a load or a save. With an empty address, done runs before this function returns.
void fetchThumbnailDataUrl(HttpClient& client, const std::string& url, QObject* context,
                           int timeoutMs, std::function<void(std::string)> done) {
    if (url.empty()) {
        consoleWarn("[partsCatalog] thumbnail fetch failed: (no address)");
        return done({});
    }
    client.fetchPicture(url, context, [url, done = std::move(done)](QImage picture, std::optional<FetchError> error) {
        // Decoded and made PNG, so the thumbnail is the PNG it says it is.
        std::string dataUrl = error ? std::string() : pictureAsPngDataUrl(picture);
        if (dataUrl.empty()) {
            consoleWarn("[partsCatalog] thumbnail fetch failed: " + url + " " +
                        (error ? error->message : std::string("(not encodable)")));
        }
        done(std::move(dataUrl));
    }, timeoutMs);
}

// Downloads the files in parallel, reads them on pool threads, collects the results on the
// interface thread, then fetches the entry's picture and assembles the load. If the context dies
// during the downloads, done is not called. The client must outlive the load, since only its
// address is kept.
void loadOnlinePart(HttpClient& client, const OnlinePartEntry& entry, QObject* context,
                    OnlinePartLoadOptions options,
                    std::function<void(std::optional<OnlinePartLoad>, std::string error)> done) {
    auto state = std::make_shared<onlineparts::LoadState>();
    state->entry = entry;
    state->files.resize(entry.files.size());
    // Sizes start as unknown, so the reported total stays -1 until a known size has come in for
    // all files.
    state->progress.assign(entry.files.size(), {0, -1});
    state->pending = entry.files.size();
    state->options = std::move(options);
    state->done = std::move(done);
    // As a child of the context it dies with it; as the context of the downloads it lets one
    // deletion stop them all.
    state->batch = new QObject(context);
    HttpClient* http = &client;
    // Runs once, after the last reading. The picture is fetched under the caller's context, since
    // the batch is on its way to deletion by then.
    auto finish = [state, http, context] {
        state->batch->deleteLater();
        std::vector<LoadedPartFile> files;
        for (auto& f : state->files) {
            // Dereferencing is sound because the pending count reaches zero only after a reading
            // has been stored in each slot.
            files.push_back(std::move(*f));
        }
        fetchThumbnailDataUrl(*http, state->entry.thumbnailUrl, context, state->options.timeoutMs,
                              [state, files = std::move(files)](std::string thumb) mutable {
            try {
                state->done(assembleOnlinePartLoad(state->entry, std::move(files), std::move(thumb)), {});
            } catch (const std::exception& e) {
                state->done(std::nullopt, e.what());
            }
        });
    };
    // Without files no reply would ever bring the count down, so the load is ended here. The
    // exception from assembly becomes the error text, and done runs before this function returns.
    if (entry.files.empty()) {
        state->ended = true;
        try {
            state->done(assembleOnlinePartLoad(entry, {}, {}), {});
        } catch (const std::exception& e) {
            state->done(std::nullopt, e.what());
        }
        return;
    }
    for (std::size_t i = 0; i < entry.files.size(); ++i) {
        const std::string url = entry.files[i].fileUrl;
        const std::optional<std::string> format = partFormatFromUrl(url);
        if (!format) {
            // Earlier files of the loop may already be downloading; failing deletes the batch and
            // stops them too.
            state->fail("unsupported part format: " + url);
            return;
        }
        auto progress = [state, i](qint64 received, qint64 total) {
            state->progress[i] = {received, total};
            state->reportProgress();
        };
        auto arrived = [state, i, url, format = *format, finish](QByteArray body,
                                                               std::optional<FetchError> error) {
            if (state->ended) {
                return;
            }
            if (error) {
                return state->fail(error->message);
            }
            // A large model takes seconds to read: off the interface thread.
            QPointer<QObject> batch = state->batch;
            // The worker touches only the bytes, the format and its own two results. Everything in
            // the shared state waits for the queued call below, so no lock is needed.
            QThreadPool::globalInstance()->start([state, i, url, format, finish, body, batch] {
                auto problem = std::make_shared<std::string>();
                auto file = std::make_shared<std::optional<LoadedPartFile>>(
                    readOnlinePartFile(body, format, *problem));
                // Posted to the application object because the batch may be deleted while the
                // worker is still reading; whether it still exists is tested on the interface
                // thread.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [state, i, url, finish, batch, problem, file] {
                        if (!batch || state->ended) {
                            return;
                        }
                        // Stored by index, so file order survives any order of arrival. If three
                        // files finish as 2, 0, 1, the count goes 3, 2, 1, 0 and the slots still
                        // read 0, 1, 2.
                        state->files[i] = std::move(*file);
                        if (!state->files[i]) {
                            return state->fail(problem->empty() ? "unreadable part file: " + url : *problem);
                        }
                        if (--state->pending == 0) {
                            state->ended = true;
                            finish();
                        }
                    },
                    Qt::QueuedConnection);
            });
        };
        client.fetchModelBytes(url, state->batch, progress, arrived,
                               onlineparts::partDownload(state->options.timeoutMs));
    }
}

namespace onlineparts {

// A part still to be made. A filled thumbnailUrl means its picture has yet to be fetched; the
// address is cleared once that was tried.
struct PartDraft {
    DmeshData mesh;
    std::string label;
    std::string category;
    std::string remarks;
    std::string sourceFormat;
    std::string sourceFileName;
    std::string thumbnail;  // "" until it has been had
    std::string thumbnailUrl;  // the file's own picture, to fetch first
};

// A draft without a picture gets a rendered one, in light grey if the mesh has no colour. If that
// fails too, the part is still made, with an empty thumbnail. The mesh is moved out last because
// the render and the outline flag read it first.
UserPart makeUserPart(PartDraft draft, const OnlinePartSaving& saving) {
    if (draft.thumbnail.empty() && saving.renderThumbnail) {
        draft.thumbnail =
            saving.renderThumbnail(draft.mesh, draft.mesh.color.value_or(ColorRgb{0.7, 0.7, 0.75}));
        if (draft.thumbnail.empty()) {
            consoleWarn("[partsCatalog] thumbnail fallback failed: no picture could be rendered");
        }
    }
    UserPart part;
    part.id = newUserPartId();
    part.label = std::move(draft.label);
    part.category = std::move(draft.category);
    if (!draft.remarks.empty()) {
        part.remarks = std::move(draft.remarks);
    }
    part.sourceFormat = std::move(draft.sourceFormat);
    part.sourceFileName = std::move(draft.sourceFileName);
    part.createdAt = saving.now ? saving.now() : isoNow();
    if (draft.mesh.noOutline.value_or(false)) {
        part.noOutline = true;
    }
    part.mesh = std::move(draft.mesh);
    part.thumbnailDataUrl = std::move(draft.thumbnail);
    return part;
}

// Single and merged loads give one draft, labelled with the entry's name and filed under the
// chosen category. A variant load gives one draft per file and ignores the chosen category.
std::vector<PartDraft> draftsOf(const OnlinePartLoad& load, const std::string& categoryText) {
    const OnlinePartEntry& entry = load.detail;
    const std::string name = entry.nameJa.empty() ? entry.id : entry.nameJa;
    std::vector<PartDraft> drafts;
    if (load.kind != OnlinePartKind::Variant) {
        std::string category = QString::fromStdString(categoryText).trimmed().toStdString();
        // A category of nothing but spaces counts as empty after trimming.
        if (category.empty()) {
            category = t("parts.userCategory");
        }
        PartDraft d;
        // For a merged load the combined, centred mesh exists only as the preview; the loaded
        // files are still its separate pieces. Format and file name are taken from the first file.
        d.mesh = load.kind == OnlinePartKind::Merged ? load.previewMesh : load.loaded.at(0).dmesh;
        d.label = name;
        d.category = std::move(category);
        d.remarks = entry.descriptionJa;
        d.sourceFormat = load.loaded.at(0).format;
        d.sourceFileName = fileNameFromUrl(entry.files.at(0).fileUrl);
        d.thumbnail = load.serverThumb;
        drafts.push_back(std::move(d));
        return drafts;
    }
    for (std::size_t i = 0; i < load.loaded.size() && i < entry.files.size(); ++i) {
        const OnlinePartFile& file = entry.files[i];
        PartDraft d;
        d.mesh = load.loaded[i].dmesh;
        d.label = file.nameJa.empty() ? fileNameFromUrl(file.fileUrl) : file.nameJa;
        d.category = name;  // a set always goes into a folder named after it
        d.sourceFormat = load.loaded[i].format;
        d.sourceFileName = fileNameFromUrl(file.fileUrl);
        d.thumbnailUrl = file.thumbnailUrl;
        // The entry's picture goes to the first variant only, and only if that file has none of
        // its own. With three files and no file pictures, the first gets the entry's picture and
        // the other two are left to be rendered.
        if (file.thumbnailUrl.empty() && i == 0) {
            d.thumbnail = load.serverThumb;
        }
        drafts.push_back(std::move(d));
    }
    return drafts;
}

// Makes the parts one after the other (pictures, renders), then joins them
// to the store and writes their files one after the other.
struct SaveRun : std::enable_shared_from_this<SaveRun> {
    OnlinePartSaving saving;
    QPointer<QObject> context;
    std::vector<PartDraft> drafts;
    OnlinePartSaveResult result;
    std::function<void(OnlinePartSaveResult)> done;
    // Index shared by both stages: into the drafts while parts are made, then reset and used into
    // the finished parts while they are written.
    std::size_t at = 0;

    void makeNext() {
        if (!context) {
            return;  // cancelled: nothing joins the store
        }
        if (at == drafts.size()) {
            // Parts join the store together, after the last one is made, so a run cancelled
            // earlier leaves the store unchanged.
            for (const UserPart& part : result.parts) {
                saving.store->addPart(part);
            }
            at = 0;
            return writeNext();
        }
        PartDraft& draft = drafts[at];
        // Without a client the address is passed over and the part goes straight to the render
        // fallback.
        if (!draft.thumbnailUrl.empty() && saving.client) {
            auto self = shared_from_this();
            fetchThumbnailDataUrl(*saving.client, draft.thumbnailUrl, context, saving.timeoutMs,
                                  [self](std::string thumb) {
                PartDraft& d = self->drafts[self->at];
                d.thumbnail = std::move(thumb);
                // Clearing the address sends the next pass on to making the part. Otherwise a
                // failed fetch, which gives an empty picture, would be repeated without end.
                d.thumbnailUrl.clear();
                self->makeNext();
            });
            return;
        }
        result.parts.push_back(makeUserPart(std::move(draft), saving));
        ++at;
        makeNext();
    }

    // Writes one file at a time and carries on after an error; the part stays in the store and the
    // message is collected. Without a save function the run finishes at once. A vanished context
    // does not stop the writing, it only keeps done from being called.
    void writeNext() {
        if (at == result.parts.size() || !saving.saveUserPart) {
            if (context) {
                done(std::move(result));
            }
            return;
        }
        // The callback's reference keeps the run alive once the caller has let go of it.
        auto self = shared_from_this();
        saving.saveUserPart(result.parts[at], [self](std::string error) {
            if (!error.empty()) {
                consoleWarn("[partsCatalog] saveUserPart failed: " + error);
                self->result.saveErrors.push_back(std::move(error));
            }
            ++self->at;
            self->writeNext();
        });
    }
};

}  // namespace onlineparts

// Copies what it needs from the load and the saving options, so neither has to outlive the call.
// The store they point to must stay valid until the parts have joined it.
void saveOnlinePart(const OnlinePartLoad& load, const std::string& categoryText,
                    const OnlinePartSaving& saving, QObject* context,
                    std::function<void(OnlinePartSaveResult)> done) {
    auto run = std::make_shared<onlineparts::SaveRun>();
    run->saving = saving;
    run->context = context;
    run->drafts = onlineparts::draftsOf(load, categoryText);
    run->result.kind = load.kind;
    // Read before the run starts, since making the parts moves the drafts' texts away. For
    // variants the name is their common folder, otherwise the label of the one part.
    run->result.name = run->drafts.empty() ? load.detail.id
                       : load.kind == OnlinePartKind::Variant
                           ? run->drafts.front().category
                           : run->drafts.front().label;
    run->done = std::move(done);
    run->makeNext();
}

}  // namespace tevro
