// Defensive readers of the welcome screen's feeds.
#include "app/online/feedRecords.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tevro {
namespace {

// A member that must be text: false when it is missing or of another type.
bool takeText(const FeedValue& object, const char* name, std::string& out) {
    // The type is tested before the value is fetched, because fetching text from another type
    // would throw. On failure `out` keeps its old value.
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string()) {
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// A member that may be missing but, when there, must be text.
bool takeOptionalText(const FeedValue& object, const char* name, std::string& out) {
    const auto it = object.find(name);
    // A JSON null counts as missing. `out` is then left alone, so callers rely on passing a string
    // that is still empty.
    if (it == object.end() || it->is_null()) {
        return true;
    }
    return takeText(object, name, out);
}

// A number written as text, such as "3", is refused. The finiteness test matters to the callers: a
// NaN would break the strict ordering std::stable_sort needs for `order` and `position`. `out` may
// have been written even when the result is false.
bool takeFiniteNumber(const FeedValue& object, const char* name, double& out) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number()) {
        return false;
    }
    out = it->get<double>();
    return std::isfinite(out);
}

// Japanese is required because localizedText falls back to it. An object with only "en" gives
// nullopt, and so does one whose "en" is a number.
std::optional<LocalizedText> readLocalized(const FeedValue& value) {
    LocalizedText text;
    if (!value.is_object() || !takeText(value, "ja", text.ja) ||
        !takeOptionalText(value, "en", text.en)) {
        return std::nullopt;
    }
    return text;
}

bool takeLocalized(const FeedValue& object, const char* name, LocalizedText& out) {
    const auto it = object.find(name);
    if (it == object.end()) {
        return false;
    }
    std::optional<LocalizedText> text = readLocalized(*it);
    // `out` is replaced only after the whole text has been read, so a bad "en" never leaves a
    // half-filled name.
    if (text) {
        out = std::move(*text);
    }
    return text.has_value();
}

// The array member `name` of an object feed, or nullptr when the feed is not that shape.
const FeedValue* arrayMember(const FeedValue& feed, const char* name) {
    if (!feed.is_object()) {
        return nullptr;
    }
    const auto it = feed.find(name);
    // The pointer leads into `feed` itself, without a copy, so it is valid only while the feed
    // lives unchanged.
    return it != feed.end() && it->is_array() ? &*it : nullptr;
}

// Shared loop of the list readers. Nullopt means that `name` is no array, while an empty vector
// means that the array held nothing usable; callers can tell the two apart. `readOne` fills an
// entry and returns false to drop it.
template <typename Entry, typename ReadOne>
std::optional<std::vector<Entry>> readEntries(const FeedValue& feed, const char* name,
                                              ReadOne readOne) {
    const FeedValue* array = arrayMember(feed, name);
    if (!array) {
        return std::nullopt;
    }
    std::vector<Entry> entries;
    for (const FeedValue& value : *array) {
        // A fresh entry for each element keeps members filled before a failure from leaking into
        // the next one. From a good object, the number 5 and another good object, two entries
        // remain.
        Entry entry;
        if (value.is_object() && readOne(value, entry)) {
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

// All three members are required, so a category without a finite `order` is dropped, not sorted to
// an end.
bool readCategory(const FeedValue& value, FeedCategory& category) {
    return takeText(value, "id", category.id) && takeLocalized(value, "name", category.name) &&
           takeFiniteNumber(value, "order", category.order);
}

std::optional<std::vector<FeedCategory>> readCategories(const FeedValue& feed) {
    auto categories = readEntries<FeedCategory>(feed, "categories", readCategory);
    if (categories) {
        // The stable sort keeps feed order among equal values: with orders 2, 1, 1 the two ones
        // come first, in the order they were sent, then the 2.
        std::stable_sort(categories->begin(), categories->end(),
                         [](const FeedCategory& a, const FeedCategory& b) { return a.order < b.order; });
    }
    return categories;
}

bool readSampleEntry(const FeedValue& value, SampleEntry& entry) {
    if (!takeText(value, "id", entry.id) || !takeLocalized(value, "name", entry.name) ||
        !takeText(value, "categoryId", entry.categoryId) ||
        !takeText(value, "thumbnailUrl", entry.thumbnailUrl)) {
        return false;
    }
    // A missing or null tooltip leaves the optional empty and the sample stays. One that is
    // present but malformed drops the whole sample.
    const auto tooltip = value.find("tooltip");
    if (tooltip != value.end() && !tooltip->is_null()) {
        entry.tooltip = readLocalized(*tooltip);
        return entry.tooltip.has_value();
    }
    return true;
}

bool readCommunityEntry(const FeedValue& value, CommunityEntry& entry) {
    if (!takeText(value, "id", entry.id) || !takeOptionalText(value, "countId", entry.countId) ||
        !takeText(value, "title", entry.title) || !takeText(value, "authorName", entry.authorName) ||
        !takeText(value, "categoryId", entry.categoryId) ||
        !takeText(value, "thumbnailUrl", entry.thumbnailUrl) ||
        !takeOptionalText(value, "webUrl", entry.webUrl) ||
        !takeText(value, "publishedAt", entry.publishedAt)) {
        return false;
    }
    // Runs after the reads because a missing `countId` shows up here as an empty string. An empty
    // string sent by the feed gets the same replacement.
    if (entry.countId.empty()) {
        entry.countId = entry.id;
    }
    return true;
}

// A {ja, en} member that may be missing; its ja text, or "" when none.
bool takeOptionalJa(const FeedValue& object, const char* name, std::string& out) {
    // More lenient than readLocalized: an object holding only "en" is accepted and leaves `out`
    // empty.
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) {
        return true;
    }
    return it->is_object() && takeOptionalText(*it, "ja", out);
}

bool readPartSummary(const FeedValue& value, OnlinePartSummary& item) {
    double fileCount = 1;
    // An absent `fileCount` keeps the default 1, but a null one is present and no number, so it
    // drops the entry, unlike the optional texts, where null counts as missing.
    const bool countOk = !value.contains("fileCount") || takeFiniteNumber(value, "fileCount", fileCount);
    if (!takeText(value, "id", item.id) || !takeText(value, "categoryId", item.categoryId) ||
        !takeLocalized(value, "name", item.name) || !takeOptionalText(value, "kind", item.kind) ||
        !takeOptionalText(value, "thumbnailUrl", item.thumbnailUrl) || !countOk) {
        return false;
    }
    // Clamping has to come before the cast, since converting a double outside int's range is
    // undefined. So -3 becomes 0, 2.7 becomes 2 and 1e9 becomes 1000000.
    item.fileCount = static_cast<int>(std::clamp(fileCount, 0.0, 1e6));
    return true;
}

bool readPartFile(const FeedValue& value, OnlinePartFile& file) {
    // The object test is needed here because elements of the inner `files` array do not pass
    // through the one in readEntries.
    return value.is_object() && takeText(value, "fileUrl", file.fileUrl) &&
           takeOptionalJa(value, "name", file.nameJa) &&
           takeOptionalText(value, "thumbnailUrl", file.thumbnailUrl);
}

bool readPartEntry(const FeedValue& value, OnlinePartEntry& entry) {
    const FeedValue* files = arrayMember(value, "files");
    // Only a missing or mistyped `files` is refused; an empty array passes and gives an entry
    // without files.
    if (!files || !takeText(value, "id", entry.id) || !takeOptionalJa(value, "name", entry.nameJa) ||
        !takeOptionalJa(value, "description", entry.descriptionJa) ||
        !takeOptionalText(value, "thumbnailUrl", entry.thumbnailUrl) ||
        !takeOptionalText(value, "combineMode", entry.combineMode)) {
        return false;
    }
    for (const FeedValue& one : *files) {
        OnlinePartFile file;
        if (!readPartFile(one, file)) {
            // Files already pushed go with the entry, because readEntries discards the object when
            // its reader returns false.
            return false;
        }
        entry.files.push_back(std::move(file));
    }
    return true;
}

bool readNewsItem(const FeedValue& value, NewsItem& item) {
    // `date` and `lang` are checked only for being text, so neither is known to be well formed.
    return takeText(value, "id", item.id) && takeText(value, "lang", item.lang) &&
           takeText(value, "date", item.date) && takeOptionalText(value, "category", item.category) &&
           takeText(value, "title", item.title) && takeOptionalText(value, "body", item.body) &&
           takeOptionalText(value, "url", item.url);
}

std::string firstThumbnail(const FeedValue& snippet) {
    const auto thumbnails = snippet.find("thumbnails");
    if (thumbnails == snippet.end() || !thumbnails->is_object()) {
        return "";
    }
    // Sizes are tried in this order, and one that is missing or has no text `url` falls through to
    // the next. If "maxres" lacks a url and "high" has one, the picture of "high" is returned.
    for (const char* size : {"maxres", "standard", "high", "medium", "default"}) {
        const auto picture = thumbnails->find(size);
        std::string url;
        if (picture != thumbnails->end() && picture->is_object() && takeText(*picture, "url", url)) {
            return url;
        }
    }
    return "";
}

bool readPlaylistItem(const FeedValue& value, HowToVideo& video) {
    const auto snippet = value.find("snippet");
    if (snippet == value.end() || !snippet->is_object()) {
        return false;
    }
    const auto resource = snippet->find("resourceId");
    if (resource == snippet->end() || !resource->is_object() ||
        !takeText(*resource, "videoId", video.videoId)) {
        return false;
    }
    // A video without a picture is kept with an empty address; a missing title or position drops
    // it.
    video.thumbnailUrl = firstThumbnail(*snippet);
    return takeText(*snippet, "title", video.title) &&
           takeOptionalText(*snippet, "description", video.description) &&
           takeOptionalText(*snippet, "publishedAt", video.publishedAt) &&
           takeFiniteNumber(*snippet, "position", video.position);
}

}  // namespace

bool isEnglishLanguage(std::string_view language) {
    // The length test comes first so that both characters exist when read. "en-US" and "EN" pass,
    // "e" does not.
    return language.size() >= 2 && (language[0] == 'e' || language[0] == 'E') &&
           (language[1] == 'n' || language[1] == 'N');
}

const std::string& localizedText(const LocalizedText& text, std::string_view language) {
    // Returns a reference into `text`, so the record must outlive its use; no copy is made. An
    // English reader gets the Japanese text when `en` is empty.
    return isEnglishLanguage(language) && !text.en.empty() ? text.en : text.ja;
}

std::optional<PartsIndexFeed> readPartsIndexFeed(const FeedValue& feed) {
    auto categories = readCategories(feed);
    auto items = readEntries<OnlinePartSummary>(feed, "items", readPartSummary);
    // Both arrays must be there, though either may be empty. Items are not matched against the
    // categories, so an item may name a `categoryId` that is not in the list.
    if (!categories || !items) {
        return std::nullopt;
    }
    return PartsIndexFeed{std::move(*categories), std::move(*items)};
}

std::optional<std::vector<OnlinePartEntry>> readPartsCategoryFeed(const FeedValue& feed) {
    return readEntries<OnlinePartEntry>(feed, "items", readPartEntry);
}

std::optional<SampleFeed> readSampleFeed(const FeedValue& feed) {
    auto categories = readCategories(feed);
    auto items = readEntries<SampleEntry>(feed, "items", readSampleEntry);
    // One missing array voids the whole feed, while a bad sample or category costs only itself.
    if (!categories || !items) {
        return std::nullopt;
    }
    return SampleFeed{std::move(*categories), std::move(*items)};
}

std::optional<std::vector<SampleFileEntry>> readSampleFiles(const FeedValue& file) {
    return readEntries<SampleFileEntry>(file, "items", [](const FeedValue& v, SampleFileEntry& e) {
        // An entry without a text `fileUrl` is dropped, so a lookup by id can find nothing for a
        // sample that the index lists.
        return takeText(v, "id", e.id) && takeText(v, "fileUrl", e.fileUrl) &&
               takeOptionalText(v, "webPageUrl", e.webPageUrl);
    });
}

std::optional<CommunityFeed> readCommunityFeed(const FeedValue& feed) {
    auto categories = readCategories(feed);
    auto items = readEntries<CommunityEntry>(feed, "items", readCommunityEntry);
    if (!categories || !items) {
        return std::nullopt;
    }
    return CommunityFeed{std::move(*categories), std::move(*items)};
}

std::optional<std::vector<CommunityFileEntry>> readCommunityFiles(const FeedValue& file) {
    return readEntries<CommunityFileEntry>(
        file, "items", [](const FeedValue& v, CommunityFileEntry& e) {
            // `directFileUrl` stays empty when absent, which DownloadCache takes as having no
            // second address to try.
            return takeText(v, "id", e.id) && takeText(v, "fileUrl", e.fileUrl) &&
                   takeOptionalText(v, "directFileUrl", e.directFileUrl);
        });
}

std::optional<std::vector<NewsItem>> readNewsFeed(const FeedValue& feed) {
    // Items keep the order of the feed; nothing is sorted by `date`.
    return readEntries<NewsItem>(feed, "items", readNewsItem);
}

std::optional<std::vector<HowToVideo>> readPlaylistItems(const FeedValue& answer) {
    auto videos = readEntries<HowToVideo>(answer, "items", readPlaylistItem);
    if (videos) {
        // Sorted only when the answer had an `items` array; videos sharing a position stay in the
        // order received.
        std::stable_sort(videos->begin(), videos->end(),
                         [](const HowToVideo& a, const HowToVideo& b) { return a.position < b.position; });
    }
    return videos;
}

std::map<std::string, long long> readDownloadCounts(const FeedValue& answer) {
    std::map<std::string, long long> counts;
    if (!answer.is_object()) {
        return counts;
    }
    // The answer is one object whose keys are the ids, so a bad value loses only its own id.
    for (const auto& [id, value] : answer.items()) {
        // An unsigned value above the long long maximum would turn negative in the conversion.
        // 9223372036854775807 still fits, one more is skipped; signed values need no test. A value
        // stored as floating point, such as 12.0, fails the integer check below.
        const bool fits = !value.is_number_unsigned() ||
                          value.get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<long long>::max());
        if (value.is_number_integer() && fits) {
            counts[id] = value.get<long long>();
        }
    }
    return counts;
}

}  // namespace tevro
