/*
 * Loads the two fonts on background threads and hands callers shared futures for the outcome. Both
 * go through load(), which answers at once for a loaded slot, shares a running load, or starts a
 * thread that reads the bytes and parses them into an OutlineFont. One mutex guards the slots, the
 * thread list, the asset source and the log sink; it is not held while a font is read and parsed.
 * Load() adds a thread that waits for both results.
 */
#include "core/geometry/FontManager.h"

#include <cstdio>
#include <utility>

namespace tevro {

namespace {

std::shared_future<bool> ready(bool value) {
    std::promise<bool> promise;
    promise.set_value(value);
    return promise.get_future().share();
}

}  // namespace

FontManager::~FontManager() {
    // The mutex is not taken here: a running loader needs it to publish its font, so joining under
    // the lock would never finish.
    for (std::thread& loader : _loaders) {
        loader.join();
    }
}

FontManager& FontManager::getInstance() {
    static FontManager instance;
    return instance;
}

void FontManager::setAssetSource(AssetSource* assets) {
    std::lock_guard lock(_mutex);
    _assets = assets;
}

void FontManager::setLog(std::function<void(const std::string&)> log) {
    std::lock_guard lock(_mutex);
    _log = std::move(log);
}

void FontManager::log(const std::string& message) const {
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lock(_mutex);
        // The sink is copied and then called outside the lock, so a sink that calls back into this
        // manager does not deadlock.
        sink = _log;
    }
    if (sink) {
        sink(message);
    } else {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
}

std::shared_future<bool> FontManager::load(Slot& slot, OutlineFontFile file, const char* name) {
    std::lock_guard lock(_mutex);
    if (slot.loaded) {
        return ready(true);
    }
    if (slot.pending.valid()) {
        return slot.pending;
    }
    AssetSource* assets = _assets;
    std::promise<bool> promise;
    slot.pending = promise.get_future().share();
    _loaders.emplace_back([this, &slot, file, name, assets,
                           promise = std::move(promise)]() mutable {
        std::string error;
        std::shared_ptr<OutlineFont> font;
        if (!assets) {
            error = "no asset source";
        } else if (std::optional<std::vector<std::uint8_t>> bytes = assets->read(file.path)) {
            OutlineFont::LoadResult result = OutlineFont::fromBytes(std::move(*bytes), file.family);
            font = std::move(result.font);
            error = std::move(result.error);
        } else {
            error = std::string("cannot read ") + file.path;
        }
        if (!font) {
            // Logged before the lock below is taken, because log() locks the same non-recursive
            // mutex.
            log(std::string("[FontManager] ") + name + " failed: " + error);
        }
        {
            std::lock_guard lock(_mutex);
            slot.font = font;
            slot.loaded = font != nullptr;
            slot.pending = {};  // a failed load is tried again by the next call
        }
        // Fulfilled after the slot is written, so a caller woken by the future already finds the
        // font in place.
        promise.set_value(font != nullptr);
    });
    // Still valid here, since the new thread cannot clear pending until this lock is released.
    return slot.pending;
}

std::shared_future<bool> FontManager::LoadJP() {
    return load(_jp, FONT_JP_FILE, "LoadJP");
}

std::shared_future<bool> FontManager::LoadEN() {
    return load(_en, FONT_EN_FILE, "LoadEN");
}

std::shared_future<bool> FontManager::Load() {
    // Both calls come before the lock below, as each takes the mutex itself.
    std::shared_future<bool> jp = LoadJP();
    std::shared_future<bool> en = LoadEN();
    std::promise<bool> both;
    std::shared_future<bool> result = both.get_future().share();
    // A thread of our own (not std::async), so that dropping the result never blocks.
    std::lock_guard lock(_mutex);
    _loaders.emplace_back([jp, en, both = std::move(both)]() mutable {
        const bool japanese = jp.get();
        const bool latin = en.get();
        both.set_value(japanese && latin);
    });
    return result;
}

bool FontManager::Loaded() const {
    std::lock_guard lock(_mutex);
    return _jp.loaded && _en.loaded;
}

std::shared_ptr<const OutlineFont> FontManager::FontJP() const {
    std::lock_guard lock(_mutex);
    return _jp.font;
}

std::shared_ptr<const OutlineFont> FontManager::FontEN() const {
    std::lock_guard lock(_mutex);
    return _en.font;
}

}  // namespace tevro
