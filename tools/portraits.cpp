/*
 * Turns a written description of a person into a list of vector shapes that make a
 * head-and-shoulders portrait. Control runs in two halves: readLook lowers the text, cuts it at
 * commas and lets small readers fill a PortraitLook, then drawPortrait takes that look and appends
 * shapes to one Canvas from back to front. What the text leaves out is picked from a hash of label
 * and text, so the same speaker comes out the same each time. The readers run in a fixed order
 * because later ones overwrite or complete what earlier ones set, and the drawing steps do too
 * because later shapes cover earlier ones.
 */
#include "tools/portraits.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace build {

namespace {

using rt::Rgba;

// --- reading a look -----------------------------------------------------------------

std::string lower(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which plain char can hold for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// Where `word` stands in `text` as a word of its own (letters on neither
// side), from `from` on; npos when it does not.
std::size_t findWord(std::string_view text, std::string_view word, std::size_t from = 0) {
    // A rejected hit moves the search on by one character, not by the word's length, so
    // overlapping candidates are still tried. In "tired red" the word "red" is first met at 2,
    // turned down because an "i" stands before it, and then found at 6. Hyphens, digits and spaces
    // count as borders, so "red" is found in "red-haired" and "shirt" in "t-shirt".
    for (std::size_t at = text.find(word, from); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const bool startsWord = at == 0 || !isLetter(text[at - 1]);
        const std::size_t end = at + word.size();
        const bool endsWord = end >= text.size() || !isLetter(text[end]);
        if (startsWord && endsWord) return at;
    }
    return std::string_view::npos;
}

bool has(std::string_view text, std::string_view word) { return findWord(text, word) != std::string_view::npos; }
// A word that only begins a longer one ("freckle" in "freckled").
bool hasStem(std::string_view text, std::string_view stem) { return text.find(stem) != std::string_view::npos; }

// True as soon as one of the words stands whole in the text; for beginnings of longer words the
// callers use hasStem instead.
bool hasAny(std::string_view text, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words)
        if (has(text, w)) return true;
    return false;
}

// A stable hash (FNV-1a), so a look always gets the same picks.
std::uint32_t hashOf(std::string_view text) {
    // The arithmetic is unsigned and wraps at 32 bits by design. Changing a constant, or the order
    // of xor and multiply, would give existing speakers new skins, hair and clothes wherever their
    // text leaves these open.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// A word of a colour table and what it stands for. The words are compared as they are written, so
// they must be in lower case, as readLook's text is by the time it gets here.
struct Named {
    std::string_view word;
    Rgba colour;
};

// Longer names first where one holds another ("light brown", "brown").
constexpr Named kHairColours[] = {
    {"silver-grey", {192, 192, 198}}, {"light brown", {150, 108, 68}}, {"dark brown", {70, 44, 28}},
    {"grey", {150, 150, 156}},        {"gray", {150, 150, 156}},       {"silver", {196, 196, 202}},
    {"white", {234, 232, 226}},       {"blond", {226, 194, 116}},      {"blonde", {226, 194, 116}},
    {"fair", {214, 186, 122}},        {"ginger", {198, 100, 42}},      {"auburn", {140, 60, 38}},
    {"red", {178, 66, 36}},           {"brown", {104, 68, 40}},        {"black", {32, 28, 28}},
    {"dark", {52, 38, 32}},
};

// Used for clothes and also for glasses, ties, scarves and roses. Hair has its own table because
// the same word means another colour there: "red" is {178, 66, 36} for hair and {190, 54, 52} for
// cloth.
constexpr Named kClothesColours[] = {
    {"light blue", {150, 190, 228}}, {"dark blue", {30, 44, 92}},    {"dark red", {130, 34, 44}},
    {"dark green", {30, 92, 64}},    {"dark grey", {68, 70, 78}},    {"navy", {34, 48, 98}},
    {"denim", {82, 116, 160}},       {"blue", {62, 104, 182}},       {"red", {190, 54, 52}},
    {"green", {64, 134, 84}},        {"yellow", {238, 196, 62}},     {"orange", {236, 120, 40}},
    {"purple", {112, 60, 144}},      {"pink", {226, 134, 164}},      {"grey", {126, 128, 134}},
    {"gray", {126, 128, 134}},       {"black", {36, 36, 42}},        {"white", {244, 244, 242}},
    {"cream", {240, 230, 204}},      {"beige", {214, 194, 158}},     {"brown", {122, 82, 52}},
    {"gold", {212, 172, 62}},        {"silver", {196, 200, 210}},    {"tartan", {172, 42, 46}},
};

// The colour named first in `text`; at one place the longer name wins.
std::optional<Rgba> firstColour(std::string_view text, std::span<const Named> names) {
    // Stays empty when no name is found, so callers can tell "no colour said" from a colour and
    // supply their own fallback.
    std::optional<Rgba> found;
    std::size_t best = std::string_view::npos, bestLength = 0;
    for (const Named& n : names) {
        std::size_t at = findWord(text, n.word);
        if (at == std::string_view::npos) continue;
        // Place decides first, length second. In "short dark brown hair" both "dark brown" and
        // "dark" stand at 6 and "brown" at 11, so the ten-letter-long name wins over "dark", and
        // "brown" loses by its place. The outcome therefore doesn't depend on the order of the
        // table's rows.
        if (best == std::string_view::npos || at < best || (at == best && n.word.size() > bestLength)) {
            best = at;
            bestLength = n.word.size();
            found = n.colour;
        }
    }
    return found;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    // The test is <= so that a text ending in the separator gives a last empty part and an empty
    // text gives one empty part: "a,b," becomes "a", "b" and "". The end sits at the text's size
    // for the last part, which puts begin one past it and ends the loop. Spaces after a comma stay
    // in the part.
    while (begin <= text.size()) {
        std::size_t end = text.find(separator, begin);
        if (end == std::string::npos) end = text.size();
        parts.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

// The age a look states: "late 20s" 28, "mid 30s" 35, "early 50s" 52,
// "about 19" 19; 0 when none.
int ageOf(const std::string& look) {
    // The first run of digits decides and later numbers are not looked at, so the age has to come
    // before other figures in the description.
    for (std::size_t i = 0; i < look.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(look[i]))) continue;
        int n = 0;
        std::size_t end = i;
        while (end < look.size() && std::isdigit(static_cast<unsigned char>(look[end]))) n = n * 10 + (look[end++] - '0');
        if (end < look.size() && look[end] == 's') {
            // The words "late" and "mid" are sought in everything before the number, not just next
            // to it. A decade with neither gets 2 added, so "50s" and "early 50s" both give 52.
            const std::string before = look.substr(0, i);
            n += has(before, "late") ? 8 : has(before, "mid") ? 5 : 2;
        }
        return n;
    }
    return 0;
}

// A garment's name in the text and the kind it gives. Several names may share a kind, as "sweater"
// and "jumper" do.
struct GarmentWord {
    std::string_view word;
    Garment kind;
};

// Longer names first ("t-shirt" before "shirt", "suit jacket" before "suit").
constexpr GarmentWord kGarments[] = {
    {"polo-neck", Garment::PoloNeck},  {"suit jacket", Garment::Suit},     {"rain jacket", Garment::RainJacket},
    {"denim jacket", Garment::DenimJacket}, {"winter coat", Garment::Coat}, {"t-shirt", Garment::TShirt},
    {"hoodie", Garment::Hoodie},       {"fleece", Garment::Fleece},        {"cardigan", Garment::Cardigan},
    {"waistcoat", Garment::Waistcoat}, {"blazer", Garment::Blazer},        {"tuxedo", Garment::Tuxedo},
    {"uniform", Garment::Uniform},     {"apron", Garment::Apron},          {"jumper", Garment::Jumper},
    {"sweater", Garment::Jumper},      {"blouse", Garment::Blouse},        {"shirt", Garment::Shirt},
    {"top", Garment::Top},             {"suit", Garment::Suit},            {"coat", Garment::Coat},
    {"jacket", Garment::Jacket},       {"collar", Garment::OpenCollar},
};

// Where a garment word stands in a phrase: "top" in "bald on top" is none.
std::size_t garmentAt(std::string_view phrase, const GarmentWord& g) {
    // Two words need more than their presence. "top" is refused right after "on ": in "bald on
    // top" it stands at 8 and the three characters from 5 are "on ". The at >= 3 test keeps that
    // look back from starting before the phrase.
    std::size_t at = findWord(phrase, g.word);
    if (at != std::string_view::npos && g.kind == Garment::Top && at >= 3 && phrase.substr(at - 3, 3) == "on ")
        return std::string_view::npos;
    // A collar is counted as a garment only where the phrase also says "open"; a collar named in
    // passing then doesn't take one of the two clothing slots.
    if (at != std::string_view::npos && g.kind == Garment::OpenCollar && !has(phrase, "open")) return std::string_view::npos;
    return at;
}

// The garment a phrase names, with its colour and pattern; kind None when
// the phrase names none.
Clothing garmentOf(std::string_view phrase, Rgba fallback) {
    Clothing c;
    // The table's order decides, not the order of words in the phrase: the first row that is found
    // ends the search. That is why "denim jacket" has to come before "jacket", which would match
    // the same words.
    for (const GarmentWord& g : kGarments) {
        std::size_t at = garmentAt(phrase, g);
        if (at == std::string_view::npos) continue;
        c.kind = g.kind;
        // The colour is sought only in the words before the garment, so a colour named after it
        // belongs to something else and is not taken.
        c.colour = firstColour(phrase.substr(0, at), kClothesColours).value_or(fallback);
        // "denim" is part of the garment's own name here and so is not in the text searched for a
        // colour. Without this line the jacket would get the fallback. It also overrides a colour
        // that stands before the name.
        if (g.kind == Garment::DenimJacket) c.colour = {82, 116, 160};
        break;
    }
    if (c.kind == Garment::None) return c;
    // Fading moves each channel halfway to white and comes after the colour is settled, so it
    // works on denim too: {82, 116, 160} becomes {168, 185, 207}. The sums are made in int, so 255
    // can be added without wrapping.
    if (has(phrase, "faded")) c.colour = {static_cast<std::uint8_t>((c.colour.r + 255) / 2),
                                          static_cast<std::uint8_t>((c.colour.g + 255) / 2),
                                          static_cast<std::uint8_t>((c.colour.b + 255) / 2), 255};
    // These three tests are not exclusive and the last that holds wins: tartan over checks, checks
    // over stripes.
    if (hasAny(phrase, {"striped", "stripy"})) c.pattern = Pattern::Striped;
    if (hasAny(phrase, {"checked", "check"})) c.pattern = Pattern::Checked;
    if (has(phrase, "tartan")) c.pattern = Pattern::Tartan;
    return c;
}

// What goes with the clothes: ties, scarves, a rose, a strap, a badge.
void readExtras(std::string_view phrase, PortraitLook& look, std::uint32_t h) {
    // These go straight into the look, apart from the two garment slots, so a phrase can give both
    // a garment and an extra. If a later phrase names the same extra again, its colour replaces
    // the first. The colour is the first one named anywhere in the phrase, unlike a garment's.
    if (has(phrase, "tie")) {
        if (has(phrase, "bow")) look.bowTie = firstColour(phrase, kClothesColours).value_or(Rgba{24, 24, 28, 255});
        else look.tie = firstColour(phrase, kClothesColours).value_or(Rgba{150, 40, 50, 255});
    }
    if (has(phrase, "scarf")) {
        static constexpr Rgba kScarves[] = {{204, 150, 52, 255}, {176, 58, 60, 255}, {70, 120, 150, 255}};
        // Without a named colour the scarf gets one of three by the hash, which keeps it the same
        // from one drawing to the next.
        look.scarf = firstColour(phrase, kClothesColours).value_or(kScarves[(h >> 3) % 3]);
        if (has(phrase, "tartan")) look.scarfPattern = Pattern::Tartan;
    }
    if (has(phrase, "rose")) look.rose = firstColour(phrase, kClothesColours).value_or(Rgba{200, 40, 60, 255});
    if (hasAny(phrase, {"backpack", "strap"})) look.backpackStrap = true;
    if (has(phrase, "police")) look.badge = true;
}

// The clause that says what is worn: its phrases joined by "over", "with"
// and "and". The first garment is worn outermost, unless a garment comes
// only after "over" (a scarf over a fleece); a later one is worn under it.
void readClothes(const std::string& clause, PortraitLook& look, std::uint32_t h) {
    static constexpr Rgba kTops[] = {{64, 104, 170, 255}, {170, 64, 70, 255}, {72, 128, 96, 255}, {120, 90, 150, 255}};
    struct Phrase {
        std::string text;
        bool afterOver = false;
    };
    // The clause is cut into phrases first so that each garment keeps its own colour. From "a navy
    // blazer over a white shirt and a red tie" come three phrases: the blazer becomes the outer
    // garment in navy, the shirt the under one in white, and the tie is read as an extra in red.
    std::vector<Phrase> phrases;
    std::string rest = clause;
    bool afterOver = false;
    for (;;) {
        std::size_t best = std::string::npos, length = 0;
        bool over = false;
        for (std::string_view joint : {" over ", " with ", " and "}) {
            std::size_t at = rest.find(joint);
            // A joint that isn't there gives npos, which is never less than best, so it drops out
            // by itself. What remains is the nearest joint, and best stays npos when the rest is
            // one last phrase.
            if (at < best) {
                best = at;
                length = joint.size();
                over = joint == " over ";
            }
        }
        phrases.push_back({rest.substr(0, best), afterOver});
        if (best == std::string::npos) break;
        rest = rest.substr(best + length);
        afterOver = over;
    }
    for (const Phrase& p : phrases) {
        // Extras are read before the garment test, since a phrase such as "a scarf" names no
        // garment and would be skipped by the continue below.
        readExtras(p.text, look, h);
        Clothing c = garmentOf(p.text, kTops[(h >> 5) % 4]);
        if (c.kind == Garment::None) continue;
        // The slots fill in the order of the phrases: first outer, then under, and a third garment
        // is dropped. They belong to the look, so a later clause goes on filling where an earlier
        // one stopped.
        if (look.outer.kind == Garment::None) look.outer = c;
        else if (look.under.kind == Garment::None) look.under = c;
    }
}

// The garments drawn open at the front, for which fillUnsaid puts a shirt underneath when none is
// named. A fleece and a rain jacket are left out because drawClothesFront closes them with a stand
// collar and shows nothing below it.
bool isJacketLike(Garment g) {
    switch (g) {
        case Garment::Jacket: case Garment::DenimJacket: case Garment::Blazer: case Garment::Suit:
        case Garment::Tuxedo: case Garment::Coat: case Garment::Uniform: case Garment::Cardigan:
            return true;
        default:
            return false;
    }
}

Rgba mix(Rgba a, Rgba b, double t) {
    // The difference is taken in int, so it may be negative, and t is held to 0..1, so the result
    // stays between the two channel values and fits a byte. Going from 200 to 0 with t = 0.25
    // gives 150.
    const auto at = [&](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(x + (y - x) * std::clamp(t, 0.0, 1.0)));
    };
    return {at(a.r, b.r), at(a.g, b.g), at(a.b, b.b), at(a.a, b.a)};
}
// Black is given the colour's own alpha, so mixing changes the tone and leaves the opacity as it
// was; lighter does the same with white.
Rgba darker(Rgba c, double t) { return mix(c, {0, 0, 0, c.a}, t); }
Rgba lighter(Rgba c, double t) { return mix(c, {255, 255, 255, c.a}, t); }
Rgba withAlpha(Rgba c, std::uint8_t a) {
    c.a = a;
    return c;
}

// --- drawing ---------------------------------------------------------------------------

// Portraits are drawn on a 240 x 220 design box, scaled into the box asked for.
constexpr double kDesignWidth = 240, kDesignHeight = 220;

// Collects shapes in output coordinates from measures given in design units. Rectangles and
// ellipses are converted here, while path data must already be converted, which Path and point do
// through x and y. Lengths such as radii and stroke widths are scaled but not shifted.
class Canvas {
public:
    // The smaller of the two ratios is used so the whole design fits without being stretched, and
    // the spare room is split evenly. For a box of 480 x 220 the ratios are 2 and 1, so the scale
    // is 1, offsetX_ is 120 and offsetY_ is 0.
    Canvas(double width, double height)
        : scale_(std::min(width / kDesignWidth, height / kDesignHeight)),
          offsetX_((width - kDesignWidth * scale_) / 2),
          offsetY_((height - kDesignHeight * scale_) / 2) {}

    std::string x(double v) const { return number(offsetX_ + v * scale_); }
    std::string y(double v) const { return number(offsetY_ + v * scale_); }
    std::string point(double px, double py) const { return x(px) + " " + y(py); }

    void rect(double rx, double ry, double w, double h, double radius, std::optional<Rgba> fill,
              std::optional<Rgba> stroke = {}, double width = 1) {
        rt::ShapeItem item;
        item.kind = rt::ShapeItem::Kind::Rect;
        item.rect = {offsetX_ + rx * scale_, offsetY_ + ry * scale_, w * scale_, h * scale_};
        item.cornerRadius = radius * scale_;
        finish(item, fill, stroke, width);
    }
    void ellipse(double cx, double cy, double rx, double ry, std::optional<Rgba> fill, std::optional<Rgba> stroke = {},
                 double width = 1) {
        // Takes a centre and two radii and stores the box around them, since the item keeps its
        // ellipse as a rectangle.
        rt::ShapeItem item;
        item.kind = rt::ShapeItem::Kind::Ellipse;
        item.rect = {offsetX_ + (cx - rx) * scale_, offsetY_ + (cy - ry) * scale_, 2 * rx * scale_, 2 * ry * scale_};
        finish(item, fill, stroke, width);
    }
    // The data is stored as it comes. Numbers in raw design units would ignore the scale and the
    // offsets, so callers build the text with Path or point; only the stroke width is scaled from
    // here on.
    void path(std::string data, std::optional<Rgba> fill, std::optional<Rgba> stroke = {}, double width = 1) {
        rt::ShapeItem item;
        item.kind = rt::ShapeItem::Kind::Path;
        item.path = std::move(data);
        finish(item, fill, stroke, width);
    }
    void line(double x1, double y1, double x2, double y2, Rgba colour, double width) {
        path("M " + point(x1, y1) + " L " + point(x2, y2), std::nullopt, colour, width);
    }

    // In painting order: a later item lies over an earlier one. The order of the drawing calls is
    // thus part of the picture, and drawPortrait hands this list over at the end.
    std::vector<rt::ShapeItem> items;

private:
    static std::string number(double v) {
        // One decimal is kept, so path points are rounded to a tenth of an output unit, while
        // rectangles and ellipses keep their full precision.
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", v);
        return buf;
    }
    void finish(rt::ShapeItem& item, std::optional<Rgba> fill, std::optional<Rgba> stroke, double width) {
        item.fill = fill;
        item.stroke = stroke;
        // Strokes shrink with the portrait but never below 0.1, so a very small box doesn't bring
        // a line's width down to nothing.
        item.strokeWidth = std::max(0.1, width * scale_);
        // The item is moved into the list, so the caller's copy must not be read after finish
        // returns.
        items.push_back(std::move(item));
    }
    // The order of declaration matters: members are initialised in this order, and both offsets
    // are computed from scale_.
    double scale_, offsetX_, offsetY_;
};

// Path data in design units, scaled by the canvas as it is written.
class Path {
public:
    // Keeps a reference to the canvas, which therefore has to outlive the path. The methods return
    // the path itself, so an outline can be written as one chain of calls.
    explicit Path(const Canvas& canvas) : c_(canvas) {}
    Path& M(double x, double y) { return add("M", {x, y}); }
    Path& L(double x, double y) { return add("L", {x, y}); }
    Path& Q(double x1, double y1, double x, double y) { return add("Q", {x1, y1, x, y}); }
    Path& C(double x1, double y1, double x2, double y2, double x, double y) { return add("C", {x1, y1, x2, y2, x, y}); }
    Path& Z() {
        text_ += " Z";
        return *this;
    }
    // Returns a reference into the path. Chains on a temporary Path are still fine as arguments to
    // Canvas::path, which takes its data by value: the copy is made before the temporary ends with
    // the statement.
    const std::string& str() const { return text_; }

private:
    Path& add(const char* command, std::initializer_list<double> xy) {
        if (!text_.empty()) text_ += ' ';
        text_ += command;
        // The numbers alternate x, y, x, y, and the two axes have different offsets, so they must
        // be given in pairs with x first. At scale 1 without offsets, M(120, 44) adds "M 120.0
        // 44.0".
        bool isX = true;
        for (double v : xy) {
            text_ += ' ';
            text_ += isX ? c_.x(v) : c_.y(v);
            isX = !isX;
        }
        return *this;
    }
    const Canvas& c_;
    std::string text_;
};

// Where the head lies, in design units.
struct Head {
    // Features are placed as fractions of the height, so they move with the face: at top 44 and h
    // 112 the eyes lie at 100, the mouth at about 132.5 and the chin at 156. jaw is a fraction of
    // half the width, chin a fraction of the whole width for half of the flat chin: with w 90, jaw
    // 0.64 and chin 0.14 these are 28.8 and 12.6.
    double cx = 120, top = 44, w = 92, h = 112, jaw = 0.64, chin = 0.14;
    double left() const { return cx - w / 2; }
    double right() const { return cx + w / 2; }
    double bottom() const { return top + h; }
    double eyeY() const { return top + 0.50 * h; }
    double noseY() const { return top + 0.665 * h; }
    double mouthY() const { return top + 0.79 * h; }
};

// Sets the proportions for the face's shape and leaves top and cx alone, so a longer face grows
// downwards from the same crown.
Head headFor(const PortraitLook& look) {
    Head head;
    switch (look.face) {
        case FaceShape::Oval: head.w = 90, head.h = 112, head.jaw = 0.64, head.chin = 0.14; break;
        case FaceShape::Round: head.w = 100, head.h = 106, head.jaw = 0.76, head.chin = 0.19; break;
        case FaceShape::Long: head.w = 84, head.h = 120, head.jaw = 0.62, head.chin = 0.13; break;
        case FaceShape::Square: head.w = 98, head.h = 112, head.jaw = 0.9, head.chin = 0.24; break;
        case FaceShape::Heart: head.w = 94, head.h = 110, head.jaw = 0.56, head.chin = 0.08; break;
        case FaceShape::Wide: head.w = 104, head.h = 108, head.jaw = 0.8, head.chin = 0.2; break;
    }
    // Adjustments come after the switch because it assigns these values afresh. An oval face with
    // a strong chin goes from 0.14 to 0.20, and a face under 23 is shortened by 3 per cent, from
    // 112 to 108.64.
    if (look.strongChin) head.chin += 0.06;
    if (look.age > 0 && look.age < 23) head.h *= 0.97;
    return head;
}

std::string facePath(const Canvas& c, const Head& k) {
    const double cx = k.cx, T = k.top, B = k.bottom(), L = k.left(), R = k.right(), w = k.w, h = k.h;
    // Half the width of the face at the jaw corners and at the flat bottom of the chin; drawBeard
    // works out the same two measures so that the beard follows this outline.
    const double jawX = 0.5 * w * k.jaw, chinX = k.chin * w;
    Path p(c);
    // The outline runs from the crown down the right side, across the chin and up the left. The
    // left curves are the right ones mirrored about cx and taken backwards, so a changed control
    // point needs the same change in its twin or the face turns lopsided.
    p.M(cx, T)
        .C(cx + 0.30 * w, T, R, T + 0.12 * h, R, T + 0.40 * h)
        .C(R, T + 0.62 * h, cx + jawX + 0.06 * w, T + 0.78 * h, cx + jawX, T + 0.86 * h)
        .C(cx + jawX - 0.03 * w, T + 0.95 * h, cx + chinX + 0.05 * w, B, cx + chinX, B)
        .L(cx - chinX, B)
        .C(cx - chinX - 0.05 * w, B, cx - jawX + 0.03 * w, T + 0.95 * h, cx - jawX, T + 0.86 * h)
        .C(cx - jawX - 0.06 * w, T + 0.78 * h, L, T + 0.62 * h, L, T + 0.40 * h)
        .C(L, T + 0.12 * h, cx - 0.30 * w, T, cx, T)
        .Z();
    return p.str();
}

// The cap of hair over the crown: from temple to temple over the top, back
// along the hairline. `volume` lifts it above the head; `line` is the
// hairline's height down the forehead, as a fraction of the head.
// `outset` is how far the hair stands off the sides of the head.
std::string hairCap(const Canvas& c, const Head& k, double volume, double line, double sides = 0.46, double outset = 3) {
    const double cx = k.cx, T = k.top, L = k.left(), R = k.right(), w = k.w, h = k.h;
    // Hair that stands off the head is raised by 7 per cent of its height as well as by volume.
    // With outset at or below 0, as for a shaved head, the cap lies close to the skull instead.
    // For short hair on an oval head the top is at 44 - 7.84 - 6, about 30.2.
    const double lift = outset > 0 ? 0.07 * h : 0.0;
    Path p(c);
    // One closed band: over the crown on the outside, then back along the hairline on the inside,
    // so the forehead stays free. It starts and ends at the left temple, at the height sides
    // gives.
    p.M(L - outset, T + sides * h)
        .C(L - 2 * outset, T + 0.02 * h, cx - 0.32 * w, T - lift - 0.01 * h - volume, cx, T - lift - volume)
        .C(cx + 0.32 * w, T - lift - 0.01 * h - volume, R + 2 * outset, T + 0.02 * h, R + outset, T + sides * h)
        .C(R - 1, T + 0.30 * h, R - 0.06 * w, T + (line - 0.02) * h, cx + 0.18 * w, T + line * h)
        .C(cx + 0.06 * w, T + (line + 0.01) * h, cx - 0.06 * w, T + (line + 0.01) * h, cx - 0.18 * w, T + line * h)
        .C(L + 0.06 * w, T + (line - 0.02) * h, L + 1, T + 0.30 * h, L - outset, T + sides * h)
        .Z();
    return p.str();
}

// Hair that falls behind the head and shoulders (long hair, a bob, a
// ponytail): drawn before the body.
void drawHairBehind(Canvas& c, const Head& k, const PortraitLook& look) {
    const double cx = k.cx, T = k.top, L = k.left(), R = k.right(), h = k.h;
    const Rgba hair = look.hair;
    // Styles without hair below the ears add nothing here and get all of their hair from
    // drawHairFront. The colour is darkened a little so this layer stands back from the hair drawn
    // later in front.
    switch (look.hairStyle) {
        case HairStyle::Long: {
            Path p(c);
            // The lower end is at a fixed 206, not a fraction of the head, so long hair falls over
            // the shoulders at 172 whatever the face's length. The bob below is measured from the
            // head because it has to end at the chin.
            p.M(cx, T - 10)
                .C(R + 22, T - 8, R + 20, T + 0.5 * h, R + 24, 206)
                .Q(cx, 214, L - 24, 206)
                .C(L - 20, T + 0.5 * h, L - 22, T - 8, cx, T - 10)
                .Z();
            c.path(p.str(), darker(hair, 0.12));
            break;
        }
        case HairStyle::ShoulderWavy: {
            Path p(c);
            p.M(cx, T - 10).C(R + 20, T - 8, R + 16, T + 0.5 * h, R + 20, 184);
            // A wavy lower edge.
            const double right = R + 20, left = L - 20;
            const int waves = 6;
            for (int i = 0; i < waves; ++i) {
                // The edge is walked from right to left, one sixth of the width per wave, and each
                // curve starts where the last one ended. The control points alternate between 202
                // and 192, which makes the edge rise and fall. The sixth wave ends exactly at
                // left, where the last curve takes over.
                double x0 = right - (right - left) * i / waves, x1 = right - (right - left) * (i + 1) / waves;
                p.Q((x0 + x1) / 2, 196 + (i % 2 ? -4 : 6), x1, 186 + (i % 2 ? 0 : 2));
            }
            p.C(L - 16, T + 0.5 * h, L - 20, T - 8, cx, T - 10).Z();
            c.path(p.str(), darker(hair, 0.1));
            break;
        }
        case HairStyle::Bob: {
            Path p(c);
            p.M(cx, T - 12)
                .C(R + 18, T - 10, R + 14, T + 0.6 * h, R + 10, T + 0.92 * h)
                .Q(R + 2, T + 1.0 * h, R - 10, T + 0.94 * h)
                .L(L + 10, T + 0.94 * h)
                .Q(L - 2, T + 1.0 * h, L - 10, T + 0.92 * h)
                .C(L - 14, T + 0.6 * h, L - 18, T - 10, cx, T - 12)
                .Z();
            c.path(p.str(), darker(hair, 0.1));
            break;
        }
        case HairStyle::Ponytail: {
            Path p(c);
            p.M(cx + 0.1 * k.w, T - 6)
                .C(R + 34, T - 22, R + 30, T + 0.55 * h, R + 8, T + 0.8 * h)
                .C(R + 16, T + 0.45 * h, R + 6, T + 0.1 * h, cx + 0.1 * k.w, T - 6)
                .Z();
            c.path(p.str(), darker(hair, 0.08));
            // The band that holds the ponytail, drawn after the tail so it covers where the tail
            // starts.
            c.ellipse(cx + 0.26 * k.w, T - 8, 6, 5, darker(hair, 0.35));
            break;
        }
        default:
            break;
    }
}

// --- the hair in front of the head ----------------------------------------------------
//
// Each style is a row of kHairFronts: the cap of hair it starts from (as
// hairCap draws it), then the strokes and locks that make the style, drawn
// over the cap by a function of its own.

// hairCap's volume, hairline, side height and outset for a style, and the
// cap's opacity where it lets the scalp show through.
struct Cap {
    // volume and outset are design units, line and sides fractions of the head's height. The rows
    // of kHairFronts name the fields they set, and such initialisers have to follow the order of
    // declaration, so moving a field here means moving it there.
    double volume = 0, line = 0, sides = 0.46, outset = 3;
    // Zero means the style has no separate line for a fringe, and drawHairFront then keeps line
    // even if the look asks for one. The bob sets it: 0.32 in place of 0.16 brings the hair from
    // about 62 down to about 80 on a head of height 112.
    double fringeLine = 0;              // the hairline over a fringe, where the style has one
    std::optional<std::uint8_t> alpha = std::nullopt;  // none: the hair's own colour
};

// The hair's colour and the two tones its strokes are drawn in.
struct HairTones {
    Rgba hair, shade, shine;
};

// The scene a style's strokes are drawn in: the head's measures, the look
// and its tones, and the look's hash for the strokes that vary.
struct HairScene {
    // The stroke functions unpack this with a structured binding that names the members in order.
    // Adding or moving one means changing those bindings and the initialiser in drawHairFront as
    // well. The references are good for the length of one drawHairFront call.
    Canvas& c;
    const Head& k;
    const PortraitLook& look;
    HairTones tone;
    std::uint32_t h32;
    double cx, T, L, R, w, h;
};

using HairStrokes = void (*)(const HairScene& s);

void shortStrokes(const HairScene& s) {
    const auto& [c, k, look, tone, h32, cx, T, L, R, w, h] = s;
    c.path(Path(c).M(cx - 0.2 * w, T + 0.02 * h).Q(cx, T - 0.06 * h, cx + 0.22 * w, T + 0.04 * h).str(), std::nullopt,
           tone.shine, 2);
}

void crewCutStrokes(const HairScene& s) {
    const auto& [c, k, look, tone, h32, cx, T, L, R, w, h] = s;
    // Seven short hairs, spread slightly wider at the lower end than at the top, so they seem to
    // fan out from the crown.
    for (int i = -3; i <= 3; ++i) c.line(cx + i * 0.11 * w, T - 0.04 * h, cx + i * 0.12 * w, T + 0.06 * h, tone.shade, 1);
}

void spikyStrokes(const HairScene& s) {
    const auto& [c, k, look, tone, h32, cx, T, L, R, w, h] = s;
    Path p(c);
    const int spikes = 7;
    p.M(L, T + 0.2 * h);
    for (int i = 0; i < spikes; ++i) {
        const double x0 = L + w * i / spikes, x1 = L + w * (i + 1) / spikes;
        // One bit of the hash per spike chooses a lift of 7 or 11, so the row is uneven but stays
        // the same for the same speaker. The tips are also set 3 to the right of the middle, which
        // makes them lean.
        const double lift = 7 + 4 * ((h32 >> i) & 1);
        p.L((x0 + x1) / 2 + 3, T - 0.08 * h - lift).L(x1, T + 0.02 * h);
    }
    p.L(R, T + 0.2 * h).Z();
    c.path(p.str(), tone.hair);
}

// Curls or twists round the hairline, from the left temple over to the right.
void curlStrokes(const HairScene& s) {
    const auto& [c, k, look, tone, h32, cx, T, L, R, w, h] = s;
    const int curls = 11;
    for (int i = 0; i < curls; ++i) {
        // The angle runs from 0.06 to 0.94 of a half turn, stopping short of the ears. The minus
        // before the cosine starts the row on the left. At i = 5 the angle is a quarter turn,
        // which puts that curl at cx, 8 units above T - 0.06 h.
        const double a = 3.14159265 * (0.06 + 0.88 * i / (curls - 1));
        const double x = cx - std::cos(a) * (w / 2 + 2), y = T + 0.36 * h - std::sin(a) * (0.42 * h + 8);
        // Both styles share the places and differ in the lock: a round curl with a bright arc, or
        // a narrow upright twist with two dark bands. A further style given this function would be
        // drawn as twists.
        if (look.hairStyle == HairStyle::Curly) {
            c.ellipse(x, y, 10, 10, tone.hair);
            c.path(Path(c).M(x - 5, y + 1).Q(x, y - 6, x + 5, y + 1).str(), std::nullopt, tone.shine, 1.6);
        } else {
            c.ellipse(x, y - 3, 5.5, 11, tone.hair);
            c.line(x - 3, y - 9, x + 3, y - 4, tone.shade, 1.4);
            c.line(x - 3, y - 2, x + 3, y + 3, tone.shade, 1.4);
        }
    }
}

void sidePartingStrokes(const HairScene& s) {
    const auto& [c, k, look, tone, h32, cx, T, L, R, w, h] = s;
    Path sweep(c);
    // The parting lies left of the centre and the hair sweeps from it to the right temple. The
    // sweep is made a trace lighter than the cap below, since in the same colour its edge would
    // vanish.
    sweep.M(cx - 0.24 * w, T - 0.08 * h)
        .C(cx + 0.1 * w, T - 0.1 * h, R + 6, T - 0.02 * h, R + 3, T + 0.34 * h)
        .C(R - 8, T + 0.14 * h, cx, T + 0.2 * h, cx - 0.2 * w, T + 0.2 * h)
        .Z();
    c.path(sweep.str(), lighter(tone.hair, 0.03));
    for (double t : {0.3, 0.5, 0.7})
        c.path(Path(c).M(cx - 0.2 * w + t * 0.3 * w, T - 0.06 * h).Q(cx + t * 0.4 * w, T - 0.02 * h, R - 2 - (1 - t) * 6, T + (0.12 + t * 0.12) * h).str(),
               std::nullopt, tone.shine, 1.1);
    c.path(Path(c).M(cx - 0.24 * w, T - 0.08 * h).Q(cx - 0.26 * w, T + 0.06 * h, cx - 0.22 * w, T + 0.16 * h).str(),
           std::nullopt, tone.shade, 1.6);
}

void sweptBackStrokes(const HairScene& s) {
    const auto& [c, k, look, tone, h32, cx, T, L, R, w, h] = s;
    for (int i = -2; i <= 2; ++i)
        c.path(Path(c).M(cx + i * 0.14 * w, T + 0.1 * h).Q(cx + i * 0.16 * w, T - 0.06 * h, cx + i * 0.1 * w, T - 0.14 * h).str(),
               std::nullopt, tone.shade, 1.4);
}

void thinCombedBackStrokes(const HairScene& s) {
    const auto& [c, k, look, tone, h32, cx, T, L, R, w, h] = s;
    for (int i = -3; i <= 3; ++i)
        c.path(Path(c).M(cx + i * 0.1 * w, T + 0.06 * h).Q(cx + i * 0.12 * w, T - 0.04 * h, cx + i * 0.08 * w, T - 0.08 * h).str(),
               std::nullopt, darker(tone.hair, 0.2), 1);
}

// The quiff rises off the forehead and sweeps back over the crown; the cap
// under it is the shaved sides.
void quiffStrokes(const HairScene& s) {
    // The cap drawn before this has opacity 120 and nearly no outset, so skin shows through at the
    // sides while this shape is solid hair. That contrast is what makes the style.
    const auto& [c, k, look, tone, h32, cx, T, L, R, w, h] = s;
    Path quiff(c);
    quiff.M(cx - 0.38 * w, T + 0.2 * h)
        .C(cx - 0.52 * w, T - 0.1 * h, cx - 0.16 * w, T - 0.2 * h, cx + 0.12 * w, T - 0.13 * h)
        .C(cx + 0.32 * w, T - 0.09 * h, cx + 0.42 * w, T + 0.02 * h, cx + 0.36 * w, T + 0.14 * h)
        .C(cx + 0.2 * w, T + 0.05 * h, cx - 0.12 * w, T + 0.08 * h, cx - 0.38 * w, T + 0.2 * h)
        .Z();
    c.path(quiff.str(), tone.hair);
    for (double dx : {-0.26, -0.1, 0.06})
        c.path(Path(c).M(cx + dx * w, T + 0.1 * h).Q(cx + (dx + 0.04) * w, T - 0.1 * h, cx + (dx + 0.22) * w, T - 0.14 * h).str(),
               std::nullopt, dx < -0.2 ? tone.shine : tone.shade, 1.3);
}

// Tufts every which way, and one falling on the forehead.
void messyStrokes(const HairScene& s) {
    const auto& [c, k, look, tone, h32, cx, T, L, R, w, h] = s;
    for (int i = 0; i < 6; ++i) {
        const double x = L + 10 + (w - 20) * i / 5, y = T - 0.04 * h - 4 - 4 * std::sin(3.14159 * i / 5);
        // Three bits of the hash shift the tip by -3.5 to 3.5 and two bits lift it by 6 to 12. The
        // bits are taken at different places for each tuft, so the tufts differ from one another
        // but not between drawings.
        const double dx = ((h32 >> (i * 3)) & 7) - 3.5, lift = 6 + ((h32 >> i) & 3) * 2;
        c.path(Path(c).M(x - 9, y + 6).C(x - 9 + dx, y - lift, x + 9 + dx, y - lift, x + 9, y + 6).Z().str(), tone.hair);
    }
    c.path(Path(c).M(cx - 0.22 * w, T + 0.1 * h).Q(cx - 0.06 * w, T + 0.3 * h, cx + 0.06 * w, T + 0.16 * h)
               .Q(cx - 0.06 * w, T + 0.18 * h, cx - 0.22 * w, T + 0.1 * h).Z().str(),
           tone.hair);
}

void baldSidesStrokes(const HairScene& s) {
    const auto& [c, k, look, tone, h32, cx, T, L, R, w, h] = s;
    for (double side : {-1.0, 1.0}) {
        // In these loops side is -1 on the left and 1 on the right: adding side * n goes outwards
        // from the head and subtracting it goes inwards. One set of numbers thus draws both halves
        // as mirror images.
        const double edge = side < 0 ? L : R;
        Path tuft(c);
        tuft.M(edge + side * 2, T + 0.26 * h)
            .C(edge + side * 3, T + 0.36 * h, edge + side * 3, T + 0.5 * h, edge + side * 1, T + 0.6 * h)
            .C(edge - side * 5, T + 0.54 * h, edge - side * 8, T + 0.4 * h, edge + side * 2, T + 0.26 * h)
            .Z();
        c.path(tuft.str(), tone.hair);
        c.line(edge - side * 2, T + 0.36 * h, edge - side * 1, T + 0.48 * h, darker(tone.hair, 0.2), 1);
    }
    c.ellipse(cx - 0.12 * w, T + 0.1 * h, 0.14 * w, 0.05 * h, withAlpha({255, 255, 255, 255}, 70));
}

void shavedStrokes(const HairScene& s) {
    const auto& [c, k, look, tone, h32, cx, T, L, R, w, h] = s;
    c.ellipse(cx - 0.12 * w, T + 0.1 * h, 0.14 * w, 0.05 * h, withAlpha({255, 255, 255, 255}, 60));
}

void bobStrokes(const HairScene& s) {
    const auto& [c, k, look, tone, h32, cx, T, L, R, w, h] = s;
    for (double side : {-1.0, 1.0}) {
        const double edge = side < 0 ? L : R;
        Path panel(c);
        panel.M(edge + side * 10, T + 0.2 * h)
            .C(edge + side * 14, T + 0.5 * h, edge + side * 12, T + 0.8 * h, edge + side * 10, T + 0.92 * h)
            .Q(edge + side * 2, T + 0.97 * h, edge - side * 6, T + 0.9 * h)
            .C(edge - side * 2, T + 0.7 * h, edge - side * 4, T + 0.4 * h, edge - side * 6, T + 0.3 * h)
            .Z();
        c.path(panel.str(), tone.hair);
    }
    // The strokes run from 0.12 to 0.30 of the height, just inside the lowered hairline at 0.32,
    // so the fringe's hairs don't run out over the forehead.
    if (look.fringe)
        for (int i = -3; i <= 3; ++i) c.line(cx + i * 0.1 * w, T + 0.12 * h, cx + i * 0.1 * w + 1, T + 0.3 * h, tone.shade, 1);
}

// Strands down the sides of the face, over the shoulders.
void longStrokes(const HairScene& s) {
    const auto& [c, k, look, tone, h32, cx, T, L, R, w, h] = s;
    for (double side : {-1.0, 1.0}) {
        const double edge = side < 0 ? L : R;
        // Matches where drawHairBehind ends the same styles, near 206 and 184. If one is changed
        // alone, the front strands and the hair behind them end at different heights.
        const double end = look.hairStyle == HairStyle::Long ? 204 : 184;
        Path strand(c);
        strand.M(edge - side * 4, T + 0.2 * h)
            .C(edge + side * 12, T + 0.4 * h, edge + side * 10, end - 30, edge + side * 16, end)
            .L(edge + side * 2, end - 4)
            .C(edge - side * 2, end - 40, edge - side * 2, T + 0.6 * h, edge - side * 6, T + 0.36 * h)
            .Z();
        c.path(strand.str(), tone.hair);
    }
    c.path(Path(c).M(cx - 0.04 * w, T - 0.08 * h).Q(cx - 0.07 * w, T + 0.0 * h, cx - 0.12 * w, T + 0.1 * h).str(),
           std::nullopt, tone.shade, 1.4);
}

void ponytailStrokes(const HairScene& s) {
    const auto& [c, k, look, tone, h32, cx, T, L, R, w, h] = s;
    c.path(Path(c).M(cx - 0.3 * w, T + 0.1 * h).Q(cx - 0.05 * w, T - 0.1 * h, cx + 0.26 * w, T - 0.06 * h).str(),
           std::nullopt, tone.shine, 1.6);
    c.path(Path(c).M(cx - 0.2 * w, T + 0.16 * h).Q(cx + 0.05 * w, T - 0.02 * h, cx + 0.3 * w, T + 0.04 * h).str(),
           std::nullopt, tone.shade, 1.2);
}

// A style's row. Cap and strokes are kept apart so that styles can share a stroke function, as
// curls and twists do, or go without a cap.
struct HairFront {
    HairStyle style;
    std::optional<Cap> cap;  // none: no cap (bald on top)
    HairStrokes strokes;
};

// Each style here has a single row, so the order doesn't matter. A style without a row would be
// drawn with no hair in front of the head, so a new one needs a row as well as its words in
// kHairWords.
const HairFront kHairFronts[] = {
    {HairStyle::Short, Cap{.volume = 6, .line = 0.20}, shortStrokes},
    {HairStyle::CrewCut, Cap{.volume = 1, .line = 0.17, .sides = 0.40}, crewCutStrokes},
    {HairStyle::Spiky, Cap{.volume = 2, .line = 0.18}, spikyStrokes},
    {HairStyle::Curly, Cap{.volume = 6, .line = 0.19}, curlStrokes},
    {HairStyle::Twists, Cap{.volume = 6, .line = 0.19}, curlStrokes},
    {HairStyle::SideParting, Cap{.volume = 8, .line = 0.18}, sidePartingStrokes},
    {HairStyle::SweptBack, Cap{.volume = 12, .line = 0.13}, sweptBackStrokes},
    {HairStyle::ThinCombedBack, Cap{.volume = 3, .line = 0.1, .sides = 0.42, .alpha = 200}, thinCombedBackStrokes},
    {HairStyle::Quiff, Cap{.volume = 0, .line = 0.2, .sides = 0.42, .outset = 0.5, .alpha = 120}, quiffStrokes},
    {HairStyle::Messy, Cap{.volume = 9, .line = 0.17}, messyStrokes},
    {HairStyle::BaldSides, std::nullopt, baldSidesStrokes},
    {HairStyle::Shaved, Cap{.volume = 0, .line = 0.2, .sides = 0.44, .outset = -1, .alpha = 85}, shavedStrokes},
    {HairStyle::Bob, Cap{.volume = 10, .line = 0.16, .sides = 0.5, .fringeLine = 0.32}, bobStrokes},
    {HairStyle::Long, Cap{.volume = 9, .line = 0.16, .sides = 0.5}, longStrokes},
    {HairStyle::ShoulderWavy, Cap{.volume = 9, .line = 0.16, .sides = 0.5}, longStrokes},
    {HairStyle::Ponytail, Cap{.volume = 3, .line = 0.17, .sides = 0.42}, ponytailStrokes},
};

void drawHairFront(Canvas& c, const Head& k, const PortraitLook& look, std::uint32_t h32) {
    const double cx = k.cx, T = k.top, w = k.w, h = k.h;
    // The two tones are derived from the hair's colour, so strokes stay visible on dark and on
    // fair hair without colours of their own.
    const HairScene scene{c, k, look, {look.hair, darker(look.hair, 0.28), lighter(look.hair, 0.25)}, h32,
                          cx, T, k.left(), k.right(), w, h};
    for (const HairFront& row : kHairFronts) {
        if (row.style != look.hairStyle) continue;
        if (row.cap) {
            const Cap& cap = *row.cap;
            // The lower line is used only if the look has a fringe and the style gives a line for
            // it.
            const double line = look.fringe && cap.fringeLine > 0 ? cap.fringeLine : cap.line;
            c.path(hairCap(c, k, cap.volume, line, cap.sides, cap.outset),
                   cap.alpha ? withAlpha(look.hair, *cap.alpha) : look.hair);
        }
        row.strokes(scene);
        break;
    }
    // Comes last so that the grey streaks lie over the cap and the style's strokes, which would
    // otherwise hide them. It applies to whatever style was drawn.
    if (look.temples)
        for (double side : {-1.0, 1.0})
            c.path(Path(c).M(cx + side * (w / 2 + 1), T + 0.2 * h).Q(cx + side * (w / 2 + 3), T + 0.32 * h,
                                                                cx + side * (w / 2 + 1), T + 0.44 * h).str(),
                   std::nullopt, *look.temples, 3.2);
}

// What the steps of a face are drawn from: the head's measures, the look,
// and the skin's tones and line colour.
struct FaceScene {
    // Filled by position in drawFace and unpacked by position in every step of the face, so a new
    // member has to be added in the same place in all of them.
    Canvas& c;
    const Head& k;
    const PortraitLook& look;
    bool woman;
    std::uint32_t h32;
    double cx, T, L, R, w, h;
    Rgba skin, skinShade, line;
    Rgba beard;  // the moustache's colour, or the hair's
};

// Ears, then the head over them.
void drawHead(const FaceScene& s) {
    const auto& [c, k, look, woman, h32, cx, T, L, R, w, h, skin, skinShade, line, beard] = s;
    // The ears are centred one unit inside the edge of the head and are 7.5 wide to either side,
    // so 6.5 units stick out. The head has to be drawn after them to cover the inner part.
    for (double side : {-1.0, 1.0}) {
        const double x = side < 0 ? L + 1 : R - 1;
        c.ellipse(x, k.eyeY() + 5, 7.5, 12.5, skin);
        c.ellipse(x + side * 1.5, k.eyeY() + 5, 3.5, 7, skinShade);
    }
    c.path(facePath(c, k), skin);
}

// Marks of the face.
void drawFaceMarks(const FaceScene& s) {
    const auto& [c, k, look, woman, h32, cx, T, L, R, w, h, skin, skinShade, line, beard] = s;
    if (look.wrinkles) {
        for (double dy : {0.26, 0.31})
            c.path(Path(c).M(cx - 0.16 * w, T + dy * h).Q(cx, T + (dy - 0.02) * h, cx + 0.16 * w, T + dy * h).str(),
                   std::nullopt, withAlpha(line, 110), 1.1);
        for (double side : {-1.0, 1.0}) {
            const double x = cx + side * 0.35 * w;
            c.line(x, k.eyeY() - 1, x + side * 5, k.eyeY() - 3, withAlpha(line, 110), 1);
            c.line(x, k.eyeY() + 2, x + side * 5, k.eyeY() + 3, withAlpha(line, 110), 1);
            c.path(Path(c).M(cx + side * 0.12 * w, k.noseY() + 2).Q(cx + side * 0.19 * w, k.noseY() + 8,
                                                                   cx + side * 0.19 * w, k.mouthY() + 5).str(),
                   std::nullopt, withAlpha(line, 100), 1.1);
        }
    }
    if (look.cheekbones)
        for (double side : {-1.0, 1.0})
            c.path(Path(c).M(cx + side * 0.36 * w, T + 0.58 * h).Q(cx + side * 0.3 * w, T + 0.68 * h,
                                                                 cx + side * 0.22 * w, T + 0.72 * h).str(),
                   std::nullopt, withAlpha(skinShade, 200), 2);
    // Women get a faint blush at opacity 45 even if the text says nothing; a rosy look raises it
    // to 95 for anyone.
    const bool blush = look.rosy || woman;
    if (blush)
        for (double side : {-1.0, 1.0})
            c.ellipse(cx + side * 0.27 * w, T + 0.67 * h, 9, 5.5, withAlpha({226, 110, 110, 255}, look.rosy ? 95 : 45));
    if (look.freckles) {
        static constexpr double kSpots[][2] = {{-0.26, 0.62}, {-0.2, 0.66}, {-0.3, 0.67}, {-0.23, 0.71}, {-0.14, 0.63},
                                               {0.26, 0.62},  {0.2, 0.66},  {0.3, 0.67},  {0.23, 0.71},  {0.14, 0.63},
                                               {-0.05, 0.6},  {0.05, 0.6}};
        for (const auto& s : kSpots) c.ellipse(cx + s[0] * w, T + s[1] * h, 1.3, 1.3, withAlpha({176, 100, 60, 255}, 200));
    }
}

// Stubble and beards lie on the skin, under the mouth and nose.
void drawBeard(const FaceScene& s) {
    const auto& [c, k, look, woman, h32, cx, T, L, R, w, h, skin, skinShade, line, beard] = s;
    if (look.beard != PortraitLook::Beard::None) {
        const bool full = look.beard != PortraitLook::Beard::Stubble;
        // How far the beard hangs below the chin: 24 for a big one, 4 for the shorter ones and
        // nothing for stubble. The face is drawn after the body, so a big beard lies over the
        // collar; on an oval head it reaches from 156 to 180, past the shoulder line at 172.
        const double drop = look.beard == PortraitLook::Beard::Big ? 24 : look.beard == PortraitLook::Beard::Stubble ? 0 : 4;
        const double jawX = 0.5 * w * k.jaw;
        Path p(c);
        // The outer edge goes down the left cheek, round the chin and up the right, and the inner
        // edge comes back below the cheeks at 0.7 of the height. The mouth, at 0.79, lies inside
        // this shape, which is why a clearing is needed for it.
        p.M(L + 1, T + 0.5 * h)
            .C(L + 2, T + 0.8 * h, cx - jawX, T + 0.9 * h + drop * 0.4, cx - k.chin * w, k.bottom() + drop)
            .Q(cx, k.bottom() + drop + (drop > 10 ? 6 : 2), cx + k.chin * w, k.bottom() + drop)
            .C(cx + jawX, T + 0.9 * h + drop * 0.4, R - 2, T + 0.8 * h, R - 1, T + 0.5 * h)
            .L(R - 5, T + 0.56 * h)
            .C(R - 0.14 * w, T + 0.72 * h, cx + 0.22 * w, T + 0.7 * h, cx, T + 0.7 * h)
            .C(cx - 0.22 * w, T + 0.7 * h, L + 0.14 * w, T + 0.72 * h, L + 5, T + 0.56 * h)
            .Z();
        // Stubble is a thin tint that lets the skin through, a short beard lets a little through,
        // and the others are solid.
        const std::uint8_t opacity = full ? (look.beard == PortraitLook::Beard::Short ? 225 : 255) : 70;
        c.path(p.str(), withAlpha(beard, opacity));
        if (full) {
            // The lips show through a clearing round the mouth.
            c.ellipse(cx, k.mouthY() + 1.5, 0.13 * w, 4.6, skin);
            c.ellipse(cx, k.mouthY() + 1.5, 0.13 * w, 4.6, withAlpha(beard, 70));
        }
    }
}

// Eyes and brows.
void drawEyes(const FaceScene& s) {
    const auto& [c, k, look, woman, h32, cx, T, L, R, w, h, skin, skinShade, line, beard] = s;
    static constexpr Rgba kIrises[] = {{92, 60, 36, 255}, {70, 110, 150, 255}, {86, 120, 80, 255}, {120, 100, 60, 255}};
    // Judged by the red channel: of the tones readSkin gives, {150, 102, 70} and {108, 72, 50}
    // fall under 170 and get brown eyes. Lighter tones take one of four irises by the hash.
    const bool darkSkin = look.skin.r < 170;
    const Rgba iris = darkSkin ? Rgba{66, 42, 28, 255} : kIrises[(h32 >> 9) % 4];
    // Eyes are drawn a tenth larger under 23 and somewhat smaller from 60 on, which does much of
    // the work of showing age. The pupil and iris are scaled with the white so that they stay
    // inside it.
    const double eyeScale = look.age > 0 && look.age < 23 ? 1.1 : look.age >= 60 ? 0.92 : 1.0;
    for (double side : {-1.0, 1.0}) {
        const double ex = cx + side * 0.215 * w, ey = k.eyeY();
        c.ellipse(ex, ey, 6.8 * eyeScale, 4.4 * eyeScale, Rgba{250, 250, 248, 255});
        c.ellipse(ex + side * 0.3, ey + 0.3, 3.8 * eyeScale, 4.0 * eyeScale, iris);
        c.ellipse(ex + side * 0.3, ey + 0.3, 1.8 * eyeScale, 1.9 * eyeScale, Rgba{22, 18, 18, 255});
        c.ellipse(ex + side * 0.3 + 1.4, ey - 1.2, 1.0, 1.0, Rgba{255, 255, 255, 255});
        c.path(Path(c).M(ex - 7.4 * eyeScale, ey + 0.6).Q(ex, ey - 7.4 * eyeScale, ex + 7.4 * eyeScale, ey + 0.6).str(),
               std::nullopt, line, woman ? 2.2 : 1.5);
        // Brows follow the hair but darker, and less so where its red is above 200: on blond hair,
        // at 226, the stronger tone would look too heavy. Bald and shaved heads keep close to the
        // stated colour.
        const Rgba brow = look.hairStyle == HairStyle::BaldSides || look.hairStyle == HairStyle::Shaved
                              ? darker(look.hair, 0.05)
                              : darker(look.hair, look.hair.r > 200 ? 0.08 : 0.15);
        const double browY = ey - 9.5;
        c.path(Path(c).M(ex - side * 7.5, browY + 1.5).Q(ex - side * 1, browY - 2.8, ex + side * 8, browY + 0.5).str(),
               std::nullopt, brow, look.thickBrows ? 4.6 : woman ? 2.2 : 2.8);
        if (look.dimples)
            c.path(Path(c).M(cx + side * 0.19 * w, k.mouthY() - 1).Q(cx + side * 0.21 * w, k.mouthY() + 2,
                                                                    cx + side * 0.19 * w, k.mouthY() + 4).str(),
                   std::nullopt, withAlpha(line, 150), 1.2);
    }
}

// Nose.
void drawNose(const FaceScene& s) {
    const auto& [c, k, look, woman, h32, cx, T, L, R, w, h, skin, skinShade, line, beard] = s;
    const double ny = k.noseY();
    // An open stroke from between the eyes down one side and under the tip, so the nose is
    // suggested by a line and has no fill to match to the skin.
    c.path(Path(c).M(cx - 1, k.eyeY() + 5).Q(cx - 6, ny - 3, cx - 5, ny).Q(cx, ny + 3.5, cx + 5, ny).str(), std::nullopt,
           line, 1.7);
    if (look.sunburnt) c.ellipse(cx, ny - 4, 8, 4, withAlpha({226, 104, 90, 255}, 75));
}

// Mouth.
void drawMouth(const FaceScene& s) {
    const auto& [c, k, look, woman, h32, cx, T, L, R, w, h, skin, skinShade, line, beard] = s;
    const double my = k.mouthY(), half = 0.13 * w;
    // Apart from the fixed colour for women, the lips are mixed from the skin and then darkened,
    // so they stand out a little on dark and light skin alike.
    const Rgba lips = woman ? Rgba{190, 84, 96, 255} : darker(mix(look.skin, {180, 70, 70, 255}, 0.45), 0.15);
    if (look.bigSmile) {
        // A big smile is an open mouth, a quarter wider than the closed one, with the teeth laid
        // over its upper part. Without the smile, the mouth is just a curved stroke.
        const double wide = half * 1.25;
        c.path(Path(c).M(cx - wide, my - 1).Q(cx, my + 15, cx + wide, my - 1).Q(cx, my + 3, cx - wide, my - 1).Z().str(),
               Rgba{120, 36, 44, 255});
        c.path(Path(c).M(cx - wide * 0.85, my + 0.4).Q(cx, my + 4.5, cx + wide * 0.85, my + 0.4).Q(cx, my + 2, cx - wide * 0.85, my + 0.4).Z().str(),
               Rgba{252, 252, 248, 255});
    } else {
        c.path(Path(c).M(cx - half, my).Q(cx, my + 7, cx + half, my).str(), std::nullopt, lips, woman ? 3.2 : 2.4);
        if (woman) c.path(Path(c).M(cx - half * 0.6, my - 0.6).Q(cx, my - 2.6, cx + half * 0.6, my - 0.6).str(),
                          std::nullopt, withAlpha(lips, 170), 1.6);
    }
}

// A moustache over the mouth.
void drawMoustache(const FaceScene& s) {
    const auto& [c, k, look, woman, h32, cx, T, L, R, w, h, skin, skinShade, line, beard] = s;
    const double my = k.mouthY();
    // A beard other than stubble brings a moustache even if the text names none. The shape is
    // drawn after the mouth, so it covers the upper edge of the lips, and it has the beard's
    // colour, so the two join up.
    if (look.moustache || look.beard == PortraitLook::Beard::Neat || look.beard == PortraitLook::Beard::Big ||
        look.beard == PortraitLook::Beard::Short) {
        const double width = look.thickMoustache ? 0.2 : 0.16, droop = look.thickMoustache ? 4 : 0;
        Path m(c);
        m.M(cx - width * w, my + droop)
            .C(cx - 0.12 * w, my - 9, cx - 0.03 * w, my - 8.5, cx, my - 6)
            .C(cx + 0.03 * w, my - 8.5, cx + 0.12 * w, my - 9, cx + width * w, my + droop)
            .C(cx + 0.08 * w, my - 2.5, cx - 0.08 * w, my - 2.5, cx - width * w, my + droop)
            .Z();
        c.path(m.str(), beard);
    }
}

// Glasses.
void drawGlasses(const FaceScene& s) {
    const auto& [c, k, look, woman, h32, cx, T, L, R, w, h, skin, skinShade, line, beard] = s;
    if (look.glasses) {
        // The lenses are centred at 0.215 of the width from the middle, as the eyes are in
        // drawEyes; the two numbers have to change together or the eyes slide out of the frames.
        // The glass is white at opacity 40, so the eyes drawn before it stay visible.
        const double rx = look.smallGlasses ? 8.5 : 11.5, ry = look.smallGlasses ? 7.5 : 9.5;
        const double frame = look.roundGlasses ? 2.4 : 3.6;
        for (double side : {-1.0, 1.0}) {
            const double ex = cx + side * 0.215 * w, ey = k.eyeY();
            if (look.roundGlasses) c.ellipse(ex, ey, rx, ry, withAlpha({255, 255, 255, 255}, 40), *look.glasses, frame);
            else c.rect(ex - rx, ey - ry * 0.85, 2 * rx, ry * 1.7, 4, withAlpha({255, 255, 255, 255}, 40), *look.glasses, frame);
            const double outer = ex + side * rx, edge = side < 0 ? L + 1 : R - 1;
            c.line(outer, ey - 2, edge, ey - 1, *look.glasses, 2);
        }
        // The distance from the middle of the face to the inner rim. The bridge spans it on both
        // sides: on a width of 90 with large lenses it is 19.35 - 11.5 = 7.85.
        const double inner = 0.215 * w - rx;
        c.path(Path(c).M(cx - inner, k.eyeY() - 1).Q(cx, k.eyeY() - 5, cx + inner, k.eyeY() - 1).str(), std::nullopt,
               *look.glasses, 2);
    }
}

// Earrings, under the lobes.
void drawEarrings(const FaceScene& s) {
    const auto& [c, k, look, woman, h32, cx, T, L, R, w, h, skin, skinShade, line, beard] = s;
    // The ear's centre is 5 below the eyes and its half height 12.5, so it ends at 17.5; 16 sets a
    // stud just inside the lobe. Hoops are lowered 5 more to hang from it.
    const double lobeY = k.eyeY() + 16;
    switch (look.earrings) {
        case PortraitLook::Earrings::Studs:
            c.ellipse(L + 1, lobeY, 2.6, 2.6, look.earringColour);
            c.ellipse(R - 1, lobeY, 2.6, 2.6, look.earringColour);
            break;
        case PortraitLook::Earrings::Hoops:
            c.ellipse(L, lobeY + 5, 5, 6, std::nullopt, look.earringColour, 1.8);
            c.ellipse(R, lobeY + 5, 5, 6, std::nullopt, look.earringColour, 1.8);
            break;
        case PortraitLook::Earrings::OneStud:
            c.ellipse(R - 1, lobeY, 2.4, 2.4, look.earringColour);
            break;
        case PortraitLook::Earrings::None:
            break;
    }
}

// The face drawn in its steps, each over the ones before.
void drawFace(Canvas& c, const Head& k, const PortraitLook& look, bool woman, std::uint32_t h32) {
    // The skin's shade and line colour are darkened from the skin, so they suit any tone. The
    // beard takes the moustache's colour where one is named and the hair's otherwise.
    const FaceScene scene{c,          k,         look,      woman,     h32,
                          k.cx,       k.top,     k.left(),  k.right(), k.w,
                          k.h,        look.skin, darker(look.skin, 0.14), darker(look.skin, 0.42),
                          look.moustacheColour.value_or(look.hair)};
    // The order is what makes the layers right: the beard goes on the head before the mouth, so
    // the lips stay on top; the moustache follows the mouth, and the glasses follow the eyes.
    for (void (*step)(const FaceScene&) : {drawHead, drawFaceMarks, drawBeard, drawEyes, drawNose, drawMouth,
                                           drawMoustache, drawGlasses, drawEarrings})
        step(scene);
}

// Horizontal stripes over the area between two lines that meet below
// (a V opening): from y0 to y1, the edges at x = cx -/+ half(y).
void stripesInV(Canvas& c, double cx, double y0, double y1, double topHalf, Rgba colour) {
    for (double y = y0 + 4; y < y1 - 2; y += 6) {
        // The half width shrinks in proportion to the height left, so the stripes end at the sides
        // of the V. From 168 to 214 with topHalf 21.3, the first stripe at 172 gets 21.3 * 42 /
        // 46, about 19.4. The lines stop 2 short of the tip, where y1 - y nears zero.
        const double half = topHalf * (y1 - y) / (y1 - y0);
        c.line(cx - half, y, cx + half, y, colour, 2.4);
    }
}

// What the steps of a body are drawn from: where the neck and shoulders
// lie, and the clothes' colours.
struct BodyScene {
    // Like the scenes above, this is filled and unpacked by position, so drawBody and the steps'
    // bindings have to follow its order. outer refers to the look's own garment and isn't a copy.
    Canvas& c;
    const Head& k;
    const PortraitLook& look;
    double cx;
    const Clothing& outer;
    Rgba cloth, clothShade, skin;
    double neckTop, neckHalf, shoulderY;
};

// The torso in the colour of what makes the body (a shirt under a waistcoat
// or an apron), its pattern and the shoulder seams.
void drawTorso(const BodyScene& s) {
    const auto& [c, k, look, cx, outer, cloth, clothShade, skin, neckTop, neckHalf, shoulderY] = s;
    // A waistcoat or an apron leaves the sleeves to the shirt, so the torso takes the under
    // garment's colour and pattern, and drawClothesFront lays the waistcoat's panels or the
    // apron's bib on top. With nothing under it the outer garment is used for the torso too.
    const bool overShirt = outer.kind == Garment::Waistcoat || outer.kind == Garment::Apron;
    const Clothing body = overShirt && look.under.kind != Garment::None ? look.under : outer;
    Path torso(c);
    torso.M(15, 220)
        .C(16, 194, 34, shoulderY + 6, 76, shoulderY + 2)
        .C(92, shoulderY, 104, shoulderY - 2, cx, shoulderY - 2)
        .C(136, shoulderY - 2, 148, shoulderY, 164, shoulderY + 2)
        .C(206, shoulderY + 6, 224, 194, 225, 220)
        .Z();
    c.path(torso.str(), body.colour);
    // Checks and tartan are laid over the whole torso here. Stripes are not: drawClothesFront
    // draws them for the round-necked garments and within the opening of a jacket.
    if (body.pattern == Pattern::Checked || body.pattern == Pattern::Tartan) {
        const Rgba check = withAlpha(darker(body.colour, 0.35), 150);
        for (double x = 36; x <= 204; x += 12) c.line(x, 190, x, 220, check, 2);
        for (double y = 192; y <= 218; y += 10) c.line(30 + (220 - y) * 0.2, y, 210 - (220 - y) * 0.2, y, check, 2);
    }
    // Shoulder seams where the arms begin.
    c.path(Path(c).M(40, 220).Q(42, 200, 56, 186).str(), std::nullopt, withAlpha(darker(body.colour, 0.3), 120), 1.6);
    c.path(Path(c).M(200, 220).Q(198, 200, 184, 186).str(), std::nullopt, withAlpha(darker(body.colour, 0.3), 120), 1.6);
}

// A hood lies behind the neck.
void drawHood(const BodyScene& s) {
    const auto& [c, k, look, cx, outer, cloth, clothShade, skin, neckTop, neckHalf, shoulderY] = s;
    if (outer.kind == Garment::Hoodie) {
        Path hood(c);
        // Drawn after the torso and before the neck, so the neck covers its middle and the hood
        // shows to either side.
        hood.M(cx - 46, shoulderY + 8).C(cx - 44, shoulderY - 20, cx + 44, shoulderY - 20, cx + 46, shoulderY + 8)
            .C(cx + 30, shoulderY + 2, cx - 30, shoulderY + 2, cx - 46, shoulderY + 8).Z();
        c.path(hood.str(), clothShade);
    }
}

// The neck, down into the neckline.
void drawNeck(const BodyScene& s) {
    const auto& [c, k, look, cx, outer, cloth, clothShade, skin, neckTop, neckHalf, shoulderY] = s;
    Path neck(c);
    // The neck starts well above the chin, where the face drawn later will cover it, and dips
    // below the shoulder line so that no cloth shows between it and the collar. The shaded band
    // over its top stands for the shadow of the head.
    neck.M(cx - neckHalf, neckTop).L(cx - neckHalf - 1, shoulderY + 6).Q(cx, shoulderY + 22, cx + neckHalf + 1, shoulderY + 6)
        .L(cx + neckHalf, neckTop).Z();
    c.path(neck.str(), skin);
    c.path(Path(c).M(cx - neckHalf, neckTop + 6).Q(cx, neckTop + 16, cx + neckHalf, neckTop + 6).L(cx + neckHalf, neckTop)
               .L(cx - neckHalf, neckTop).Z().str(),
           withAlpha(darker(skin, 0.25), 90));
}

// The neckline and the front of the clothes: collars, ties, lapels and
// fastenings, by the outer garment.
void drawClothesFront(const BodyScene& s) {
    const auto& [c, k, look, cx, outer, cloth, clothShade, skin, neckTop, neckHalf, shoulderY] = s;
    // Off-white stands in when there is nothing under the outer garment, so an opening still shows
    // a plain shirt colour.
    const Rgba under = look.under.kind != Garment::None ? look.under.colour : Rgba{244, 244, 242, 255};
    const auto shirtCollar = [&](Rgba colour, bool open) {
        for (double side : {-1.0, 1.0}) {
            Path collar(c);
            // An open collar has its points 4 units lower than a closed one, which leaves room for
            // the skin at the throat; a closed one meets the knot of a tie.
            collar.M(cx + side * 1, shoulderY + (open ? 16 : 12))
                .L(cx + side * (neckHalf + 4), shoulderY - 6)
                .L(cx + side * (neckHalf + 10), shoulderY + 6)
                .L(cx + side * 6, shoulderY + (open ? 20 : 16))
                .Z();
            c.path(collar.str(), colour, darker(colour, 0.25), 1);
        }
    };
    const auto tie = [&](Rgba colour) {
        // The knot runs from shoulderY + 9 to + 17 and the blade starts at the same width right
        // below it. The collar has to be drawn first, so that the knot lies over its points.
        c.path(Path(c).M(cx - 5, shoulderY + 9).L(cx + 5, shoulderY + 9).L(cx + 3.5, shoulderY + 17).L(cx - 3.5, shoulderY + 17).Z().str(),
               darker(colour, 0.1));
        c.path(Path(c).M(cx - 3.5, shoulderY + 17).L(cx + 3.5, shoulderY + 17).L(cx + 7, 214).L(cx, 220).L(cx - 7, 214).Z().str(),
               colour);
    };
    const auto bowTie = [&](Rgba colour) {
        const double y = shoulderY + 12;
        c.path(Path(c).M(cx, y).L(cx - 13, y - 6).L(cx - 13, y + 6).Z().str(), colour);
        c.path(Path(c).M(cx, y).L(cx + 13, y - 6).L(cx + 13, y + 6).Z().str(), colour);
        c.ellipse(cx, y, 3.5, 4, darker(colour, 0.2));
    };
    const auto vOpening = [&](double bottom, double half, Rgba colour) {
        // Nothing is cut out of the torso: the opening is a triangle painted over it in the colour
        // of what should show through, so it must come before the collar, tie and lapels.
        c.path(Path(c).M(cx - half, shoulderY - 4).L(cx + half, shoulderY - 4).L(cx, bottom).Z().str(), colour);
    };
    const auto lapels = [&](double bottom, double half, Rgba colour) {
        for (double side : {-1.0, 1.0}) {
            Path lapel(c);
            // The inner edge runs close to the V's side and down to its tip, so the lapels cover
            // the rough edge of the opening and the sides of a shirt collar.
            lapel.M(cx + side * half, shoulderY - 4)
                .L(cx + side * (half + 16), shoulderY + 20)
                .L(cx + side * (half + 6), shoulderY + 24)
                .L(cx + side * 1, bottom)
                .L(cx + side * (half - 3), shoulderY - 2)
                .Z();
            c.path(lapel.str(), colour, darker(colour, 0.25), 1);
        }
    };
    const auto roundNeck = [&](Rgba band) {
        c.path(Path(c).M(cx - neckHalf - 4, shoulderY - 1).Q(cx, shoulderY + 26, cx + neckHalf + 4, shoulderY - 1).str(),
               std::nullopt, band, 4);
    };
    const auto standCollar = [&](Rgba colour, bool zip) {
        c.rect(cx - neckHalf - 5, neckTop + 8, 2 * neckHalf + 10, shoulderY + 16 - neckTop - 8, 6, colour, darker(colour, 0.25), 1);
        if (zip) c.line(cx, neckTop + 10, cx, 220, darker(colour, 0.4), 1.6);
    };

    const double vBottom = 214, vHalf = neckHalf + 6;
    switch (outer.kind) {
        case Garment::TShirt: case Garment::Top: case Garment::Blouse: case Garment::Jumper: case Garment::None:
            roundNeck(clothShade);
            if (outer.pattern == Pattern::Striped)
                for (double y = 190; y <= 218; y += 7) c.line(22 + (220 - y) * 0.3, y, 218 - (220 - y) * 0.3, y, withAlpha(clothShade, 200), 2.4);
            break;
        case Garment::Hoodie:
            // A named under garment shows as a band at the neck; otherwise the hoodie's own shade
            // marks the edge.
            if (look.under.kind != Garment::None) roundNeck(look.under.colour);
            else roundNeck(clothShade);
            c.line(cx - 12, shoulderY + 14, cx - 14, 206, lighter(cloth, 0.5), 2);
            c.line(cx + 12, shoulderY + 14, cx + 14, 206, lighter(cloth, 0.5), 2);
            break;
        case Garment::PoloNeck:
            standCollar(cloth, false);
            for (double x = cx - neckHalf; x <= cx + neckHalf; x += 5) c.line(x, neckTop + 12, x, shoulderY + 6, clothShade, 0.8);
            break;
        case Garment::Fleece:
            standCollar(cloth, true);
            break;
        case Garment::RainJacket:
            standCollar(cloth, true);
            c.line(cx - 40, 200, cx - 22, 200, clothShade, 1.6);
            break;
        case Garment::Shirt:
        case Garment::OpenCollar:
            // With a tie the collar is closed up to the knot. Without one a small V of skin is
            // painted first and the open collar then frames it; the other way round the skin would
            // cover the collar.
            if (look.tie) {
                shirtCollar(cloth, false);
                tie(*look.tie);
            } else {
                vOpening(shoulderY + 20, neckHalf - 2, skin);
                shirtCollar(cloth, true);
            }
            for (double y = shoulderY + 30; y < 220; y += 14) c.ellipse(cx, y, 1.6, 1.6, clothShade);
            break;
        case Garment::Waistcoat: {
            shirtCollar(under, look.tie.has_value() == false);
            if (look.tie) tie(*look.tie);
            // The torso is already the shirt, so the waistcoat is two panels laid on it that leave
            // the shirt free in a V. They are drawn after the tie, whose lower end is tucked
            // beneath them.
            for (double side : {-1.0, 1.0}) {
                Path panel(c);
                panel.M(cx + side * 66, 220).L(cx + side * 54, 186).L(cx + side * (neckHalf + 6), shoulderY + 2)
                    .L(cx + side * 1, 204).L(cx + side * 1, 220).Z();
                c.path(panel.str(), cloth, clothShade, 1);
            }
            for (double y = 208; y < 220; y += 8) c.ellipse(cx + 4, y, 1.6, 1.6, darker(cloth, 0.4));
            break;
        }
        case Garment::Apron: {
            shirtCollar(under, true);
            // The torso is the shirt here as well. The two straps run down to the bib's top
            // corners and are drawn first, so the bib covers their ends.
            c.path(Path(c).M(cx - neckHalf - 2, shoulderY).L(cx - 30, 192).str(), std::nullopt, cloth, 3);
            c.path(Path(c).M(cx + neckHalf + 2, shoulderY).L(cx + 30, 192).str(), std::nullopt, cloth, 3);
            c.rect(cx - 34, 190, 68, 30, 3, cloth, clothShade, 1);
            c.rect(cx - 12, 204, 24, 12, 2, std::nullopt, lighter(cloth, 0.3), 1.2);
            break;
        }
        case Garment::Cardigan:
            vOpening(vBottom - 10, vHalf - 2, under);
            shirtCollar(under, true);
            for (double side : {-1.0, 1.0})
                c.path(Path(c).M(cx + side * (vHalf - 2), shoulderY - 4).L(cx + side * 1, vBottom - 10).L(cx + side * 1, 220).str(),
                       std::nullopt, clothShade, 3);
            for (double y = 206; y < 220; y += 8) c.ellipse(cx + 5, y, 1.8, 1.8, darker(cloth, 0.4));
            break;
        case Garment::Jacket: case Garment::DenimJacket: case Garment::Blazer: case Garment::Suit:
        case Garment::Tuxedo: case Garment::Coat: case Garment::Uniform: {
            // Here the layers go from the skin outwards: the opening in the under garment's
            // colour, its stripes, the open throat, collar, tie, and the lapels over all of these.
            // A navy suit with a white shirt and red tie gets a white V, a closed collar, the tie
            // from 181 down and then darker navy lapels.
            vOpening(vBottom, vHalf, under);
            if (look.under.pattern == Pattern::Striped) stripesInV(c, cx, shoulderY - 4, vBottom, vHalf, withAlpha({40, 52, 90, 255}, 200));
            const bool open = look.under.kind == Garment::OpenCollar || (!look.tie && !look.bowTie);
            if (look.under.kind == Garment::OpenCollar) vOpening(shoulderY + 18, neckHalf - 4, skin);
            // A shirt collar is drawn for a shirt, for an open collar, with a tie of either kind,
            // or if nothing is worn under. A T-shirt or jumper without a tie gets none, and a
            // blouse has a round neckline instead.
            const bool collar = look.under.kind == Garment::Shirt || look.under.kind == Garment::OpenCollar ||
                                look.tie || look.bowTie || look.under.kind == Garment::None;
            if (collar && look.under.kind != Garment::Blouse && look.under.kind != Garment::Top) shirtCollar(under, open);
            if (look.under.kind == Garment::Blouse) roundNeck(darker(under, 0.2));
            if (look.tie) tie(*look.tie);
            if (look.bowTie) bowTie(*look.bowTie);
            // A dinner jacket's lapels are lighter than its cloth and other lapels darker: dark
            // cloth darkened further would leave them hard to see.
            const Rgba lapel = outer.kind == Garment::Tuxedo ? lighter(cloth, 0.12) : darker(cloth, 0.1);
            lapels(vBottom, vHalf, lapel);
            if (outer.kind == Garment::DenimJacket) {
                c.line(44, 198, 80, 196, lighter(cloth, 0.35), 1.4);
                c.line(196, 198, 160, 196, lighter(cloth, 0.35), 1.4);
                c.ellipse(cx - 38, 206, 2, 2, Rgba{210, 180, 120, 255});
                c.ellipse(cx + 38, 206, 2, 2, Rgba{210, 180, 120, 255});
            }
            if (outer.kind == Garment::Suit && look.age >= 30 && look.age < 45 && !look.tie && !look.bowTie)
                c.path(Path(c).M(cx - 46, 210).Q(cx - 40, 204, cx - 32, 212).str(), std::nullopt, withAlpha(lighter(cloth, 0.3), 160), 1.2);
            if (look.badge) {
                Path badge(c);
                badge.M(cx + 44, 194).L(cx + 54, 194).L(cx + 54, 202).Q(cx + 49, 208, cx + 44, 202).Z();
                c.path(badge.str(), Rgba{206, 210, 220, 255}, Rgba{150, 156, 170, 255}, 1);
            }
            break;
        }
    }
}

// What is worn with the clothes.
void drawWornWith(const BodyScene& s) {
    const auto& [c, k, look, cx, outer, cloth, clothShade, skin, neckTop, neckHalf, shoulderY] = s;
    if (look.scarf) {
        const Rgba scarf = *look.scarf;
        // The part round the neck. It is drawn after the collar and lapels, so it lies over them,
        // and the hanging end below covers its lower edge.
        c.path(Path(c).M(cx - neckHalf - 12, shoulderY - 2).C(cx - 20, shoulderY + 16, cx + 20, shoulderY + 16, cx + neckHalf + 12, shoulderY - 2)
                   .L(cx + neckHalf + 8, shoulderY - 12).C(cx + 16, shoulderY + 2, cx - 16, shoulderY + 2, cx - neckHalf - 8, shoulderY - 12).Z().str(),
               scarf, darker(scarf, 0.25), 1);
        c.rect(cx - 24, shoulderY + 6, 16, 36, 4, scarf, darker(scarf, 0.25), 1);
        if (look.scarfPattern == Pattern::Tartan) {
            const Rgba a = withAlpha({30, 80, 50, 255}, 200), b = withAlpha({236, 200, 80, 255}, 200);
            // The stripes are measured from the hanging end, which reaches from cx - 24 to cx - 8
            // and from shoulderY + 6 to + 42; if that piece is moved, they have to move with it.
            c.line(cx - 20, shoulderY + 6, cx - 20, shoulderY + 42, a, 2.5);
            c.line(cx - 12, shoulderY + 6, cx - 12, shoulderY + 42, a, 2.5);
            for (double y = shoulderY + 14; y < shoulderY + 42; y += 10) c.line(cx - 24, y, cx - 8, y, b, 1.4);
            c.line(cx - neckHalf - 4, shoulderY + 2, cx + neckHalf + 4, shoulderY + 2, a, 2.5);
        }
        // The threads start where the hanging end stops, at 214, and end at 219, within the
        // design's height of 220.
        for (double x = cx - 22; x <= cx - 10; x += 4) c.line(x, shoulderY + 42, x, shoulderY + 47, scarf, 1.6);
    }
    if (look.rose) {
        const double rx = cx - 34, ry = 196;
        c.path(Path(c).M(rx, ry + 4).Q(rx - 8, ry + 8, rx - 10, ry + 2).Q(rx - 4, ry, rx, ry + 4).Z().str(), Rgba{70, 130, 70, 255});
        c.ellipse(rx, ry, 6, 5.5, *look.rose, darker(*look.rose, 0.2), 1);
        c.path(Path(c).M(rx - 3, ry).Q(rx, ry - 4, rx + 3, ry).Q(rx, ry + 3, rx - 1, ry).str(), std::nullopt, darker(*look.rose, 0.25), 1);
    }
    if (look.backpackStrap) {
        const Rgba strap{52, 56, 64, 255};
        c.path(Path(c).M(cx + 38, shoulderY + 2).L(cx + 52, shoulderY + 2).L(cx + 60, 220).L(cx + 46, 220).Z().str(), strap);
        c.rect(cx + 45, 200, 16, 7, 1.5, Rgba{120, 124, 132, 255});
    }
    // The wings sit at the same place as the badge, round cx + 48 and 196, so a police uniform
    // with its badge doesn't get them.
    if (outer.kind == Garment::Uniform && !look.badge && !look.scarf) {
        // An airline's wings.
        c.path(Path(c).M(cx + 40, 196).L(cx + 56, 194).L(cx + 48, 199).Z().str(), Rgba{214, 176, 70, 255});
    }
}

// The body drawn in its steps, each over the ones before.
void drawBody(Canvas& c, const Head& k, const PortraitLook& look) {
    // The neck follows the head: it starts at 0.72 of the height and is 0.17 of the width to
    // either side, 17 units on a round face 100 wide. The shoulders stay at 172 for everybody, so
    // the clothes can use fixed heights.
    const BodyScene scene{c,           k,         look, k.cx, look.outer, look.outer.colour, darker(look.outer.colour, 0.22),
                          look.skin,   k.top + 0.72 * k.h, 0.17 * k.w, 172};
    // The hood must come before the neck, the neck before the collars that close round it, and
    // scarf, rose and strap after the clothes they lie on.
    for (void (*step)(const BodyScene&) : {drawTorso, drawHood, drawNeck, drawClothesFront, drawWornWith}) step(scene);
}

}  // namespace

namespace {

// The words that name a hair style, in the order they are tried: the first
// that the clause holds gives the style ("combed back" gives a thin style
// where the clause says thin).
struct HairWord {
    // The stem flag chooses between hasStem and has. Whole words are used for the short ones, so
    // that "long" or "bob" isn't found inside another word.
    std::string_view word;
    bool stem;  // the word may begin a longer one
    HairStyle style;
    std::optional<HairStyle> thin = std::nullopt;
};

// Telling words stand before general ones. "short curly hair" gives curls because that row comes
// before "short", and "long hair in a ponytail" gives the ponytail. A new word belongs above those
// it may be named together with.
const HairWord kHairWords[] = {
    {"bald", false, HairStyle::BaldSides},
    {"shaved head", true, HairStyle::Shaved},
    {"crew cut", true, HairStyle::CrewCut},
    {"quiff", false, HairStyle::Quiff},
    {"ponytail", false, HairStyle::Ponytail},
    {"bob", false, HairStyle::Bob},
    {"to the chin", true, HairStyle::Bob},
    {"spiky", false, HairStyle::Spiky},
    {"twisted", false, HairStyle::Twists},
    {"shoulder", true, HairStyle::ShoulderWavy},
    {"long", false, HairStyle::Long},
    {"curly", false, HairStyle::Curly},
    {"side parting", true, HairStyle::SideParting},
    {"to one side", true, HairStyle::SideParting},
    {"combed back", true, HairStyle::SweptBack, HairStyle::ThinCombedBack},
    {"swept", true, HairStyle::SweptBack},
    {"messy", false, HairStyle::Messy},
    {"short", false, HairStyle::Short},
};

// Returns a pointer into the table, which lives as long as the program, or null if the clause
// names no style; the caller then keeps the style it has.
const HairWord* hairWordIn(std::string_view clause) {
    for (const HairWord& w : kHairWords)
        if (w.stem ? hasStem(clause, w.word) : has(clause, w.word)) return &w;
    return nullptr;
}

// The skin's tone: one of three by the hash, unless the look names it.
void readSkin(const std::string& look, std::uint32_t h, PortraitLook& out) {
    static constexpr Rgba kSkins[] = {{252, 224, 200, 255}, {242, 204, 170, 255}, {226, 184, 146, 255},
                                      {196, 146, 104, 255}, {150, 102, 70, 255},  {108, 72, 50, 255}};
    // The pick comes first and the tests below overwrite it, so the last one that matches wins.
    // The hash chooses among the first three tones, so the darker ones are used only where the
    // text asks for them.
    out.skin = kSkins[(h >> 12) % 3];
    if (hasAny(look, {"pale", "rosy"}) || hasStem(look, "freckle")) out.skin = kSkins[0];
    if (hasAny(look, {"tanned", "olive", "sunburnt"})) out.skin = kSkins[2];
    if (hasStem(look, "brown skin")) out.skin = kSkins[4];
    // Must follow the test for "brown skin", which "dark brown skin" also contains: that text is
    // first given kSkins[4] and then, here, the darker kSkins[5].
    if (hasStem(look, "dark skin") || hasStem(look, "dark brown skin")) out.skin = kSkins[5];

}

// The backdrop: the two speakers of a lesson stand before different colours.
void readBackdrop(const std::string& label, bool woman, PortraitLook& out) {
    static constexpr Rgba kBackdrops[] = {{214, 228, 244, 255}, {228, 238, 216, 255}, {246, 228, 214, 255},
                                          {232, 222, 242, 255}, {218, 238, 234, 255}, {244, 236, 206, 255},
                                          {240, 220, 228, 255}, {222, 230, 236, 255}};
    // The digits after the label's first character give the lesson, and a digit at its end the
    // speaker's number. A label such as "L4-2" gives 4 and 2; without a digit at the end the
    // number stays 1.
    int lesson = 0, number = 1;
    std::size_t i = 1;
    while (i < label.size() && std::isdigit(static_cast<unsigned char>(label[i]))) lesson = lesson * 10 + (label[i++] - '0');
    if (!label.empty() && std::isdigit(static_cast<unsigned char>(label.back()))) number = label.back() - '0';
    // A woman takes lesson * 3 and a man moves on by his number, so the two differ for numbers 1
    // to 7. With 4 and 2 a man gets (12 + 2) % 8 = 6 and a woman 12 % 8 = 4. The remainder keeps
    // the index within the eight colours.
    out.backdrop = kBackdrops[static_cast<std::size_t>(lesson * 3 + (woman ? 0 : number)) % 8];

}

// One clause about the face's shape.
void readFaceShape(const std::string& clause, PortraitLook& out) {
    // A shape word counts only in a clause about the face, jaw or chin; "round glasses" must not
    // make the face round. Where several shapes are named, the first test that holds decides.
    if (hasAny(clause, {"face", "jaw", "chin"})) {
        if (hasAny(clause, {"round"})) out.face = FaceShape::Round;
        else if (hasAny(clause, {"heart-shaped", "heart"})) out.face = FaceShape::Heart;
        else if (hasAny(clause, {"square", "heavy"})) out.face = FaceShape::Square;
        else if (hasAny(clause, {"wide", "broad"})) out.face = FaceShape::Wide;
        else if (hasAny(clause, {"long", "narrow", "thin", "slim"})) out.face = FaceShape::Long;
        else if (has(clause, "oval")) out.face = FaceShape::Oval;
        // A clause that mentions the jaw makes an oval face square but leaves another shape alone:
        // after "round face, strong jaw" the face is still round.
        if (has(clause, "jaw") && out.face == FaceShape::Oval) out.face = FaceShape::Square;
        if (hasStem(clause, "strong chin")) out.strongChin = true;
    }
}

// One clause about the hair: its colour, its style, a fringe, grey temples.
void readHair(const std::string& clause, PortraitLook& out) {
    // Colours are taken only from clauses about hair, so "brown eyes" can't colour it. The styles
    // that are often named without the word "hair" are listed here for the same reason.
    const bool hairClause = hasAny(clause, {"hair", "bob", "crew cut", "quiff", "ponytail", "fringe", "bald"}) ||
                            hasStem(clause, "shaved head");
    if (hairClause) {
        std::string colourPart = clause;
        // The words after "going" describe the temples, not the hair. From "dark hair going grey"
        // the hair is dark and the temples grey; from "hair going grey" the hair keeps the colour
        // it was given before and the temples alone turn grey.
        if (std::size_t going = clause.find(" going "); going != std::string::npos) {
            colourPart = clause.substr(0, going);
            out.temples = firstColour(clause.substr(going), kHairColours);
        }
        if (auto colour = firstColour(colourPart, kHairColours)) out.hair = *colour;
        // With no style word, the default from readLook stays. "thin" matters only for a row that
        // has a thin form: "thin grey hair combed back" gives ThinCombedBack in place of
        // SweptBack.
        if (const HairWord* word = hairWordIn(clause)) out.hairStyle = word->thin && has(clause, "thin") ? *word->thin : word->style;
        if (has(clause, "fringe")) out.fringe = true;
    }
}

// One clause about brows, glasses, a beard, a moustache or earrings.
void readFeatures(const std::string& clause, PortraitLook& out) {
    if (hasStem(clause, "eyebrow") && hasAny(clause, {"thick", "bushy", "heavy"})) out.thickBrows = true;
    if (has(clause, "glasses")) {
        out.glasses = firstColour(clause, kClothesColours).value_or(Rgba{64, 64, 70, 255});
        // Round is the default, and naming the frame makes the lenses rectangular unless "round"
        // is said too: plain "glasses" are round, "black-framed glasses" are not.
        out.roundGlasses = has(clause, "round") || !hasStem(clause, "framed");
        out.smallGlasses = has(clause, "small");
    }
    if (has(clause, "beard"))
        out.beard = hasAny(clause, {"big", "full", "bushy"}) ? PortraitLook::Beard::Big
                    : has(clause, "neat")                    ? PortraitLook::Beard::Neat
                                                             : PortraitLook::Beard::Short;
    // Tested after the beard, so a clause that names both ends up with stubble.
    if (has(clause, "stubble")) out.beard = PortraitLook::Beard::Stubble;
    if (has(clause, "moustache") || has(clause, "mustache")) {
        out.moustache = true;
        out.thickMoustache = hasAny(clause, {"thick", "bushy", "big"});
        std::string before = clause.substr(0, clause.find("moustache"));
        // Only the words after the last " and " before the moustache are searched. In "grey hair
        // and a white moustache" the whole text would give grey, the first colour; the cut leaves
        // " and a white " and so gives white. With no colour there, the moustache is drawn in the
        // hair's.
        if (auto colour = firstColour(before.substr(before.rfind(" and ") == std::string::npos ? 0 : before.rfind(" and ")),
                                      kHairColours))
            out.moustacheColour = *colour;
    }
    if (hasStem(clause, "earring") || hasStem(clause, "hoop") || has(clause, "stud")) {
        // Hoops are tested first, then a stud in one ear; other earrings become a pair of studs.
        // The metal is gold unless the clause says silver.
        out.earrings = hasStem(clause, "hoop") ? PortraitLook::Earrings::Hoops
                       : has(clause, "stud") && hasStem(clause, "one ear") ? PortraitLook::Earrings::OneStud
                                                                          : PortraitLook::Earrings::Studs;
        out.earringColour = has(clause, "silver") ? Rgba{200, 204, 214, 255} : Rgba{216, 176, 64, 255};
    }
}

// The marks the whole look may name anywhere.
void readMarks(const std::string& look, PortraitLook& out) {
    // These look at the whole text, not at one clause, so it doesn't matter where a mark is named.
    out.freckles = hasStem(look, "freckle");
    out.dimples = hasStem(look, "dimple");
    out.rosy = has(look, "rosy");
    out.sunburnt = hasStem(look, "sunburnt");
    out.bigSmile = hasStem(look, "smil");
    out.cheekbones = hasStem(look, "cheekbone");
    // Needs the age, so readLook has to set it before this runs. From 55 on the face is lined even
    // if the text says nothing of wrinkles.
    out.wrinkles = hasStem(look, "wrinkle") || out.age >= 55;
    // Runs after the clauses have been read and so overrules a beard set by one of them.
    if (has(look, "clean-shaven")) out.beard = PortraitLook::Beard::None;

}

// What the clothes leave unsaid: a shirt under a jacket, a collar under a
// waistcoat.
void fillUnsaid(std::uint32_t h, PortraitLook& out) {
    // Once this has run, the outer garment is never None. A jumper needs nothing under it, so the
    // two tests below leave it as it is.
    if (out.outer.kind == Garment::None) {
        static constexpr Rgba kJumpers[] = {{64, 104, 170, 255}, {170, 64, 70, 255}, {72, 128, 96, 255}};
        out.outer = {Garment::Jumper, kJumpers[(h >> 7) % 3], Pattern::Plain};
    }
    // drawTorso and the fronts of jackets and waistcoats rely on a garment being there to show. A
    // named one is kept; the filled-in shirt is cream under a waistcoat and off-white under a
    // jacket.
    if (out.under.kind == Garment::None && (isJacketLike(out.outer.kind) || out.outer.kind == Garment::Waistcoat))
        out.under = {Garment::Shirt, out.outer.kind == Garment::Waistcoat ? Rgba{240, 232, 212, 255} : Rgba{244, 244, 242, 255},
                     Pattern::Plain};
    if (out.outer.kind == Garment::Apron && out.under.kind == Garment::None)
        out.under = {Garment::Shirt, Rgba{176, 70, 62, 255}, Pattern::Checked};
}

}  // namespace

// Sets defaults first, lets the clauses overwrite them in the order they are written, and fills
// the gaps at the end. The text may be empty: the look then consists of the defaults and the picks
// by hash.
PortraitLook readLook(const std::string& text, const std::string& label, bool woman) {
    const std::string look = lower(text);
    // The lowered text is hashed, so capitals make no difference, while another label or wording
    // changes the picks. The picks shift the hash by different amounts, so that hair, skin and
    // clothes don't change in step.
    const std::uint32_t h = hashOf(label + "|" + look);
    PortraitLook out;
    out.age = ageOf(look);
    // A look without an age counts as 35, which keeps clear of the changes made for the young and
    // the old in headFor, drawEyes and readMarks.
    if (out.age == 0) out.age = 35;
    readSkin(look, h, out);
    static constexpr Rgba kHairs[] = {{32, 28, 28, 255}, {104, 68, 40, 255}, {70, 44, 28, 255}, {226, 194, 116, 255}};
    out.hair = kHairs[(h >> 4) % 4];
    out.hairStyle = woman ? HairStyle::Long : HairStyle::Short;

    readBackdrop(label, woman, out);
    for (const std::string& clause : split(look, ',')) {
        readFaceShape(clause, out);
        readHair(clause, out);
        readFeatures(clause, out);
        bool clothes = false;
        // Clauses that name no garment, scarf or tie are kept from readClothes. A rose, a strap or
        // the word "police" is thus read only where it stands in one clause with one of these.
        for (const GarmentWord& g : kGarments)
            if (garmentAt(clause, g) != std::string::npos) clothes = true;
        if (clothes || hasAny(clause, {"scarf", "tie"})) readClothes(clause, out, h);
    }
    // These two have to follow the loop: the marks may take back a beard, and only after the last
    // clause is it known which clothes went unnamed.
    readMarks(look, out);
    fillUnsaid(h, out);
    return out;
}

std::vector<rt::ShapeItem> drawPortrait(const Speaker& speaker, bool woman, double width, double height) {
    const PortraitLook look = readLook(speaker.look, speaker.label, woman);
    // Built from the same key as in readLook, so the iris and the strokes that vary stay tied to
    // the same speaker and text as the other picks.
    const std::uint32_t h = hashOf(speaker.label + "|" + lower(speaker.look));
    Canvas c(width, height);
    const Head head = headFor(look);

    c.rect(0, 0, kDesignWidth, kDesignHeight, 14, look.backdrop);
    // A pale disc behind the head sets it off from the backdrop, which matters most for hair close
    // to the backdrop's colour.
    c.ellipse(120, 112, 96, 96, withAlpha({255, 255, 255, 255}, 90));
    // From back to front: the hair behind comes before the body, which covers it at the shoulders;
    // the face covers the top of the neck; the front hair goes last, over the forehead and ears.
    drawHairBehind(c, head, look);
    drawBody(c, head, look);
    drawFace(c, head, look, woman, h);
    drawHairFront(c, head, look, h);
    // The move is written out because c.items is a member, and returning a member of a local
    // object would copy the whole list.
    return std::move(c.items);
}

}  // namespace build
