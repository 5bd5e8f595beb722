// The pieces of the annotation builders that other modules use: the flat
// panel of pictures and text boards, its frame, the resizes done in place, the
// comment rectangles fitted to a laid-out text, and the pure rules (arc
// angles, arrow choice, the placeholder canvas) the builders and the frame
// pass share.
#pragma once

#include "core/geometry/SceneObject.h"

#include <string>
#include <vector>

namespace tevro {

inline constexpr const char* PICTURE_PLACEHOLDER_PATH = "/v4-main-logo-w.png";

// Text offsets of the value texts, in pixels at the frame pass.
inline constexpr double DIMENSION_TEXT_OFFSET_PX = 6;
inline constexpr double PROTRACTOR_TEXT_OFFSET_PX = 14;
inline constexpr double PROTRACTOR_MIN_ANGLE = 0.1;
inline constexpr double PROTRACTOR_MAX_ANGLE = 359.9;
inline constexpr double PROTRACTOR_TICK_LIMIT = 180;

// The flat quad (-w/2..w/2 by -d/2..d/2 at y = 0, facing +y) with its texture
// coordinates turned by whole quarter turns of `contentRotation` degrees.
MeshData buildPanelGeometry(double width, double depth, int contentRotation = 0);
// The panel's outline as four line segments at height y.
MeshData buildPanelFrameLines(double width, double depth, double y = 0);

// After a picture was resized: its selection frame follows the panel.
void updatePictureSelectionFrame(SceneObject& picture, double width, double depth);

// Sizes a comment's pick and selection rectangles to its text block once the
// text is laid out; false (and nothing changed) while it is not.
bool fitCommentTextRects(SceneObject& comment);

// The protractor's drawn angle in degrees: clamped to 0.1 .. 359.9.
double clampProtractorAngle(double degrees);
// 0, 2, 4, ... below the angle, then the angle itself.
std::vector<double> protractorArcAngles(double degrees);
// "60°", "45.3°": the angle rounded to one decimal.
std::string protractorLabel(double degrees);

// Whether a dimension shows its inside arrows: its length is more than 12
// arrow units of 4 pixels each (pixelSize metres per pixel).
bool dimensionShowsInsideArrows(double lengthM, double pixelSize);
// Shows the arrow shapes of the dimension for that pixel size ("inside"
// records switch to the outside shape when the dimension is short on screen).
void applyDimensionArrowVariant(SceneObject& dimension, double lengthM, double pixelSize);

// Where the placeholder picture goes on a canvas of the panel's aspect: the
// canvas' longer side equals the picture's longer side and the picture is
// fitted inside it, centred.
struct PictureCanvasFit {
    int canvasWidth = 0;
    int canvasHeight = 0;
    double x = 0, y = 0, width = 0, height = 0;  // the picture on the canvas
};
PictureCanvasFit fitPictureIntoPanel(int imageWidth, int imageHeight, double panelWidth,
                                     double panelDepth, int contentRotation);

}  // namespace tevro
