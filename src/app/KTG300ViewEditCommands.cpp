// The view's mode commands and the commands that edit the graph: Edit Functions, the curve
// context menu's function flags, the preference dialogs and the axes on a right click.

#include "app/KTG300View.h"

#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/KTCommandIds.h"
#include "app/KTG300App.h"
#include "app/KTG300Doc.h"
#include "app/KTTipWnd.h"
#include "engine/KTFunction3.h"
#include "foundation/KTNumberFormat.h"
#include "graph/KTFunctionIdentity.h"
#include "graph/KTGraph3.h"
#include "ui/KTAxesDlg.h"
#include "ui/KTMessagesDlg.h"
#include "ui/KTPreferenceDlg.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace {

/// Commands of the curve context menu.
enum CurveCommand : int {
    // Each value is handed to ToggleFunctionFlag, whose switch picks the flag to flip by it; a
    // value not listed here makes that method return without marking the document edited.
    FirstDerivative = 32771,
    SecondDerivative = 32800,
    Arrows = 32775,
    DomainMarks = 32806,
    SecondDomainMark = 32807,
    VerticalAsymptotes = 32809,
};

// A function-local static, so a single hook is shared by every view; it stays empty until
// SetContextMenuHook installs one, and while it is empty RunCurveContextMenu runs the menu itself.
KTG300View::ContextMenuHook& MenuHook()
{
    static KTG300View::ContextMenuHook hook;
    return hook;
}

KTOptionGraph3* AppDefaults()
{
    // Returns null when KTGetApp gives no application; RunPreferencesDialog and PreferencesAllowed
    // then fall back to the document's own options.
    KTG300App* app = KTGetApp();
    return app ? &app->m_defaultOptions : nullptr;
}

KTOptionStore* AppStore()
{
    // Null without an application, in the same way as AppDefaults; the dialogs are given it as it
    // is.
    KTG300App* app = KTGetApp();
    return app ? &app->m_optionStore : nullptr;
}

} // namespace

KTG300View::ContextMenuHook KTG300View::SetContextMenuHook(ContextMenuHook hook)
{
    // Returns the hook it replaces, so that a caller can put it back afterwards; installing a hook
    // that tests false brings back the plain exec of the menu.
    ContextMenuHook previous = std::move(MenuHook());
    MenuHook() = std::move(hook);
    return previous;
}

void KTG300View::OnEditFunctions()
{
    // The view redraws whatever the dialog did, since it has no way of telling whether any
    // function changed.
    m_document.EditFunctions(this);
    Redraw();
}

// ---- Modes ------------------------------------------------------------------------------------

void KTG300View::SetMode(KTViewMode mode)
{
    m_mode = mode;
    // The cursor and the command UI follow the new mode at once, so the checked mode command and
    // the cursor shape always agree with m_mode.
    SetCursorOfMode();
    RefreshCommandUI();
}

void KTG300View::OnSelectMode()
{
    SetMode(KTViewSelect);
}

void KTG300View::OnIntegralMode()
{
    SetMode(KTViewIntegral);
}

void KTG300View::OnAnnotationMode()
{
    SetMode(KTViewAnnotation);
}

void KTG300View::OnZoomMode()
{
    SetMode(KTViewZoom);
}

void KTG300View::OnDerivativeMode()
{
    SetMode(KTViewDerivative);
}

bool KTG300View::CanCarryTools(int slot) const
{
    // A slot outside the user functions carries no tools; this guard lets callers pass -1 or a tip
    // item id without checking it first.
    if (slot < 0 || slot >= KTGraphData3::UserFunctionCount)
        return false;
    // Only an equation y = f(x) has an area under it and a slope; an inequality bounds a region
    // instead, and a curve of another kind (polar, parametric, x = f(y)) has no y at each x.
    return KTFunctionIdentity::CarriesTools(m_document.Graph().Data().Function(slot));
}

int KTG300View::CountActiveItems() const
{
    // Counts the slots for which CanCarryTools holds, checking each user function slot once.
    int count = 0;
    for (int slot = 0; slot < KTGraphData3::UserFunctionCount; ++slot)
        count += CanCarryTools(slot) ? 1 : 0;
    return count;
}

// ---- Commands of the function under the cursor -----------------------------------------------

void KTG300View::AfterEdit()
{
    // The graph is marked dirty before Redraw, so the redraw lays out the changed data instead of
    // repainting the old picture.
    m_document.Graph().SetDirty();
    m_document.SetModifiedFlag(true);
    Redraw();
}

void KTG300View::ToggleFunctionFlag(int which)
{
    // Works on the function the last tip press, tip click or context menu left in
    // m_functionUnderCursor; with none (out of range) nothing changes.
    const int slot = m_functionUnderCursor;
    if (slot < 0 || slot >= KTGraphData3::UserFunctionCount)
        return;
    KTFunctionData3& data = m_document.Graph().Data().Function(slot).Data();
    KTOptionFunction3& options = data.m_options;
    switch (which) {
    case FirstDerivative: data.m_showFirstDerivative = data.m_showFirstDerivative ? 0 : 1; break;
    case SecondDerivative: data.m_showSecondDerivative = data.m_showSecondDerivative ? 0 : 1; break;
    case Arrows: options.m_showFunctionArrows.m_value = options.m_showFunctionArrows.m_value ? 0 : 1; break;
    case DomainMarks: {
        // Domain Marks acts on both ends at once. When both are shown they are both hidden;
        // otherwise both are shown. For example, low on and high off gives both on, which matches
        // the check the context menu shows for the item.
        const BYTE both = options.m_showLow.m_value && options.m_showHigh.m_value;
        options.m_showLow.m_value = both ? 0 : 1;
        options.m_showHigh.m_value = both ? 0 : 1;
        break;
    }
    case SecondDomainMark: options.m_showHigh.m_value = options.m_showHigh.m_value ? 0 : 1; break;
    case VerticalAsymptotes: options.m_vAsym.m_value = options.m_vAsym.m_value ? 0 : 1; break;
    // An unknown command leaves the function as it was and skips AfterEdit, so the document is not
    // marked modified.
    default: return;
    }
    AfterEdit();
}

void KTG300View::OnFirstDerivative()
{
    ToggleFunctionFlag(FirstDerivative);
}

void KTG300View::OnSecondDerivative()
{
    ToggleFunctionFlag(SecondDerivative);
}

void KTG300View::OnArrows()
{
    ToggleFunctionFlag(Arrows);
}

void KTG300View::OnDomainMarks()
{
    ToggleFunctionFlag(DomainMarks);
}

void KTG300View::OnSecondDomainMark()
{
    ToggleFunctionFlag(SecondDomainMark);
}

void KTG300View::OnVerticalAsymptotes()
{
    ToggleFunctionFlag(VerticalAsymptotes);
}

void KTG300View::OnEditProperties()
{
    // The document's call is given the slot plus one, so an m_functionUnderCursor of -1 reaches it
    // as 0.
    m_document.EditFunctionProperties(m_functionUnderCursor + 1, this);
    Redraw();
}

template <typename Dialog> void KTG300View::RunPreferencesDialog()
{
    // The dialog is given a pointer to the document's options and edits them in place.
    KTOptionGraph3& document = m_document.Graph().Data().m_options;
    // Without the application the document's own options stand in for the defaults.
    KTOptionGraph3 standIn;
    // A copy of the document's options, passed as the defaults only when AppDefaults finds no
    // application.
    standIn = document;
    KTOptionGraph3* defaults = AppDefaults();
    Dialog dialog(&document, defaults ? defaults : &standIn, AppStore(), this);
    // Cancel writes nothing, so it changes nothing of the document.
    if (dialog.DoModal() == QDialog::Accepted) {
        m_document.Graph().SetDirty();
        m_document.SetModifiedFlag(true);
    }
    // The view redraws on Cancel too; only Accept marks the graph dirty and the document modified.
    Redraw();
}

void KTG300View::OnPreferences()
{
    RunPreferencesDialog<KTPreferenceDlg>();
}

void KTG300View::OnMessages()
{
    RunPreferencesDialog<KTMessagesDlg>();
}

bool KTG300View::PreferencesAllowed() const
{
    // The defaults are sought in order: the application's, then the document's Defaults(), then
    // the document's own options. The first one that is found decides whether the preference
    // commands are allowed.
    const KTOptionGraph3* defaults = AppDefaults();
    if (!defaults)
        defaults = m_document.Defaults();
    const KTOptionGraph3& options = defaults ? *defaults : m_document.Graph().Data().m_options;
    return options.m_allowPreferenceChanges.m_value != 0;
}

void KTG300View::EditAxesOnRightClick()
{
    KTAxesDlg dialog(AppDefaults(), AppStore(), this);
    // The dialog works on a copy of the axes options, which is written back only on Accept, so
    // Cancel leaves the graph untouched.
    dialog.m_options = m_document.Graph().Data().m_options.m_axes;
    // The step texts come from the laid-out axes, so the dialog can show the steps the picture
    // currently uses.
    dialog.m_stepsInUse = m_document.Graph().Axes().StepTexts();
    if (dialog.DoModal() == QDialog::Accepted) {
        m_document.Graph().Data().m_options.m_axes = dialog.m_options;
        AfterEdit();
    }
}

void KTG300View::RunCurveContextMenu()
{
    const int slot = m_functionUnderCursor;
    if (slot < 0 || slot >= KTGraphData3::UserFunctionCount)
        return;
    // Each item is checked from the current flags. Triggering an item calls a handler that flips
    // the flag through ToggleFunctionFlag, which reads m_functionUnderCursor when the item runs.
    const KTFunctionData3& data = m_document.Graph().Data().Function(slot).Data();
    const KTOptionFunction3& options = data.m_options;
    QMenu menu(this);
    const auto add = [&](const char* text, bool checked, void (KTG300View::*handler)()) {
        QAction* action = menu.addAction(QString::fromLatin1(text));
        action->setCheckable(true);
        action->setChecked(checked);
        connect(action, &QAction::triggered, this, handler);
    };
    add("&1st Derivative", data.m_showFirstDerivative != 0, &KTG300View::OnFirstDerivative);
    add("&2nd Derivative", data.m_showSecondDerivative != 0, &KTG300View::OnSecondDerivative);
    add("&Arrows", options.m_showFunctionArrows.m_value != 0, &KTG300View::OnArrows);
    // Checked only when both ends are shown, which is the same test the DomainMarks toggle uses.
    add("Domain Marks", options.m_showLow.m_value && options.m_showHigh.m_value, &KTG300View::OnDomainMarks);
    add("&Vertical Asymptotes", options.m_vAsym.m_value != 0, &KTG300View::OnVerticalAsymptotes);
    const QPoint position = CurveMenuPosition();
    // An installed hook receives the built menu and its position in place of exec, so the menu is
    // not shown on screen.
    if (const ContextMenuHook& hook = MenuHook()) {
        hook(menu, position);
        return;
    }
    menu.exec(position);
}

QPoint KTG300View::CurveMenuPosition() const
{
    // The hot rectangle is in the view's logical units, centred on the mouse when the tip was
    // armed; the menu wants screen pixels.
    const CRect& hot = KTTipWnd::SharedSpot().m_rect;
    // The integer midpoint of the hot rectangle, converted to device pixels and then to global
    // coordinates for QMenu::exec.
    const CPoint centre((hot.left + hot.right) / 2, (hot.top + hot.bottom) / 2);
    const CPoint device = LogicalToDevice(centre);
    return mapToGlobal(QPoint(device.x, device.y));
}
