// The limits of the instance tree, measured from the root down once every
// symbol is read and no symbol contains itself: how deep instances nest, how
// many can be on stage at once and how many sounds can play at once, and how
// far the scales of nested placements magnify a figure. Symbols the root
// never reaches cost nothing and are not measured. Every walk here is
// iterative: the tree is not yet known to be shallow.

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "content/manifest_loader.h"
#include "content/manifest_text.h"
#include "content/package_limits.h"

namespace content {
namespace {

// One way a symbol holds another: a child placement or a button look.
struct Edge {
    const rt::SymbolDef* target;
    std::string where;  // as messages name the placement or look
    double scale;       // the largest scale either axis takes, tween included
    int firstFrame, lastFrame;
};

// What a symbol's own tree asks for, the symbol included.
struct Measure {
    int depth = 1;
    double instances = 1;
    double sounds = 0;  // instances among them that carry a sound
    double magnification = 1;
};

double largestScale(const rt::Placement& placement) {
    double scale = std::max(std::abs(placement.transform.scaleX), std::abs(placement.transform.scaleY));
    if (placement.tweenTo)
        scale = std::max({scale, std::abs(placement.tweenTo->scaleX), std::abs(placement.tweenTo->scaleY)});
    return scale;
}

std::string placementWhere(const rt::SymbolDef& parent, std::size_t index, const rt::Placement& placement) {
    std::string where = "symbol " + quote(parent.name) + ": child " + std::to_string(index + 1);
    where += placement.instanceName.empty() ? " (symbol " + quote(placement.symbol) + ")"
                                            : " " + quote(placement.instanceName);
    return where + ": ";
}

class TreeMeasure {
public:
    explicit TreeMeasure(const rt::Library& library) : library_(library) {}

    const std::vector<Edge>& edges(const rt::SymbolDef& symbol) {
        auto [slot, fresh] = edges_.try_emplace(&symbol);
        if (!fresh) return slot->second;
        std::vector<Edge>& out = slot->second;
        if (symbol.kind == rt::SymbolKind::Clip) {
            const auto& children = symbol.clip().children;
            for (std::size_t i = 0; i < children.size(); ++i) {
                if (const rt::SymbolDef* target = library_.find(children[i].symbol))
                    out.push_back({target, placementWhere(symbol, i, children[i]), largestScale(children[i]),
                                   children[i].firstFrame, children[i].lastFrame});
            }
        } else if (symbol.kind == rt::SymbolKind::Button) {
            // A button shows one of its up, over and down looks, and keeps
            // its hit look beside it: all four count, as if at once.
            const rt::ButtonDef& b = symbol.button();
            for (auto [key, look] : {std::pair{"up", &b.up}, std::pair{"over", &b.over}, std::pair{"down", &b.down},
                                     std::pair{"hit", &b.hit}}) {
                if (const rt::SymbolDef* target = library_.find(*look))
                    out.push_back({target, "symbol " + quote(symbol.name) + ": look \"" + key + "\": ", 1, 1, 1});
            }
        }
        return out;
    }

    // Measures every symbol below `root`, children before parents.
    void measureFrom(const rt::SymbolDef& root) {
        std::vector<std::pair<const rt::SymbolDef*, std::size_t>> stack{{&root, 0}};
        measures_.try_emplace(&root);
        while (!stack.empty()) {
            auto& [symbol, next] = stack.back();
            const std::vector<Edge>& out = edges(*symbol);
            if (next < out.size()) {
                const rt::SymbolDef* target = out[next++].target;
                if (measures_.try_emplace(target).second) stack.emplace_back(target, 0);
                continue;
            }
            measures_[symbol] = combine(*symbol, out);
            order_.push_back(symbol);
            stack.pop_back();
        }
    }

    const Measure& of(const rt::SymbolDef& symbol) { return measures_[&symbol]; }
    // The symbols measured, children before parents.
    const std::vector<const rt::SymbolDef*>& order() const { return order_; }

private:
    Measure combine(const rt::SymbolDef& symbol, const std::vector<Edge>& out) {
        Measure m;
        for (const Edge& edge : out) {
            const Measure& inner = measures_[edge.target];
            m.depth = std::max(m.depth, inner.depth + 1);
            m.magnification = std::max(m.magnification, edge.scale * inner.magnification);
        }
        const bool clip = symbol.kind == rt::SymbolKind::Clip;
        m.instances = 1 + (clip ? busiestFrame(out, &Measure::instances) : allAtOnce(out, &Measure::instances));
        m.sounds = (clip && symbol.clip().sound ? 1 : 0) +
                   (clip ? busiestFrame(out, &Measure::sounds) : allAtOnce(out, &Measure::sounds));
        return m;
    }

    // The most the children can count together (instances, or sounds) on
    // any one frame: a sweep over the spans' starts and ends.
    double busiestFrame(const std::vector<Edge>& out, double Measure::*count) {
        std::vector<std::pair<long long, double>> changes;
        changes.reserve(out.size() * 2);
        for (const Edge& edge : out) {
            double n = measures_[edge.target].*count;
            changes.emplace_back(edge.firstFrame, n);
            changes.emplace_back(static_cast<long long>(edge.lastFrame) + 1, -n);
        }
        std::sort(changes.begin(), changes.end());  // at one frame, leaving before coming
        double now = 0, most = 0;
        for (const auto& change : changes) {
            now += change.second;
            most = std::max(most, now);
        }
        return most;
    }

    double allAtOnce(const std::vector<Edge>& out, double Measure::*count) {
        double all = 0;
        for (const Edge& edge : out) all += measures_[edge.target].*count;
        return all;
    }

    const rt::Library& library_;
    std::unordered_map<const rt::SymbolDef*, std::vector<Edge>> edges_;
    std::unordered_map<const rt::SymbolDef*, Measure> measures_;
    std::vector<const rt::SymbolDef*> order_;
};

std::string countText(double n) { return n < 1e15 ? numberText(n) : "more than " + numberText(1e15); }

}  // namespace

void ManifestLoader::checkTreeLimits() {
    const rt::SymbolDef* root = lib_.find(lib_.rootSymbol);
    if (cyclic_ || !root || root->kind != rt::SymbolKind::Clip) return;
    TreeMeasure tree(lib_);
    tree.measureFrom(*root);

    // Nesting: down the deepest way to the placement that passes the limit.
    if (tree.of(*root).depth > limits::kNestingDepth) {
        const rt::SymbolDef* at = root;
        for (int level = 1;; ++level) {
            const Edge* deepest = nullptr;
            for (const Edge& edge : tree.edges(*at))
                if (!deepest || tree.of(*edge.target).depth > tree.of(*deepest->target).depth) deepest = &edge;
            if (!deepest) break;
            if (level + 1 > limits::kNestingDepth) {
                fault(deepest->where, "instances nest " + std::to_string(tree.of(*root).depth) +
                                          " levels deep here, beyond the limit of " +
                                          std::to_string(limits::kNestingDepth) + " levels");
                break;
            }
            at = deepest->target;
        }
    }

    // Instances, and sounds playing at once: each down to the innermost
    // symbol that alone passes its limit.
    auto innermostPassing = [&](double Measure::*count, double limit) {
        const rt::SymbolDef* at = root;
        while (true) {
            const Edge* passing = nullptr;
            for (const Edge& edge : tree.edges(*at))
                if (tree.of(*edge.target).*count > limit) passing = &edge;
            if (!passing) return at;
            at = passing->target;
        }
    };
    if (tree.of(*root).instances > limits::kInstances) {
        const rt::SymbolDef* at = innermostPassing(&Measure::instances, limits::kInstances);
        fault("symbol " + quote(at->name) + ": ",
              "up to " + countText(tree.of(*at).instances) + " instances on stage at once, beyond the limit of " +
                  numberText(limits::kInstances));
    }
    if (tree.of(*root).sounds > limits::kSoundsAtOnce) {
        const rt::SymbolDef* at = innermostPassing(&Measure::sounds, limits::kSoundsAtOnce);
        fault("symbol " + quote(at->name) + ": ",
              "up to " + countText(tree.of(*at).sounds) + " sounds playing at once, beyond the limit of " +
                  numberText(limits::kSoundsAtOnce));
    }

    // Frames: each clip the root reaches keeps a plan of all its frames.
    long long frames = 0;
    for (const rt::SymbolDef* symbol : tree.order()) {
        if (symbol->kind != rt::SymbolKind::Clip) continue;
        frames += symbol->clip().frameCount;
        if (frames > limits::kAllFrames) {
            fault("symbol " + quote(symbol->name) + ": ", "the clips' frames pass the limit of " +
                                                          std::to_string(limits::kAllFrames) + " in all here");
            break;
        }
    }

    // Magnification: down the most magnified way to the placement that
    // passes the limit.
    if (tree.of(*root).magnification > limits::kMagnification) {
        const rt::SymbolDef* at = root;
        double above = 1;
        while (true) {
            const Edge* largest = nullptr;
            for (const Edge& edge : tree.edges(*at))
                if (!largest || edge.scale * tree.of(*edge.target).magnification >
                                    largest->scale * tree.of(*largest->target).magnification)
                    largest = &edge;
            if (!largest) break;
            above *= largest->scale;
            if (above > limits::kMagnification) {
                fault(largest->where, "scaled " + countText(above) +
                                          " times from the root by the scales of nested placements, beyond the limit of " +
                                          numberText(limits::kMagnification));
                break;
            }
            at = largest->target;
        }
    }
}

// Each picture file counts once, however many symbols show it.
void ManifestLoader::checkPictureTotal() {
    long long total = 0;
    for (const auto& [file, picture] : pictures_) {
        total += picture.pixels;
        if (total > limits::kAllPicturePixels) {
            fault(picture.where, "the package's pictures pass the limit of " +
                                     std::to_string(limits::kAllPicturePixels) + " pixels in all here");
            return;
        }
    }
}

}  // namespace content
