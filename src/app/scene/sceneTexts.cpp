// Texts laid out for the view.
#include "app/scene/sceneTexts.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "app/scene/EmbeddedAssetSource.h"
#include "core/base/prefs/SettingsStore.h"

namespace tevro::scene {

namespace {

void postToInterface(std::function<void()> call) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
    }
}

}  // namespace

SdfTextEngine& programTextEngine() {
    static SdfTextEngine engine(programAssets(), postToInterface);
    return engine;
}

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
    text.options.font =
        resolveText3dFontUrl(choice.fontFamily, text.options.bold, choice.localFontUrl);
    // An empty callback would read as not started.
    text.onSync = onLaidOut ? std::move(onLaidOut) : [] {};
    text.sync(programTextEngine());
}

}  // namespace tevro::scene
