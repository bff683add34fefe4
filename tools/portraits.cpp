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

// The first colour word found after `after` (or anywhere when it is absent).
std::optional<rt::Rgba> colourNear(const std::string& look, const char* after, const std::vector<Named>& names) {
    std::size_t from = 0;
    if (after) {
        std::size_t at = look.find(after);
        if (at == std::string::npos) return std::nullopt;
        // Colours stand before the noun ("grey hair", "a blue jacket"): look
        // back a little.
        from = at > 24 ? at - 24 : 0;
        std::string near = look.substr(from, at - from);
        std::optional<rt::Rgba> found;
        std::size_t best = 0;
        for (const Named& n : names) {
            std::size_t p = near.rfind(n.word);
            if (p != std::string::npos && (!found || p >= best)) {
                found = n.color;
                best = p;
            }
        }
        return found;
    }
    for (const Named& n : names)
        if (mentions(look, n.word)) return n.color;
    return std::nullopt;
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

    rt::Rgba hair = colourNear(look, "hair", hairColours).value_or(hairColours[(h >> 4) % hairColours.size()].color);
    rt::Rgba clothes = colourNear(look, "jacket", clothesColours)
                           .value_or(colourNear(look, "shirt", clothesColours)
                                         .value_or(colourNear(look, "sweater", clothesColours)
                                                       .value_or(colourNear(look, "dress", clothesColours)
                                                                     .value_or(clothesColours[(h >> 8) % clothesColours.size()].color))));
    rt::Rgba skin = skins[(h >> 12) % skins.size()];
    if (mentions(look, "pale") || mentions(look, "fair skin")) skin = skins[0];
    if (mentions(look, "tanned") || mentions(look, "olive")) skin = skins[2];
    if (mentions(look, "dark skin") || mentions(look, "brown skin")) skin = skins[4];
    const bool bald = mentions(look, "bald");
    const bool longHair = mentions(look, "long") || (woman && !mentions(look, "short"));
    const bool beard = mentions(look, "beard");
    const bool moustache = mentions(look, "moustache") || mentions(look, "mustache");
    const bool glasses = mentions(look, "glasses");
    const bool old = mentions(look, "sixties") || mentions(look, "seventies") || mentions(look, "elderly") ||
                     mentions(look, "old");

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
    // Head and ears.
    items.push_back(ellipse(headX - w * 0.03, headY + headH * 0.42, w * 0.07, headH * 0.2, skin));
    items.push_back(ellipse(headX + headW - w * 0.04, headY + headH * 0.42, w * 0.07, headH * 0.2, skin));
    items.push_back(ellipse(headX, headY, headW, headH, skin));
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
