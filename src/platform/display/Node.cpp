/*
 * Keeps the display tree: who owns whom, where each node lies, and how events, touches and drawing
 * travel through it. Parents own their children, while parent_ and stage_ are plain back pointers
 * that insertChild(), removeChild() and setStageRecursive() keep in step. Local matrices are
 * worked out when asked for and world matrices during render(), which goes down the tree from the
 * bottom child up; hitTest() tries the children in the reverse order.
 */
#include "platform/display/Node.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/display/RenderContext.hpp"
#include "platform/display/Stage.hpp"

namespace pv {

// life_ carries no data. It exists so that tokens taken from it expire with the node.
Node::Node() : life_(std::make_shared<char>()) {}

Node::~Node() {
    // A stage must not keep a pointer to a node that has gone. When the node is itself the stage,
    // its Stage part is already destroyed here, so it is not called.
    if (layoutBeforeDraw_ && stage_ && stage_ != this) stage_->forgetLayout(this);
    // Children go first, while their parent pointer is still good.
    for (auto& c : children_) { c->parent_ = nullptr; }
    children_.clear();
}

void Node::setAlpha(double a) {
    a = std::clamp(a, 0.0, 1.0);
    if (alpha_ != a) {
        alpha_ = a;
        markDirty();
    }
}

// markDirty() would not do here: once the node is hidden it counts as not shown, and the frame
// that has to lose it would never be asked for. The parent is tested instead.
void Node::setVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    // Showing or hiding changes the frame when the node's place is shown.
    if (stage_ && (!parent_ || parent_->shownOnStage())) stage_->setDirty();
}

bool Node::shownOnStage() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

void Node::markDirty() {
    // A change under a hidden node shows nowhere (a picture arriving for a page
    // the player has left): the frame stays as it is.
    if (stage_ && !stage_->dirty() && shownOnStage()) stage_->setDirty();
}

const Matrix& Node::localMatrix() const {
    if (matrixDirty_) {
        // Moving or scaling leaves the angle alone, so the sine and cosine are kept. Their
        // starting values, 1 and 0, match the starting angle of 0.
        if (tf_.rotation != trigRotation_) {
            const double r = degToRad(tf_.rotation);
            cos_ = tf_.rotation == 0 ? 1 : std::cos(r);
            sin_ = tf_.rotation == 0 ? 0 : std::sin(r);
            trigRotation_ = tf_.rotation;
        }
        matrix_ = Matrix::composeTurned(tf_.x, tf_.y, tf_.scaleX, tf_.scaleY, cos_, sin_, tf_.pivotX, tf_.pivotY);
        matrixDirty_ = false;
    }
    return matrix_;
}

// Each ancestor is multiplied on the left, so a point passes through the node's own transform
// before its parent's. A null `space` runs past the root and includes the root's matrix. For a
// node in another branch, the result goes up to the root and back down through the inverse of that
// branch.
Matrix Node::matrixTo(const Node* space) const {
    Matrix m;
    const Node* n = this;
    while (n && n != space) {
        m = n->localMatrix() * m;
        n = n->parent_;
    }
    if (n == space) return m;
    // `space` is not an ancestor: go through the root.
    return space->matrixTo(nullptr).inverted() * m;
}

// Nothing is cached: each call walks the whole subtree. Hidden children count too, since visible_
// is not looked at.
Rect Node::localBounds() const {
    BoundsBuilder bb;
    if (auto own = contentBounds()) {
        bb.add({own->x, own->y});
        bb.add({own->right(), own->bottom()});
    }
    for (auto& c : children_) {
        Rect r = c->localMatrix().transformRect(c->localBounds());
        // An empty container has no extent, and adding its 0 by 0 box would stretch the bounds to
        // its origin.
        if (r.width == 0 && r.height == 0 && !c->contentBounds() && c->children_.empty()) continue;
        bb.add({r.x, r.y});
        bb.add({r.right(), r.bottom()});
    }
    Rect r = bb.rect();
    // Nothing shows outside the clip, so nothing outside it counts: a scroll
    // list measures as its viewport, however long its content.
    if (clip_ && bb.any()) {
        // Content from 0 to 10 under a clip from 20 to 50 gives l = 20 and rr = 10; the max turns
        // that width of -10 into 0.
        double l = std::max(r.x, clip_->x), t = std::max(r.y, clip_->y);
        double rr = std::min(r.right(), clip_->right()), b = std::min(r.bottom(), clip_->bottom());
        r = {l, t, std::max(0.0, rr - l), std::max(0.0, b - t)};
    }
    return r;
}

Rect Node::boundsIn(const Node* space) const {
    if (space == this) return localBounds();
    return matrixTo(space).transformRect(localBounds());
}

// The new scale is relative to the present size: at scale 2 and 100 wide, asking for 50 gives 2 *
// 50 / 100 = 1. A node scaled to zero has no size to compare with, so its width in its own space
// is used; if that is zero too, nothing changes.
void Node::setWidth(double w) {
    double actual = width();
    if (actual != 0) setScaleX(scaleX() * w / actual);
    else if (auto lb = localBounds(); lb.width != 0) setScaleX(w / lb.width);
}

void Node::setHeight(double h) {
    double actual = height();
    if (actual != 0) setScaleY(scaleY() * h / actual);
    else if (auto lb = localBounds(); lb.height != 0) setScaleY(h / lb.height);
}

void Node::insertChild(std::unique_ptr<Node> child, size_t index) {
    if (!child) return;
    if (child->parent_) child->parent_->removeChild(child.get()).release();  // cannot happen: we own it
    index = std::min(index, children_.size());
    Node* raw = child.get();
    raw->parent_ = this;
    children_.insert(children_.begin() + static_cast<long>(index), std::move(child));
    // The child is already linked in when the stage is passed down, because onAddedToStage() may
    // run in this call and look at its parent or siblings.
    if (stage_) raw->setStageRecursive(stage_);
    markDirty();
}

void Node::setLayoutBeforeDraw(bool on) {
    if (on == layoutBeforeDraw_) return;
    layoutBeforeDraw_ = on;
    // Off the stage only the flag is kept, and setStageRecursive() registers the node when it
    // arrives.
    if (!stage_ || stage_ == this) return;
    if (on) stage_->watchLayout(this);
    else stage_->forgetLayout(this);
}

void Node::setStageRecursive(Stage* s) {
    if (stage_ == s) return;
    Stage* old = stage_;
    stage_ = s;
    if (layoutBeforeDraw_) {
        if (old) old->forgetLayout(this);
        if (s) s->watchLayout(this);
    }
    matrixDirty_ = true;
    worldValid_ = false;
    for (auto& c : children_) c->setStageRecursive(s);
    // The hooks run after the children have been handled, so a node's descendants get theirs
    // first. Moving straight from one stage to another calls neither hook.
    if (s && !old) onAddedToStage();
    else if (!s && old) onRemovedFromStage();
}

std::unique_ptr<Node> Node::removeChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    markDirty();
    // The parent is cleared before the stage, so onRemovedFromStage() sees a detached node, and
    // clock() no longer reaches the old ancestors.
    owned->parent_ = nullptr;
    owned->setStageRecursive(nullptr);
    return owned;
}

std::unique_ptr<Node> Node::removeFromParent() { return parent_ ? parent_->removeChild(this) : nullptr; }

// Each returned pointer is dropped at once, which deletes the child.
void Node::removeChildren() {
    while (!children_.empty()) removeChild(children_.back().get());
}

void Node::destroyLater() {
    // Read first, because removeFromParent() clears stage_. A node without a parent is not owned
    // by the tree and is left alone.
    Stage* s = stage_;
    auto owned = removeFromParent();
    if (!owned) return;
    if (s) s->deferDelete(std::move(owned));
    // Off the tree there is no safe point to wait for: the caller's frame holds
    // no reference into a detached subtree, so it goes now.
}

int Node::childIndex(const Node* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

// `index` is the place the child ends up at: moving A to 2 in A, B, C, D gives B, C, A, D.
void Node::setChildIndex(Node* child, size_t index) {
    int from = childIndex(child);
    if (from < 0) return;
    index = std::min(index, children_.size() - 1);
    if (static_cast<size_t>(from) == index) return;
    auto owned = std::move(children_[from]);
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + static_cast<long>(index), std::move(owned));
    markDirty();
}

Node* Node::getChildByName(const std::string& n) const {
    for (auto& c : children_)
        if (c->name == n) return c.get();
    return nullptr;
}

// A node contains itself, and null is contained in nothing.
bool Node::contains(const Node* n) const {
    for (; n; n = n->parent_)
        if (n == this) return true;
    return false;
}

void Node::dispatchEvent(Event& e) {
    e.target = this;
    // Keep the chain alive in the face of listeners that delete nodes: collect
    // life tokens first and stop at a node that has gone.
    std::vector<std::pair<Node*, Token>> chain;
    // The path is fixed before the first listener runs, so moving a node during the event does not
    // change which ancestors hear it.
    for (Node* n = this; n; n = e.bubbles ? n->parent_ : nullptr) chain.emplace_back(n, n->life_);
    for (auto& [n, token] : chain) {
        if (token.expired()) break;
        e.currentTarget = n;
        n->invokeListeners(e);
        if (e.stopped()) break;
    }
}

void Node::dispatchEventWith(const std::string& type, bool bubbles, nlohmann::json data) {
    Event e(type, std::move(data), bubbles);
    dispatchEvent(e);
}

Clock* Node::clock() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->ownClock_) return n->ownClock_;
    return stage_ ? &stage_->clock() : nullptr;
}

namespace {
Clock& idleClock() {
    // Stands in for a node not on any tree: things scheduled there never run.
    static Clock c;
    c.stop();
    return c;
}
}  // namespace

// With no clock the idle one stands in, so the caller gets a Tween to set up whether or not the
// node is on a tree.
Tween& Node::tween(double duration, EaseFn ease, std::vector<Token> tokens) {
    Clock* c = clock();
    return (c ? *c : idleClock()).tween(*this, duration, ease, std::move(tokens));
}

TaskId Node::delayedCall(double seconds, std::function<void()> fn, std::vector<Token> tokens) {
    Clock* c = clock();
    tokens.push_back(life_);
    return (c ? *c : idleClock()).delayedCall(seconds, std::move(fn), std::move(tokens), this);
}

void Node::cancelTweens() {
    if (Clock* c = clock()) c->cancelOwner(this);
}

bool Node::hitContent(Vec2 p) const {
    auto b = contentBounds();
    return b && b->contains(p);
}

Node* Node::hitTest(Vec2 p) {
    if (!visible_ || !touchable_) return nullptr;
    if (clip_ && !clip_->contains(p)) return nullptr;
    for (size_t i = children_.size(); i-- > 0;) {
        Node* c = children_[i].get();
        // hitTest() is virtual, so the flags are tested here and do not depend on an override
        // doing it.
        if (!c->visible_ || !c->touchable_) continue;
        // The point is taken into the child's space: for a child at x 100 with scale 2 and no
        // pivot, 150 becomes 25.
        if (Node* hit = c->hitTest(c->localMatrix().inverted().apply(p))) return hit;
    }
    // Own content is drawn beneath the children, so it is tried last.
    return hitContent(p) ? this : nullptr;
}

void Node::render(RenderContext& ctx, const Matrix& parentMatrix, double parentAlpha) {
    if (!visible_) return;
    double a = parentAlpha * alpha_;
    if (a <= 0) return;
    // Most nodes stand still under parents that do: their matrix of the last
    // frame holds.
    const bool parentSame = worldValid_ && parentMatrix.a == worldParent_.a && parentMatrix.b == worldParent_.b &&
                            parentMatrix.c == worldParent_.c && parentMatrix.d == worldParent_.d &&
                            parentMatrix.tx == worldParent_.tx && parentMatrix.ty == worldParent_.ty;
    // Comparing the parent's matrix is enough, because transformChanged() clears worldValid_ when
    // this node's own transform changes. A moved ancestor reaches here as a different
    // parentMatrix.
    if (!parentSame) {
        world_ = parentMatrix * localMatrix();
        worldParent_ = parentMatrix;
        worldValid_ = true;
    }
    const Matrix& m = world_;
    bool clipped = false;
    if (clip_) {
        // A refused clip skips the node's own content and its children, and is not popped, so
        // popClip() is called just for pushes that succeeded.
        if (!ctx.pushClip(m.transformRect(*clip_))) return;
        clipped = true;
    }
    draw(ctx, m, a);
    for (auto& c : children_) c->render(ctx, m, a);
    if (clipped) ctx.popClip();
}

// "pv::Image" becomes "Image". The demangled buffer comes from malloc, hence std::free, which also
// accepts the null of a failed call; the mangled name is used then.
std::string nodeClassName(const Node& n) {
    const char* mangled = typeid(n).name();
    int status = 0;
    char* dem = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string s = (status == 0 && dem) ? dem : mangled;
    std::free(dem);
    auto pos = s.rfind("::");
    return pos == std::string::npos ? s : s.substr(pos + 2);
}

}  // namespace pv
