/*
 * Drives the simulated permission dialog through whole frames and checks when answers arrive and
 * what is remembered. A request is queued, a later Runtime::Step asks the installed answerer, and
 * the matching callback then runs. Grants, request counts, the answerer and the answer delay are
 * static state shared through Permissions, so the tests set what they need before requesting, and
 * the last one shows Runtime::Reset clearing it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/device/permissions.h"

using namespace Engine;
using Engine::Device::PermissionAnswer;
using Engine::Device::PermissionCallbacks;
using Engine::Device::Permissions;

namespace {

// The callbacks capture this, so a Recorded must stay at the same address and outlive any request
// still waiting for its answer.
struct Recorded {
    std::vector<std::string> granted;
    std::vector<std::string> denied;
    PermissionCallbacks Callbacks() {
        return {[this](const std::string& p) { granted.push_back(p); },
                [this](const std::string& p) { denied.push_back(p); }};
    }
};

constexpr double Frame = 1.0 / 30.0;

}  // namespace

TEST(Permissions, AnswerArrivesOnALaterFrameNeverInsideTheRequest) {
    int asked = 0;
    Permissions::SetAnswerer([&](const std::string&) {
        ++asked;
        return PermissionAnswer::Grant;
    });
    Recorded r;
    Permissions::Request(Permissions::FineLocation, r.Callbacks());

    EXPECT_FALSE(Permissions::IsGranted(Permissions::FineLocation));
    // The answerer has not been consulted yet either: asking is part of the frame, not of Request.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Permissions::PendingCount(), 1);

    Runtime::Step(Frame);
    EXPECT_TRUE(Permissions::IsGranted(Permissions::FineLocation));
    EXPECT_EQ(r.granted, std::vector<std::string>{Permissions::FineLocation});
    EXPECT_TRUE(r.denied.empty());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Permissions::PendingCount(), 0);

    // A further second of frames would reveal a request that stayed queued and was answered again.
    Runtime::Run(1.0);
    EXPECT_EQ(r.granted.size(), 1u) << "a request is answered once";
}

TEST(Permissions, RequestMadeDuringAFrameIsAnsweredInTheNextOne) {
    // A component requests in Update; the answer must not come before the next frame.
    struct Asker : Component {
        int frame = 0;
        // Stays -1 until the callback runs, so a missing answer cannot pass for frame 1.
        int grantedAtFrame = -1;
        void Update() override {
            ++frame;
            if (frame == 1)
                Permissions::Request(Permissions::Camera,
                                     {[this](const std::string&) { grantedAtFrame = frame; }, nullptr});
        }
    };
    auto* asker = GameObject::Create("asker")->AddComponent<Asker>();
    Runtime::Run(5 * Frame);
    // The callback copies the current frame number. It is still 1 because the answer comes before
    // the second Update increments it; an answer after that Update would store 2.
    EXPECT_EQ(asker->grantedAtFrame, 1) << "granted before Update of frame 2 ran";
    EXPECT_TRUE(Permissions::IsGranted(Permissions::Camera));
}

TEST(Permissions, DeniedDialogsCountEveryRequestAndLeaveThePermissionMissing) {
    Permissions::SetAnswerer([](const std::string&) { return PermissionAnswer::Deny; });
    Recorded r;
    for (int i = 0; i < 3; ++i) {
        Permissions::Request(Permissions::FineLocation, r.Callbacks());
        Runtime::Step(Frame);
    }
    // Counts as a request although nobody listens: three with callbacks plus this one give a count
    // of 4 but 3 recorded denials.
    Permissions::Request(Permissions::FineLocation);  // without callbacks
    Runtime::Step(Frame);

    EXPECT_FALSE(Permissions::IsGranted(Permissions::FineLocation));
    EXPECT_EQ(r.denied.size(), 3u);
    EXPECT_TRUE(r.granted.empty());
    EXPECT_EQ(Permissions::RequestCount(Permissions::FineLocation), 4);
    EXPECT_EQ(Permissions::RequestCount(Permissions::Camera), 0);
}

TEST(Permissions, DialogStaysOpenForTheAnswerDelay) {
    Permissions::SetAnswerDelaySeconds(2.0);
    Recorded r;
    Permissions::Request(Permissions::PostNotifications, r.Callbacks());
    // 1.9 s stays short of the 2.0 s delay, and the further 0.2 s reaches 2.1 s. The margin on
    // both sides keeps rounding of the 0.1 steps from deciding the result.
    Runtime::Run(1.9, 0.1);
    EXPECT_TRUE(r.granted.empty());
    EXPECT_FALSE(Permissions::IsGranted(Permissions::PostNotifications));
    Runtime::Run(0.2, 0.1);
    EXPECT_EQ(r.granted.size(), 1u);
}

TEST(Permissions, GrantedPermissionShowsNoDialogAndReportsGrantedNextFrame) {
    // The long delay and the denying answerer are traps: if a dialog were opened for a permission
    // already held, the single step below would bring no answer, or the wrong one.
    Permissions::SetAnswerDelaySeconds(10.0);
    int asked = 0;
    Permissions::SetAnswerer([&](const std::string&) {
        ++asked;
        return PermissionAnswer::Deny;
    });
    Permissions::SetGranted(Permissions::Camera, true);
    Recorded r;
    Permissions::Request(Permissions::Camera, r.Callbacks());
    EXPECT_TRUE(r.granted.empty());
    Runtime::Step(Frame);
    EXPECT_EQ(r.granted.size(), 1u);
    EXPECT_EQ(asked, 0);
    // The request is counted even though no dialog was needed.
    EXPECT_EQ(Permissions::RequestCount(Permissions::Camera), 1);
}

TEST(Permissions, CallbackThatRequestsAgainIsAnsweredOnALaterFrame) {
    Permissions::SetAnswerer([](const std::string&) { return PermissionAnswer::Deny; });
    int denials = 0;
    // Named as a std::function so that the lambda can pass itself on. It captures askAgain by
    // reference, so the variable must live until the last queued request is answered.
    std::function<void(const std::string&)> askAgain = [&](const std::string& p) {
        ++denials;
        // Denials 1 and 2 queue another request and the third does not, so the chain ends by
        // itself. If a new request were answered in the same frame, denials would already be 3
        // after the first step.
        if (denials < 3) Permissions::Request(p, {nullptr, askAgain});
    };
    Permissions::Request(Permissions::FineLocation, {nullptr, askAgain});
    Runtime::Step(Frame);
    EXPECT_EQ(denials, 1);
    Runtime::Step(Frame);
    EXPECT_EQ(denials, 2);
    Runtime::Run(10 * Frame);
    EXPECT_EQ(denials, 3);
    EXPECT_EQ(Permissions::PendingCount(), 0);
}

TEST(Permissions, RevokedPermissionIsMissingAgain) {
    Permissions::Request(Permissions::Camera);
    Runtime::Step(Frame);
    // Asserted, because the revocation below proves nothing unless the permission was held first.
    ASSERT_TRUE(Permissions::IsGranted(Permissions::Camera));
    Permissions::SetGranted(Permissions::Camera, false);
    EXPECT_FALSE(Permissions::IsGranted(Permissions::Camera));
}

TEST(Permissions, InternetIsGrantedAtInstallAndResetForgetsEverything) {
    EXPECT_TRUE(Permissions::IsGranted(Permissions::Internet));
    EXPECT_FALSE(Permissions::IsGranted(Permissions::FineLocation));

    // Changes the answerer, a grant and the request queue before the reset, so that the checks
    // below would notice any of them surviving.
    Permissions::SetAnswerer([](const std::string&) { return PermissionAnswer::Deny; });
    Permissions::SetGranted(Permissions::Camera, true);
    Permissions::Request(Permissions::FineLocation);
    Runtime::Reset();

    EXPECT_FALSE(Permissions::IsGranted(Permissions::Camera));
    EXPECT_TRUE(Permissions::IsGranted(Permissions::Internet));
    EXPECT_EQ(Permissions::RequestCount(Permissions::FineLocation), 0);
    EXPECT_EQ(Permissions::PendingCount(), 0);

    // The hook is registered again after the reset; the answerer is back to granting.
    Permissions::Request(Permissions::FineLocation);
    // One step proves two things: queued requests are still processed after a reset, and the
    // denying answerer is gone.
    Runtime::Step(Frame);
    EXPECT_TRUE(Permissions::IsGranted(Permissions::FineLocation));
}
