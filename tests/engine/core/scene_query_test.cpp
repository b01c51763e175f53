/*
 * Builds one small tree and checks which objects path queries return, from the scene or from a
 * given start object.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/scene_query.h"

using namespace Engine;

TEST(SceneQueryTest, PathsWithAnyDepthAndObjectsBeingDestroyed) {
    auto* app = GameObject::Create("App");
    auto* home = GameObject::Create("Home", app);
    auto* card = GameObject::Create("Card", home);
    auto* title = GameObject::Create("Title", card);
    // A second Title under App/Footer, created after Home and therefore later in scene order.
    auto* otherTitle = GameObject::Create("Title", GameObject::Create("Footer", app));

    EXPECT_EQ(SceneQuery::FindAll("App/Home/Card/Title"), (std::vector<GameObject*>{title}));
    EXPECT_EQ(SceneQuery::FindAll("App//Card/Title"), (std::vector<GameObject*>{title}));
    EXPECT_EQ(SceneQuery::FindAll("//Title"), (std::vector<GameObject*>{title, otherTitle})) << "scene order";
    EXPECT_EQ(SceneQuery::FindAll("Card/Title", home), (std::vector<GameObject*>{title}));
    EXPECT_TRUE(SceneQuery::FindAll("App/Title").empty()) << "one level only without //";
    EXPECT_TRUE(SceneQuery::FindAll("").empty());

    // Only Card is passed to Destroy, yet its child Title must drop out of the results too.
    Destroy(card);  // still in the scene until the end of the frame, but no longer found
    EXPECT_EQ(SceneQuery::FindAll("//Title"), (std::vector<GameObject*>{otherTitle}));
}
