#include "runtime/stage.h"

#include <algorithm>
#include <cassert>

#include "runtime/button.h"
#include "runtime/clip_plan.h"
#include "runtime/quoted.h"
#include "runtime/slider.h"
#include "runtime/stage_internal.h"
#include "runtime/terminal_diagnostics.h"
#include "runtime/text_editing.h"
#include "runtime/text_field.h"

namespace rt {

namespace {

int depthOf(const DisplayObject* o) {
    int depth = 0;
    for (; o->parent(); o = o->parent()) ++depth;
    return depth;
}

// Display-list pre-order: an ancestor before its descendants, siblings in
// placement order (and by age, for two instances of one placement: one
// removed, one made anew within the same tick).
bool displayListBefore(const DisplayObject& first, const DisplayObject& second) {
    const DisplayObject* a = &first;
    const DisplayObject* b = &second;
    if (a == b) return false;
    int da = depthOf(a), db = depthOf(b);
    for (; da > db; --da) {
        a = a->parent();
        if (a == b) return false;  // second is an ancestor of first
    }
    for (; db > da; --db) {
        b = b->parent();
        if (b == a) return true;
    }
    while (a->parent() != b->parent()) {
        a = a->parent();
        b = b->parent();
    }
    if (a->placement() != b->placement()) return a->placement() < b->placement();
    return a->id() < b->id();
}


}  // namespace

Stage::Stage(const Library& library, const ActionRegistry& actions, Services services)
    : impl_(std::make_unique<Impl>()), library_(library), actions_(actions), services_(services) {
    // Without a diagnostics service of their own, the runtime's messages
    // still reach somebody.
    static TerminalDiagnostics standardError("runtime");
    if (!services_.diagnostics) services_.diagnostics = &standardError;
}

Stage::~Stage() {
    // Instances first: their destructors must find the plans still there.
    impl_->root.reset();
    impl_->retired.clear();
}

Clip& Stage::root() {
    assert(impl_->root && "Stage::root() before Stage::start()");
    return *impl_->root;
}

const ClipPlan& Stage::planFor(const SymbolDef& symbol) {
    auto& slot = impl_->plans[&symbol];
    if (!slot) slot = std::make_unique<ClipPlan>(ClipPlan::build(symbol, library_, actions_, *services_.diagnostics));
    return *slot;
}

void Stage::registerSoundClip(Clip& clip) { impl_->soundClips.push_back(&clip); }

TickNode* Stage::takeNode() {
    Impl& m = *impl_;
    if (m.freeNodes.empty()) {
        m.nodeChunks.push_back(std::make_unique<TickNode[]>(Impl::kNodesPerChunk));
        TickNode* chunk = m.nodeChunks.back().get();
        for (std::size_t i = Impl::kNodesPerChunk; i-- > 0;) m.freeNodes.push_back(&chunk[i]);
    }
    TickNode* node = m.freeNodes.back();
    m.freeNodes.pop_back();
    *node = TickNode{};
    return node;
}

void Stage::giveNode(TickNode* node) {
    node->scheduleStamp = 0;
    impl_->freeNodes.push_back(node);
}

void Stage::attach(TickNode& node) {
    node.onStage = true;
    schedule(node);
}

void Stage::detach(TickNode& node) {
    if (!node.onStage) return;
    node.onStage = false;
    node.scheduleStamp = 0;
}

void Stage::schedule(TickNode& node) {
    node.scheduleStamp = 0;
    if (!node.onStage || !node.playing || node.frameCount <= 1) return;
    int after = node.plan->dueAfter[static_cast<std::size_t>(node.frameAt(ticks_) - 1)];
    if (after == 0) return;  // it only ever loops: nothing to visit
    Impl& m = *impl_;
    node.dueTick = ticks_ + static_cast<std::uint64_t>(after);
    node.scheduleStamp = ++m.lastStamp;
    m.schedule.push(Impl::Due{node.dueTick, node.scheduleStamp, &node});
}

void Stage::pushPending(Clip& clip) { impl_->pending.push_back(&clip); }

std::optional<std::uint64_t> Stage::ticksUntilChange() {
    auto& due = impl_->schedule;
    while (!due.empty() && due.top().node->scheduleStamp != due.top().stamp) due.pop();  // stale
    if (due.empty()) return std::nullopt;
    return due.top().tick > ticks_ ? due.top().tick - ticks_ : 1;
}

void Stage::start() {
    assert(!impl_->root && "Stage::start() twice");
    Scope scope(*this, After::Event);
    const SymbolDef* symbol = library_.find(library_.rootSymbol);
    if (!symbol || symbol->kind != SymbolKind::Clip) {
        services_.diagnostics->error("the package's root " + quoted(library_.rootSymbol) + " is not a clip");
        symbol = &impl_->emptyRoot;
    }
    if (services_.audio) services_.audio->setFrameRate(library_.frameRate);
    impl_->root = std::make_unique<Clip>(*this, nullptr, *symbol, nullptr);
    Clip& r = *impl_->root;
    r.node_->actionPending = r.plan().at(1).action != nullptr;
    if (r.plan().hasSound) registerSoundClip(r);
    attach(*r.node_);
    r.syncChildren(Clip::Run::Now);
    r.runPendingActionTree();
}

void Stage::setSpeed(double fraction) {
    if (!(fraction > 0) || fraction == speed_) return;
    speed_ = fraction;
    if (services_.audio) services_.audio->setSpeed(fraction);
}

// --- the tick ---------------------------------------------------------------

void Stage::tick() {
    if (exited_ || !impl_->root) return;
    // (d) Sound: the scope hands the frame sounds over at its end
    // (FrameSounds.*), then frees what the tick removed.
    Scope scope(*this, After::Tick);
    ++ticks_;
    advance();
    bringChildrenInLine();
    runPendingActions();
}

// (a) Advance. Every playing clip moves by the passing of the tick itself
// (see TickNode): one frame, wrapping, never for a clip of one frame or one
// made in this tick. Only the clips entering a frame where something can
// change (ClipPlan::dueAfter) are visited. Pinned by
// ClipRules.PlayheadMovesAsTheRulesSay and
// Tick.PlayheadsAgreeWithOneFrameAtATimeOverRandomRuns.
void Stage::advance() {
    Impl& m = *impl_;
    m.pending.clear();
    m.dueNow.clear();
    while (!m.schedule.empty() && m.schedule.top().tick <= ticks_) {
        Impl::Due due = m.schedule.top();
        m.schedule.pop();
        if (due.node->scheduleStamp == due.stamp) m.dueNow.push_back(due.node);
    }
}

// (b) Children. enterDue() brings them in line; the ones created join the
// pending list with their frame-1 actions. No code runs here, so the order
// of visits changes nothing: a clip visited before the parent that drops it
// is simply dropped, its pending action with it. Pinned by
// Tick.ChildrenComeAndGoWithTheirSpans.
void Stage::bringChildrenInLine() {
    Impl& m = *impl_;
    for (TickNode* node : m.dueNow)
        if (node->onStage) enterDue(*node);
    auto before = [](const Clip* a, const Clip* b) { return displayListBefore(*a, *b); };
    if (m.pending.size() > 1 && !std::is_sorted(m.pending.begin(), m.pending.end(), before))
        std::sort(m.pending.begin(), m.pending.end(), before);
}

// (c) Actions, in display-list order. An earlier action may have moved a
// clip (its pending flag is gone then) or removed it. Pinned by
// Tick.ActionsRunInDisplayListOrderParentBeforeChildren,
// Tick.EarlierActionsJumpDropsALaterPendingAction and
// Tick.RemovedClipsPendingActionDoesNotRun.
void Stage::runPendingActions() {
    Impl& m = *impl_;
    for (std::size_t i = 0; i < m.pending.size(); ++i) {
        Clip* clip = m.pending[i];
        if (clip->removed_ || !clip->node_->actionPending) continue;
        clip->node_->actionPending = false;
        runAction(*clip);
    }
    m.pending.clear();
}

// A due clip has just entered the frame that the passing tick brought it to.
void Stage::enterDue(TickNode& node) {
    const ClipPlan& plan = *node.plan;
    int frame = node.frameAt(ticks_);
    int before = frame == 1 ? plan.frameCount : frame - 1;
    node.anchorFrame = frame;
    node.anchorTick = ticks_;
    const FramePlan& entered = plan.at(frame);
    if (entered.looks) markDirty();
    if (entered.action) {
        node.actionPending = true;
        impl_->pending.push_back(node.clip);
    }
    if (entered.segment != plan.at(before).segment) node.clip->syncChildren(Clip::Run::Deferred);
    schedule(node);
}

void Stage::runAction(Clip& clip) {
    if (clip.removed_) return;
    int frame = clip.currentFrame();
    const ActionFn* bound = clip.plan().boundAt(frame, actions_);
    if (bound && *bound) (*bound)(clip, *clip.plan().at(frame).action);
}

void Stage::retire(std::unique_ptr<DisplayObject> object) {
    if (!object) return;
    object->markRemoved();
    std::erase_if(impl_->soundClips, [](Clip* c) { return c->removed_; });
    impl_->retired.push_back(std::move(object));
}

std::unique_ptr<DisplayObject> Stage::instantiate(Clip* parent, const Placement& placement) {
    const SymbolDef* symbol = nullptr;
    if (parent) {
        auto index = static_cast<std::size_t>(&placement - parent->def().children.data());
        if (index < parent->plan().placementSymbols.size()) symbol = parent->plan().placementSymbols[index];
    }
    if (!symbol) symbol = library_.find(placement.symbol);
    if (!symbol) return nullptr;
    switch (symbol->kind) {
    case SymbolKind::Clip:
        return std::make_unique<Clip>(*this, parent, *symbol, &placement);
    case SymbolKind::Button:
        return std::make_unique<Button>(*this, parent, *symbol, &placement);
    case SymbolKind::Text:
        return std::make_unique<TextField>(*this, parent, *symbol, &placement);
    case SymbolKind::Slider:
        return std::make_unique<Slider>(*this, parent, *symbol, &placement);
    case SymbolKind::Shape:
    case SymbolKind::Bitmap:
        break;
    }
    return std::make_unique<DisplayObject>(*this, parent, *symbol, &placement);
}

void Stage::freeRetired() {
    Impl& m = *impl_;
    if (m.retired.empty()) return;
    auto gone = [](const DisplayObject* o) { return o->removed(); };
    std::erase_if(m.hover, gone);
    std::erase_if(m.press, gone);
    std::erase_if(m.litButtons, gone);
    if (m.focused && m.focused->removed()) m.focused = nullptr;
    // Destructors of retired objects may not retire more, but be safe.
    auto freeing = std::move(m.retired);
    m.retired.clear();
}

// After a tick a clip that plays on has moved one frame; after an event it
// stands where it stood. Either way its sound goes on without a seek. Once
// the stage has exited nothing is heard: a handler that exits may have
// started a sound earlier in the same step (a line's narration, the home
// frame's background), and it must not start after the exit.
void Stage::syncSounds(After after) {
    if (!services_.audio) return;
    Impl& m = *impl_;
    m.sounds.clear();
    for (Clip* clip : m.soundClips) {
        if (exited_) break;
        if (!clip->isPlaying()) continue;
        const SoundDef& sound = *clip->def().sound;
        int offset = clip->currentFrame() - sound.startFrame;
        if (offset < 0 || offset >= sound.frameCount) continue;
        bool continued = false;
        for (const FrameSoundPlay& before : m.previousSounds) {
            if (before.clipId != clip->id()) continue;
            continued = before.frameOffset == (after == After::Tick ? offset - 1 : offset);
            break;
        }
        const ClipDef& def = clip->def();
        bool comesRound = sound.startFrame == 1 && sound.frameCount >= def.frameCount && def.frameCount > 1 &&
                          def.actions.count(1) == 0;
        m.sounds.push_back(FrameSoundPlay{clip->id(), &sound, offset, continued, comesRound ? def.frameCount : 0});
    }
    services_.audio->updateFrameSounds(m.sounds);
    std::swap(m.sounds, m.previousSounds);
}

// --- events -----------------------------------------------------------------

void Stage::processEvents() {
    if (!services_.events) return;
    while (!exited_ && !services_.events->empty()) {
        PlatformEvent event = services_.events->pop();
        Scope scope(*this, After::Event);
        dispatch(event);
    }
}

void Stage::dispatch(PlatformEvent& event) {
    Impl& m = *impl_;
    using Type = PlatformEvent::Type;
    switch (event.type) {
    case Type::PointerMove:
        pointerMove(event.x, event.y);
        break;
    case Type::PointerDown:
        pointerDown(event.x, event.y);
        break;
    case Type::PointerUp:
        pointerUp(event.x, event.y);
        break;
    case Type::KeyDown: {
        KeyEvent key{event.key};
        auto handlers = m.keyDown;
        for (auto& h : handlers) h.fn(key);
        if (key.defaultPrevented) ++cancelledKeys_;
        if (isEnterKey(event.key) && m.focused && !m.focused->removed() && m.focused->editable())
            m.focused->fire(EventType::Enter);
        break;
    }
    case Type::TextInput: {
        TextField* field = m.focused;
        if (field && !field->removed() && field->editable()) insertText(*field, event.text);
        break;
    }
    case Type::Activate: {
        auto handlers = m.activate;
        for (auto& h : handlers) h.fn();
        break;
    }
    case Type::Deactivate: {
        auto handlers = m.deactivate;
        for (auto& h : handlers) h.fn();
        break;
    }
    case Type::MicBlock:
        if (m.micBlock) {
            auto fn = m.micBlock;
            fn(event.samples);
        }
        break;
    case Type::MicPermission:
        break;  // the microphone keeps its own permission; askers read it
    case Type::SoundComplete: {
        auto it = m.soundComplete.find(event.channel);
        if (it == m.soundComplete.end()) break;
        auto fn = it->second;
        fn();
        break;
    }
    }
}

void Stage::onActivate(std::string_view key, std::function<void()> fn) { stage_detail::addKeyed(impl_->activate, key, std::move(fn)); }
void Stage::onDeactivate(std::string_view key, std::function<void()> fn) {
    stage_detail::addKeyed(impl_->deactivate, key, std::move(fn));
}
void Stage::onKeyDown(std::string_view key, std::function<void(KeyEvent&)> fn) {
    stage_detail::addKeyed(impl_->keyDown, key, std::move(fn));
}
void Stage::onMicBlock(std::function<void(const std::vector<float>&)> fn) { impl_->micBlock = std::move(fn); }
void Stage::onSoundComplete(ChannelId channel, std::function<void()> fn) {
    impl_->soundComplete[channel] = std::move(fn);
}
void Stage::clearSoundComplete(ChannelId channel) { impl_->soundComplete.erase(channel); }

void Stage::exit(int code) {
    exited_ = true;
    exitCode_ = code;
    if (services_.platform) services_.platform->exit(code);
}

}  // namespace rt
