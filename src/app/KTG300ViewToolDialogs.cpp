// The view's commands that open the Calculate Integral, Tangent Line and Edit Annotation dialogs
// and apply what they return to the document.

#include "app/KTG300View.h"

#include "app/CMainFrame.h"
#include "app/KTCommandIds.h"
#include "app/KTG300App.h"
#include "app/KTG300Doc.h"
#include "app/KTTipWnd.h"
#include "engine/KTFunction3.h"
#include "graph/KTAnnotationEditFields.h"
#include "graph/KTGraph3.h"
#include "ui/KTAnnotateEditDlg.h"
#include "ui/KTDerivativeDlg.h"
#include "ui/KTIntegralDlg.h"

#include <QAction>

namespace {

/// The record selected in a list, or -1 when none (or a stale index) is selected.
template <typename List> int SelectedIndexOf(const List& list)
{
    // The check keeps a stale index out: with three records, an m_selectedIndex of 3 yields -1,
    // the same as having nothing selected.
    const int index = list.m_selectedIndex;
    return index >= 0 && index < list.GetCount() ? index : -1;
}

/// Writes the application's default graph options to the settings file.
void SaveDefaults(KTG300App& app)
{
    // The options are first written into the option store and only then is the store saved, so the
    // file gets the current values.
    app.m_defaultOptions.SaveSettings(app.m_optionStore, false);
    app.m_optionStore.Save();
}

} // namespace

void KTG300View::OnIntegral()
{
    KTG300App* app = KTGetApp();
    KTOptionIntegral* defaults = app ? &app->m_defaultOptions.m_integral : nullptr;
    KTGraph3& graph = m_document.Graph();
    KTIntegralList& integrals = graph.Data().m_integrals;

    KTIntegralDlg dialog(this);
    dialog.m_graph = &graph;
    dialog.m_defaults = defaults;
    // Clearing the flag before the dialog runs means that a nonzero m_modified after it closes can
    // only come from changes made during this run. Those changes are saved below.
    if (defaults)
        defaults->m_modified = 0;
    // On cancel nothing in the list changes, but the view is still redrawn.
    if (dialog.DoModal() != QDialog::Accepted) {
        Redraw();
        return;
    }

    const int selected = SelectedIndexOf(integrals);
    // A new record starts from the default options. An edited record starts as a copy of the
    // selected one, so fields the dialog does not set keep their values.
    KTIntegralFunction record = defaults ? KTIntegralFunction(*defaults) : KTIntegralFunction();
    if (selected >= 0)
        record = integrals.GetAt(selected);
    record.m_lowerText = dialog.m_lowerText;
    record.m_upperText = dialog.m_upperText;
    record.m_first = dialog.m_first;
    record.m_second = dialog.m_second;
    record.m_hasSecond = dialog.m_second >= 0;
    record.m_yAxis = dialog.m_second == KTIntegralFunction::kYAxis;
    record.m_colour = dialog.m_colour;
    record.m_showArea = dialog.m_showArea != 0;

    // With nothing selected the record is always appended, whatever the dialog returned. The
    // branch for a negative m_first only applies to an existing selection.
    if (selected < 0) {
        graph.AddIntegral(record, true);
    } else if (dialog.m_first < 0) {
        // "Delete" (no function to integrate): an x-axis boundary alone must not remove it.
        integrals.m_records.erase(integrals.m_records.begin() + selected);
        // Both selection indices are cleared after the erase, because the records after it have
        // shifted down by one.
        integrals.m_selectedIndex = -1;
        m_document.m_integralIndex = -1;
        m_document.FollowObjects(false);
    } else {
        integrals.GetAt(selected) = record;
    }
    graph.SetDirty();
    // Defaults are saved only when there is an application object to hold the settings file.
    if (app && defaults && defaults->m_modified) {
        SaveDefaults(*app);
        defaults->m_modified = 0;
    }
    m_tip->Hide();
    UpdateSubstitutions();
    m_document.SetModifiedFlag(true);
    Redraw();
}

void KTG300View::OnTangentLine()
{
    KTG300App* app = KTGetApp();
    KTOptionDerivative* defaults = app ? &app->m_defaultOptions.m_derivative : nullptr;
    KTGraph3& graph = m_document.Graph();
    KTDerivativeList& tangents = graph.Data().m_derivatives;

    // The selection is read before the dialog opens so the dialog starts with the selected
    // tangent's pen, or the defaults' pen when none is selected.
    const int selected = SelectedIndexOf(tangents);
    KTDerivativeFunction tangent = defaults ? KTDerivativeFunction(*defaults) : KTDerivativeFunction();
    if (selected >= 0)
        tangent = tangents.GetAt(selected);

    KTDerivativeDlg dialog(this);
    dialog.m_graph = &graph;
    dialog.m_substitutions = &m_document.m_substitutions;
    dialog.m_defaults = defaults;
    dialog.m_colour = tangent.m_pen.m_color;
    dialog.m_weightText = KTAnnotationEditFields::WeightText(tangent.m_pen.m_width);
    dialog.m_style = tangent.m_pen.StyleNumber();
    if (defaults)
        defaults->m_modified = 0;
    if (dialog.DoModal() != QDialog::Accepted) {
        Redraw();
        return;
    }

    // A negative function removes the selected tangent. With no selection, nothing is removed, yet
    // the graph is still marked dirty and the document modified.
    if (dialog.m_function < 0) {
        if (selected >= 0) {
            tangents.RemoveAt(selected);
            tangents.m_selectedIndex = -1;
            m_document.m_tangentIndex = -1;
            m_document.FollowObjects(false);
        }
    } else {
        // The tangent keeps the x as typed; its value now is that constant expression with the
        // constants' present values.
        tangent.m_point.m_x =
            KTFunction3::EvaluateConstantText(dialog.m_xText, &graph.Axes(), &m_document.m_substitutions);
        tangent.m_xText = dialog.m_xText;
        tangent.m_function = dialog.m_function;
        // The weight goes out as text and comes back through ReadWeight, so whatever was typed is
        // what gets stored.
        tangent.m_pen.Set(KTDerivativeDlg::ReadWeight(dialog.m_weightText), dialog.m_style, dialog.m_colour);
        if (selected < 0)
            graph.AddDerivative(tangent, true);
        else
            tangents.GetAt(selected) = tangent;
    }
    graph.SetDirty();
    if (app && defaults && defaults->m_modified) {
        SaveDefaults(*app);
        defaults->m_modified = 0;
    }
    m_tip->Hide();
    m_document.SetModifiedFlag(true);
    Redraw();
}

bool KTG300View::EditAnnotationAt(int index)
{
    KTGAnnotationList& annotations = m_document.m_annotations;
    // An out-of-range index returns false before any editor is installed or opened.
    if (index < 0 || index >= annotations.GetCount())
        return false;
    KTAnnotateEditDlg::InstallAsEditor();
    KTG300App* app = KTGetApp();
    // Without an application, edits to the defaults go into this local object and are lost on
    // return.
    KTOptionsAnnotation unsaved;
    KTOptionsAnnotation& defaults = app ? app->m_defaultOptions.m_annotation : unsaved;
    // The placeholder a new annotation was given comes from where PlaceNewAnnotation took it.
    KTOptionGraph3& messages = app ? app->m_defaultOptions : m_document.Graph().Data().m_options;
    // The document is marked modified only when EditAt reports a change.
    if (annotations.EditAt(index, defaults, messages.m_msgRightClick.GetValue()))
        m_document.SetModifiedFlag(true);
    if (app && defaults.m_bDefaultsChanged) {
        SaveDefaults(*app);
        defaults.m_bDefaultsChanged = 0;
    }
    Redraw();
    return true;
}

void KTG300View::UpdateToolCommandUI(CMainFrame& frame, KTG300View* view)
{
    // Both commands share one enabled state, which is false when there is no view or it has no
    // active items.
    const bool enabled = view && view->CountActiveItems() > 0;
    for (int id : {KTCommand::Integral, KTCommand::TangentLine})
        if (QAction* action = frame.Action(id))
            action->setEnabled(enabled);
}
