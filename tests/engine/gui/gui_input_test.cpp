/*
 * Checks the simulated keyboard and the immediate-mode GUI by stepping the runtime and looking at
 * what components saw. Key presses and clicks are queued between steps and become visible in the
 * following frame. Components read them in Update and OnGUI, and the controls drawn in a frame can
 * be read back from GUI::Commands afterwards. Runtime::Reset clears held keys.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/component.h"
#include "engine/core/runtime.h"
#include "engine/gui/gui.h"
#include "engine/gui/input.h"

namespace Engine::Gui {
namespace {

// Records, frame by frame, what a component sees of the back-quote key.
class KeyWatcher : public Component {
public:
    std::vector<char> seen;  // 'D' down, 'H' held, 'U' up, '.' nothing
protected:
    // One letter is added per frame. Down and up are tested before held, so a frame in which the
    // key changes is recorded as the change even if the key also reads as held.
    void Update() override {
        if (Input::GetKeyDown(KeyCode::BackQuote))
            seen.push_back('D');
        else if (Input::GetKeyUp(KeyCode::BackQuote))
            seen.push_back('U');
        else if (Input::GetKey(KeyCode::BackQuote))
            seen.push_back('H');
        else
            seen.push_back('.');
    }
};

TEST(Input, KeysChangeStateAtTheNextFrame) {
    auto* watcher = GameObject::Create("Watcher")->AddComponent<KeyWatcher>();
    Runtime::Step(0.1);
    Input::PressKey(KeyCode::BackQuote);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::BackQuote));  // not before the next frame
    Runtime::Step(0.1);
    Runtime::Step(0.1);
    Input::PressKey(KeyCode::BackQuote);  // already held: nothing
    Runtime::Step(0.1);
    Input::ReleaseKey(KeyCode::BackQuote);
    Runtime::Step(0.1);
    Runtime::Step(0.1);
    // A tap spans two frames, down in the first and up in the second, so a component polling once
    // per frame cannot miss it.
    Input::TapKey(KeyCode::BackQuote);
    Runtime::Step(0.1);
    Runtime::Step(0.1);
    Runtime::Step(0.1);
    // One letter for each of the nine steps: idle, down, held, held despite the second press, up,
    // idle, then the tap's down and up, and idle.
    EXPECT_EQ(std::string(watcher->seen.begin(), watcher->seen.end()), ".DHHU.DU.");
}

TEST(Input, ResetReleasesEveryKey) {
    Input::PressKey(KeyCode::Escape);
    Runtime::Step(0.1);
    // Shows that the key really was held, otherwise the check after the reset would pass for
    // nothing.
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Runtime::Reset();
    Runtime::Step(0.1);
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

class Overlay : public Component {
public:
    int clicks = 0;
    // Switched off to produce a frame without controls while the component stays alive.
    bool draw = true;
protected:
    void OnGUI() override {
        if (!draw) return;
        GUI::Box(UI::Rect(10, 10, 200, 100), "Status");
        GUI::Label(UI::Rect(20, 20, 100, 20), "Line");
        // The button covers x from 20 to 100 and y from 60 to 90, and lies inside the box.
        if (GUI::Button(UI::Rect(20, 60, 80, 30), "Go")) ++clicks;
    }
};

TEST(GUI, CollectsTheFramesControlsInCallOrder) {
    auto* overlay = GameObject::Create("Overlay")->AddComponent<Overlay>();
    EXPECT_TRUE(GUI::Commands().empty());
    Runtime::Step(0.1);
    const auto commands = GUI::Commands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].kind, GUICommand::Kind::Box);
    EXPECT_EQ(commands[0].text, "Status");
    // The command carries the style it was drawn with, here the skin's box style.
    EXPECT_EQ(commands[0].style.alignment, GUI::skin().box.alignment);
    EXPECT_EQ(commands[1].kind, GUICommand::Kind::Label);
    EXPECT_EQ(commands[2].rect, UI::Rect(20, 60, 80, 30));

    Runtime::Step(0.1);
    EXPECT_EQ(GUI::Commands().size(), 3u);  // this frame's, not both frames'
    overlay->draw = false;
    Runtime::Step(0.1);
    // An empty frame replaces the previous list; old controls do not linger.
    EXPECT_TRUE(GUI::Commands().empty());
}

TEST(GUI, ButtonsSeeAClickInTheNextFrameOnly) {
    auto* overlay = GameObject::Create("Overlay")->AddComponent<Overlay>();
    // The point (50, 70) is inside the button. The click is consumed by the next frame, so the
    // second step leaves the count at 1.
    GUI::ClickAt(50, 70);
    Runtime::Step(0.1);
    EXPECT_EQ(overlay->clicks, 1);
    Runtime::Step(0.1);
    EXPECT_EQ(overlay->clicks, 1);
    // x = 150 is beyond the button's right edge at 100 but still inside the box, so the button's
    // own rectangle decides.
    GUI::ClickAt(150, 70);  // outside the button
    Runtime::Step(0.1);
    EXPECT_EQ(overlay->clicks, 1);
}

}  // namespace
}  // namespace Engine::Gui
