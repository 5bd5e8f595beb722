// The host's answers first, then what this process can read itself.
#include "app/online/collectSystemInfo.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include "app/online/detectGpu.h"
#include "app/online/hostInfo.h"
#include "app/scene/SceneController.h"

namespace tevro {
namespace {

// Fills one SystemInfo in stages. The host queries are nested, so the hardware query starts only
// after the device answer, and the facts this process reads itself are added last, just before
// `done` gets a copy. The callbacks share the record through a shared_ptr, which keeps it alive
// between the answers.
void addLocalFacts(SystemInfo& info, QWidget* window, const scene::SceneViewSource& view) {
    const scene::SceneController* controller = scene::viewOf(view);
    info.gpu = detectGpu(controller ? controller->canvas() : nullptr);
    if (controller) {
        if (const auto ratio = controller->getCurrentPixelRatio()) {
            info.currentPixelRatio = *ratio;
        }
        info.fps = controller->getCurrentFps();
    }
    QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    info.devicePixelRatio = window ? window->devicePixelRatioF() : 1.0;
    if (screen) {
        info.screen = std::to_string(screen->size().width()) + " x " + std::to_string(screen->size().height());
    }
    info.language = QLocale::system().bcp47Name().toStdString();
    // Only a missing or zero count is replaced, so the host's answer wins. This needs the hardware
    // answer copied in beforehand; copied later, it would overwrite the fallback.
    if (!info.cpuCores) {
        info.cpuCores = QThread::idealThreadCount();
    }
}

}  // namespace

void collectSystemInfo(const std::string& graphicsQuality, QWidget* window, QObject* context,
                       std::function<void(SystemInfo)> done, scene::SceneViewSource view) {
    auto info = std::make_shared<SystemInfo>();
    info->graphicsQuality = graphicsQuality;
    // Both objects may be destroyed before the answers come; a QPointer then reads as null where a
    // raw pointer would dangle.
    QPointer<QObject> alive = context;
    QPointer<QWidget> shownIn = window;
    getDeviceInfo([=](DeviceInfoResult device) {
        if (device.info) {
            info->appVersion = device.info->appVersion;
            info->osName = device.info->osName;
        }
        getHardwareInfo([=](HardwareInfo hardware) {
            if (!alive) {
                return;
            }
            info->cpuBrand = hardware.cpuBrand;
            info->cpuCores = hardware.cpuCores;
            info->totalMemoryMb = hardware.totalMemoryMb;
            // A window closed meanwhile arrives as null, giving a ratio of 1.0 and the primary
            // screen.
            addLocalFacts(*info, shownIn, view);
            done(*info);
        });
    });
}

}  // namespace tevro
