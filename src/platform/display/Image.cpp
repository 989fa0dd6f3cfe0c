/*
 * Draws the leaf nodes by handing their geometry to the RenderContext with the matrix and alpha
 * that Node::render() passes down. Image keeps the corners of its quad between frames and works
 * them out again after a change of picture or size; a scaled image with a scale-9 grid builds a
 * mesh on each draw instead. FrameClip is an Image whose ticker feeds advance(), and it shows each
 * frame through setTexture(), so the kept corners are reset on the way.
 */
#include "platform/display/Image.hpp"

#include <algorithm>
#include <cmath>

namespace pv {

void Quad::draw(RenderContext& ctx, const Matrix& m, double a) {
    ctx.drawQuad(nullptr, {}, {0, 0, w_, h_}, m, color(), a, blendEnabled());
}

Image::Image(Texture tex) : tex_(std::move(tex)) { readjustSize(); }

// The size stays as it was, so the new picture fills the old w_ by h_ until readjustSize() is
// called.
void Image::setTexture(Texture t) {
    if (t.samePicture(tex_)) return;
    tex_ = std::move(t);
    cornersState_ = Corners::Unknown;
    markDirty();
}

void Image::readjustSize() {
    w_ = tex_ ? tex_.width() : 0;
    h_ = tex_ ? tex_.height() : 0;
    cornersState_ = Corners::Unknown;
    markDirty();
}

// This changes the node's scale and leaves w_ alone, which is what lets draw() choose the scale-9
// path by looking at the scale.
void Image::setWidth(double w) { Node::setWidth(w); }
void Image::setHeight(double h) { Node::setHeight(h); }

void Image::draw(RenderContext& ctx, const Matrix& m, double a) {
    if (!tex_) return;
    if (const auto& grid = tex_.scale9Grid(); grid && (scaleX() != 1 || scaleY() != 1)) {
        drawScale9(ctx, m, a, *grid);
        return;
    }
    if (cornersState_ == Corners::Unknown) {
        const bool shown =
            RenderContext::quadCorners(&tex_, {0, 0, tex_.width(), tex_.height()}, {0, 0, w_, h_}, corners_);
        if (tex_.gpu()->resolved()) cornersState_ = shown ? Corners::Shown : Corners::Empty;
        if (!shown) return;
    } else if (cornersState_ == Corners::Empty) {
        return;
    }
    ctx.drawCorners(&tex_, corners_, m, color(), a, blendEnabled());
}

void Image::drawScale9(RenderContext& ctx, const Matrix& m, double a, const Rect& grid) {
    // Source columns/rows in texture units, destination in node units such that
    // after the node's scale the outer bands keep their texture size.
    const double tw = tex_.width(), th = tex_.height();
    // The sign is dropped because the matrix already does the mirroring. A scale near zero counts
    // as 1 to keep the divisions below finite.
    const double sx = std::abs(scaleX()) > 1e-9 ? std::abs(scaleX()) : 1;
    const double sy = std::abs(scaleY()) > 1e-9 ? std::abs(scaleY()) : 1;
    double srcX[4] = {0, grid.x, grid.right(), tw};
    double srcY[4] = {0, grid.y, grid.bottom(), th};
    // The matrix multiplies by the scale later, so the bands are divided by it here. With a
    // texture and node 100 wide, a grid from 10 to 90 and scale 2, left and right are 5 and dstX
    // is 0, 5, 95, 100; scaled, the ends are 10 wide again and the centre is 180.
    double left = grid.x / sx, right = (tw - grid.right()) / sx;
    double top = grid.y / sy, bottom = (th - grid.bottom()) / sy;
    // When shrunk below its bands, the bands share the space in proportion.
    if (left + right > w_) {
        // In the same example at scale 0.1 both bands come to 100, k is 0.5, and each gets 50 with
        // no centre left.
        double k = w_ / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > h_) {
        double k = h_ / (top + bottom);
        top *= k;
        bottom *= k;
    }
    double dstX[4] = {0, left, w_ - right, w_};
    double dstY[4] = {0, top, h_ - bottom, h_};

    MeshVertex v[16];
    int idx[54];
    size_t n = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            MeshVertex& mv = v[r * 4 + c];
            mv.pos = {dstX[c], dstY[r]};
            mv.uv = tex_.uvAt(srcX[c], srcY[r]);
        }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // A band or centre without extent gives no triangles, so n can end below the 54
            // indices of nine full cells.
            if (dstX[c + 1] <= dstX[c] || dstY[r + 1] <= dstY[r]) continue;
            int i = r * 4 + c;
            // Rows hold four vertices, so i + 4 lies below i. The middle cell has i = 5 and gives
            // 5, 6, 10 and 5, 10, 9.
            for (int k : {i, i + 1, i + 5, i, i + 5, i + 4}) idx[n++] = k;
        }
    ctx.drawMesh(&tex_, v, 16, idx, n, m, color(), a, blendEnabled() ? BlendMode::Normal : BlendMode::Opaque);
}

void Mesh::draw(RenderContext& ctx, const Matrix& m, double a) {
    ctx.drawMesh(tex_ ? &*tex_ : nullptr, verts_, idx_, m, color(), a, blendEnabled());
}

std::optional<Rect> Mesh::contentBounds() const {
    if (verts_.empty()) return frame_;
    BoundsBuilder bb;
    for (auto& v : verts_) bb.add(v.pos);
    return bb.rect();
}

FrameClip::FrameClip(std::vector<Texture> frames, double fps)
    : Image(frames.empty() ? Texture{} : frames.front()), frames_(std::move(frames)), fps_(fps > 0 ? fps : 12) {}

// The ticker's callback captures `this` and uses actions_, which is destroyed before ticker_, so
// it is stopped first.
FrameClip::~FrameClip() { ticker_.stop(); }

// An index past the end shows the last frame. Frame actions do not run from here, only from
// advance().
void FrameClip::setCurrentFrame(size_t f) {
    if (frames_.empty()) return;
    f = std::min(f, frames_.size() - 1);
    current_ = f;
    frameTime_ = 0;
    setTexture(frames_[f]);
}

void FrameClip::play() {
    if (playing_) return;
    playing_ = true;
    schedule();
}

void FrameClip::pause() {
    playing_ = false;
    ticker_.stop();
}

void FrameClip::stop() {
    pause();
    setCurrentFrame(0);
}

// Leaving the stage stops the ticker but keeps playing_, so a clip that was playing goes on when
// it is added again.
void FrameClip::schedule() {
    if (!playing_ || ticker_.running()) return;
    ticker_.start(*this, [this](double dt) {
        advance(dt);
        return playing_;
    });
}

void FrameClip::onAddedToStage() { schedule(); }
void FrameClip::onRemovedFromStage() { ticker_.stop(); }

void FrameClip::advance(double dt) {
    if (!playing_ || frames_.empty()) return;
    const double perFrame = 1.0 / fps_;
    frameTime_ += dt;
    // One long step can pass several frames: at 10 fps a dt of 0.25 moves two frames on and leaves
    // 0.05 for the next call. The small tolerance absorbs rounding in the summed time, and
    // playing_ is tested again because an action may pause the clip.
    while (playing_ && frameTime_ >= perFrame - 1e-9) {
        frameTime_ -= perFrame;
        if (current_ + 1 < frames_.size()) {
            ++current_;
            setTexture(frames_[current_]);
            if (auto it = actions_.find(current_); it != actions_.end()) {
                // The action is copied before it runs, since it may call setFrameAction() for its
                // own frame and so replace the stored function.
                auto fn = it->second;
                fn();
            }
        } else {
            if (onComplete) {
                auto fn = onComplete;
                fn();
            }
            // loop_ is read after onComplete has run, so the callback can still decide whether the
            // clip goes round.
            if (!loop_) {
                pause();
                return;
            }
            current_ = 0;
            setTexture(frames_[0]);
            if (auto it = actions_.find(0); it != actions_.end()) {
                auto fn = it->second;
                fn();
            }
        }
    }
}

}  // namespace pv
