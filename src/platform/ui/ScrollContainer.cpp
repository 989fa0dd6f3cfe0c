/*
 * Turns touches into a clipped, movable view by shifting one content node opposite to the scroll
 * position. Touch events move the list directly while a finger drags; on release the ticker calls
 * step, which runs the fling, the spring-back or a timed animation until the list rests. Both
 * paths, and the programmatic setters, end in setPositions, where the position changes, the
 * content moves, the bars follow and "scroll" goes out. The scroll range is measured from the
 * content's bounds on each use, and an idle list is brought back into it before drawing.
 */
#include "platform/ui/ScrollContainer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/EventType.hpp"
#include "platform/display/Image.hpp"
#include "platform/ui/Touches.hpp"

namespace pv {

namespace {
constexpr double kElasticity = 0.33;    // share of the finger's travel past an edge that the list follows
constexpr double kFriction = 0.95;      // speed kept per 1/60 s of a fling
constexpr double kStopSpeed = 5;        // units a second below which a fling ends
constexpr double kOutwardBrake = 0.55;  // speed kept per 1/60 s when flung past an edge
constexpr double kSpringBack = 0.82;    // overshoot kept per 1/60 s while springing back
constexpr double kMaxSpeed = 6000;
constexpr double kBarThickness = 4;

// std::clamp hands NaN straight back, so positions pass through here before they are clamped or
// stored.
double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

ScrollContainer::ScrollContainer(double viewportWidth, double viewportHeight)
    : content_(Node::make<Node>()), viewW_(std::max(0.0, viewportWidth)), viewH_(std::max(0.0, viewportHeight)) {
    setClipRect(Rect{0, 0, viewW_, viewH_});
    setLayoutBeforeDraw(true);
    addEventListener(EventType::TOUCH, [this](Event& e) {
        if (e.touch) onTouch(*e.touch);
    });
    addEventListener(kTouchCancel, [this](Event& e) {
        // Someone further up took this touch over.
        if (cancelling_ || !e.touch || touchId_ != e.touch->id) return;
        touchId_.reset();
        if (dragging_) endDrag();
    });
}

ScrollContainer::~ScrollContainer() = default;

void ScrollContainer::setViewportSize(double w, double h) {
    viewW_ = std::max(0.0, finiteOr(w, 0));
    viewH_ = std::max(0.0, finiteOr(h, 0));
    setClipRect(Rect{0, 0, viewW_, viewH_});
    updateBars();
}

// Only content to the right of the content's own origin counts: bounds ending at 500 in a viewport
// of 200 give a range of 0 to 300.
double ScrollContainer::maxHorizontalScrollPosition() const {
    return std::max(0.0, content_->localBounds().right() - viewW_);
}

double ScrollContainer::maxVerticalScrollPosition() const {
    return std::max(0.0, content_->localBounds().bottom() - viewH_);
}

bool ScrollContainer::canScrollHorizontally() const {
    return policyH_ == ScrollPolicy::On || (policyH_ == ScrollPolicy::Auto && maxHorizontalScrollPosition() > 0);
}

bool ScrollContainer::canScrollVertically() const {
    return policyV_ == ScrollPolicy::On || (policyV_ == ScrollPolicy::Auto && maxVerticalScrollPosition() > 0);
}

// Does not clamp, because drags and spring-back need positions outside the range. A non-finite
// value keeps the old one on that axis, and an unchanged position sends no event. The event goes
// last, so listeners see content and bars already in place.
void ScrollContainer::setPositions(double h, double v) {
    h = finiteOr(h, posH_);
    v = finiteOr(v, posV_);
    if (h == posH_ && v == posV_) return;
    posH_ = h;
    posV_ = v;
    content_->setPosition(-h, -v);
    updateBars();
    dispatchEventWith(EventType::SCROLL);
}

void ScrollContainer::scrollToPosition(double h, double v, double duration) {
    h = std::clamp(finiteOr(h, posH_), 0.0, maxHorizontalScrollPosition());
    v = std::clamp(finiteOr(v, posV_), 0.0, maxVerticalScrollPosition());
    // Stopping first also settles an overshot list, so an animation starts from a position inside
    // the range.
    stopScrolling();
    // Written as a negation so that a NaN duration also jumps straight to the target.
    if (!(duration > 0) || !stage()) {
        setPositions(h, v);
        return;
    }
    motion_ = Motion::Animate;
    animFromH_ = posH_;
    animFromV_ = posV_;
    animToH_ = h;
    animToV_ = v;
    animTime_ = 0;
    animDuration_ = duration;
    ensureDriver();
}

// Forgetting the touch id makes the rest of that finger's moves count for nothing until a new
// touch begins. No "scrollComplete" is sent from here.
void ScrollContainer::stopScrolling() {
    touchId_.reset();
    dragging_ = false;
    motion_ = Motion::None;
    ticker_.stop();
    settle();
}

bool ScrollContainer::outOfRange() const {
    return posH_ < 0 || posV_ < 0 || posH_ > maxHorizontalScrollPosition() || posV_ > maxVerticalScrollPosition();
}

void ScrollContainer::settle() {
    setPositions(std::clamp(posH_, 0.0, maxHorizontalScrollPosition()),
                 std::clamp(posV_, 0.0, maxVerticalScrollPosition()));
}

void ScrollContainer::onRemovedFromStage() {
    // An unfinished animation jumps to its target, since its remaining steps will not run; a fling
    // just settles where it is.
    if (motion_ == Motion::Animate) setPositions(animToH_, animToV_);
    stopScrolling();
}

// ---- dragging ----

double ScrollContainer::dragged(double start, double delta, double max) const {
    // The finger moving right or down lowers the position. From start 0, a delta of 30 gives -30,
    // shown as -9.9 on an elastic list and as 0 on a rigid one.
    double p = start - delta;
    if (p < 0) return elastic_ ? p * kElasticity : 0;
    if (p > max) return elastic_ ? max + (p - max) * kElasticity : max;
    return p;
}

void ScrollContainer::onTouch(const Touch& t) {
    switch (t.phase) {
        case TouchPhase::Began:
            // A second finger is ignored while the first is held.
            if (touchId_) return;
            touchId_ = t.id;
            dragging_ = false;
            startGlobal_ = t.global;
            velH_ = velV_ = 0;
            // A finger on a moving list holds it where it is.
            if (motion_ != Motion::None) {
                motion_ = Motion::None;
                ticker_.stop();
            }
            break;
        case TouchPhase::Moved: {
            if (touchId_ != t.id) return;
            Vec2 local = globalToLocal(t.global);
            if (!dragging_) {
                // The threshold is measured in stage coordinates, while the drag itself uses local
                // ones, so the content keeps pace with the finger when the list is scaled.
                Vec2 d = t.global - startGlobal_;
                bool h = std::abs(d.x) > threshold_ && canScrollHorizontally();
                bool v = std::abs(d.y) > threshold_ && canScrollVertically();
                if (!h && !v) return;
                // A "scrollStart" listener may destroy this list, so the token is checked before
                // members are used again.
                Token life = lifeToken();
                beginDrag(t, local);
                if (life.expired()) return;
            }
            setPositions(dragH_ ? dragged(startH_, local.x - startLocal_.x, maxHorizontalScrollPosition()) : posH_,
                         dragV_ ? dragged(startV_, local.y - startLocal_.y, maxVerticalScrollPosition()) : posV_);
            break;
        }
        case TouchPhase::Ended:
            if (touchId_ != t.id) return;
            touchId_.reset();
            // A list held past an edge springs back when let go.
            if (dragging_ || outOfRange()) endDrag();
            break;
    }
}

void ScrollContainer::beginDrag(const Touch& t, Vec2 local) {
    dragging_ = true;
    // Passing the threshold on one axis claims both scrollable axes, so a vertical pull can also
    // move the list sideways.
    dragH_ = canScrollHorizontally();
    dragV_ = canScrollVertically();
    // Carry on from where the list stands, also when it was past an edge.
    auto raw = [](double pos, double max) {
        if (pos < 0) return pos / kElasticity;
        if (pos > max) return max + (pos - max) / kElasticity;
        return pos;
    };
    startH_ = elastic_ ? raw(posH_, maxHorizontalScrollPosition()) : posH_;
    startV_ = elastic_ ? raw(posV_, maxVerticalScrollPosition()) : posV_;
    // Measured from here rather than from the first contact, so the distance spent on the
    // threshold does not make the list jump.
    startLocal_ = local;
    lastH_ = posH_;
    lastV_ = posV_;
    velH_ = velV_ = 0;
    // The ticker must run during the drag too, since step is what samples the finger's speed.
    ensureDriver();
    // The cancel event bubbles up from the touched node through this list; without the flag our
    // own listener would end the drag just begun.
    cancelling_ = true;
    cancelTouch(t);
    cancelling_ = false;
    dispatchEventWith(EventType::SCROLL_START);
}

// Also reached without a drag, when a finger that was holding an overshot list lifts. The speeds
// are still 0 from the start of that touch, so the fling is then spring-back alone.
void ScrollContainer::endDrag() {
    dragging_ = false;
    velH_ = dragH_ ? std::clamp(velH_, -kMaxSpeed, kMaxSpeed) : 0;
    velV_ = dragV_ ? std::clamp(velV_, -kMaxSpeed, kMaxSpeed) : 0;
    motion_ = Motion::Fling;
    if (!ensureDriver()) {
        // Off the clock (not on a stage): no fling, just come to rest in range.
        motion_ = Motion::None;
        settle();
    }
}

// ---- motion ----

bool ScrollContainer::ensureDriver() {
    return ticker_.start(*this, [this](double dt) { return step(dt); });
}

// Advances one axis and tells whether it needs more steps. Decay is raised to the number of 1/60 s
// frames in dt, so it hardly depends on the frame rate: a step of 1/30 s keeps 0.95 squared, about
// 0.90, of the speed.
bool ScrollContainer::stepAxis(double& pos, double& vel, double max, double dt) const {
    const double frames = dt * 60;
    if (pos < 0 || pos > max) {
        double edge = pos < 0 ? 0 : max;
        if (!elastic_) {
            pos = edge;
            vel = 0;
            return false;
        }
        bool outward = (pos < 0 && vel < 0) || (pos > max && vel > 0);
        if (outward) {
            pos += vel * dt;
            vel *= std::pow(kOutwardBrake, frames);
            // Below 30 units a second the outward motion is cut to 0, which sends the next step to
            // the spring-back below.
            if (std::abs(vel) < kStopSpeed * 6) vel = 0;
            return true;
        }
        vel = 0;
        // An overshoot of 10 shrinks to 8.2 after 1/60 s. The decay alone would never reach the
        // edge, hence the snap within half a unit.
        pos = edge + (pos - edge) * std::pow(kSpringBack, frames);
        if (std::abs(pos - edge) < 0.5) pos = edge;
        return pos != edge;
    }
    pos += vel * dt;
    vel *= std::pow(kFriction, frames);
    if (std::abs(vel) < kStopSpeed) vel = 0;
    if (!elastic_ && (pos < 0 || pos > max)) {
        pos = std::clamp(pos, 0.0, max);
        vel = 0;
    }
    // A list that has just crossed an edge stays active even at speed 0, so that later steps bring
    // it back.
    return vel != 0 || pos < 0 || pos > max;
}

bool ScrollContainer::step(double dt) {
    // A zero step would divide by zero in the speed estimate; it changes nothing and keeps the
    // ticker going.
    if (!(dt > 0)) return true;
    if (dragging_) {
        // The fling speed is the finger's recent speed, smoothed over a few frames.
        velH_ = velH_ * 0.4 + (posH_ - lastH_) / dt * 0.6;
        velV_ = velV_ * 0.4 + (posV_ - lastV_) / dt * 0.6;
        lastH_ = posH_;
        lastV_ = posV_;
        return true;
    }
    bool active = false;
    if (motion_ == Motion::Animate) {
        animTime_ += dt;
        double k = animDuration_ > 0 ? std::min(1.0, animTime_ / animDuration_) : 1;
        double e = ease::outCubic(k);
        setPositions(animFromH_ + (animToH_ - animFromH_) * e, animFromV_ + (animToV_ - animFromV_) * e);
        active = k < 1;
    } else if (motion_ == Motion::Fling) {
        double h = posH_, v = posV_;
        bool movingH = stepAxis(h, velH_, maxHorizontalScrollPosition(), dt);
        bool movingV = stepAxis(v, velV_, maxVerticalScrollPosition(), dt);
        // A "scroll" listener may destroy the list, so nothing of it may be read after that
        // without this check.
        Token life = lifeToken();
        setPositions(h, v);
        if (life.expired()) return false;
        active = movingH || movingV;
    }
    if (active) return true;
    bool wasMoving = motion_ != Motion::None;
    motion_ = Motion::None;
    ticker_.stop();  // now, so that a "scrollComplete" listener may start a new motion
    if (wasMoving) dispatchEventWith(EventType::SCROLL_COMPLETE);
    return false;
}

// ---- look ----

void ScrollContainer::setFixedScrollBars(bool on) {
    if (on && !barH_) {
        // Node::make attaches the bars to the container itself; the class's own make would put
        // them into the content, where they would scroll away.
        barH_ = Node::make<Quad>(kBarThickness, kBarThickness, 0xFFFFFF);
        barV_ = Node::make<Quad>(kBarThickness, kBarThickness, 0xFFFFFF);
        for (Quad* q : {barH_, barV_}) {
            q->setAlpha(0.6);
            q->setTouchable(false);
        }
    } else if (!on && barH_) {
        removeChild(barH_);
        removeChild(barV_);
        barH_ = barV_ = nullptr;
    }
    updateBars();
}

void ScrollContainer::updateBars() {
    if (!barH_) return;
    auto place = [](double pos, double max, double view, double& at, double& len) {
        // The bar's share of the view matches the view's share of the content: view 200 and range
        // 600 give a length of 50, and position 300 puts it at 75. The minimum of 16 gives way to
        // a smaller view. For an empty view and range the division yields NaN, which std::max
        // drops because 16 comes first.
        len = std::max(16.0, view * view / (max + view));
        len = std::min(len, view);
        double k = max > 0 ? std::clamp(pos / max, 0.0, 1.0) : 0;
        at = k * (view - len);
    };
    double maxH = maxHorizontalScrollPosition(), maxV = maxVerticalScrollPosition();
    double at = 0, len = 0;
    place(posH_, maxH, viewW_, at, len);
    barH_->setSize(len, kBarThickness);
    barH_->setPosition(at, viewH_ - kBarThickness);
    barH_->setVisible(canScrollHorizontally() && viewW_ > 0);
    place(posV_, maxV, viewH_, at, len);
    barV_->setSize(kBarThickness, len);
    barV_->setPosition(viewW_ - kBarThickness, at);
    barV_->setVisible(canScrollVertically() && viewH_ > 0);
}

void ScrollContainer::layoutBeforeDraw() {
    // Content that shrank while the list stood still leaves it past its end.
    if (!touchId_ && !dragging_ && motion_ == Motion::None) settle();
    updateBars();
}

void ScrollContainer::describe(nlohmann::json& j) const {
    j["horizontalScrollPosition"] = posH_;
    j["verticalScrollPosition"] = posV_;
}

// ---- list layout ----

namespace {
void layoutAlong(Node& parent, double gap, bool vertical) {
    double at = 0;
    for (auto& c : parent.children()) {
        // Hidden children take up neither space nor gap.
        if (!c->visible()) continue;
        Rect b = c->bounds();
        // Shifts by the bounds' edge, not the origin: a child at y 10 whose bounds start at 4
        // moves to 56 when the next free place is 50.
        if (vertical) c->setY(c->y() + at - b.y);
        else c->setX(c->x() + at - b.x);
        at += (vertical ? b.height : b.width) + gap;
    }
}
}  // namespace

void layoutVertical(Node& parent, double gap) { layoutAlong(parent, gap, true); }
void layoutHorizontal(Node& parent, double gap) { layoutAlong(parent, gap, false); }

}  // namespace pv
