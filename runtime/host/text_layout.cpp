/*
 * Breaks text into lines from the shaper's caret positions, then answers caret, selection and
 * hit-test questions from the stored result. layOut measures one paragraph at a time, records each
 * byte's x from its line's left end and then places the lines. TextLayouts caches the results, and
 * origin maps them into the field's box. scrollToCarets writes the scroll that origin reads, so it
 * has to run before painting.
 */
#include "runtime/host/text_layout.h"

#include <algorithm>
#include <cmath>

#include "runtime/button.h"
#include "runtime/clip.h"
#include "runtime/stage.h"
#include "runtime/text_editing.h"
#include "runtime/text_field.h"

namespace rt::host {

namespace {

constexpr std::size_t kLayoutCacheLimit = 1024;

bool scrolls(const TextField& field) { return field.editable() && !field.def().multiline; }

// Lines of one paragraph (bytes begin..end of the text, no newline inside),
// broken to fit `limit` by the shaper's caret positions of the paragraph.
void breakParagraph(std::string_view text, std::size_t begin, std::size_t end, const std::vector<double>& xs,
                    double limit, std::vector<TextLine>& lines) {
    // The shaper measured the paragraph alone, so xs is indexed from its first byte, not from the
    // start of the text.
    auto at = [&](std::size_t i) { return xs[i - begin]; };
    std::size_t start = begin;
    while (true) {
        TextLine line;
        line.begin = start;
        if (at(end) - at(start) <= limit) {
            line.end = end;
            lines.push_back(line);
            return;
        }
        // The last break after a run of spaces that still fits; else as many
        // characters as fit (at least one).
        std::size_t lastBreak = 0, lastFit = 0;
        for (std::size_t i = start; i < end; i = nextCharacter(text, i)) {
            std::size_t next = nextCharacter(text, i);
            bool space = text[i] == ' ';
            // Spaces never overflow a line. With 10-unit characters and a limit of 50, "ab cd ef"
            // breaks after "ab cd ": the second space reaches 60 but stays, and "e" at 70 stops
            // the scan.
            if (!space && at(next) - at(start) > limit) break;
            lastFit = next;
            if (space && (next >= end || text[next] != ' ')) lastBreak = next;
        }
        // Taking at least one character keeps start moving when even one is wider than the limit;
        // otherwise the loop would not end.
        std::size_t cut = lastBreak > start ? lastBreak : std::max(lastFit, nextCharacter(text, start));
        line.end = cut;
        lines.push_back(line);
        // Hanging spaces can carry the cut to the paragraph's end; going on would add an empty
        // line.
        if (cut >= end) return;
        start = cut;
    }
}

}  // namespace

Font fontOf(const TextDef& def) { return Font{def.font, std::max(1.0, def.size), def.bold}; }

TextLayout layOut(const TextDef& def, std::string_view text, TextShaper& shaper) {
    TextLayout layout;
    layout.font = fontOf(def);
    layout.metrics = shaper.metrics(layout.font);
    layout.text_ = std::string(text);
    layout.carets_.assign(text.size() + 1, 0);
    double inner = std::max(1.0, def.width - 2 * kTextInset);
    std::size_t begin = 0;
    while (true) {
        std::size_t end = def.multiline ? std::min(text.find('\n', begin), text.size()) : text.size();
        // One x is needed for each byte offset and one more for the end, since index end - begin
        // is read below.
        std::vector<double> xs = shaper.caretPositions(layout.font, text.substr(begin, end - begin));
        std::size_t first = layout.lines.size();
        if (def.multiline) breakParagraph(text, begin, end, xs, inner, layout.lines);
        else layout.lines.push_back(TextLine{begin, end});
        for (std::size_t i = first; i < layout.lines.size(); ++i) {
            TextLine& line = layout.lines[i];
            double x0 = xs[line.begin - begin];
            // Positions run along the whole paragraph, so the line's own start is taken off to
            // make them count from its left end.
            for (std::size_t b = line.begin; b < line.end; ++b) layout.carets_[b] = xs[b - begin] - x0;
            line.advance = xs[line.end - begin] - x0;
            std::size_t visible = line.end;
            while (visible > line.begin && text[visible - 1] == ' ') --visible;
            line.width = xs[visible - begin] - x0;
        }
        // A newline as the last byte does not stop here: "a\n" goes round again with begin 2 and
        // gets a second, empty line.
        if (end >= text.size()) break;
        begin = end + 1;  // past the newline
    }
    double lineHeight = layout.metrics.lineHeight();
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        TextLine& line = layout.lines[i];
        line.top = static_cast<double>(i) * lineHeight;
        line.baseline = line.top + layout.metrics.ascent;
        layout.width = std::max(layout.width, line.width);
        // A single line keeps x at 0 because origin aligns it in the box; shifting it here as well
        // would count the alignment twice.
        if (def.multiline) {
            if (def.align == TextAlign::Center) line.x = (inner - line.width) / 2;
            if (def.align == TextAlign::Right) line.x = inner - line.width;
        }
    }
    layout.height = static_cast<double>(layout.lines.size()) * lineHeight;
    return layout;
}

// Where a line wraps, one byte is both the end of a line and the beginning of the next. The later
// line wins, so the caret stands at its left end.
CaretBox TextLayout::caret(std::size_t at) const {
    at = characterStart(text_, std::min(at, text_.size()));
    std::size_t i = 0;
    while (i + 1 < lines.size() && lines[i + 1].begin <= at) ++i;
    const TextLine& line = lines[i];
    at = std::min(at, line.end);
    return CaretBox{line.x + xIn(line, at), line.top, metrics.lineHeight()};
}

std::vector<Rect> TextLayout::selection(std::size_t from, std::size_t to) const {
    std::vector<Rect> boxes;
    for (const TextLine& line : lines) {
        std::size_t a = std::max(from, line.begin), b = std::min(to, line.end);
        // An empty line, or a selected newline with nothing else on its line, gives no box.
        if (a >= b) continue;
        double x0 = line.x + xIn(line, a), x1 = line.x + xIn(line, b);
        boxes.push_back(Rect{x0, line.top, x1 - x0, metrics.lineHeight()});
    }
    return boxes;
}

std::size_t TextLayout::indexAt(double x, double y) const {
    // Only NaN differs from itself, and turning it into a line index below would be undefined.
    if (!(x == x) || !(y == y)) return 0;  // a point nowhere
    double lineHeight = metrics.lineHeight();
    std::size_t i = lineHeight > 0 && y > 0 ? static_cast<std::size_t>(y / lineHeight) : 0;
    const TextLine& line = lines[std::min(i, lines.size() - 1)];
    double lx = x - line.x;
    std::size_t at = line.begin;
    // The caret goes before a character when the point is on its near half.
    while (at < line.end) {
        std::size_t next = nextCharacter(text_, at);
        // For a character from 10 to 20 the middle is 15: a point at 14 stops before it, one at 16
        // goes on to the next.
        if (!(lx > (xIn(line, at) + xIn(line, std::min(next, line.end))) / 2)) break;
        at = next;
    }
    return std::min(at, line.end);
}

const TextLayout& TextLayouts::of(const TextDef& def, const std::string& text) {
    // The definition is known by its address, so it must stay alive and unchanged while the cache
    // holds its layouts.
    auto key = std::make_pair(&def, text);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    // Clearing ends every reference handed out before, so a caller must not keep a layout across a
    // call that may add another.
    if (cache_.size() >= kLayoutCacheLimit) cache_.clear();
    return cache_.emplace(std::move(key), layOut(def, text, shaper_)).first->second;
}

const TextLayout& TextLayouts::of(const TextField& field) { return of(field.def(), field.text()); }

void TextLayouts::origin(const TextField& field, const TextLayout& layout, double& x, double& y) {
    const TextDef& def = field.def();
    x = y = kTextInset;
    if (def.multiline) return;
    double inner = def.width - 2 * kTextInset;
    if (scrolls(field) && layout.width > inner) {
        x = kTextInset - field.scroll;
    } else {
        if (def.align == TextAlign::Center) x += (inner - layout.width) / 2;
        if (def.align == TextAlign::Right) x += inner - layout.width;
    }
    y = (def.height - layout.height) / 2;
}

std::size_t TextLayouts::caretAt(const TextField& field, double localX, double localY) {
    const TextLayout& layout = of(field);
    double ox, oy;
    origin(field, layout, ox, oy);
    // The origin already includes the scroll, so taking it off finds the right byte in a scrolled
    // line too.
    return layout.indexAt(localX - ox, localY - oy);
}

void TextLayouts::scrollToCarets(Stage& stage) {
    // A lambda cannot name itself, so it is passed to itself to walk down the tree.
    auto visit = [&](auto& self, DisplayObject& object) -> void {
        switch (object.kind()) {
        case SymbolKind::Clip:
            for (const auto& child : object.asClip()->children()) self(self, *child);
            break;
        case SymbolKind::Button:
            // The look comes as const, but a field inside it needs its scroll written.
            if (const DisplayObject* look = object.asButton()->look()) self(self, const_cast<DisplayObject&>(*look));
            break;
        case SymbolKind::Text: {
            TextField& field = *object.asTextField();
            if (!scrolls(field)) break;
            const TextLayout& layout = of(field);
            field.scroll = scrollToShow(field.scroll, layout.caret(field.caret).x, layout.width,
                                        field.def().width - 2 * kTextInset);
            break;
        }
        default:
            break;
        }
    };
    visit(visit, stage.root());
}

}  // namespace rt::host
