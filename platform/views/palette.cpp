#include "platform/views/palette.h"

#include <array>

namespace ui {
namespace {

constexpr std::size_t kRoles = static_cast<std::size_t>(Role::Count);
using Table = std::array<uint8_t, kRoles>;

constexpr std::size_t Idx(Role r) { return static_cast<std::size_t>(r); }

struct Entry {
    Role role;
    uint8_t attr;
};

template <std::size_t N>
constexpr Table MakeTable(const Entry (&entries)[N], const Table* base = nullptr) {
    Table t{};
    for (auto& a : t) a = 0x07;
    if (base) t = *base;
    for (const auto& e : entries) t[Idx(e.role)] = e.attr;
    return t;
}

// Light-grey bars with red hot letters and a green selection; a blue desktop.
// clang-format off
constexpr Entry kApplicationColors[] = {
    {Role::Background, 0x17},
    {Role::MenuNormal, 0x70}, {Role::MenuDisabled, 0x78}, {Role::MenuHot, 0x74},
    {Role::MenuSelected, 0x20}, {Role::MenuSelectedDisabled, 0x28}, {Role::MenuSelectedHot, 0x24},
    {Role::StatusNormal, 0x70}, {Role::StatusDisabled, 0x78}, {Role::StatusHot, 0x74},
    {Role::StatusSelected, 0x20}, {Role::StatusSelectedDisabled, 0x28},
    {Role::StatusSelectedHot, 0x24},
    {Role::SystemError, 0x4F}, {Role::SystemErrorHot, 0x4E},
    {Role::Shadow, 0x08},
};
// clang-format on
constexpr Table kApplication = MakeTable(kApplicationColors);

// clang-format off
constexpr Entry kBlueColors[] = {
    {Role::FramePassive, 0x17}, {Role::FrameActive, 0x1F}, {Role::FrameIcon, 0x1A},
    {Role::ScrollBarPage, 0x31}, {Role::ScrollBarControls, 0x31},
    {Role::ScrollerNormal, 0x1E}, {Role::ScrollerSelected, 0x71},
    {Role::StaticText, 0x1F}, {Role::StaticTextHot, 0x1E},
    {Role::LabelNormal, 0x17}, {Role::LabelSelected, 0x1F}, {Role::LabelHot, 0x1E},
    {Role::ButtonNormal, 0x20}, {Role::ButtonDefault, 0x2B}, {Role::ButtonSelected, 0x2F},
    {Role::ButtonDisabled, 0x28}, {Role::ButtonHot, 0x2E}, {Role::ButtonShadow, 0x10},
    {Role::ClusterNormal, 0x30}, {Role::ClusterSelected, 0x3F}, {Role::ClusterHot, 0x3E},
    {Role::ClusterDisabled, 0x38},
    {Role::InputNormal, 0x30}, {Role::InputSelected, 0x3F}, {Role::InputArrows, 0x3A},
    {Role::InputSelection, 0x2F}, {Role::HistoryArrow, 0x2A}, {Role::HistorySides, 0x31},
    {Role::ListNormal, 0x1E}, {Role::ListFocused, 0x30}, {Role::ListSelected, 0x3E},
    {Role::ListDivider, 0x17}, {Role::InfoPane, 0x1F},
};
// clang-format on
constexpr Table kBlue = MakeTable(kBlueColors, &kApplication);

// clang-format off
constexpr Entry kCyanColors[] = {
    {Role::Background, 0x30},
    {Role::FramePassive, 0x37}, {Role::FrameActive, 0x3F}, {Role::FrameIcon, 0x3A},
    {Role::ScrollBarPage, 0x13}, {Role::ScrollBarControls, 0x13},
    {Role::ScrollerNormal, 0x3E}, {Role::ScrollerSelected, 0x21},
    {Role::StaticText, 0x30}, {Role::StaticTextHot, 0x3E},
    {Role::LabelNormal, 0x30}, {Role::LabelSelected, 0x3F}, {Role::LabelHot, 0x3E},
    {Role::ButtonShadow, 0x30},
    {Role::ListNormal, 0x30}, {Role::ListFocused, 0x1F}, {Role::ListSelected, 0x3E},
    {Role::ListDivider, 0x37}, {Role::InfoPane, 0x30},
};
// clang-format on
constexpr Table kCyan = MakeTable(kCyanColors, &kBlue);

// Light-grey dialogs with green buttons.
// clang-format off
constexpr Entry kGrayColors[] = {
    {Role::Background, 0x70},
    {Role::FramePassive, 0x70}, {Role::FrameActive, 0x7F}, {Role::FrameIcon, 0x7A},
    {Role::ScrollBarPage, 0x13}, {Role::ScrollBarControls, 0x13},
    {Role::ScrollerNormal, 0x70}, {Role::ScrollerSelected, 0x7F},
    {Role::StaticText, 0x70}, {Role::StaticTextHot, 0x7E},
    {Role::LabelNormal, 0x70}, {Role::LabelSelected, 0x7F}, {Role::LabelHot, 0x7E},
    {Role::ButtonShadow, 0x70},
    {Role::ListNormal, 0x30}, {Role::ListFocused, 0x2F}, {Role::ListSelected, 0x3E},
    {Role::ListDivider, 0x31}, {Role::InfoPane, 0x30},
};
// clang-format on
constexpr Table kGray = MakeTable(kGrayColors, &kBlue);

// Monochrome: normal, bright, reverse and underline only.
// clang-format off
constexpr Entry kMonoColors[] = {
    {Role::Background, 0x07},
    {Role::MenuNormal, 0x70}, {Role::MenuDisabled, 0x70}, {Role::MenuHot, 0x7F},
    {Role::MenuSelected, 0x07}, {Role::MenuSelectedDisabled, 0x07}, {Role::MenuSelectedHot, 0x0F},
    {Role::StatusNormal, 0x70}, {Role::StatusDisabled, 0x70}, {Role::StatusHot, 0x7F},
    {Role::StatusSelected, 0x07}, {Role::StatusSelectedDisabled, 0x07},
    {Role::StatusSelectedHot, 0x0F},
    {Role::SystemError, 0x79}, {Role::SystemErrorHot, 0x70},
    {Role::Shadow, 0x07},
    {Role::FramePassive, 0x07}, {Role::FrameActive, 0x0F}, {Role::FrameIcon, 0x0F},
    {Role::ScrollBarPage, 0x07}, {Role::ScrollBarControls, 0x07},
    {Role::ScrollerNormal, 0x07}, {Role::ScrollerSelected, 0x70},
    {Role::StaticText, 0x07}, {Role::StaticTextHot, 0x0F},
    {Role::LabelNormal, 0x07}, {Role::LabelSelected, 0x0F}, {Role::LabelHot, 0x01},
    {Role::ButtonNormal, 0x70}, {Role::ButtonDefault, 0x70}, {Role::ButtonSelected, 0x0F},
    {Role::ButtonDisabled, 0x07}, {Role::ButtonHot, 0x7F}, {Role::ButtonShadow, 0x07},
    {Role::ClusterNormal, 0x07}, {Role::ClusterSelected, 0x0F}, {Role::ClusterHot, 0x01},
    {Role::ClusterDisabled, 0x07},
    {Role::InputNormal, 0x07}, {Role::InputSelected, 0x0F}, {Role::InputArrows, 0x07},
    {Role::InputSelection, 0x70}, {Role::HistoryArrow, 0x70}, {Role::HistorySides, 0x07},
    {Role::ListNormal, 0x07}, {Role::ListFocused, 0x70}, {Role::ListSelected, 0x0F},
    {Role::ListDivider, 0x07}, {Role::InfoPane, 0x07},
};
// clang-format on
constexpr Table kMono = MakeTable(kMonoColors);

}  // namespace

uint8_t PaletteColor(PaletteKind kind, Role role, bool monochrome) {
    if (role >= Role::Count) return 0x07;
    if (monochrome) return kMono[Idx(role)];
    switch (kind) {
        case PaletteKind::BlueWindow: return kBlue[Idx(role)];
        case PaletteKind::CyanWindow: return kCyan[Idx(role)];
        case PaletteKind::GrayDialog: return kGray[Idx(role)];
        case PaletteKind::Application: break;
    }
    return kBlue[Idx(role)];
}

}  // namespace ui
