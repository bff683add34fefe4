#pragma once
// The speaker portraits shown by persons: head-and-shoulders figures drawn
// as flat vector shapes from what the speaker's look says.
//
// A look is a list of comma-separated clauses in plain English ("early 50s,
// oval face, short silver-grey bob, round red glasses, white coat over a navy
// blouse"). The drawer reads a few kinds of word from it: the age, the shape
// of the face, the skin, the hair's colour and style, eyebrows, glasses,
// beard and moustache, earrings, marks like freckles or dimples, and the
// clothes, with what is worn over what and what goes with them. Whatever a
// look leaves out is picked from a hash of the speaker's label, so every
// portrait stays the same from build to build.

#include <optional>
#include <string>
#include <vector>

#include "runtime/library.h"
#include "tools/course_source.h"

namespace build {

enum class FaceShape { Oval, Round, Long, Square, Heart, Wide };

enum class HairStyle {
    Short, CrewCut, Spiky, Curly, Twists, SideParting, SweptBack, Quiff, Messy,
    BaldSides, Shaved, Bob, Long, ShoulderWavy, Ponytail, ThinCombedBack,
};

enum class Garment {
    None, TShirt, Shirt, Blouse, Top, Jumper, PoloNeck, Hoodie, Fleece, Cardigan, Waistcoat,
    Jacket, DenimJacket, RainJacket, Blazer, Suit, Tuxedo, Coat, Uniform, Apron, OpenCollar,
};

enum class Pattern { Plain, Striped, Checked, Tartan };

struct Clothing {
    Garment kind = Garment::None;
    rt::Rgba colour{};
    Pattern pattern = Pattern::Plain;
};

struct PortraitLook {
    int age = 35;
    FaceShape face = FaceShape::Oval;
    rt::Rgba skin{};
    rt::Rgba hair{};
    std::optional<rt::Rgba> temples;  // hair going grey at the sides
    HairStyle hairStyle = HairStyle::Short;
    bool fringe = false, thickBrows = false;
    std::optional<rt::Rgba> glasses;  // frame colour
    bool roundGlasses = true, smallGlasses = false;
    enum class Beard { None, Stubble, Short, Neat, Big } beard = Beard::None;
    bool moustache = false, thickMoustache = false;
    std::optional<rt::Rgba> moustacheColour;
    enum class Earrings { None, Studs, Hoops, OneStud } earrings = Earrings::None;
    rt::Rgba earringColour{};
    bool freckles = false, dimples = false, rosy = false, wrinkles = false, sunburnt = false, bigSmile = false,
         cheekbones = false, strongChin = false;
    Clothing outer, under;
    std::optional<rt::Rgba> tie, bowTie, scarf, rose;
    Pattern scarfPattern = Pattern::Plain;
    bool backpackStrap = false, badge = false;
    rt::Rgba backdrop{};
};

// What a look says, with the rest picked from `label`.
PortraitLook readLook(const std::string& look, const std::string& label, bool woman);

// Items of a portrait filling a box of width x height with its top-left
// corner at the origin. `woman` decides the hair when the look is silent.
std::vector<rt::ShapeItem> drawPortrait(const Speaker& speaker, bool woman, double width, double height);

}  // namespace build
