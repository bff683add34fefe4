#pragma once
// An instance on the display list: a clip, a button, a shape, a bitmap, a
// text field or a slider. It belongs to its parent clip's current frame and
// lives while that frame span holds its placement.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/color_transform.h"
#include "runtime/library.h"

namespace rt {

class Clip;
class Button;
class TextField;
class Slider;
class Stage;

enum class EventType {
    Click,        // a press and release on the control (or on any part of it)
    RollOver,     // the pointer entered the control as a whole
    RollOut,      // the pointer left the control as a whole
    PointerOver,  // the pointer entered the control or any part of it
    PointerOut,   // the pointer left the control or any part of it
    ThumbDrag,    // sliders: the thumb was dragged; read value() in the handler
    Enter,        // editable text fields: Enter was pressed while it had the focus
};

class DisplayObject;
using Handler = std::function<void(DisplayObject& target)>;

class DisplayObject {
public:
    DisplayObject(Stage& stage, Clip* parent, const SymbolDef& symbol, const Placement* placement);
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    const std::string& name() const { return name_; }
    SymbolKind kind() const { return symbol_->kind; }
    const SymbolDef& symbol() const { return *symbol_; }
    const Placement* placement() const { return placement_; }  // null for the root
    Clip* parent() const { return parent_; }
    Stage& stage() const { return *stage_; }
    std::uint64_t id() const { return id_; }
    // Names from below the root joined by "." ("timerr.delaytime"); "root" for the root.
    std::string path() const;

    bool visible() const { return visible_; }
    void setVisible(bool visible);
    // Visible with all its ancestors.
    bool visibleOnStage() const;

    const ColorTransform& colorTransform() const { return color_; }
    void setColorTransform(const ColorTransform& color);

    // The placement's transform at the parent's current frame (tweens applied).
    Transform2D transform() const;

    // --- input ---------------------------------------------------------------
    // Wiring the same key for the same event again leaves the first handler
    // as the one handler: a handler is known by its key.
    void on(EventType type, std::string_view key, Handler handler);
    void off(EventType type, std::string_view key);
    bool hasHandlers(EventType type) const;
    std::size_t handlerCount(EventType type) const;

    // Marked as a button: the hand cursor shows over it.
    void setButtonMode(bool on) { buttonMode_ = on; }
    bool buttonMode() const { return buttonMode_; }
    // Set to ignore pointer input: a press passes through to what lies beneath.
    void setMouseEnabled(bool on) { mouseEnabled_ = on; }
    bool mouseEnabled() const { return mouseEnabled_; }

    // Runs the handlers of `type` on this object only (no bubbling).
    void fire(EventType type);

    // True once the parent frame no longer holds it; the object is freed at
    // the end of the current tick or event, so pointers stay valid until then.
    bool removed() const { return removed_; }

    Clip* asClip();
    Button* asButton();
    TextField* asTextField();
    Slider* asSlider();
    const Clip* asClip() const;

    // Box in the object's own coordinates (shapes, bitmaps, texts, buttons'
    // hit looks; for clips the union of their children). Used for hit tests.
    virtual Rect localBounds() const;

protected:
    friend class Clip;
    friend class Stage;
    friend class Button;
    // Marks this object and everything below it as removed.
    void markRemoved();

    // Index of the placement in the parent's ClipDef::children; -1 for the
    // root and for a button's looks.
    int placementIndex() const;

    Stage* stage_;
    Clip* parent_;
    const SymbolDef* symbol_;
    const Placement* placement_;
    std::string name_;
    std::uint64_t id_;
    bool visible_ = true;
    bool removed_ = false;
    bool buttonMode_ = false;
    bool mouseEnabled_ = true;
    ColorTransform color_;
    // Part of a button's look: not on the display list, so it neither plays,
    // runs actions, sounds nor takes input.
    bool partOfLook_ = false;

    struct Wired {
        EventType type;
        std::string key;
        Handler handler;
    };
    std::vector<Wired> handlers_;
};

}  // namespace rt
