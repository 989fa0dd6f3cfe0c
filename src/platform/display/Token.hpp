#pragma once
// Lifetime tokens. Tweens, delayed calls and listeners can be bound to one:
// once it has expired (the node it belonged to was destroyed, the showing that
// started it was hidden) they are dropped without running.
#include <memory>

namespace pv {

using Token = std::weak_ptr<const void>;

// A renewable lifetime token: `cancelAll` expires everything bound to it so far.
class CallGroup {
public:
    CallGroup() : token_(std::make_shared<char>()) {}
    Token token() const { return token_; }
    void cancelAll() { token_ = std::make_shared<char>(); }

private:
    std::shared_ptr<const void> token_;
};

}  // namespace pv
