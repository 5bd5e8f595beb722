// The commands of the File, Edit, Select and Help menus, named by one id each;
// the text is what callers hand to handleMenuAction.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace tevro {

// Ties each menu command to a fixed text id and converts in both directions at compile time or run
// time. MENU_ACTION_IDS is the one table behind both lookups: menuActionId() scans it by enum
// value, menuActionFromId() by text. A new command therefore needs an enumerator, a row in the
// table and a larger array size. Neither lookup fails loudly: an action or text with no row gives
// an empty result that the caller has to check.
enum class MenuAction {
    New,
    Open,
    Save,
    SaveAs,
    ExportStl,
    ExportMp4,
    ExportLaser,
    Quit,
    Undo,
    Redo,
    Group,
    Ungroup,
    MergeUnion,
    MergeDifference,
    MergeIntersection,
    Unmerge,
    SelectAll,
    Copy,
    Cut,
    Paste,
    HideSelected,
    ShowAll,
    FocusSelection,
    ResetRotation,
    CopyForPartsFigure,
    CheckOverlap,
    OpenSettings,
    OpenHomepage,
    OpenGuide,
    OpenQuickstart,
    OpenManual,
    OpenShortcuts,
    OpenDeflection,
    About,
    OpenWelcome,
};

// The size is written out and must equal the number of rows. A row too many does not compile, but
// a row too few does: the spare pair is value-initialised to {MenuAction::New, ""}, and
// menuActionFromId("") would then return New.
inline constexpr std::array<std::pair<MenuAction, std::string_view>, 35> MENU_ACTION_IDS = {{
    {MenuAction::New, "menu_new"},
    {MenuAction::Open, "menu_open"},
    {MenuAction::Save, "menu_save"},
    {MenuAction::SaveAs, "menu_save_as"},
    {MenuAction::ExportStl, "menu_export_stl"},
    {MenuAction::ExportMp4, "menu_export_mp4"},
    {MenuAction::ExportLaser, "menu_export_laser"},
    {MenuAction::Quit, "menu_quit"},
    {MenuAction::Undo, "menu_undo"},
    {MenuAction::Redo, "menu_redo"},
    {MenuAction::Group, "menu_group"},
    {MenuAction::Ungroup, "menu_ungroup"},
    {MenuAction::MergeUnion, "menu_merge_union"},
    {MenuAction::MergeDifference, "menu_merge_difference"},
    {MenuAction::MergeIntersection, "menu_merge_intersection"},
    {MenuAction::Unmerge, "menu_unmerge"},
    {MenuAction::SelectAll, "menu_select_all"},
    {MenuAction::Copy, "menu_copy"},
    {MenuAction::Cut, "menu_cut"},
    {MenuAction::Paste, "menu_paste"},
    {MenuAction::HideSelected, "menu_hide_selected"},
    {MenuAction::ShowAll, "menu_show_all"},
    {MenuAction::FocusSelection, "menu_focus_selection"},
    {MenuAction::ResetRotation, "menu_reset_rotation"},
    {MenuAction::CopyForPartsFigure, "menu_copy_for_parts_figure"},
    {MenuAction::CheckOverlap, "menu_check_overlap"},
    {MenuAction::OpenSettings, "menu_open_settings"},
    {MenuAction::OpenHomepage, "menu_open_homepage"},
    {MenuAction::OpenGuide, "menu_open_guide"},
    {MenuAction::OpenQuickstart, "menu_open_quickstart"},
    {MenuAction::OpenManual, "menu_open_manual"},
    {MenuAction::OpenShortcuts, "menu_open_shortcuts"},
    {MenuAction::OpenDeflection, "menu_open_deflection"},
    {MenuAction::About, "menu_about"},
    {MenuAction::OpenWelcome, "menu_open_welcome"},
}};

// The view points at a string literal, so it stays valid for the whole run.
constexpr std::string_view menuActionId(MenuAction action) {
    for (const auto& [candidate, id] : MENU_ACTION_IDS) {
        if (candidate == action) {
            return id;
        }
    }
    return {};
}

// Compares whole texts, case included: "menu_save" gives Save and not SaveAs, while "Menu_Save"
// gives nullopt.
constexpr std::optional<MenuAction> menuActionFromId(std::string_view id) {
    for (const auto& [action, candidate] : MENU_ACTION_IDS) {
        if (candidate == id) {
            return action;
        }
    }
    return std::nullopt;
}

}  // namespace tevro
