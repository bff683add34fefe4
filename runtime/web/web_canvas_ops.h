#pragma once
// The browser canvas's command buffer (web_canvas.h): one frame's calls as
// numbers, each an operation code followed by its operands. web_canvas.js
// reads the same codes (its `Op` table); the two change together.
//
//   Begin      x y width height canvasWidth canvasHeight   (the frame's region, in pixels)
//   End
//   Clear      colour
//   Save, Restore
//   Transform  a b c d tx ty
//   Clip       x y width height
//   Path       count, then count segments: Move x y | Line x y | Cubic x1 y1 x2 y2 x y | Close
//   Fill       colour                      (the last path)
//   Stroke     colour width roundCap roundJoin
//   Image      id width height
//   Font       familyAt familyBytes size bold   (texts are byte ranges of the frame's strings)
//   Text       at bytes x baseline colour
//   Layer      x y width height alpha, then the colour transform's eight numbers
//   LayerEnd
//
// A colour is one number: red << 24 | green << 16 | blue << 8 | alpha,
// straight (not premultiplied).

namespace rt::web::canvas_op {

inline constexpr double kBegin = 1, kEnd = 2, kClear = 3, kSave = 4, kRestore = 5, kTransform = 6, kClip = 7,
                        kPath = 8, kFill = 9, kStroke = 10, kImage = 11, kFont = 12, kText = 13, kLayer = 14,
                        kLayerEnd = 15;
inline constexpr double kMove = 0, kLine = 1, kCubic = 2, kClose = 3;

}  // namespace rt::web::canvas_op
