/*
 * Moves the playhead of a timeline and keeps its child instances in line with it. The playhead is
 * an anchor frame and tick in a pooled TickNode, so the current frame is computed on demand, and a
 * change of frame or playing state sets a new anchor and then schedules the node. Jumps check the
 * frame, set the playing state and go through enterFrame, which syncs the children when the
 * segment differs and runs the pending actions. children_ owns the instances; the node links
 * repeat its clips in the same order and are rebuilt when it changes.
 */
#include "runtime/clip.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "runtime/clip_plan.h"
#include "runtime/quoted.h"
#include "runtime/stage.h"

namespace rt {

Clip::Clip(Stage& stage, Clip* parent, const SymbolDef& symbol, const Placement* placement)
    : DisplayObject(stage, parent, symbol, placement), node_(stage.takeNode()) {
    node_->plan = &stage.planFor(symbol);
    node_->clip = this;
    node_->frameCount = node_->plan->frameCount;
    node_->anchorTick = stage.tickCount();
    // A clip made without a placement starts out playing.
    node_->playing = !placement || !placement->createdStopped;
}

Clip::~Clip() {
    children_.clear();  // their nodes go back first
    stage_->giveNode(node_);
}

int Clip::currentFrame() const { return node_->frameAt(stage_->tickCount()); }

int Clip::totalFrames() const { return plan().frameCount; }

const std::string* Clip::currentLabel() const { return plan().at(currentFrame()).label; }

int Clip::frameOfLabel(std::string_view label) const {
    auto it = def().labels.find(std::string(label));
    // A label that points outside the timeline counts as missing, so a jump never gets a frame
    // that plan().at() cannot index.
    if (it == def().labels.end() || it->second < 1 || it->second > totalFrames()) return 0;
    return it->second;
}

bool Clip::gotoLabel(std::string_view label, int& frame) const {
    frame = frameOfLabel(label);
    if (frame != 0) return true;
    stage_->services().diagnostics->error("clip " + quoted(path()) + " has no label " + quoted(label));
    return false;
}

bool Clip::checkFrame(int frame) const {
    if (frame >= 1 && frame <= totalFrames()) return true;
    stage_->services().diagnostics->error("clip " + quoted(path()) + " has no frame " + std::to_string(frame) +
                                         " (it has " + std::to_string(totalFrames()) + ")");
    return false;
}

void Clip::setPlaying(bool playing) {
    TickNode& node = *node_;
    if (node.playing == playing) return;
    // The frame must be computed while the old anchor and playing flag still stand. With 5 frames,
    // anchored at frame 3 on tick 10, a stop on tick 14 gives (2 + 4) % 5 + 1 = 2, and the clip
    // rests there.
    node.anchorFrame = node.frameAt(stage_->tickCount());
    node.anchorTick = stage_->tickCount();
    node.playing = playing;
    stage_->schedule(node);
}

void Clip::play() { setPlaying(true); }
void Clip::stop() { setPlaying(false); }

// The playing state is set before the move so that the entered frame's
// action (a "stop", say) has the last word.
void Clip::gotoAndPlay(int frame) {
    if (removed_ || !checkFrame(frame)) return;
    setPlaying(true);
    // A jump to the frame the clip already stands on changes only the playing state: its children
    // stay and its action does not run again.
    if (frame != currentFrame()) enterFrame(frame, Run::Now);
}

void Clip::gotoAndPlay(std::string_view label) {
    int frame;
    if (!removed_ && gotoLabel(label, frame)) gotoAndPlay(frame);
}

void Clip::gotoAndStop(int frame) {
    if (removed_ || !checkFrame(frame)) return;
    setPlaying(false);
    if (frame != currentFrame()) enterFrame(frame, Run::Now);
}

void Clip::gotoAndStop(std::string_view label) {
    int frame;
    if (!removed_ && gotoLabel(label, frame)) gotoAndStop(frame);
}

void Clip::nextFrame() {
    setPlaying(false);
    if (!removed_ && currentFrame() < totalFrames()) enterFrame(currentFrame() + 1, Run::Now);
}

void Clip::prevFrame() {
    setPlaying(false);
    if (!removed_ && currentFrame() > 1) enterFrame(currentFrame() - 1, Run::Now);
}

DisplayObject* Clip::child(std::string_view name) const {
    if (name.empty()) return nullptr;  // anonymous instances are not addressable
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
        // Without a dot, substr(0, npos) takes the whole rest as the last name. An empty path
        // never enters the loop and yields this clip itself.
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
    // The box starts inside out, so that if no child has an area x0 stays above x1 and the result
    // is an empty Rect.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const auto& c : children_) {
        Rect r = c->localBounds();
        if (r.empty()) continue;
        Rect box = Stage::Matrix::of(c->transform()).box(r);
        x0 = std::min(x0, box.x);
        y0 = std::min(y0, box.y);
        x1 = std::max(x1, box.x + box.width);
        y1 = std::max(y1, box.y + box.height);
    }
    if (x0 > x1) return {};
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

void Clip::enterFrame(int frame, Run run) {
    // Has to be read before the anchor moves, since currentFrame() answers with the new frame
    // afterwards. For the same reason syncChildren comes after the move.
    int segmentBefore = plan().at(currentFrame()).segment;
    node_->anchorFrame = frame;
    node_->anchorTick = stage_->tickCount();
    stage_->markDirty();
    if (plan().at(frame).segment != segmentBefore) syncChildren(run);
    // Whatever was pending from the tick is lost: this move enters a frame
    // of its own.
    node_->actionPending = plan().at(frame).action != nullptr;
    stage_->schedule(*node_);
    if (run == Run::Now) runPendingActionTree();
}

// Brings children_ in line with the current frame's placements. Both lists
// are in placement order, so one merge pass finds who leaves and who comes.
bool Clip::syncChildren(Run run) {
    // Indices are compared to decide each step, and INT_MAX stands for a list that has run out.
    // With children 0, 2 and active 0, 1: 0 matches, 1 is made and inserted before 2, then 2 is
    // below INT_MAX and is retired.
    const std::vector<int>& active = plan().segments[static_cast<std::size_t>(plan().at(currentFrame()).segment)];
    const std::vector<Placement>& placements = def().children;
    bool changed = false;
    if (children_.empty()) children_.reserve(active.size());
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
            // j has already moved on, so a placement that yields no object is skipped and the loop
            // still ends.
            if (!made) continue;
            if (Clip* clip = made->asClip()) {
                if (!partOfLook_) {
                    clip->node_->bornInMove = run == Run::Now;
                    clip->node_->actionPending = clip->plan().at(1).action != nullptr;
                    // In the tick, its frame-1 action joins the action phase.
                    if (run == Run::Deferred && clip->node_->actionPending) stage_->pushPending(*clip);
                    if (clip->plan().hasSound) stage_->registerSoundClip(*clip);
                    stage_->attach(*clip->node_);
                }
                // Comes after the clip's own pushPending, so that its action is queued before
                // those of its children.
                clip->syncChildren(run);
            }
            children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(i), std::move(made));
            ++i;
            changed = true;
        }
    }
    if (changed) relinkChildren();
    return changed;
}

void Clip::relinkChildren() {
    // link points at the pointer to fill next: first firstChild, then the nextSibling of each
    // clip. Children that are not clips are passed over, and the final null cuts off links left
    // from the previous list.
    TickNode** link = &node_->firstChild;
    for (auto& c : children_)
        if (Clip* clip = c->asClip()) {
            *link = clip->node_;
            link = &clip->node_->nextSibling;
        }
    *link = nullptr;
}

// Parent before child: the entered frame's action, then each child that the
// move created, depth first. An action may move this clip again; the flags
// make sure that nothing runs twice and nothing removed runs. (A removed
// child's links still lead through live nodes: nothing is freed before the
// end of the tick or event.)
void Clip::runPendingActionTree() {
    if (removed_) return;
    if (node_->actionPending) {
        // Cleared before the action runs, as is bornInMove before the descent below: an action may
        // start another walk over the same nodes, which must find nothing left to repeat.
        node_->actionPending = false;
        stage_->runAction(*this);
    }
    for (TickNode* c = node_->firstChild; c; c = c->nextSibling) {
        if (!c->bornInMove) continue;
        c->bornInMove = false;
        c->clip->runPendingActionTree();
    }
}

}  // namespace rt
