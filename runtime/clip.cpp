#include "runtime/clip.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>
#include <string>

#include "runtime/clip_plan.h"
#include "runtime/stage.h"

namespace rt {

Clip::Clip(Stage& stage, Clip* parent, const SymbolDef& symbol, const Placement* placement)
    : DisplayObject(stage, parent, symbol, placement),
      plan_(&stage.planFor(symbol)),
      playing_(!placement || !placement->createdStopped),
      createdOnTick_(stage.tickCount()) {}

Clip::~Clip() = default;

const std::string* Clip::currentLabel() const { return plan_->at(frame_).label; }

int Clip::frameOfLabel(std::string_view label) const {
    auto it = def().labels.find(std::string(label));
    if (it == def().labels.end() || it->second < 1 || it->second > totalFrames()) return 0;
    return it->second;
}

bool Clip::gotoLabel(std::string_view label, int& frame) const {
    frame = frameOfLabel(label);
    if (frame != 0) return true;
    std::cerr << "runtime: clip \"" << path() << "\" has no label \"" << label << "\"\n";
    return false;
}

bool Clip::checkFrame(int frame) const {
    if (frame >= 1 && frame <= totalFrames()) return true;
    std::cerr << "runtime: clip \"" << path() << "\" has no frame " << frame << " (it has " << totalFrames()
              << ")\n";
    return false;
}

void Clip::play() { playing_ = true; }
void Clip::stop() { playing_ = false; }

// The playing state is set before the move so that the entered frame's
// action (a "stop", say) has the last word.
void Clip::gotoAndPlay(int frame) {
    if (removed_ || !checkFrame(frame)) return;
    playing_ = true;
    if (frame != frame_) enterFrame(frame, Run::Now);
}

void Clip::gotoAndPlay(std::string_view label) {
    int frame;
    if (!removed_ && gotoLabel(label, frame)) gotoAndPlay(frame);
}

void Clip::gotoAndStop(int frame) {
    if (removed_ || !checkFrame(frame)) return;
    playing_ = false;
    if (frame != frame_) enterFrame(frame, Run::Now);
}

void Clip::gotoAndStop(std::string_view label) {
    int frame;
    if (!removed_ && gotoLabel(label, frame)) gotoAndStop(frame);
}

void Clip::nextFrame() {
    playing_ = false;
    if (!removed_ && frame_ < totalFrames()) enterFrame(frame_ + 1, Run::Now);
}

void Clip::prevFrame() {
    playing_ = false;
    if (!removed_ && frame_ > 1) enterFrame(frame_ - 1, Run::Now);
}

DisplayObject* Clip::child(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name() == name) return c.get();
    return nullptr;
}

Clip* Clip::childClip(std::string_view name) const {
    DisplayObject* c = child(name);
    return c ? c->asClip() : nullptr;
}

DisplayObject* Clip::find(std::string_view path) const {
    const DisplayObject* at = this;
    while (!path.empty()) {
        const Clip* clip = at->asClip();
        if (!clip) return nullptr;
        std::size_t dot = path.find('.');
        at = clip->child(path.substr(0, dot));
        if (!at) return nullptr;
        path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
    }
    return const_cast<DisplayObject*>(at);
}

Clip* Clip::findClip(std::string_view path) const {
    DisplayObject* o = find(path);
    return o ? o->asClip() : nullptr;
}

Rect Clip::localBounds() const {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const auto& c : children_) {
        Rect r = c->localBounds();
        if (r.empty()) continue;
        Stage::Matrix m = Stage::Matrix::of(c->transform());
        const double xs[2] = {r.x, r.x + r.width}, ys[2] = {r.y, r.y + r.height};
        for (double cx : xs)
            for (double cy : ys) {
                double px = cx, py = cy;
                m.apply(px, py);
                x0 = std::min(x0, px);
                y0 = std::min(y0, py);
                x1 = std::max(x1, px);
                y1 = std::max(y1, py);
            }
    }
    if (x0 > x1) return {};
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

void Clip::enterFrame(int frame, Run run) {
    int segmentBefore = plan_->at(frame_).segment;
    frame_ = frame;
    stage_->markDirty();
    if (plan_->at(frame).segment != segmentBefore) syncChildren(run);
    // Whatever was pending from the tick is lost: this move enters a frame
    // of its own.
    actionPending_ = plan_->at(frame).action != nullptr;
    if (run == Run::Now) runPendingActionTree();
}

// Brings children_ in line with the current frame's placements. Both lists
// are in placement order, so one merge pass finds who leaves and who comes.
void Clip::syncChildren(Run run) {
    const std::vector<int>& active = plan_->segments[static_cast<std::size_t>(plan_->at(frame_).segment)];
    const std::vector<Placement>& placements = def().children;
    bool changed = false;
    std::size_t i = 0, j = 0;
    while (i < children_.size() || j < active.size()) {
        int have = i < children_.size() ? children_[i]->placementIndex() : INT_MAX;
        int want = j < active.size() ? active[j] : INT_MAX;
        if (have == want) {
            ++i;
            ++j;
        } else if (have < want) {
            stage_->retire(std::move(children_[i]));
            children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        } else {
            std::unique_ptr<DisplayObject> made = stage_->instantiate(this, placements[static_cast<std::size_t>(want)]);
            ++j;
            if (!made) continue;
            if (Clip* clip = made->asClip()) {
                clip->bornInMove_ = run == Run::Now;
                clip->actionPending_ = !partOfLook_ && clip->plan_->at(1).action != nullptr;
                if (!partOfLook_ && clip->plan_->hasSound) stage_->registerSoundClip(*clip);
                clip->syncChildren(run);
            }
            children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(i), std::move(made));
            ++i;
            changed = true;
        }
    }
    if (!changed) return;
    childClips_.clear();
    for (auto& c : children_)
        if (Clip* clip = c->asClip()) childClips_.push_back(clip);
}

// Parent before child: the entered frame's action, then each child that the
// move created, depth first. An action may move this clip again; the flags
// make sure that nothing runs twice and nothing removed runs.
void Clip::runPendingActionTree() {
    if (removed_) return;
    if (actionPending_) {
        actionPending_ = false;
        stage_->runAction(*this);
    }
    for (std::size_t k = 0; k < childClips_.size(); ++k) {
        Clip* c = childClips_[k];
        if (!c->bornInMove_) continue;
        c->bornInMove_ = false;
        c->runPendingActionTree();
    }
}

}  // namespace rt
