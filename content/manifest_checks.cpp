// The checks across symbols, once every symbol is read: the root, the
// symbols that children and button looks name, and symbols that contain
// themselves.

#include <algorithm>
#include <map>

#include "content/manifest_loader.h"
#include "content/manifest_text.h"

namespace content {

void ManifestLoader::checkRoot() {
    if (lib_.rootSymbol.empty()) return;
    const rt::SymbolDef* root = lib_.find(lib_.rootSymbol);
    if (!root) {
        // A name listed in unreadable_ does exist in the manifest, so it is not called unknown.
        if (!unreadable_.count(lib_.rootSymbol))
            fault("", "\"root\" names " + quote(lib_.rootSymbol) + ", which is not a symbol");
    } else if (root->kind != rt::SymbolKind::Clip) {
        fault("", "root symbol " + quote(lib_.rootSymbol) + " is a " + kindName(root->kind) + ", not a clip");
    }
}

// Unknown names are faults for every reference, but the kind matters only for button looks; other
// references may name a symbol of any kind.
void ManifestLoader::checkReferences() {
    for (const Reference& reference : references_) {
        const rt::SymbolDef* target = lib_.find(reference.symbol);
        if (!target) {
            if (!unreadable_.count(reference.symbol))
                fault(reference.where, "unknown symbol " + quote(reference.symbol));
        } else if (reference.kind == Reference::Kind::Look && target->kind != rt::SymbolKind::Clip &&
                   target->kind != rt::SymbolKind::Shape) {
            fault(reference.where, "symbol " + quote(reference.symbol) + " is a " + kindName(target->kind) +
                                       "; a button's looks are clips or shapes");
        }
    }
}

// A symbol that contains itself, through children or button looks, would
// build instances without end. Depth-first, without recursion, so a long
// chain of symbols cannot overflow the stack.
void ManifestLoader::checkCycles() {
    // For each symbol, the symbols it contains. The pointers lead to names held in lib_, so lib_
    // must not change while this runs.
    std::map<std::string, std::vector<const std::string*>> edges;
    for (const auto& [name, symbol] : lib_.symbols) {
        std::vector<const std::string*>& out = edges[name];
        auto add = [&](const std::string& target) {
            // Names without a symbol get no edge, so each lookup through an edge later on finds
            // one.
            if (!lib_.find(target)) return;
            // A clip that places the same child twice gets one edge, and a cycle through it is
            // reported once.
            for (const std::string* seen : out)
                if (*seen == target) return;
            out.push_back(&lib_.find(target)->name);
        };
        if (symbol.kind == rt::SymbolKind::Clip) {
            for (const rt::Placement& child : symbol.clip().children) add(child.symbol);
        } else if (symbol.kind == rt::SymbolKind::Button) {
            const rt::ButtonDef& b = symbol.button();
            for (const std::string* look : {&b.up, &b.over, &b.down, &b.hit}) add(*look);
        }
    }
    // New must stay first: marks[...] creates missing entries with the value zero, which has to
    // mean "not visited". Open symbols are on the current stack; Done ones have had all their
    // edges followed.
    enum class Mark { New, Open, Done };
    std::map<std::string, Mark> marks;
    for (const auto& [start, unused] : edges) {
        if (marks[start] != Mark::New) continue;
        // Each entry is a symbol and the index of its next edge to follow, which stands in for a
        // recursive call's local state.
        std::vector<std::pair<const std::string*, std::size_t>> stack{{&lib_.find(start)->name, 0}};
        marks[start] = Mark::Open;
        while (!stack.empty()) {
            auto& [node, next] = stack.back();
            const std::vector<const std::string*>& out = edges[*node];
            if (next == out.size()) {
                marks[*node] = Mark::Done;
                stack.pop_back();
                continue;
            }
            // The index moves on before anything is pushed, because emplace_back may move the
            // stack's entries and leave node and next dangling.
            const std::string* target = out[next++];
            Mark& mark = marks[*target];
            if (mark == Mark::New) {
                mark = Mark::Open;
                stack.emplace_back(target, 0);
            } else if (mark == Mark::Open) {
                // An open target is already on the stack, so the part from it to the top is the
                // cycle. With A, B, C on the stack and an edge from C to B, members becomes B, C,
                // B.
                std::vector<const std::string*> members;
                bool inCycle = false;
                for (const auto& [member, unusedIndex] : stack) {
                    if (member == target || *member == *target) inCycle = true;
                    if (inCycle) members.push_back(member);
                }
                members.push_back(target);
                // A long cycle is shown by its ends, so that the line stays short.
                constexpr std::size_t kShown = 8;
                std::string chain;
                for (std::size_t i = 0; i < members.size(); ++i) {
                    // With 20 members, the first 8 are shown, then "... (4 more)", and i jumps to
                    // 12 for the last 8.
                    if (members.size() > kShown * 2 && i == kShown) {
                        chain += "... (" + std::to_string(members.size() - kShown * 2) + " more) -> ";
                        i = members.size() - kShown;
                    }
                    chain += quote(*members[i]) + (i + 1 < members.size() ? " -> " : "");
                }
                cyclic_ = true;
                fault("symbol " + quote(*target) + ": ", "contains itself: " + chain);
            }
        }
    }
}

// Moves the library and the asset list out, so it has to be the last call on the loader.
rt::Result<Package> ManifestLoader::finish() {
    if (faults_.empty()) return Package{std::move(lib_), std::move(assets_)};
    return faults_.asError();
}

void ManifestLoader::noteAsset(AssetCheck check) {
    // The index stored is the place the new entry is about to take, so assets_ may only grow here
    // and in step. A file used twice keeps its first entry with the longer time: 2 s, then 5 s,
    // gives 5 s.
    auto [at, fresh] = assetIndex_.try_emplace({check.kind, check.file}, assets_.size());
    if (fresh)
        assets_.push_back(std::move(check));
    else
        assets_[at->second].heardSeconds = std::max(assets_[at->second].heardSeconds, check.heardSeconds);
}

}  // namespace content
