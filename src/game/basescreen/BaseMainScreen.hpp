#pragma once
// A mode container: holds the mode's pages and passes what it does not handle
// up to the root. The pages themselves come with the modes; until then the
// container shows an empty page with the mode's title.
#include <string>

#include "game/ScreenHost.hpp"
#include "game/basescreen/Screen.hpp"

namespace pv::game {

class BaseMainScreen : public Screen, public ScreenHost {
public:
    explicit BaseMainScreen(std::string title) : title_(std::move(title)) {}

    // Shows the page the mode's state calls for, on every showing.
    void setVisible(bool v) override;

    // The stored text of the mode (read at start-up).
    virtual void setDynamicData(const std::string& data) { storedText_ = data; }
    const std::string& storedText() const { return storedText_; }

    void communicatorEvent(const std::string& eventStr) override;
    void storeToSO(const std::string& dName, const nlohmann::json& dObj) override;

    const std::string& title() const { return title_; }
    Node* currentPage() const { return page_; }

protected:
    void build() override;
    virtual void showFirstPage();
    void hidePages();

    std::string title_;
    std::string storedText_;
    Node* page_ = nullptr;
};

}  // namespace pv::game
