// The system tab over the report's facts.
#include "app/online/SystemInfoPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/online/collectSystemInfo.h"
#include "app/online/noticeBox.h"
#include "app/panels/Button.h"
#include "app/panels/notify.h"
#include "app/panels/uiText.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/SystemClipboard.h"

namespace tevro {
namespace {

// Fills a fixed table of labels and values from a SystemInfo that arrives asynchronously. Opening
// the tab, or changing the graphics quality while it is open, starts a collection through _source
// under a new generation number. Only an answer with the latest number, arriving while the tab is
// open, reaches showFacts(), which stores it in _info. copy() formats that stored report, so the
// clipboard and the table agree. Keys and values are matched by position alone, so ROW_KEYS and
// rowValues() must change together.
constexpr const char* ROW_KEYS[] = {
    "labelAppVersion", "labelOs",  "labelGpu",     "labelGpuVendor",   "labelWebgl",
    "labelGraphicsQuality", "labelPixelRatio", "labelDevicePixelRatio", "labelScreen",
    "labelFps", "labelCpu", "labelCpuCores", "labelMemory", "labelLanguage"};

// An absent number stays absent, so an unknown fact is not mistaken for a measured 0.
std::optional<std::string> numberText(const std::optional<double>& value) {
    return value ? std::optional(plainNumber(*value)) : std::nullopt;
}

// The rows' values in ROW_KEYS order; nothing where the fact is unknown.
std::vector<std::optional<std::string>> rowValues(const SystemInfo& info) {
    return {info.appVersion,
            info.osName,
            info.gpu.renderer,
            info.gpu.vendor,
            info.gpu.webglVersion,
            info.graphicsQuality,
            numberText(info.currentPixelRatio),
            plainNumber(info.devicePixelRatio),
            info.screen,
            info.fps ? numberText(*info.fps) : std::nullopt,
            info.cpuBrand,
            info.cpuCores ? numberText(static_cast<double>(*info.cpuCores)) : std::nullopt,
            info.totalMemoryMb ? std::optional(memoryText(*info.totalMemoryMb)) : std::nullopt,
            info.language};
}

}  // namespace

SystemInfoPanel::SystemInfoPanel(SettingsStore& settings, SystemClipboard& clipboard,
                                 SystemInfoSource source, QWidget* parent)
    : QWidget(parent), _settings(settings), _clipboard(clipboard), _source(std::move(source)) {
    setObjectName("systemInfoPanel");
    if (!_source) {
        // window() is asked at each collection and not here, as the panel may be moved into
        // another window after construction.
        _source = [this](const std::string& quality, QObject* context, std::function<void(SystemInfo)> done) {
            collectSystemInfo(quality, window(), context, std::move(done));
        };
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _collecting = new QLabel(uiText("about.system.collecting"), this);
    column->addWidget(_collecting);
    auto* intro = new QLabel(uiText("about.system.intro"), this);
    intro->setWordWrap(true);
    column->addWidget(intro);
    _warning = makeNoticeBox(NoticeTone::Warning, this);
    _warning->setText(uiText("about.system.softwareRendererWarning"));
    _warning->setAccessibleDescription(QStringLiteral("alert"));
    column->addWidget(_warning);
    _copy = new Button(uiText("about.system.copy"), Button::Variant::Primary, Button::Size::Sm, this);
    _copy->setObjectName("systemInfoCopy");
    connect(_copy, &QPushButton::clicked, this, [this] { copy(); });
    column->addWidget(_copy, 0, Qt::AlignLeft);
    _table = new QWidget(this);
    auto* grid = new QGridLayout(_table);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const char* key : ROW_KEYS) {
        auto* label = new QLabel(uiText(std::string("about.system.") + key), _table);
        label->setStyleSheet("color: palette(mid);");
        auto* value = new QLabel(_table);
        // Names reported by the system are shown literally, even if they contain something like
        // markup.
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        grid->addWidget(label, row, 0, Qt::AlignTop);
        grid->addWidget(value, row, 1);
        _values.emplace_back(key, value);
        ++row;
    }
    column->addWidget(_table);
    column->addStretch(1);
    // There is nothing to show or copy before the first answer. showFacts() lifts both and nothing
    // sets them again, so a later collection leaves the old facts in view until the new ones come.
    _table->hide();
    _copy->setEnabled(false);
    // The store reports every settings change, so the lambda keeps the last quality and step and
    // collects only when that pair differs. While the tab is closed the pair is still updated; the
    // next setOpen(true) collects anyway.
    _settingsChanged = _settings.subscribe([this, last = std::pair(_settings.state().graphicsQuality,
                                                                   _settings.state().manualPixelRatioStep)](
                                               const SettingsState& s) mutable {
        const auto now = std::pair(s.graphicsQuality, s.manualPixelRatioStep);
        if (now != last) {
            last = now;
            if (_open) {
                collect();
            }
        }
    });
}

void SystemInfoPanel::setOpen(bool open) {
    _open = open;
    // Counting on closing too drops an answer still on its way, even if the tab is open again when
    // it arrives.
    ++_generation;
    if (open) {
        collect();
    }
}

void SystemInfoPanel::collect() {
    // From 0, opening counts to 1 and this line to 2; a quality change then makes it 3, and the
    // answer to request 2 is ignored.
    const int generation = ++_generation;
    const SettingsState& s = _settings.state();
    // The callback holds the bare panel, so a source must not call it once the context object,
    // this panel, is destroyed.
    _source(graphicsQualityLabel(s.graphicsQuality, s.manualPixelRatioStep), this,
            [this, generation](SystemInfo info) {
                if (generation == _generation && _open) {
                    showFacts(info);
                }
            });
}

void SystemInfoPanel::showFacts(const SystemInfo& info) {
    _info = info;
    _collecting->hide();
    _table->show();
    _copy->setEnabled(true);
    _warning->setVisible(info.gpu.isSoftwareRenderer);
    const std::vector<std::optional<std::string>> values = rowValues(info);
    // The index runs over the labels and is not checked against `values`, so rowValues() must give
    // at least as many entries as ROW_KEYS has; both have 14.
    for (std::size_t i = 0; i < _values.size(); ++i) {
        // An empty string counts as unknown, just like a missing value.
        const bool known = values[i] && !values[i]->empty();
        _values[i].second->setText(known ? QString::fromStdString(*values[i]) : uiText("about.system.unknown"));
    }
}

void SystemInfoPanel::copy() {
    // copy() is public and can be called without the button, so before the first report it does
    // nothing.
    if (!_info) {
        return;
    }
    if (_clipboard.writeText(formatSystemInfoText(*_info))) {
        notify(t("about.system.copied"), {ToastSeverity::Success, 1500, {}});
    } else {
        notify(t("about.system.copyFailed"), {ToastSeverity::Error, {}, {}});
    }
}

// A key without a row gives an empty string, as does a row before the first report; afterwards a
// missing fact gives the "unknown" text instead.
QString SystemInfoPanel::rowValue(const std::string& labelKey) const {
    for (const auto& [key, label] : _values) {
        if (key == labelKey) {
            return label->text();
        }
    }
    return {};
}

}  // namespace tevro
