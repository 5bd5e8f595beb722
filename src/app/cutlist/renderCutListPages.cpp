/*
 * Draws the cut list offscreen, one transparent image per planned page. The diagram's drawings are
 * mirrored into a scene with the rows hidden; for each page its own rows are shown, rendered from
 * above, hidden again and composed with frame, title and footer. Plan rows are looked up by index
 * in the list from rowNodes, which in turn points at children of the mirror's root, so the three
 * must keep the same order. The result is all or nothing: one failed page discards those already
 * drawn.
 */
#include "app/cutlist/renderCutListPages.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPainter>

#include <cmath>

#include "app/cutlist/pdfPaperUnits.h"
#include "app/cutlist/CutListDrawingMirror.h"
#include "app/cutlist/cutListLights.h"
#include "app/cutlist/offscreenImage.h"
#include "app/render/Camera.h"
#include "app/render/Renderer.h"
#include "app/render/Scene.h"
#include "app/render/offscreenRenderer.h"
#include "core/cutlist/CutListDiagram.h"
#include "core/cutlist/pdfFileNames.h"
#include "core/cutlist/planCutListPages.h"

namespace tevro {
namespace {

// Under an orthographic camera the height does not change the drawn size; it only has to keep the
// drawing between the near and far planes.
constexpr float PAGE_CAMERA_HEIGHT = 10;
const QColor FRAME_COLOR(0xbb, 0xbb, 0xbb);
const QColor TEXT_COLOR(0x33, 0x33, 0x33);

// Each row's nodes under the mirror's root: a title's one, a piece's one and its parts'.
struct RowNodes {
    double layoutTop = 0;
    std::size_t firstChild = 0;
    std::size_t childCount = 0;
};

// Counts through the root's children in item order. A title, a piece with three parts and another
// title give first children 0, 1 and 5 with counts 1, 4 and 1.
std::vector<RowNodes> rowNodes(const CutListDiagram& diagram) {
    std::vector<RowNodes> out;
    std::size_t child = 0;
    for (const auto& item : diagram.ItemList()) {
        std::size_t count = 0;
        if (const auto* base = dynamic_cast<const CutListBase*>(item.get())) {
            count = 1 + base->PartsList().size();
        } else if (dynamic_cast<const CutListTitle*>(item.get())) {
            count = 1;
        } else {
            // Other items get no row and do not advance the child index, so the count holds only
            // if they have no node under the root.
            continue;
        }
        // The layout's x runs down the page and becomes world z in aimAtPage.
        out.push_back({item->Location.x, child, count});
        child += count;
    }
    return out;
}

// Switches the rows from first up to but not including end. The child indexes are not checked, so
// the mirror must be synced first.
void showRows(render::Node& root, const std::vector<RowNodes>& rows, std::size_t first,
              std::size_t end, bool visible) {
    const auto& children = root.children();
    for (std::size_t r = first; r < end; ++r) {
        for (std::size_t c = 0; c < rows[r].childCount; ++c) {
            children[rows[r].firstChild + c]->visible = visible;
        }
    }
}

// World x runs to the right along the pieces, world z down the page.
void aimAtPage(render::OrthographicCamera& camera, double pageTopLayout, double scale,
               const CutListPageGeometry& g) {
    // The scale is millimetres per layout unit: 180 mm at 0.1 shows 1800 units.
    const float width = float(g.drawWidthMm / scale);
    const float height = float(g.drawHeightMm / scale);
    camera.left = -width / 2;
    camera.right = width / 2;
    camera.top = height / 2;
    camera.bottom = -height / 2;
    // Adding half the width puts the picture's left edge at exactly minus the margin, so pieces
    // starting at 0 keep that margin.
    const float x = float(-PDF_ROW_LEFT_MARGIN) + width / 2;
    const float z = float(pageTopLayout) + height / 2;
    camera.position = QVector3D(x, PAGE_CAMERA_HEIGHT, z);
    // Looking straight down, the up vector must lie in the page plane; minus z makes growing z run
    // down the paper.
    camera.lookAt(QVector3D(x, 0, z), QVector3D(0, 0, -1));
    camera.updateProjectionMatrix();
}

QImage composePage(const QImage& drawing, const CutListPageGeometry& g, const QString& title,
                   int number, int count) {
    // Ties the whole page to the drawing's resolution: 2000 pixels over 200 mm give 10, so a 210
    // mm wide page becomes 2100 pixels.
    const double k = g.rtWidth / g.drawWidthMm;  // pixels per millimetre
    QImage page(int(std::lround(g.widthMm * k)), int(std::lround(g.heightMm * k)),
                QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    page.fill(Qt::transparent);
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(FRAME_COLOR, std::max(1.0, 0.1 * k)));
    p.drawRect(QRectF(PAGE_FRAME_INSET_MM * k, PAGE_FRAME_INSET_MM * k, g.edgeWidthMm * k, g.edgeHeightMm * k));
    p.setPen(TEXT_COLOR);
    p.setFont(cutListPageFont(10 * MM_PER_POINT * k, QFont::Medium));
    p.drawText(QPointF(10 * k, 14 * k), title);
    p.drawImage(QPointF(g.drawLeftMm * k, g.drawTopMm * k), drawing);
    p.setFont(cutListPageFont(9 * MM_PER_POINT * k, QFont::Medium));
    const QString footer = QString::number(number) + " / " + QString::number(count);
    // Measured after the footer font is set, so that the centring uses the right width.
    const double w = p.fontMetrics().horizontalAdvance(footer);
    p.drawText(QPointF(g.widthMm / 2 * k - w / 2, g.footerBaselineY * k), footer);
    return page;
}

// Parts selected on screen are printed in their own colours: the selection is
// lifted while the pages render and given back after.
class SelectionLifted {
  public:
    // Keeps its own list of the selected parts, so the destructor knows which to select again. The
    // parts are changed through pointers although the diagram is const, and they must outlive this
    // object.
    explicit SelectionLifted(const CutListDiagram& diagram)
        : _parts(diagram.SelectedParts().begin(), diagram.SelectedParts().end()) {
        for (CutListParts* part : _parts) {
            part->SetSelected(false);
        }
    }
    ~SelectionLifted() {
        for (CutListParts* part : _parts) {
            part->SetSelected(true);
        }
    }
    SelectionLifted(const SelectionLifted&) = delete;
    SelectionLifted& operator=(const SelectionLifted&) = delete;

  private:
    std::vector<CutListParts*> _parts;
};

double longestPiece(const CutListDiagram& diagram) {
    double longest = 0;
    for (const CutListBase* base : diagram.Bases()) {
        longest = std::max(longest, base->BaseLength());
    }
    return longest;
}


}  // namespace

QFont cutListPageFont(double pixelSize, int weight) {
    QFont font = QGuiApplication::font();
    // Qt does not accept a pixel size of zero or less, so tiny sizes become 1.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(QFont::Weight(weight));
    return font;
}

CutListPagesResult renderCutListPages(const CutListDiagram& diagram,
                                      std::shared_ptr<render::Environment> environment,
                                      PdfOrientation orientation, PaperSize paper,
                                      const std::string& drawingTitle) {
    const std::vector<CutListPageRow> rows = cutListPageRows(diagram);
    // No pages and no error together mean there was nothing to draw, unlike the failures below,
    // which carry a message.
    if (diagram.Bases().empty() || rows.empty()) {
        return {};
    }
    const CutListPageGeometry g = cutListPageGeometry(orientation, paper);
    const CutListPagesPlan plan =
        planCutListPages(rows, longestPiece(diagram), g.drawWidthMm, g.drawHeightMm);
    const std::vector<RowNodes> nodes = rowNodes(diagram);

    // Declared before the offscreen renderer so that it is destroyed after it.
    render::ContextRestorer keepContext;
    std::optional<render::OffscreenRenderer> made = render::makeOffscreenRenderer();
    if (!made) {
        return {std::nullopt, "no OpenGL context for the drawing pages"};
    }
    render::Renderer& renderer = *made->renderer;
    renderer.setClearColor(QVector3D(0, 0, 0), 0);
    render::Scene scene;  // no background: the page stays transparent
    addCutListLights(scene, std::move(environment));
    // Lifted before the mirror reads the drawings, and given back on each way out of the function,
    // failures included.
    const SelectionLifted unselected(diagram);
    CutListDrawingMirror mirror;
    mirror.sync(diagram.ItemDrawings());
    scene.add(mirror.root());
    // From here each page shows its own rows and hides them again, so no row of one page appears
    // on another.
    showRows(*mirror.root(), nodes, 0, nodes.size(), false);
    render::OrthographicCamera camera(-1, 1, 1, -1, 0.1f, 100);

    const std::vector<OffscreenAttempt> attempts =
        offscreenAttempts(g.rtWidth, g.rtHeight, 1 << 30, false);
    const QString title = QString::fromStdString(cutListDrawingTitle(drawingTitle));
    CutListPdfPages out;
    std::string error;
    for (std::size_t i = 0; i < plan.pages.size(); ++i) {
        const CutListPagePlan& page = plan.pages[i];
        showRows(*mirror.root(), nodes, page.firstRow, page.endRow, true);
        // The page's top edge lies PDF_FIRST_ROW_TOP above its first row, which gives pages the
        // same gap at the top wherever they start in the layout.
        aimAtPage(camera, nodes[page.firstRow].layoutTop - PDF_FIRST_ROW_TOP, page.scale, g);
        const QImage drawing = renderOffscreenImage(
            renderer, attempts,
            [&scene, &camera](render::Renderer& r, QSize) { r.render(scene, camera); },
            "[CutListPdfExporter]");
        showRows(*mirror.root(), nodes, page.firstRow, page.endRow, false);
        if (drawing.isNull()) {
            error = "the drawing pages could not be rendered";
            break;
        }
        out.images.push_back(composePage(drawing, g, title, int(i) + 1, int(plan.pages.size())));
        // Overwritten page by page, so the last one remains: a drawing top of 20 mm and a bottom
        // of 900 units at 0.1 give 110 mm.
        out.lastPageBottomMm = g.drawTopMm + page.bottom * page.scale;
    }
    // GL objects can only be deleted while their context is current, so this comes before
    // doneCurrent.
    renderer.releaseGlObjects();
    made->context->doneCurrent();
    if (!error.empty()) {
        return {std::nullopt, error};
    }
    return {std::move(out), {}};
}

}  // namespace tevro
