#pragma once
#include "engine/core/scene_query.h"
// A small driver for tests of screens built in code: find objects by path,
// read texts and their looks, list what a screen shows, compare rectangles
// with layout tables, and tap through the real event system's hit test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Pexor::Tests::Ui {

using Engine::GameObject;

// (x, y, width, height) in reference units, measured right and down from the
// top-left corner of the parent's rectangle.
struct Box {
    float x = 0, y = 0, width = 0, height = 0;
};

inline std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.x << ", " << b.y << ", " << b.width << ", " << b.height << ")";
}

// What a text shows and how.
struct TextLook {
    std::string text;
    int fontSize = 0;
    Engine::UI::FontStyle style = Engine::UI::FontStyle::Normal;
    Engine::UI::Color color;
    Engine::UI::TextAnchor alignment = Engine::UI::TextAnchor::UpperLeft;
    bool bestFit = false;
    int minSize = 0;
    int maxSize = 0;
    bool richText = true;
    std::string fontFamily;
};

// Objects being destroyed (emptied screens) count as gone.
inline bool IsLive(const GameObject* object) { return Engine::SceneQuery::IsLive(object); }

// Every live object that a path names. Names are joined by "/" from a parent
// to its child; "//" stands for any number of levels between two names, and
// a path starting with "//" matches at any depth below the start. The start is
// `from` (its children carry the first name) or, without one, the scene roots.
inline std::vector<GameObject*> FindAll(std::string_view path, const GameObject* from = nullptr) {
    return Engine::SceneQuery::FindAll(path, from);
}

// The one object a path names; a test failure (and null) for none or several.
inline GameObject* Find(std::string_view path, const GameObject* from = nullptr) {
    auto found = FindAll(path, from);
    if (found.size() == 1) return found.front();
    std::string where = from ? from->Path() : "the scene";
    if (found.empty()) {
        ADD_FAILURE() << "no object at \"" << path << "\" in " << where;
    } else {
        std::string list;
        for (GameObject* o : found) list += "\n  " + o->Path();
        ADD_FAILURE() << "\"" << path << "\" is ambiguous in " << where << ":" << list;
    }
    return nullptr;
}

inline Engine::UI::Text* FindText(std::string_view path, const GameObject* from = nullptr) {
    GameObject* o = Find(path, from);
    if (!o) return nullptr;
    auto* text = o->GetComponent<Engine::UI::Text>();
    if (!text) ADD_FAILURE() << o->Path() << " has no text";
    return text;
}

inline TextLook ReadText(const Engine::UI::Text& t) {
    TextLook look;
    look.text = t.text;
    look.fontSize = t.fontSize;
    look.style = t.fontStyle;
    look.color = t.color;
    look.alignment = t.alignment;
    look.bestFit = t.resizeTextForBestFit;
    look.minSize = t.resizeTextMinSize;
    look.maxSize = t.resizeTextMaxSize;
    look.richText = t.supportRichText;
    look.fontFamily = t.font ? t.font.family() : std::string();
    return look;
}

inline TextLook ReadText(std::string_view path, const GameObject* from = nullptr) {
    Engine::UI::Text* t = FindText(path, from);
    return t ? ReadText(*t) : TextLook{};
}

// Shown: live, active in the hierarchy, enabled, not fully transparent.
inline bool IsShown(const Engine::UI::Graphic& g) {
    const GameObject* o = g.gameObject();
    for (const GameObject* p = o; p; p = p->parent())
        if (!IsLive(p)) return false;
    return g.isActiveAndEnabled() && g.color.a > 0.0f;
}

// The texts a subtree shows, non-empty ones only, in drawing order.
inline std::vector<std::string> VisibleTexts(const GameObject* root) {
    std::vector<std::string> texts;
    if (!root) return texts;
    std::vector<const GameObject*> stack{root};
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (!IsLive(o) || !o->activeInHierarchy()) continue;
        for (auto* t : o->GetComponents<Engine::UI::Text>())
            if (IsShown(*t) && !t->text.empty()) texts.push_back(t->text);
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
    }
    return texts;
}

inline Box RectOf(const GameObject* object) {
    auto* rect = object ? object->GetComponent<Engine::UI::RectTransform>() : nullptr;
    if (!rect) {
        ADD_FAILURE() << (object ? object->Path() : std::string("null")) << " has no rectangle";
        return {};
    }
    Engine::UI::Canvas::ForceUpdateCanvases();
    const Engine::UI::Rect own = rect->RectFromTopLeft();
    Engine::UI::Rect parent;
    if (auto* p = rect->parentRectTransform()) parent = p->RectFromTopLeft();
    return {own.x - parent.x, own.y - parent.y, own.width, own.height};
}

inline ::testing::AssertionResult RectIs(const GameObject* object, Box expected, float tolerance = 0.01f) {
    if (!object) return ::testing::AssertionFailure() << "no object";
    const Box got = RectOf(object);
    const bool same = std::fabs(got.x - expected.x) <= tolerance && std::fabs(got.y - expected.y) <= tolerance &&
                      std::fabs(got.width - expected.width) <= tolerance &&
                      std::fabs(got.height - expected.height) <= tolerance;
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << object->Path() << " is at " << got << ", expected " << expected;
}

// One row of a layout table: an object's path below a start and its box.
struct RectRow {
    std::string path;
    Box box;
};

inline void ExpectRects(const GameObject* from, const std::vector<RectRow>& rows) {
    for (const RectRow& row : rows) {
        SCOPED_TRACE(row.path);
        if (GameObject* o = Find(row.path, from)) {
            EXPECT_TRUE(RectIs(o, row.box));
        }
    }
}

// Taps the middle of an object's rectangle through the event system, as a
// finger would. Fails, without tapping, when the object is hidden, is not a
// button that can be pressed, or lies under something else that would take
// the tap.
inline ::testing::AssertionResult Tap(GameObject* target) {
    using Engine::UI::ExecuteEvents;
    using Engine::UI::IPointerClickHandler;
    if (!target || !IsLive(target)) return ::testing::AssertionFailure() << "nothing to tap";
    if (!target->activeInHierarchy()) return ::testing::AssertionFailure() << target->Path() << " is hidden";
    auto* button = target->GetComponent<Engine::UI::Button>();
    if (!button || !button->isActiveAndEnabled() || !button->interactable())
        return ::testing::AssertionFailure() << target->Path() << " is not a button that can be pressed";
    auto* events = Engine::UI::EventSystem::current();
    if (!events) return ::testing::AssertionFailure() << "no event system";
    auto* rect = target->GetComponent<Engine::UI::RectTransform>();
    Engine::UI::Canvas::ForceUpdateCanvases();
    const Engine::UI::Rect screen = rect->ScreenRect();
    const Engine::Vector2 point{screen.x + screen.width / 2, screen.y + screen.height / 2};
    const auto hits = events->RaycastAll(point);
    if (hits.empty()) return ::testing::AssertionFailure() << target->Path() << " takes no taps there";
    GameObject* hit = hits.front().gameObject.Get();
    GameObject* handler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    if (handler != target)
        return ::testing::AssertionFailure() << target->Path() << " is covered by " << (hit ? hit->Path() : "?");
    events->Tap(point);
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Tap(std::string_view path, const GameObject* from = nullptr) {
    GameObject* target = Find(path, from);
    if (!target) return ::testing::AssertionFailure() << "no button at " << path;
    return Tap(target);
}

}  // namespace Pexor::Tests::Ui
