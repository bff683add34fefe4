// A clip's children: each placement's symbol, instance name, span of the
// parent's frames, transform, tween and colour transform.

#include <algorithm>
#include <cmath>
#include <tuple>

#include "content/manifest_loader.h"
#include "content/manifest_text.h"
#include "content/package_limits.h"

namespace content {

// Turns a clip's "children" list into placements appended to the clip in list order. Each entry
// passes through readPlacement, which hands the frame span, the transform (once more for a tween)
// and the colour to their own readers and joins their answers in one flag. A reader notes its
// faults and reading goes on, so a single pass can report several problems in the same child. The
// parent's frame count must be known beforehand, as spans default to it and are checked against
// it. Symbol names are not looked up here but put on references_.
void ManifestLoader::readChildren(const json& children, const ClipFrames& frames, rt::ClipDef& clip,
                                  const std::string& where) {
    int index = 0;
    for (const json& child : children) {
        // Counting from 1 and before the call keeps the numbers in messages true to the list: if
        // the second of three children is dropped, the third is still "child 3".
        ++index;
        if (auto placement = readPlacement(child, index, frames, where)) clip.children.push_back(std::move(*placement));
    }
}

// A placement with a fault is left out (after its faults are noted), so that
// nothing half-read reaches the runtime.
std::optional<rt::Placement> ManifestLoader::readPlacement(const json& value, int index, const ClipFrames& frames,
                                                           const std::string& parentWhere) {
    std::string where = parentWhere + "child " + std::to_string(index);
    // This must come before onlyFields, whose use of it.key() throws on anything but an object.
    if (!value.is_object()) {
        fault(where + ": ", "must be an object, not " + typeName(value));
        return std::nullopt;
    }
    rt::Placement placement;
    // Name and symbol are peeked at before they are properly read, so that every later message can
    // name the child: a second child named "door" gives `child 2 "door": `. Wrong types are passed
    // over here and faulted by the readers below.
    const json* name = field(value, "name");
    const json* symbol = field(value, "symbol");
    if (name && name->is_string() && !name->get<std::string>().empty())
        where += " " + quote(name->get<std::string>());
    else if (symbol && symbol->is_string())
        where += " (symbol " + quote(symbol->get<std::string>()) + ")";
    where += ": ";

    onlyFields(value, {"name", "symbol", "from", "to", "x", "y", "scaleX", "scaleY", "rotation", "alpha", "tween",
                       "stopped", "visible", "color"},
               where);
    bool fine = true;
    // string() is false for a missing name too, so an unnamed child passes without a fault.
    if (string(value, "name", placement.instanceName, where) &&
        placement.instanceName.find('.') != std::string::npos) {
        fault(where, "instance name " + quote(placement.instanceName) + " holds a \".\", which joins names in paths");
        fine = false;
    }
    // The call stands to the left of `&& fine` so that it runs even after an earlier fault. The
    // other way round, the first fault would hide the later ones.
    fine = requiredString(value, "symbol", placement.symbol, where) && fine;
    fine = readSpan(value, frames, placement, where) && fine;
    fine = readTransformFields(value, placement.transform, where) && fine;
    if (const json* tween = field(value, "tween")) {
        if (!tween->is_object()) {
            typeFault(where, "tween", "an object", *tween);
            fine = false;
        } else {
            const std::string at = where + "tween: ";
            onlyFields(*tween, {"x", "y", "scaleX", "scaleY", "rotation", "alpha"}, at);
            // The tween's end starts as a copy of the placement's transform, so this must follow
            // the reading of that transform. With x 10 and scaleX 2, a tween of {"x": 50} ends at
            // x 50 and still scaleX 2.
            rt::Transform2D to = placement.transform;
            fine = readTransformFields(*tween, to, at) && fine;
            placement.tweenTo = to;
        }
    }
    boolean(value, "stopped", placement.createdStopped, where);
    boolean(value, "visible", placement.visible, where);
    fine = readColorTransform(value, placement.color, where) && fine;
    // Recorded before the early return, so the symbol of a placement that is dropped for another
    // fault is still noted. A missing or mistyped symbol leaves the string empty and adds nothing.
    if (!placement.symbol.empty()) references_.push_back({where, placement.symbol, Reference::Kind::Child});
    if (!fine) return std::nullopt;
    return placement;
}

// `from` and `to`, both inclusive, within the parent's frames; the whole
// clip by default.
bool ManifestLoader::readSpan(const json& value, const ClipFrames& frames, rt::Placement& placement,
                              const std::string& where) {
    // The defaults go in first because integer() leaves its target alone when the field is absent
    // or unusable.
    placement.firstFrame = 1;
    placement.lastFrame = frames.count;
    integer(value, "from", placement.firstFrame, where);
    integer(value, "to", placement.lastFrame, where);
    if (!frames.known && !field(value, "to")) placement.lastFrame = std::max(placement.firstFrame, 1);
    if (placement.firstFrame > placement.lastFrame) {
        fault(where, "\"from\" " + std::to_string(placement.firstFrame) + " is after \"to\" " +
                         std::to_string(placement.lastFrame));
        return false;
    }
    // The span is known to be in order by now, so one test at each end is enough. In a parent of
    // 10 frames, 1..10 passes and 3..12 does not.
    if (frames.known && (placement.firstFrame < 1 || placement.lastFrame > frames.count)) {
        fault(where, "placed on frames " + std::to_string(placement.firstFrame) + ".." +
                         std::to_string(placement.lastFrame) + ", outside its parent's " +
                         std::to_string(frames.count) + (frames.count == 1 ? " frame" : " frames"));
        return false;
    }
    return true;
}

// A rotation may be any number: it is an angle, and asks for nothing.
bool ManifestLoader::readTransformFields(const json& value, rt::Transform2D& transform, const std::string& where) {
    bool fine = true;
    for (auto [key, out, limit] : {std::tuple{"x", &transform.x, limits::kCoordinate},
                                   std::tuple{"y", &transform.y, limits::kCoordinate},
                                   std::tuple{"scaleX", &transform.scaleX, limits::kScale},
                                   std::tuple{"scaleY", &transform.scaleY, limits::kScale}}) {
        // Only a value that was actually read is range checked, and within() words the fault
        // itself. The limits are symmetric, so a negative scale is allowed up to the same size as
        // a positive one.
        if (number(value, key, *out, where) && !within(*out, -limit, limit, key, where)) {
            *out = 1;
            fine = false;
        }
    }
    number(value, "rotation", transform.rotation, where);
    if (number(value, "alpha", transform.alpha, where) && (transform.alpha < 0 || transform.alpha > 1)) {
        fault(where, "field \"alpha\" must be within 0 and 1, not " + numberText(transform.alpha));
        // Clamped after the message is built, so that the message shows the number as given: 1.5
        // is reported as 1.5, then held as 1.
        transform.alpha = std::clamp(transform.alpha, 0.0, 1.0);
        fine = false;
    }
    return fine;
}

// Eight numbers: the red, green, blue and alpha multipliers, then the
// offsets. Absent: the identity.
bool ManifestLoader::readColorTransform(const json& value, rt::ColorTransform& color, const std::string& where) {
    const json* given = field(value, "color");
    if (!given) return true;
    // The order of the tests matters: size() also counts an object's members, and get<double>()
    // throws on a value that is not a number.
    bool numbers = given->is_array() && given->size() == 8 &&
                   std::all_of(given->begin(), given->end(),
                               [](const json& n) { return n.is_number() && std::isfinite(n.get<double>()); });
    if (!numbers) {
        fault(where, "field \"color\" must be 8 numbers (red, green, blue, alpha multipliers, then offsets)");
        return false;
    }
    double* slots[8] = {&color.redMultiplier, &color.greenMultiplier, &color.blueMultiplier, &color.alphaMultiplier,
                        &color.redOffset,     &color.greenOffset,     &color.blueOffset,     &color.alphaOffset};
    // Nothing is written until all eight values have passed, so a faulty list leaves the colour as
    // it came in. The slots must keep the order the message gives.
    for (std::size_t i = 0; i < 8; ++i) *slots[i] = (*given)[i].get<double>();
    return true;
}

}  // namespace content
