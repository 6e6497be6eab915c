// Colours of the views by role.
//
// A view asks for the attribute of a role (`View::getColor`); the answer depends on the kind of
// window it lies in (blue window, cyan window, grey dialog) and on whether the terminal is
// monochrome. Roles of views that belong to no window (desktop, menus, status line) answer the
// same in every kind. Controls added later take roles from the ranges below; a role that a table
// does not know shows as light grey on black.
#pragma once

#include <cstdint>

namespace ui {

enum class PaletteKind : uint8_t { Application, BlueWindow, CyanWindow, GrayDialog };

enum class Role : uint8_t {
    // Application level.
    Background,
    MenuNormal,
    MenuDisabled,
    MenuHot,
    MenuSelected,
    MenuSelectedDisabled,
    MenuSelectedHot,
    StatusNormal,
    StatusDisabled,
    StatusHot,
    StatusSelected,
    StatusSelectedDisabled,
    StatusSelectedHot,
    SystemError,
    SystemErrorHot,
    Shadow,
    // Windows and dialogs.
    FramePassive,
    FrameActive,
    FrameIcon,
    ScrollBarPage,
    ScrollBarControls,
    ScrollerNormal,
    ScrollerSelected,
    StaticText,
    StaticTextHot,
    LabelNormal,
    LabelSelected,
    LabelHot,
    ButtonNormal,
    ButtonDefault,
    ButtonSelected,
    ButtonDisabled,
    ButtonHot,
    ButtonShadow,
    ClusterNormal,
    ClusterSelected,
    ClusterHot,
    ClusterDisabled,
    InputNormal,
    InputSelected,
    InputArrows,
    InputSelection,
    HistoryArrow,
    HistorySides,
    ListNormal,
    ListFocused,
    ListSelected,
    ListDivider,
    InfoPane,
    Count
};

// The attribute byte of a role in a window kind.
uint8_t PaletteColor(PaletteKind kind, Role role, bool monochrome);

}  // namespace ui
