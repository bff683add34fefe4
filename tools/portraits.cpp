#include "tools/portraits.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>

namespace build {

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool mentions(const std::string& look, const char* word) { return look.find(word) != std::string::npos; }

// A stable hash (FNV-1a), so a look always gets the same picks.
std::uint32_t hashOf(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

struct Named {
    const char* word;
    rt::Rgba color;
};

// The comma-separated parts of a look ("late 20s", "short ginger hair", ...).
std::vector<std::string> clausesOf(const std::string& look) {
    std::vector<std::string> clauses;
    std::size_t begin = 0;
    while (begin <= look.size()) {
        std::size_t comma = look.find(',', begin);
        if (comma == std::string::npos) comma = look.size();
        clauses.push_back(look.substr(begin, comma - begin));
        begin = comma + 1;
    }
    return clauses;
}

bool mentionsAny(const std::string& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (mentions(text, w)) return true;
    return false;
}

// The colour word that comes first in `text`, if any.
std::optional<rt::Rgba> firstColour(const std::string& text, const std::vector<Named>& names) {
    std::optional<rt::Rgba> found;
    std::size_t best = std::string::npos;
    for (const Named& n : names) {
        std::size_t at = text.find(n.word);
        if (at != std::string::npos && (best == std::string::npos || at < best)) {
            best = at;
            found = n.color;
        }
    }
    return found;
}

// The age a look states ("late 20s" 28, "around 60" 60), or 0.
int ageOf(const std::string& look) {
    for (std::size_t i = 0; i < look.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(look[i]))) continue;
        int n = 0;
        while (i < look.size() && std::isdigit(static_cast<unsigned char>(look[i]))) n = n * 10 + (look[i++] - '0');
        bool decade = i < look.size() && look[i] == 's';
        std::string before = look.substr(0, i);
        if (decade) n += before.find("late") != std::string::npos ? 8 : before.find("mid") != std::string::npos ? 5 : 2;
        return n;
    }
    return 0;
}

rt::ShapeItem ellipse(double x, double y, double w, double h, rt::Rgba fill) {
    rt::ShapeItem item;
    item.kind = rt::ShapeItem::Kind::Ellipse;
    item.rect = {x, y, w, h};
    item.fill = fill;
    return item;
}

rt::ShapeItem rect(double x, double y, double w, double h, double radius, rt::Rgba fill) {
    rt::ShapeItem item;
    item.kind = rt::ShapeItem::Kind::Rect;
    item.rect = {x, y, w, h};
    item.cornerRadius = radius;
    item.fill = fill;
    return item;
}

rt::ShapeItem path(std::string d, std::optional<rt::Rgba> fill, std::optional<rt::Rgba> stroke = std::nullopt,
                   double strokeWidth = 1) {
    rt::ShapeItem item;
    item.kind = rt::ShapeItem::Kind::Path;
    item.path = std::move(d);
    item.fill = fill;
    item.stroke = stroke;
    item.strokeWidth = strokeWidth;
    return item;
}

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

}  // namespace

std::vector<rt::ShapeItem> drawPortrait(const Speaker& speaker, bool woman, double width, double height) {
    const std::string look = lower(speaker.look);
    const std::uint32_t h = hashOf(speaker.label + "|" + look);

    static const std::vector<Named> hairColours{
        {"grey", {150, 150, 155}}, {"gray", {150, 150, 155}}, {"white", {225, 225, 220}},
        {"silver", {190, 190, 195}}, {"blond", {222, 190, 110}}, {"fair", {215, 185, 120}},
        {"red", {170, 70, 40}},     {"ginger", {190, 95, 40}},  {"auburn", {140, 60, 40}},
        {"brown", {105, 70, 40}},   {"black", {30, 25, 25}},    {"dark", {45, 35, 30}},
    };
    static const std::vector<Named> clothesColours{
        {"navy", {35, 50, 100}},  {"blue", {60, 100, 180}},  {"green", {60, 130, 80}},
        {"red", {180, 50, 50}},   {"yellow", {220, 180, 50}}, {"orange", {220, 120, 40}},
        {"purple", {110, 60, 140}}, {"pink", {220, 130, 160}}, {"grey", {120, 120, 125}},
        {"gray", {120, 120, 125}}, {"black", {40, 40, 45}},   {"white", {235, 235, 235}},
        {"brown", {120, 80, 50}},  {"beige", {210, 190, 150}},
    };
    static const std::array<rt::Rgba, 6> skins{{
        {250, 220, 195}, {240, 200, 165}, {215, 170, 130}, {185, 135, 95}, {140, 95, 65}, {105, 70, 50},
    }};
    static const std::array<rt::Rgba, 6> backdrops{{
        {220, 232, 245}, {232, 240, 222}, {245, 232, 220}, {236, 226, 242}, {226, 240, 238}, {244, 238, 214},
    }};

    rt::Rgba hair = hairColours[(h >> 4) % hairColours.size()].color;
    rt::Rgba clothes = clothesColours[(h >> 8) % clothesColours.size()].color;
    std::optional<rt::Rgba> tie;
    bool longHair = woman, bald = false;
    for (const std::string& clause : clausesOf(look)) {
        if (mentionsAny(clause, {"hair", "bob", "crew cut", "quiff", "ponytail", "fringe", "head"})) {
            if (auto c = firstColour(clause, hairColours)) hair = *c;
            if (mentionsAny(clause, {"long", "shoulder", "ponytail", "to the chin", "bob"})) longHair = true;
            if (mentionsAny(clause, {"short", "crew cut", "quiff", "shaved", "spiky", "cropped"})) longHair = false;
            if (mentionsAny(clause, {"bald", "shaved head"})) bald = true;
        }
        static const char* const kGarments[] = {"shirt", "hoodie", "jumper", "sweater", "coat", "blazer", "jacket",
                                                "uniform", "suit", "apron", "cardigan", "waistcoat", "fleece",
                                                "blouse", "tuxedo", "dress", "top", "polo"};
        for (const char* garment : kGarments) {
            std::size_t at = clause.find(garment);
            if (at == std::string::npos) continue;
            if (auto c = firstColour(clause.substr(0, at), clothesColours)) clothes = *c;
            break;
        }
        if (std::size_t at = clause.find(" tie"); at != std::string::npos)
            tie = firstColour(clause.substr(at > 12 ? at - 12 : 0, 12), clothesColours);
    }
    const bool freckles = mentions(look, "freckle");
    rt::Rgba skin = skins[(h >> 12) % 3];
    if (freckles || mentions(look, "pale") || mentions(look, "rosy")) skin = skins[0];
    if (mentionsAny(look, {"tanned", "olive", "sunburnt"})) skin = skins[2];
    if (mentions(look, "brown skin")) skin = skins[3];
    if (mentions(look, "dark skin") || mentions(look, "dark brown skin")) skin = skins[5];
    const int age = ageOf(look);
    const bool old = age >= 55 || mentions(look, "wrinkle");
    const bool beard = mentions(look, "beard");
    const bool stubble = mentions(look, "stubble");
    const bool moustache = mentions(look, "moustache") || mentions(look, "mustache");
    const bool glasses = mentions(look, "glasses");
    const bool earrings = mentionsAny(look, {"earring", "stud", "hoop"});

    const double w = width, ht = height;
    const double cx = w / 2;
    const double headW = w * 0.42, headH = ht * 0.40;
    const double headX = cx - headW / 2, headY = ht * 0.16;
    const rt::Rgba ink{60, 45, 40, 255};

    std::vector<rt::ShapeItem> items;
    items.push_back(rect(0, 0, w, ht, w * 0.06, backdrops[h % backdrops.size()]));
    // Long hair falls behind the shoulders.
    if (longHair && !bald) items.push_back(rect(headX - w * 0.05, headY + headH * 0.3, headW + w * 0.1, headH * 0.95, w * 0.08, hair));
    // Shoulders and neck.
    items.push_back(path("M " + num(w * 0.08) + " " + num(ht) + " Q " + num(w * 0.1) + " " + num(ht * 0.66) + " " +
                             num(cx) + " " + num(ht * 0.66) + " Q " + num(w * 0.9) + " " + num(ht * 0.66) + " " +
                             num(w * 0.92) + " " + num(ht) + " Z",
                         clothes));
    items.push_back(rect(cx - w * 0.07, headY + headH * 0.85, w * 0.14, ht * 0.1, 4, skin));
    if (tie) {
        const double top = headY + headH * 0.85 + ht * 0.1;
        items.push_back(path("M " + num(cx - w * 0.025) + " " + num(top) + " L " + num(cx + w * 0.025) + " " + num(top) +
                                 " L " + num(cx + w * 0.04) + " " + num(ht) + " L " + num(cx - w * 0.04) + " " + num(ht) +
                                 " Z",
                             *tie));
    }
    // Head and ears.
    items.push_back(ellipse(headX - w * 0.03, headY + headH * 0.42, w * 0.07, headH * 0.2, skin));
    items.push_back(ellipse(headX + headW - w * 0.04, headY + headH * 0.42, w * 0.07, headH * 0.2, skin));
    items.push_back(ellipse(headX, headY, headW, headH, skin));
    if (freckles) {
        const rt::Rgba spot{200, 130, 90, 255};
        for (int i = 0; i < 5; ++i) {
            double dx = (i - 2) * headW * 0.07, dy = (i % 2) * headH * 0.03;
            items.push_back(ellipse(cx - headW * 0.22 + dx * 0.5, headY + headH * 0.64 + dy, w * 0.012, w * 0.012, spot));
            items.push_back(ellipse(cx + headW * 0.2 + dx * 0.5, headY + headH * 0.64 + dy, w * 0.012, w * 0.012, spot));
        }
    }
    if (stubble) {
        rt::Rgba shade = hair;
        shade.a = 90;
        items.push_back(ellipse(headX + headW * 0.15, headY + headH * 0.62, headW * 0.7, headH * 0.38, shade));
    }
    if (earrings) {
        const rt::Rgba metal = mentions(look, "gold") ? rt::Rgba{215, 175, 60, 255} : rt::Rgba{195, 200, 210, 255};
        items.push_back(ellipse(headX - w * 0.01, headY + headH * 0.6, w * 0.03, w * 0.03, metal));
        items.push_back(ellipse(headX + headW - w * 0.02, headY + headH * 0.6, w * 0.03, w * 0.03, metal));
    }
    // Hair on top.
    if (!bald) {
        items.push_back(path("M " + num(headX) + " " + num(headY + headH * 0.45) + " Q " + num(headX) + " " +
                                 num(headY - headH * 0.08) + " " + num(cx) + " " + num(headY - headH * 0.06) + " Q " +
                                 num(headX + headW) + " " + num(headY - headH * 0.08) + " " + num(headX + headW) + " " +
                                 num(headY + headH * 0.45) + " Q " + num(cx + headW * 0.1) + " " +
                                 num(headY + headH * 0.12) + " " + num(headX) + " " + num(headY + headH * 0.45) + " Z",
                             hair));
    } else {
        items.push_back(path("M " + num(headX) + " " + num(headY + headH * 0.5) + " Q " + num(headX - w * 0.01) + " " +
                                 num(headY + headH * 0.3) + " " + num(headX + headW * 0.12) + " " +
                                 num(headY + headH * 0.28),
                             std::nullopt, hair, w * 0.03));
    }
    // Eyes, brows and mouth.
    const double eyeY = headY + headH * 0.48, eyeDX = headW * 0.2, eye = w * 0.035;
    items.push_back(ellipse(cx - eyeDX - eye / 2, eyeY, eye, eye * 1.2, ink));
    items.push_back(ellipse(cx + eyeDX - eye / 2, eyeY, eye, eye * 1.2, ink));
    rt::Rgba brow = bald || old ? rt::Rgba{140, 140, 140, 255} : hair;
    items.push_back(path("M " + num(cx - eyeDX - eye) + " " + num(eyeY - eye * 0.8) + " L " + num(cx - eyeDX + eye) + " " +
                             num(eyeY - eye), std::nullopt, brow, w * 0.012));
    items.push_back(path("M " + num(cx + eyeDX - eye) + " " + num(eyeY - eye) + " L " + num(cx + eyeDX + eye) + " " +
                             num(eyeY - eye * 0.8), std::nullopt, brow, w * 0.012));
    if (glasses) {
        rt::ShapeItem lens = ellipse(cx - eyeDX - eye * 1.6, eyeY - eye * 0.9, eye * 3.2, eye * 3, {0, 0, 0, 0});
        lens.fill.reset();
        lens.stroke = rt::Rgba{40, 40, 40, 255};
        lens.strokeWidth = w * 0.01;
        items.push_back(lens);
        lens.rect.x = cx + eyeDX - eye * 1.6;
        items.push_back(lens);
    }
    if (beard) {
        items.push_back(path("M " + num(headX + headW * 0.08) + " " + num(headY + headH * 0.6) + " Q " + num(cx) + " " +
                                 num(headY + headH * 1.22) + " " + num(headX + headW * 0.92) + " " +
                                 num(headY + headH * 0.6) + " Q " + num(cx) + " " + num(headY + headH * 0.86) + " " +
                                 num(headX + headW * 0.08) + " " + num(headY + headH * 0.6) + " Z",
                             hair));
    }
    if (moustache || beard)
        items.push_back(rect(cx - headW * 0.17, headY + headH * 0.7, headW * 0.34, headH * 0.06, headH * 0.03, hair));
    const double mouthY = headY + headH * 0.8;
    items.push_back(path("M " + num(cx - headW * 0.14) + " " + num(mouthY) + " Q " + num(cx) + " " +
                             num(mouthY + headH * 0.08) + " " + num(cx + headW * 0.14) + " " + num(mouthY),
                         std::nullopt, rt::Rgba{150, 60, 60, 255}, w * 0.015));
    if (old) {
        items.push_back(path("M " + num(cx - eyeDX - eye) + " " + num(eyeY + eye * 1.8) + " q " + num(eye) + " " +
                                 num(eye * 0.5) + " " + num(eye * 2) + " 0",
                             std::nullopt, rt::Rgba{170, 120, 100, 255}, w * 0.006));
        items.push_back(path("M " + num(cx + eyeDX - eye) + " " + num(eyeY + eye * 1.8) + " q " + num(eye) + " " +
                                 num(eye * 0.5) + " " + num(eye * 2) + " 0",
                             std::nullopt, rt::Rgba{170, 120, 100, 255}, w * 0.006));
    }
    return items;
}

}  // namespace build
