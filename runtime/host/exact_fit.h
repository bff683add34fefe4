#pragma once
// The stage shown in a window: aligned top-left and stretched to fill the
// window in both directions (exact fit, aspect ratio not kept). Drawing uses
// the forward mapping at the window's pixel size; pointer positions come
// back through the inverse at the window's own coordinate size (these differ
// on high-density screens).

namespace rt::host {

struct ExactFit {
    double stageWidth = 1, stageHeight = 1;
    double windowWidth = 1, windowHeight = 1;

    double scaleX() const { return windowWidth / stageWidth; }
    double scaleY() const { return windowHeight / stageHeight; }

    void toWindow(double stageX, double stageY, double& x, double& y) const {
        x = stageX * scaleX();
        y = stageY * scaleY();
    }
    void toStage(double windowX, double windowY, double& x, double& y) const {
        x = windowX / scaleX();
        y = windowY / scaleY();
    }
};

}  // namespace rt::host
