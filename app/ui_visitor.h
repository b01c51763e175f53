#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/color.h"
#include "engine/ui/rect.h"

namespace Engine::UI {
class Canvas;
}

namespace Pexor::App {

// A visitor's hands and eyes on the app's screens: finds objects by path,
// taps buttons through the event system's real hit test (swiping a scroll
// view first when the button is out of sight), and reads what the screen
// shows.
class UiVisitor {
public:
    enum class TapResult {
        Tapped,     // a finger tap hit the button
        Missing,    // nothing at that path
        NotButton,  // not a button that can be pressed
        Hidden,     // the button or a parent is inactive
        Covered,    // something else takes the tap there, even after scrolling
    };

    // A text the screen shows, with its look.
    struct VisibleText {
        std::string path;       // the object's path from the scene root
        std::string text;       // as laid out (rich-text tags removed)
        Engine::UI::Rect rect;  // canvas units from the canvas's top-left corner, y down
        int fontSize = 0;       // the size drawn (the best-fit result when fitted)
        bool bold = false;
        Engine::UI::Color color;  // times the graphic's tint
        bool cut = false;         // lines left out because they do not fit the height
        bool shortened = false;   // words left out, an ellipsis ends what is shown
        bool overflows = false;   // lines reach beyond the rectangle
        int missingGlyphs = 0;    // letters no loaded font has (drawn as boxes)
    };

    // Live objects count, objects waiting for their end-of-frame destruction
    // (the contents of emptied screens) do not.
    static bool IsLive(const Engine::GameObject* object);

    // Every live object a path names: names joined by "/" from a parent to
    // its child; "//" stands for any number of levels between two names. The
    // start is `from` (its children carry the first name) or the scene roots.
    static std::vector<Engine::GameObject*> FindAll(std::string_view path,
                                                    const Engine::GameObject* from = nullptr);
    // The one object a path names; null for none or several.
    static Engine::GameObject* Find(std::string_view path, const Engine::GameObject* from = nullptr);

    // Taps the middle of the button as a finger would. When something else
    // would take the tap there and the button sits in a scroll view, the view
    // is swiped until the button can be hit.
    static TapResult Tap(Engine::GameObject* target);
    // Runs the button's click handlers without the hit test: what a tap does
    // once it has reached the button. False when it is not a button.
    static bool Click(Engine::GameObject* target);
    static const char* Describe(TapResult result);

    // The texts a root canvas draws now, in drawing order: non-empty, not
    // fully transparent and at least partly inside the screen and their masks.
    static std::vector<VisibleText> VisibleTexts(const Engine::UI::Canvas& canvas);

private:
    static bool ScrollIntoView(Engine::GameObject* target);
    static bool TapWouldHit(Engine::GameObject* target);
};

}  // namespace Pexor::App
