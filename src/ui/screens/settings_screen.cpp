// The settings: route notifications, the interface language, the (fixed)
// permission rows, resetting the selected route's progress, the app's
// version and the four documents opened in the browser. Every row shows the
// state at the last refresh; the taps that change state refresh all screens.

#include <string>

#include "engine/io/app_info.h"
#include "engine/io/url_opener.h"
#include "engine/ui/rect_transform.h"
#include "src/catalog/pexor_language_state.h"
#include "src/ui/kit/pexor_ui_theme.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"

namespace Pexor::Features::UI {

using Engine::UI::FontStyle;
using Engine::UI::RectTransform;
using Engine::UI::TextAnchor;
using Theme = PexorUiTheme;

namespace {

constexpr float ContentHeight = 1014;
constexpr float RowHeight = 66;
constexpr float RowWidth = 348;  // a card's inner fill
constexpr const char* Chevron = "›";
constexpr const char* Ok = "ok";

// A card of rows: rows stack from the top of its fill.
RectTransform* RowsCard(RectTransform* parent, std::string_view name, float y, float height) {
    return PexorWidgetBuilders::Card(parent, name, PexorDemoUiBootstrap::Margin, y,
                                     PexorDemoUiBootstrap::ContentWidth, height, Theme::Surface,
                                     Theme::Border, 16);
}

// The row's y in its card; every row after the first has a divider along its top.
float RowY(RectTransform* card, int index) {
    const float y = RowHeight * static_cast<float>(index);
    if (index > 0) PexorWidgetBuilders::Divider(card, y);
    return y;
}

// A document opens in the system browser; one that cannot be opened changes nothing here.
PexorWidgetBuilders::Action OpenLink(const char* url) {
    return [url] { Engine::UrlOpener::Open(url); };
}

}  // namespace

void PexorDemoUiBootstrap::BuildSettingsScreen() {
    RectTransform* screen = _settingsScreen.Get();
    if (!screen) return;
    RectTransform* content =
        PexorWidgetBuilders::PrepareScrollScreen(screen, Theme::Background, ContentHeight);
    const auto T = [](std::string_view key) { return PexorWidgetBuilders::T(key); };

    _ui.Label(content, "Title", Margin, 58, ContentWidth, 54, T("settings.title"), 39, FontStyle::Bold,
              Theme::Ink, TextAnchor::UpperLeft);

    RectTransform* general = RowsCard(content, "General", 128, 132);
    const bool notificationsOn = IsNotificationsOn();
    SettingsToggle(general, RowY(general, 0), T("settings.notifications"),
                   T(notificationsOn ? "settings.routePoints" : "settings.off"), notificationsOn,
                   [this] { ToggleNotifications(); });
    // The language change makes the shell reload and rebuild in the other language.
    SettingsRow(general, RowY(general, 1), T("settings.language"),
                Data::PexorLanguageState::CurrentLanguageLabel(), Chevron,
                [] { Data::PexorLanguageState::ToggleLanguage(); });

    // Fixed rows: no permission or capability is queried.
    _ui.Label(content, "PermissionsTitle", Margin, 276, ContentWidth, 22, T("settings.permissions"), 15,
              FontStyle::Bold, Theme::Faint, TextAnchor::UpperLeft);
    RectTransform* permissions = RowsCard(content, "Permissions", 314, 198);
    SettingsRow(permissions, RowY(permissions, 0), T("settings.camera"), T("settings.cameraSubtitle"), Ok,
                nullptr);
    SettingsRow(permissions, RowY(permissions, 1), T("settings.location"), T("settings.locationSubtitle"), Ok,
                nullptr);
    SettingsRow(permissions, RowY(permissions, 2), "ARCore Geospatial", T("settings.arcoreSubtitle"), Ok,
                nullptr);

    RectTransform* actions = RowsCard(content, "Actions", 528, 132);
    SettingsRow(
        actions, RowY(actions, 0), T("settings.reset"),
        PexorWidgetBuilders::Tf("settings.resetSubtitle", {GetVisitedCount(GetSelectedRoute().get())}),
        Chevron, [this] { ResetNavigationProgress(); });
    SettingsRow(actions, RowY(actions, 1), T("settings.about"),
                PexorWidgetBuilders::Tf("settings.version", {Engine::AppInfo::Version()}), Chevron, nullptr);

    _ui.Label(content, "DocumentsTitle", Margin, 676, ContentWidth, 22, T("settings.documents"), 15,
              FontStyle::Bold, Theme::Faint, TextAnchor::UpperLeft);
    RectTransform* documents = RowsCard(content, "Documents", 712, 264);
    SettingsRow(documents, RowY(documents, 0), T("settings.privacy"), T("settings.pexor"), Chevron,
                OpenLink(PrivacyUrl));
    SettingsRow(documents, RowY(documents, 1), T("settings.terms"), T("settings.pexor"), Chevron,
                OpenLink(TermsUrl));
    SettingsRow(documents, RowY(documents, 2), T("settings.googleArData"), T("settings.google"), Chevron,
                OpenLink(GoogleArDataUrl));
    SettingsRow(documents, RowY(documents, 3), T("settings.googlePrivacy"), T("settings.google"), Chevron,
                OpenLink(GooglePrivacyUrl));
}

void PexorDemoUiBootstrap::SettingsRow(RectTransform* parent, float y, std::string_view title,
                                       std::string_view subtitle, std::string_view accessory,
                                       PexorWidgetBuilders::Action onClick,
                                       std::optional<Engine::UI::Color> accessoryColor) {
    RectTransform* row =
        PexorWidgetBuilders::Rect(parent, "Setting_" + std::string(title), 0, y, RowWidth, RowHeight);
    if (onClick) PexorWidgetBuilders::MakeTapArea(row, std::move(onClick));  // the whole row
    _ui.Label(row, "Title", 16, 11, 235, 24, title, 17, FontStyle::Bold, Theme::Ink, TextAnchor::UpperLeft);
    _ui.Label(row, "Subtitle", 16, 37, 235, 22, subtitle, 15, FontStyle::Normal, Theme::Muted,
              TextAnchor::UpperLeft);

    const Engine::UI::Color color = accessoryColor.value_or(Theme::Ink);
    if (accessory == Chevron) {
        PexorWidgetBuilders::Icon(row, "AccessoryIcon", 306, 21, 24, 24, "chev-right", color);
    } else if (accessory == Ok) {
        _ui.Pill(row, "AccessoryOk", 280, 14, 52, 34, PexorWidgetBuilders::T("settings.ok"), Theme::Primary,
                 Theme::PrimarySoft, Theme::Primary);
    } else if (!accessory.empty()) {
        _ui.Label(row, "Accessory", 272, 15, 58, 34, accessory, 18, FontStyle::Bold, color,
                  TextAnchor::MiddleRight);
    }
}

void PexorDemoUiBootstrap::SettingsToggle(RectTransform* parent, float y, std::string_view title,
                                          std::string_view subtitle, bool enabled,
                                          PexorWidgetBuilders::Action onClick) {
    SettingsRow(parent, y, title, subtitle, "", std::move(onClick));
    // The switch is only a picture: the row under it takes the tap.
    RectTransform* track = PexorWidgetBuilders::RectImage(parent, "Toggle", 288, y + 20, 44, 28,
                                                          enabled ? Theme::Primary : Theme::Border, 14);
    PexorWidgetBuilders::RectImage(track, "Knob", enabled ? 18 : 2, 2, 24, 24, Theme::White, 12);
}

}  // namespace Pexor::Features::UI
