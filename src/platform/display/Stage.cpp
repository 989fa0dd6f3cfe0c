/*
 * Runs the frame and input cycle of the node tree. Changes raise a dirty flag, render lays out and
 * draws when it is up or when forced, and each touch stays bound to the node it began on. Nodes
 * queued through deferDelete are freed only after the clock step, touch or key dispatch has
 * finished, so they outlive the listeners running on them.
 */
#include "platform/display/Stage.hpp"

#include <SDL.h>

#include "platform/display/EventType.hpp"
#include "platform/display/RenderContext.hpp"

namespace pv {

Stage::Stage(double width, double height) : width_(width), height_(height) { setStageRecursive(this); }

Stage::~Stage() {
    // Members of this class die before the Node base does, so children left to the base would
    // outlive clock_ and the layout list.
    removeChildren();
    graveyard_.clear();
}

void Stage::start() {
    started_ = true;
    clock_.start();
    setDirty();
}

void Stage::stop() {
    started_ = false;
    clock_.stop();
    touches_.clear();
}

void Stage::advanceTime(double dt) {
    if (started_) clock_.advance(dt);
    collectGarbage();
}

bool Stage::render(SDL_Renderer* r, int pixelWidth, int pixelHeight, bool force) {
    if (!r || (!force && (!dirty_ || !started_))) return false;
    // What the layout pass changes belongs to this frame; nothing after it
    // (drawing included) may ask for another.
    const auto laidOut = layoutNodes_;
    // Walks a copy, since a callback may add or remove watched nodes. The token skips nodes
    // destroyed by an earlier callback.
    for (const auto& [n, life] : laidOut)
        if (!life.expired()) n->layoutBeforeDraw();
    dirty_ = false;
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, (bg_ >> 16) & 0xFF, (bg_ >> 8) & 0xFF, bg_ & 0xFF, 0xFF);
    SDL_RenderClear(r);
    RenderContext ctx(r, pixelWidth / width_, pixelHeight / height_, &geometry_);
    ctx.setBatching(batching_);
    for (auto& c : children()) c->render(ctx, Matrix{}, 1.0);
    ctx.flush();
    SDL_RenderSetClipRect(r, nullptr);
    lastDrawCalls_ = ctx.drawCalls();
    return true;
}

Node* Stage::hitTest(Vec2 p) {
    if (Node* hit = Node::hitTest(p)) return hit;
    // The stage itself takes touches that hit nothing else.
    return (p.x >= 0 && p.y >= 0 && p.x < width_ && p.y < height_) ? this : nullptr;
}

void Stage::touch(int id, TouchPhase phase, Vec2 global) {
    if (!started_) return;
    Node* target = nullptr;
    if (phase == TouchPhase::Began) {
        target = hitTest(global);
        if (!target) return;
        touches_[id] = {target, target->lifeToken()};
    } else {
        auto it = touches_.find(id);
        if (it == touches_.end() || it->second.life.expired()) {
            touches_.erase(id);
            return;
        }
        target = it->second.target;
        // Erased before dispatch, because a listener may call stop() and clear the map.
        if (phase == TouchPhase::Ended) touches_.erase(it);
    }
    Event e(EventType::TOUCH, nullptr, true);
    e.touch = Touch{id, phase, global, target};
    target->dispatchEvent(e);
    collectGarbage();
}

bool Stage::key(int keyCode) {
    Event e(EventType::KEY_DOWN);
    e.keyCode = keyCode;
    e.target = this;
    e.currentTarget = this;
    invokeListeners(e);
    collectGarbage();
    return e.defaultPrevented();
}

}  // namespace pv
