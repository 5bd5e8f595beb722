// The frame counters' read-out.
#include "app/scene/renderStatsText.h"

#include <QByteArray>
#include <QtGlobal>

namespace tevro::scene {

bool renderStatsRequested() {
    // The match is exact: an unset variable reads as empty and gives false, and so does "true".
    return qgetenv("TEVRO_RENDER_STATS") == QByteArrayLiteral("1");
}

QString renderStatsText(const render::FrameCounters& c) {
    using render::GlCall;
    using render::RenderPass;
    // Counts become strings because the many-argument form of QString::arg takes only strings.
    const auto draws = [&](RenderPass p) { return QString::number(c.draws(p)); };
    const auto calls = [&](GlCall k) { return QString::number(c.calls(k)); };
    const auto ms = [](double v) { return QString::number(v, 'f', 2); };
    // Adds up the four passes by index; a further pass would have to join this sum and the lines
    // below.
    const double passMs = c.passMs[0] + c.passMs[1] + c.passMs[2] + c.passMs[3];
    QString text;
    // The first arg call fills %1, the lowest marker left, and the next fills the rest in order,
    // so arguments must follow the markers.
    text += QStringLiteral("draw calls %1: shadow %2, opaque %3, transparent %4, overlay %5\n")
                .arg(c.totalDraws())
                .arg(draws(RenderPass::Shadow), draws(RenderPass::Opaque),
                     draws(RenderPass::Transparent), draws(RenderPass::Overlay));
    text += QStringLiteral("GL calls %1: program %2, uniform %3, texture %4, buffer/VAO %5, "
                           "state %6, upload %7, draw %8, other %9\n")
                .arg(c.totalGlCalls())
                .arg(calls(GlCall::Program), calls(GlCall::Uniform), calls(GlCall::Texture),
                     calls(GlCall::Buffer), calls(GlCall::State), calls(GlCall::Upload),
                     calls(GlCall::Draw), calls(GlCall::Other));
    // Each figure is rounded on its own, so the parts may not add up to the total: five times
    // 0.004 show as 0.00 each and 0.02 together.
    text += QStringLiteral("CPU ms %1: prepare %2, shadow %3, opaque %4, transparent %5, "
                           "overlay %6\n")
                .arg(ms(c.prepareMs + passMs), ms(c.prepareMs),
                     ms(c.passMs[int(RenderPass::Shadow)]), ms(c.passMs[int(RenderPass::Opaque)]),
                     ms(c.passMs[int(RenderPass::Transparent)]),
                     ms(c.passMs[int(RenderPass::Overlay)]));
    text += QStringLiteral("uploads %1 bytes, renders %2, world matrices %3")
                .arg(c.uploadBytes)
                .arg(c.renders)
                .arg(c.worldMatrices);
    return text;
}

}  // namespace tevro::scene
