// Texts laid out for the view.
#include "app/scene/sceneTexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>

#include "app/scene/EmbeddedAssetSource.h"
#include "core/base/prefs/SettingsStore.h"

namespace tevro::scene {

namespace {

// A font file bigger than this is no font the engine should read whole.
constexpr qint64 MAX_LOCAL_FONT_BYTES = qint64(64) << 20;

// The program's files, and the installed font a "local:" choice resolved to
// (its file path, from the system's font list).
class TextFontSource : public AssetSource {
  public:
    // The program's own files win over a disk file of the same path.
    std::optional<std::vector<std::uint8_t>> read(const std::string& path) override {
        if (std::optional<std::vector<std::uint8_t>> built = programAssets().read(path)) {
            return built;
        }
        const QString file = QString::fromStdString(path);
        const QFileInfo info(file);
        // A relative path is refused, so the working directory never decides which file is read.
        // Exactly 64 MiB still passes.
        if (!info.isAbsolute() || !info.isFile() || info.size() > MAX_LOCAL_FONT_BYTES) {
            return std::nullopt;
        }
        QFile font(file);
        if (!font.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        const QByteArray bytes = font.readAll();
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }
};

// Queued even when called on the application's own thread, so the call never runs inside its
// caller. Without an application object it is dropped.
void postToInterface(std::function<void()> call) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
    }
}

}  // namespace

SdfTextEngine& programTextEngine() {
    // Declared before the engine that is built on it; statics are destroyed in reverse order, so
    // the source outlives the engine.
    static TextFontSource fonts;
    static SdfTextEngine engine(fonts, postToInterface);
    return engine;
}

// Without settings, or with an empty family, the choice keeps its default family.
Text3dFontChoice textFontChoice(const SettingsStore* settings) {
    Text3dFontChoice choice;
    if (settings) {
        const SettingsState& s = settings->state();
        if (!s.text3dFontFamily.empty()) {
            choice.fontFamily = s.text3dFontFamily;
        }
        choice.localFontUrl = s.text3dLocalFontUrl.value_or(std::string());
    }
    return choice;
}

void startTextLayout(SdfText& text, const Text3dFontChoice& choice,
                     std::function<void()> onLaidOut) {
    // The bold option is read here, so it must be set before the layout starts; a later change
    // needs another start.
    text.options.font =
        resolveText3dFontUrl(choice.fontFamily, text.options.bold, choice.localFontUrl);
    // An empty callback would read as not started.
    text.onSync = onLaidOut ? std::move(onLaidOut) : [] {};
    // Comes last, once the font and the callback are in place.
    text.sync(programTextEngine());
}

// A set onSync means the layout was started, and a null layout that it has not arrived. Texts
// never started do not count. Searches children and overlay children at every depth and stops at
// the first match.
bool hasTextAwaitingLayout(const SceneObject& object) {
    if (object.kind == SceneObjectKind::Text && object.text && object.text->onSync &&
        !object.text->layout()) {
        return true;
    }
    const auto any = [](const std::vector<SceneObject>& children) {
        return std::any_of(children.begin(), children.end(),
                           [](const SceneObject& child) { return hasTextAwaitingLayout(child); });
    };
    return any(object.children) || any(object.overlayChildren);
}

}  // namespace tevro::scene
