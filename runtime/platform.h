#pragma once
// The device the application runs on: its display mode, keep-awake, the
// pointer's cursor and the application's exit. Headless and device backends
// implement it; the system code never knows which runs it.

namespace rt {

enum class DisplayState { Normal, FullScreenInteractive };
enum class StageAlign { TopLeft };
enum class StageScaleMode { ExactFit };
enum class Cursor { Arrow, Hand };

class Platform {
public:
    virtual ~Platform() = default;

    virtual void setDisplayState(DisplayState state) = 0;
    virtual void setStageAlign(StageAlign align) = 0;
    virtual void setStageScaleMode(StageScaleMode mode) = 0;
    // The system may not dim the screen or go idle while this is on.
    virtual void setKeepAwake(bool on) = 0;
    virtual void setCursor(Cursor cursor) = 0;
    // Ends the run. The backend finishes the current event and stops; no
    // further tick or event is delivered.
    virtual void exit(int code) = 0;
};

}  // namespace rt
