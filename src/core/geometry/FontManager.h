// The two outline fonts of 3D text, loaded once for the program's life:
// Japanese (extruded text parts, cut-list labels and titles) and a Latin
// italic (cut-list dimension values). A failed load is logged and leaves the
// font unloaded, so a later call tries again; users of a missing font fall back.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/geometry/AssetSource.h"
#include "core/geometry/OutlineFont.h"

namespace tevro {

struct OutlineFontFile {
    const char* path;    // in the embedded files
    const char* family;  // the face to take from a collection
};

inline constexpr OutlineFontFile FONT_JP_FILE = {"/fonts/NotoSansJP/NotoSansCJK-Regular.ttc",
                                                 "Noto Sans CJK JP"};
inline constexpr OutlineFontFile FONT_EN_FILE = {"/fonts/Roboto_Italic.ttf", "Roboto"};

class FontManager {
  public:
    static FontManager& getInstance();

    // Where the fonts are read from and where failures are reported; set once
    // at start, before the first load.
    void setAssetSource(AssetSource* assets);
    void setLog(std::function<void(const std::string&)> log);

    // Each loads its font once, off the calling thread; a call while a load
    // runs shares it, a call after success is ready at once. True when loaded.
    std::shared_future<bool> LoadJP();
    std::shared_future<bool> LoadEN();
    // Both, in parallel; true when both loaded.
    std::shared_future<bool> Load();

    bool Loaded() const;
    std::shared_ptr<const OutlineFont> FontJP() const;
    std::shared_ptr<const OutlineFont> FontEN() const;

    // The program uses getInstance(); tests make their own managers and wait
    // for every load they start before the manager goes.
    FontManager() = default;
    ~FontManager();
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

  private:
    struct Slot {
        std::shared_ptr<const OutlineFont> font;
        std::shared_future<bool> pending;
        bool loaded = false;
    };

    std::shared_future<bool> load(Slot& slot, OutlineFontFile file, const char* name);
    void log(const std::string& message) const;

    mutable std::mutex _mutex;
    AssetSource* _assets = nullptr;
    std::function<void(const std::string&)> _log;
    Slot _jp;
    Slot _en;
    std::vector<std::thread> _loaders;  // joined when the manager goes
};

}  // namespace tevro
