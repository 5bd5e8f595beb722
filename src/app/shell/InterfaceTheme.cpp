// Theme application to the QApplication and the 3D scene.
#include "app/shell/InterfaceTheme.h"

#include <QApplication>
#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QSettings>
#include <QWidget>

#include <exception>

#include "app/panels/uiTheme.h"
#include "app/shell/styleSheet.h"
#include "config/EmbeddedAssetTable.h"

namespace tevro {

const std::vector<QString>& interfaceFontFamilies() {
    // The embedded faces register as "Noto Sans CJK JP".
    static const std::vector<QString> FAMILIES = {
        "Noto Sans JP",  "Noto Sans CJK JP",         "BIZ UDPGothic", "Meiryo UI", "Segoe UI",
        "Hiragino Sans", "Hiragino Kaku Gothic ProN"};
    return FAMILIES;
}

// Generic families the interface names (style sheets, number fields, labels)
// and the embedded face each stands for, so that the fonts a computer has
// installed never change how the program draws.
const std::vector<std::pair<QString, QString>>& genericFontFamilies() {
    static const std::vector<std::pair<QString, QString>> GENERIC = {
        {"monospace", "DejaVu Sans Mono"},
        {"sans-serif", "DejaVu Sans"},
        {"sans", "DejaVu Sans"},
        {"Sans Serif", "DejaVu Sans"}};
    return GENERIC;
}

bool loadInterfaceFonts(const EmbeddedAssetTable& assets) {
    static bool loaded = false;
    if (loaded) {
        return true;
    }
    bool any = false;
    // Medium is the weight of labels, chosen tabs and titles.
    for (const char* path : {"/fonts/NotoSansJP/NotoSansCJK-Regular.ttc", "/fonts/NotoSansJP/NotoSansCJK-Medium.ttc",
                             "/fonts/NotoSansJP/NotoSansCJK-Bold.ttc", "/fonts/DejaVu/DejaVuSans.ttf",
                             "/fonts/DejaVu/DejaVuSans-Bold.ttf", "/fonts/DejaVu/DejaVuSansMono.ttf",
                             "/fonts/DejaVu/DejaVuSansMono-Bold.ttf"}) {
        if (auto bytes = assets.get(path)) {
            const QByteArray data(reinterpret_cast<const char*>(bytes->data()),
                                  static_cast<qsizetype>(bytes->size()));
            any = QFontDatabase::addApplicationFontFromData(data) >= 0 || any;
        }
    }
    if (any) {
        for (const auto& [generic, embedded] : genericFontFamilies()) {
            QFont::insertSubstitution(generic, embedded);
        }
    }
    loaded = any;
    return any;
}

bool systemPrefersDark() {
#ifdef Q_OS_WIN
    const QSettings personalize(
        "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        QSettings::NativeFormat);
    return personalize.value("AppsUseLightTheme", 1).toInt() == 0;
#else
    // GTK desktops name a dark variant in GTK_THEME ("Adwaita:dark"); otherwise
    // the platform theme's own palette tells (dark windows under light text).
    const QByteArray gtkTheme = qgetenv("GTK_THEME").toLower();
    if (gtkTheme.endsWith(":dark") || gtkTheme.endsWith("-dark")) {
        return true;
    }
    const QPalette system = QGuiApplication::palette();
    return system.color(QPalette::Window).lightness() <
           system.color(QPalette::WindowText).lightness();
#endif
}

InterfaceTheme::InterfaceTheme(ThemeStore& themes, SettingsStore& settings, SceneThemeTarget* scene)
    : _themes(themes), _settings(settings), _scene(scene) {
    _themes.onApply = [this](Theme theme, const std::string& primary, const std::string& accent) {
        apply(theme, primary, accent);
    };
    _zoom = _settings.state().uiZoom;
    _zoomSubscription = _settings.subscribe([this](const SettingsState& s) {
        if (s.uiZoom != _zoom) {
            _zoom = s.uiZoom;
            applyInterface();
        }
    });
}

InterfaceTheme::~InterfaceTheme() {
    _themes.onApply = nullptr;
}

void InterfaceTheme::start() {
    _themes.applyTheme();
}

void InterfaceTheme::setScene(SceneThemeTarget* scene) {
    _scene = scene;
    applyScene();
}

void InterfaceTheme::apply(Theme theme, const std::string& primary, const std::string& accent) {
    _theme = theme;
    _tokens = resolveThemeTokens(theme, primary, accent);
    applyInterface();
    applyScene();
}

void InterfaceTheme::applyInterface() {
    setUiTheme(_tokens, _zoom);
    _styleSheet = buildStyleSheet(_tokens, _zoom);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        return;
    }
    QFont font = QApplication::font();
    QStringList families;
    for (const QString& family : interfaceFontFamilies()) {
        families << family;
    }
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(uiPx(14));
    QApplication::setFont(font);
    QApplication::setPalette(buildPalette(_tokens));
    app->setStyleSheet(_styleSheet);
}

void InterfaceTheme::applyScene() {
    if (!_scene) {
        return;
    }
    const SceneColors& colors = sceneColorsFor(_theme);
    try {
        _scene->setBackgroundColor(colors.background);
        _scene->setGridColor(colors.gridMain, colors.gridSub);
        _scene->setAxesColor(colors.axisX, colors.axisZ);
    } catch (const std::exception&) {
        // The scene keeps its colours; the interface has changed all the same.
    }
}

}  // namespace tevro
